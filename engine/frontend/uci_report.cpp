// UCI info lines from the search's reports. Scores are turned from White's
// view to the side to move's, mates into moves; the line after the best move
// comes from the transposition table, replayed on the board.
#include "frontend/uci_report.h"

#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/movegen.h"
#include "board/search_stack.h"
#include "clock.h"
#include "engine_state.h"
#include "frontend/command_loop.h"
#include "frontend/reports.h"
#include "frontend/uci_io.h"
#include "frontend/uci_position.h"
#include "search/search_hooks.h"
#include "search/search_state.h"
#include "search/stored_line.h"
#include "settings.h"

namespace {

constexpr int UNVISITED_PLY = 107;  // the e.p. mark of a ply the search has not reached
constexpr int STORED_LINE_PLIES = 13;

// "cp X" or "mate M" from the side to move's point of view.
std::string score_words(int32_t white_view) {
  const int32_t v = white_view * eng.search.root_side;
  char text[32];
  if (v >= -MATE_THRESHOLD && v <= MATE_THRESHOLD) {
    std::snprintf(text, sizeof text, "cp %d", v);
  } else {
    int32_t moves = (MATE_VALUE - std::abs(v) + 1) / 2;
    if (moves < 1) moves = 1;  // the variants' wins score a little beyond a mate
    std::snprintf(text, sizeof text, "mate %d", v > 0 ? moves : -moves);
  }
  return text;
}

// The deepest ply the computation reached.
int selective_depth() {
  for (int p = 1; p < MAX_PLY; ++p)
    if (eng.pos.PlyState[p].ep_square == UNVISITED_PLY) return p - 1;
  return MAX_PLY - 1;
}

void send_info(int depth, int32_t white_view, const std::string& line) {
  now_cs();
  const double elapsed_cs = eng.clock.elapsed > 0 ? eng.clock.elapsed : 0;
  const double nodes = eng.stack.node_count;
  const double nps = elapsed_cs > 0 ? nodes * 100 / elapsed_cs : 0;
  int seldepth = selective_depth();
  if (depth < 1) depth = 1;
  if (seldepth < depth) seldepth = depth;
  uci_send("info depth %d seldepth %d score %s nodes %.0f nps %.0f time %.0f pv %s", depth, seldepth,
           score_words(white_view).c_str(), nodes, nps, elapsed_cs * 10, line.c_str());
}

// The root's best move in UCI text, also while the search has it made.
std::string best_root_move_text() {
  const PositionState& pos = eng.pos;
  const int from = eng.stack.best_from[0];
  const int piece = pos.Ply > 0 ? pos.moved_piece[0] : pos.Board[from];
  return uci_move_text(from, eng.stack.best_to[0], RootSide(), piece);
}

void uci_new_best() {
  const int32_t value = eng.stack.bound[0];  // the report may move a mate score toward 0
  report_new_best();
  if (eng.stack.one_ply_running) return;
  send_info(eng.stack.iteration_depth, value, best_root_move_text());
}

// The best move and the table's line after it, as far as it fits the board.
std::string principal_line() {
  std::string line = best_root_move_text();
  if (hashtables_in_force() <= 0 || eng.settings.bishop_pair == 38) return line;
  MoveGenState& gen = eng.gen;
  for (int p = 1; p <= STORED_LINE_PLIES; ++p) gen.MoveFrom[p][0] = MOVE_LIST_END;
  FollowStoredLine(0);
  // The pieces of the line, followed on a copy of the board (for the
  // letters of promotions and castlings).
  int8_t board[BOARD_SIZE];
  std::memcpy(board, eng.pos.Board, sizeof board);
  int side = eng.pos.SideToMove;
  const auto follow = [&](int from, int to) {
    const int real = RealToSquare(from, to, side);
    board[real] = board[from];
    board[from] = Empty;
    side = -side;
  };
  follow(gen.MoveFrom[0][0], gen.MoveTo[0][0]);
  for (int p = 1; p < STORED_LINE_PLIES && gen.MoveFrom[p][0] != MOVE_LIST_END; ++p) {
    const int from = gen.MoveFrom[p][0], to = gen.MoveTo[p][0];
    line += ' ';
    line += uci_move_text(from, to, side, board[from]);
    follow(from, to);
  }
  return line;
}

}  // namespace

void connect_uci_search_hooks() {
  SearchHooks hooks;
  hooks.input_waiting = nullptr;  // a search under UCI ends by its stop source
  hooks.key_pause = nullptr;
  hooks.new_best = uci_new_best;
  hooks.final_report = final_report;
  set_search_hooks(hooks);
}

std::string uci_best_move() {
  const int from = eng.stack.best_from[0], to = eng.stack.best_to[0];
  std::string line = principal_line();
  const std::vector<UciMove> legal = uci_legal_moves();
  if (legal.empty()) return "(none)";
  bool found = false;
  for (const UciMove& m : legal) found = found || (m.from == from && m.to == to);
  if (!found) {
    eng.stack.best_from[0] = (uint8_t)legal[0].from;
    eng.stack.best_to[0] = (uint8_t)legal[0].to;
    line = best_root_move_text();
  }
  send_info(eng.search.last_root_depth, eng.stack.bound[0], line);  // the deepest iteration with a finished root move
  return best_root_move_text();
}
