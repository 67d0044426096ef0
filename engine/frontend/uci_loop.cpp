// The UCI conversation: the commands of the protocol over the engine's
// position set-up, move computation and reports. The main thread takes the
// lines one by one; during a search the reading thread answers "isready" and
// passes "stop" on (uci_io.cpp).
#include "frontend/uci_loop.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/perft.h"
#include "board/search_stack.h"
#include "engine_state.h"
#include "frontend/loop_state.h"
#include "frontend/records.h"
#include "frontend/uci_clock.h"
#include "frontend/uci_io.h"
#include "frontend/uci_options.h"
#include "frontend/uci_position.h"
#include "frontend/uci_report.h"
#include "output.h"
#include "search/search.h"
#include "tables/tt.h"
#include "version.h"

namespace {

constexpr int RESIGN_AFTER = 3;  // hopeless moves in a row after which the engine resigns

// The last "position" arguments that were set up without fault; a bad
// "position" sets this one up again.
std::string good_position = "startpos";

// The command word and the rest of the line after it.
void split(const std::string& line, std::string& word, std::string& rest) {
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) {
    word.clear();
    rest.clear();
    return;
  }
  const size_t end = line.find_first_of(" \t", start);
  word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  const size_t next = end == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", end);
  rest = next == std::string::npos ? "" : line.substr(next);
}

void set_up_good_position() {
  std::string reason;
  if (!uci_set_up_position(good_position, reason)) {
    good_position = "startpos";
    uci_set_up_position(good_position, reason);
  }
}

void send_identity() {
  uci_send("id name Zembrit %s", ZEMBRIT_VERSION);
  uci_send("id author the Zembrit authors");
  send_uci_options();
  uci_send("uciok");
}

void cmd_position(const std::string& arguments) {
  std::string reason;
  if (uci_set_up_position(arguments, reason)) {
    good_position = arguments;
    return;
  }
  uci_send("info string bad position (%s); the previous position stays", reason.c_str());
  set_up_good_position();
}

// "setoption name N value V": the name may hold blanks.
void cmd_setoption(const std::string& arguments) {
  std::string rest = " " + arguments + " ";
  const size_t name_at = rest.find(" name ");
  if (name_at == std::string::npos) {
    uci_send("info string setoption needs a name");
    return;
  }
  const size_t value_at = rest.find(" value ", name_at + 5);
  auto trim = [](std::string s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
  };
  const std::string name = trim(rest.substr(name_at + 6, value_at == std::string::npos ? std::string::npos
                                                                                         : value_at - name_at - 6));
  const std::string value = value_at == std::string::npos ? "" : trim(rest.substr(value_at + 7));
  switch (set_uci_option(name, value)) {
    case OptionResult::Done:
      break;
    case OptionResult::PositionChanged:
      set_up_good_position();
      break;
    case OptionResult::VariantChanged:
      good_position = "startpos";
      set_up_good_position();
      break;
    case OptionResult::Unknown:
      uci_send("info string no option named '%s'", name.c_str());
      break;
    case OptionResult::BadValue:
      uci_send("info string option '%s' does not take the value '%s'", name.c_str(), value.c_str());
      break;
  }
}

void cmd_ucinewgame() {
  eng.loop.custom_position = 0;
  eng.loop.resign_count = 0;
  new_game();  // empties the table, the start position of the variant
  good_position = "startpos";
  set_up_good_position();
}

// "go perft N": the legal move sequences after each root move, as the
// reference engines print them.
std::vector<std::pair<std::string, uint64_t>> perft_rows;

void perft_row(int from, int to, uint64_t count) {
  const std::string text = uci_move_text(from, to, eng.pos.SideToMove, eng.pos.Board[from]);
  for (const auto& row : perft_rows)
    if (row.first == text) return;  // in shatranj every promotion code is the same move
  perft_rows.emplace_back(text, count);
}

void run_perft(int depth) {
  perft_rows.clear();
  eng.pos.Ply = 0;
  PerftDivide(depth, perft_row);
  uint64_t total = 0;
  for (const auto& row : perft_rows) {
    uci_send("%s: %llu", row.first.c_str(), (unsigned long long)row.second);
    total += row.second;
  }
  uci_send("%s", "");
  uci_send("Nodes searched: %llu", (unsigned long long)total);
}

void cmd_go(const std::string& arguments) {
  const GoLimits limits = parse_go(arguments);
  if (limits.perft > 0) {
    run_perft(limits.perft);
    uci_search_done();
    return;
  }
  std::string best = "(none)";
  if (!uci_legal_moves().empty()) {
    eng.modes.PlayMode = PLAY_NORMAL;
    eng.modes.analysis_mode = 0;
    eng.pos.EngineSide = eng.pos.SideToMove;
    const int32_t resign_count = eng.loop.resign_count;
    uci_level_begin(limits);
    compute_move();
    uci_level_end();
    if (uci_waits_for_stop(limits)) uci_wait_for_stop();
    best = uci_best_move();
    if (eng.loop.resign_count == RESIGN_AFTER && resign_count != RESIGN_AFTER) uci_send("info string Zembrit resigns");
  } else if (uci_waits_for_stop(limits)) {
    uci_wait_for_stop();
  }
  uci_send("bestmove %s", best.c_str());
  uci_search_done();
}

}  // namespace

void uci_loop() {
  // Whatever the engine's own text output would say stays off the UCI
  // stream; the traces still get their lines. Under an interface the engine
  // behaves as under xboard (no board pictures, no pauses, its clock from
  // the interface).
  out_discard(true);
  eng.modes.XboardMode = 1;
  connect_uci_search_hooks();
  uci_input_start();
  // The line ends the console's prompt, which a UCI interface would
  // otherwise read in front of the first reply.
  uci_send("%s", "");
  const std::string dropped = select_uci_start_variant();
  send_identity();
  if (!dropped.empty())
    uci_send("info string the settings file's variant %s has no UCI name; playing chess", dropped.c_str());
  set_up_good_position();

  std::string line, word, rest;
  while (uci_next_line(line)) {
    split(line, word, rest);
    if (word.empty()) continue;
    if (word == "uci") send_identity();
    else if (word == "isready") uci_send("readyok");
    else if (word == "setoption") cmd_setoption(rest);
    else if (word == "ucinewgame") cmd_ucinewgame();
    else if (word == "position") cmd_position(rest);
    else if (word == "go") cmd_go(rest);
    else if (word == "stop" || word == "ponderhit") continue;  // no search runs
    else if (word == "quit") std::exit(0);
    else if (word == "debug" || word == "register") continue;
    else uci_send("info string unknown command '%s'", word.c_str());
  }
}
