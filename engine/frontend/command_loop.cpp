// The command loop: reads the interface's lines, dispatches the command words
// of the xboard protocol (and a few of the engine's own), plays the
// opponent's moves and hands the engine's turns to engine_turn.cpp.
#include "frontend/command_loop.h"

#include <poll.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/fen_fields.h"
#include "board/history.h"
#include "board/movegen.h"
#include "board/position_check.h"
#include "clock.h"
#include "engine_state.h"
#include "frontend/engine_turn.h"
#include "frontend/menus.h"
#include "frontend/move_words.h"
#include "frontend/records.h"
#include "frontend/uci_loop.h"
#include "frontend/variant_choice.h"
#include "interrupt.h"
#include "output.h"
#include "search/search.h"
#include "board/search_stack.h"
#include "search/search_state.h"
#include "search/search_threads.h"
#include "search/time_control.h"
#include "settings.h"
#include "tables/tt.h"
#include "trace.h"
#include "version.h"

namespace {

constexpr int SETBOARD_WORDS = 10;  // words read after "setboard"
constexpr int MAX_SEARCH_DEPTH = 48;  // deepest iteration the search can run ("sd")

// What a row of the command table decides.
enum class Then {
  NextLine,     // read the next line at once
  NewCycle,     // continue at the top of the cycle
  GoOn,         // the (possibly replaced) word goes on through the following rows
  EngineMoves,  // the engine-turn routine takes over
};

// The command word, kept in the position buffer (the set-up commands read it from there).
char* word() { return eng.pos.PositionBuffer; }

bool word_is(const char* w) { return std::strcmp(word(), w) == 0; }

void replace_word(const char* w) {
  std::snprintf(eng.pos.PositionBuffer, sizeof eng.pos.PositionBuffer, "%s", w);
}

// Text of the line after the command word and its blank (may be empty).
const char* line_argument(int skip) {
  const char* line = eng.loop.line;
  size_t length = std::strlen(line);
  return (size_t)skip <= length ? line + skip : line + length;
}

// ---- the opponent's clock ----

void charge_opponent_clock() {
  eng.pos.EngineSide = -eng.pos.EngineSide;
  charge_clock(now_cs() - eng.loop.turn_stamp);
  eng.pos.EngineSide = -eng.pos.EngineSide;
  eng.loop.turn_stamp = now_cs();
}

// ---- rows of the table ----

Then cmd_new() {
  eng.modes.PlayMode = PLAY_NORMAL;
  eng.loop.custom_position = 0;
  set_up_settings_variant();
  new_game();
  eng.pos.EngineSide = -eng.pos.EngineSide;
  if (eng.loop.ics_mode) out("tellics say Thanks for playing me!\n");
  return Then::NewCycle;
}

Then cmd_setboard() {
  char words[SETBOARD_WORDS][POSITION_BUFFER_SIZE];
  int count = 0;
  const char* rest = line_argument(0);
  int consumed = 0;
  char first[POSITION_BUFFER_SIZE];
  if (std::sscanf(rest, "%255s%n", first, &consumed) != 1) return Then::NewCycle;
  rest += consumed;
  while (count < SETBOARD_WORDS && std::sscanf(rest, "%255s%n", words[count], &consumed) == 1) {
    rest += consumed;
    ++count;
  }
  // A FEN from an interface carries castling and e.p. fields after the side
  // letter; they are taken apart here and not passed to the position text.
  int side = SideWordIndex(words, count);
  const char* castling = nullptr;
  const char* ep = nullptr;
  int used = count;
  if (side >= 0 && side + 1 < count && IsCastlingField(words[side + 1])) {
    castling = words[side + 1];
    if (side + 2 < count) ep = words[side + 2];
    used = side + 1;
  }
  char text[POSITION_BUFFER_SIZE] = {};
  size_t length = 0;
  for (int i = 0; i < used; ++i) {
    int n = std::snprintf(text + length, sizeof text - length, "%s%s", i ? " " : "", words[i]);
    if (n < 0 || length + n >= sizeof text) break;
    length += n;
  }
  std::snprintf(eng.pos.PositionBuffer, sizeof eng.pos.PositionBuffer, "%s", text);
  // A position that cannot be played is refused whole: the game goes on.
  const PositionFault fault = SetUpCheckedPosition(castling, ep);
  if (fault != PositionFault::None) {
    if (eng.modes.XboardMode) out("\ntellusererror Illegal position\n");
    else out("\nposition not loaded: %s.\n", PositionFaultText(fault));
    return Then::NewCycle;
  }
  eng.loop.custom_position = 1;
  new_game();
  eng.pos.EngineSide = -eng.pos.EngineSide;
  return Then::NewCycle;
}

// "variant NAME", sent by an interface after "new": the named variant and
// its start position for this game.
Then cmd_variant() {
  char name[POSITION_BUFFER_SIZE] = {};
  std::sscanf(line_argument(0), "%*s %255s", name);
  if (!select_interface_variant(name)) {
    out("\nError (unsupported variant): %s\n", name);
    return Then::NextLine;
  }
  eng.pos.EngineSide = -eng.pos.EngineSide;
  return Then::NewCycle;
}

Then cmd_protover() {
  out("feature colors=0 myname=\"Zembrit %s by the Zembrit authors\"\n", ZEMBRIT_VERSION);
  out("feature time=1 pause=0 name=1 reuse=1 draw=1 analyze=1 setboard=1\n");
  out("feature sigint=0 sigterm=0 ics=1\n");
  out("feature variants=\"normal,knightmate,fairy,shatranj,fischerandom,nocastle,wildcastle\"\n");
  out("feature smp=1 memory=1\n");
  out("feature done=1\n");
  return Then::NextLine;
}

Then cmd_ping() {
  std::sscanf(eng.loop.line, "ping %d", &eng.loop.last_ping);
  out("\npong %d", eng.loop.last_ping);
  return Then::GoOn;
}

Then cmd_draw() {
  int32_t score = compute_engine_view_score();
  if (eng.history.game_half_moves > 200 && score <= 0) {
    out("offer draw\n");
    return Then::NextLine;
  }
  out("draw offer declined!");
  out("Zembrit is still optimistic about it's chances\n");
  out("to win!\n");
  return Then::GoOn;
}

Then ignored() { return Then::NextLine; }

Then cmd_force() {
  eng.modes.PlayMode = PLAY_FORCE;
  return Then::NextLine;
}

// "cores N": searches side by side from the next computation on.
Then cmd_cores() {
  int n = 0;
  if (std::sscanf(eng.loop.line, "cores %d", &n) == 1) set_search_threads(n);
  return Then::NextLine;
}

// "memory N": the table sized to N megabytes; a size it cannot use keeps the table.
Then cmd_memory() {
  long megabytes = 0;
  if (std::sscanf(eng.loop.line, "memory %ld", &megabytes) == 1) set_table_megabytes(megabytes);
  return Then::NextLine;
}

Then cmd_sd() {
  level_reset();
  int d = 0;
  if (std::sscanf(eng.loop.line, "sd %d", &d) == 1) {
    // The search has plies 0..48: a deeper (or no) depth is brought into range.
    if (d < 1) d = 1;
    if (d > MAX_SEARCH_DEPTH) d = MAX_SEARCH_DEPTH;
    eng.settings.brute_force_depth = (int8_t)d;
    eng.level.clock = 1000000;
    eng.level.depth_level = (d - 2) / 2;
  }
  return Then::NextLine;
}

Then cmd_st() {
  level_reset();
  std::sscanf(eng.loop.line, "st %d", &eng.level.seconds_per_move);
  eng.level.move_time = eng.level.seconds_per_move;
  set_trace_mark(9, '9');
  return Then::NextLine;
}

Then cmd_time() {
  std::sscanf(eng.loop.line, "time %d", &eng.level.clock);
  set_trace_mark(8, '8');
  return Then::NextLine;
}

// "level MOVES BASE INC": interfaces write a base under an hour as minutes
// or minutes:seconds ("0:30" for half a minute). The level keeps whole
// minutes; a base of seconds only counts as one minute, so that the level
// stays a timed one (the interface's "time" reports govern the budget).
// Words that are missing keep the values given.
void read_level_words(const char* line, int values[3]) {
  int consumed = 0;
  if (std::sscanf(line, "level %d %d%n", &values[0], &values[1], &consumed) < 2) {
    std::sscanf(line, "level %d", &values[0]);
    return;
  }
  const char* rest = line + consumed;
  if (*rest == ':') {
    int seconds = 0, used = 0;
    if (std::sscanf(rest + 1, "%d%n", &seconds, &used) == 1) {
      rest += 1 + used;
      if (values[1] == 0 && seconds > 0) values[1] = 1;
    }
  }
  std::sscanf(rest, "%d", &values[2]);
}

Then cmd_level() {
  LoopState& loop = eng.loop;
  int values[3] = {loop.level_moves, eng.level.clock, loop.level_increment};
  read_level_words(loop.line, values);
  loop.level_moves = values[0];
  loop.level_increment = values[2];
  level_reset();
  eng.level.clock = values[1];
  if (loop.level_moves != 0) {
    eng.level.control_moves = loop.level_moves;
    eng.level.control_minutes = eng.level.clock;
  } else if (loop.level_increment >= 1) {
    eng.level.increment_minutes = eng.level.clock;
    eng.level.increment_seconds = loop.level_increment;
  } else {
    eng.level.game_minutes = eng.level.clock;
  }
  set_trace_mark(7, '7');
  return Then::NextLine;
}

Then cmd_help() {
  main_menu();
  return Then::NextLine;
}

// The analysis set-up after "analyze".
Then cmd_analyze() {
  eng.level.clock = 1000000;
  eng.modes.PlayMode = PLAY_FORCE;
  eng.modes.analysis_mode = 1;
  MenuState& menus = eng.menus;
  menus.score_sum = 0.0;
  menus.unsolved_count = 0;
  eng.modes.test_run = 1;
  eng.modes.stop_when_solved = 0;
  eng.modes.ztrace_depth = -30000;
  eng.settings.brute_force_depth = 48;
  eng.search.selective_plies = 6;
  eng.settings.check_search_depth = 0;
  eng.level.move_time = 0;
  ClearTable();
  eng.modes.line_display_mode = 1;
  eng.history.game_half_moves = 0;
  eng.trace.search_trace_depth = 0;
  eng.modes.screen_info = 0;
  std::memcpy(eng.pos.PositionBuffer, eng.pos.PositionBackup, sizeof eng.pos.PositionBuffer);
  if (eng.settings.magic_number != 5) SetUpPosition();
  compute_move();
  return Then::NewCycle;
}

Then cmd_post() {
  eng.modes.post_mode = 1;
  return Then::NextLine;
}

Then cmd_nopost() {
  eng.modes.post_mode = 0;
  return Then::NextLine;
}

Then cmd_told() {
  out("tellics kibitz %s\n", line_argument(5));
  out("tellics draw\n");
  return Then::GoOn;
}

Then cmd_ics() {
  // No argument counts as no server, like "-".
  const char* argument = line_argument(4);
  eng.loop.ics_mode = (argument[0] == '-' || argument[0] == '\0' || argument[0] == '\n') ? 0 : 1;
  return Then::NextLine;
}

Then cmd_xboard() {
  out("feature done=0\n");
  eng.modes.XboardMode = 1;
  return Then::NextLine;
}

Then cmd_savegames() {
  open_game_record();
  return Then::NewCycle;
}

Then cmd_info() {
  if (eng.loop.info_mode == 1) {
    eng.loop.info_mode = 0;
    out("\nInfo is now OFF");
  } else {
    eng.loop.info_mode = 1;
    out("\nInfo is now ON");
  }
  return Then::NewCycle;
}

Then set_series_limit(int32_t limit) {
  eng.loop.series_ply_limit = limit;
  replace_word("everplay");
  return Then::GoOn;
}
Then cmd_e16() { return set_series_limit(16); }
Then cmd_e2() { return set_series_limit(2); }
Then cmd_e60() { return set_series_limit(60); }

Then word_to_savegames() {
  replace_word("savegames");
  return Then::GoOn;
}
Then word_to_everplay() {
  replace_word("everplay");
  return Then::GoOn;
}
Then word_to_selfplay() {
  replace_word("selfplay");
  return Then::GoOn;
}

Then cmd_selfplay() {
  eng.modes.PlayMode = PLAY_SELFPLAY;
  eng.loop.info_mode = -1;
  eng.loop.series_moves = 0;
  return Then::EngineMoves;
}

Then cmd_everplay() {
  eng.search.everplay_white_points = 0.0;
  eng.search.everplay_black_points = 0.0;
  eng.modes.PlayMode = PLAY_EVERPLAY;
  close_gameinfo_trace();
  eng.loop.info_mode = -1;
  eng.loop.series_moves = 0;
  return Then::EngineMoves;
}

Then any_word_charges_clock() {
  charge_opponent_clock();
  return Then::GoOn;
}

// Square of a file letter (either case) and a rank digit; 0 when the two
// characters do not name a square of the board.
int square_of(char file, char rank) {
  int f = std::tolower((unsigned char)file) - 'a' + 1;
  int r = rank - '0';
  if (f < 1 || f > 8 || r < 1 || r > 8) return 0;
  return 10 * (r + 1) + f;
}

// The coded to-square of a promotion to `piece` from `from` to `to`, 0 if none
// (in shatranj every code decodes to the queen, so only the queen has one).
int promotion_code(int from, int to, int piece) {
  for (int code = PROMO_FIRST; code <= PROMO_LAST; ++code) {
    int step = 0, decoded = 0;
    if (!DecodePromotion(code, step, decoded) || decoded != piece) continue;
    if (from + step * eng.pos.SideToMove == to) return code;
  }
  return 0;
}

// The piece a promotion letter of a move word asks for: q, r, b or n in
// either case, or the engine's own letter of the piece (a variant renames
// some); anything else, no letter included, asks for the queen.
int requested_promotion(char letter) {
  const char l = (char)std::tolower((unsigned char)letter);
  for (int piece : {Queen, Rook, Bishop, Knight}) {
    if (l == "  nbrq"[piece - 1] || (l != ' ' && l == std::tolower((unsigned char)eng.pos.PieceLetters[piece])))
      return piece;
  }
  return Queen;
}

bool in_root_list(int from, int to) {
  for (int i = 0; i < MOVE_LIST_SLOTS && eng.gen.MoveFrom[0][i] != MOVE_LIST_END; ++i)
    if (eng.gen.MoveFrom[0][i] == from && eng.gen.MoveTo[0][i] == to) return true;
  return false;
}

bool in_command_table(const char* w);

// The opponent's move in coordinates (algorithm of the last table row).
Then opponent_move() {
  // "usermove e2e4" is the move e2e4 (the protocol's form of a move).
  if (word_is("usermove")) {
    char move[POSITION_BUFFER_SIZE] = {};
    if (std::sscanf(eng.loop.line, "%*s %255s", move) == 1) replace_word(move);
  }
  if (const char* squares = castling_word_squares(word())) replace_word(squares);  // fischerandom's O-O
  char* w = word();
  if (!IsMoveShaped(w)) {
    // A command that went on through the table ("ping", "told", a declined
    // "draw") ends here as the design's two newlines.
    if (in_command_table(w) || IsQuietInterfaceWord(w)) answer_known_word();
    else answer_unknown_word(w);
    return Then::NewCycle;
  }
  char sent[6] = {};  // the word as the interface sent it (at most five characters), for the answer
  for (int i = 0; i < 5 && w[i] != '\0'; ++i) sent[i] = w[i];
  int from = square_of(w[0], w[1]);
  int to = square_of(w[2], w[3]);
  int piece = eng.pos.Board[from];
  const bool promoting = (piece == Pawn || piece == -Pawn) && (to >= 91 || to <= 28);
  if (w[4] != '\0' && !promoting) {  // a promotion letter on a move that promotes nothing
    answer_illegal_move(w);
    return Then::NewCycle;
  }
  int promotion = 0;  // the coded to-square of the piece the word asks for
  if (promoting) {
    // The interface names the piece (e7e8n); played as a queen, an
    // under-promotion would leave the engine on another board than the
    // interface's, and its next move could be illegal there.
    const int wanted = requested_promotion(w[4]);
    const int queen = promotion_code(from, to, Queen);
    promotion = wanted == Queen ? 0 : promotion_code(from, to, wanted);
    w[4] = promotion != 0 ? (char)std::toupper((unsigned char)eng.pos.PieceLetters[wanted]) : 'Q';
    w[5] = '\0';
    if (queen != 0) to = queen;
  }
  eng.stack.iteration_depth = 0;
  // The list always holds the queen promotion, but rook and bishop ones only
  // in some positions; all promotions on the same squares are legal together.
  if (!in_root_list(from, to)) {
    answer_illegal_move(sent);
    return Then::NewCycle;
  }
  gameinfo_write("\n Opponent move: %s\n", w);
  record_write(" %s ", w);
  if ((eng.history.game_half_moves + 1) % 10 == 0) record_write("\n");
  if (promotion != 0) to = promotion;
  eng.stack.horizon = 77;
  descend(from, to, 1);
  CommitMove();
  eng.pos.EngineSide = -eng.pos.EngineSide;
  if (eng.modes.PlayMode == PLAY_FORCE) return Then::NewCycle;
  return Then::EngineMoves;
}

struct CommandRow {
  const char* word;  // nullptr: any word
  Then (*action)();
};

// The command table, in the order in which its rows are tried. "new" is
// only reached outside analysis; analysis starts at "setboard".
constexpr CommandRow COMMAND_TABLE[] = {
    {"new", cmd_new},
    {"setboard", cmd_setboard},
    {"variant", cmd_variant},
    {"protover", cmd_protover},
    {"ping", cmd_ping},
    {"draw", cmd_draw},
    {"result", ignored},
    {"force", cmd_force},
    {"white", ignored},
    {"black", ignored},
    {"cores", cmd_cores},
    {"memory", cmd_memory},
    {"sd", cmd_sd},
    {"st", cmd_st},
    {"otim", ignored},
    {"time", cmd_time},
    {"level", cmd_level},
    {"computer", ignored},
    {"help", cmd_help},
    {"hard", ignored},
    {"easy", ignored},
    {"analyze", cmd_analyze},
    {"post", cmd_post},
    {"nopost", cmd_nopost},
    {"told", cmd_told},
    {"ics", cmd_ics},
    {"rating", ignored},
    {"?", ignored},
    {"xboard", cmd_xboard},
    {nullptr, any_word_charges_clock},
    {"sg", word_to_savegames},
    {"savegames", cmd_savegames},
    {"info", cmd_info},
    {"e16", cmd_e16},
    {"e2", cmd_e2},
    {"e60", cmd_e60},
    {"e", word_to_everplay},
    {"s", word_to_selfplay},
    {"selfplay", cmd_selfplay},
    {"everplay", cmd_everplay},
    {nullptr, opponent_move},
};
constexpr int ANALYSIS_FIRST_ROW = 1;  // "setboard"

// True for a word of the table or one the loop tests before it.
bool in_command_table(const char* w) {
  for (const char* early : {"go", "exit", "quit"})
    if (std::strcmp(w, early) == 0) return true;
  for (const CommandRow& row : COMMAND_TABLE)
    if (row.word != nullptr && std::strcmp(w, row.word) == 0) return true;
  return false;
}

LoopNext run_table(int first_row) {
  for (const CommandRow* row = COMMAND_TABLE + first_row; row != std::end(COMMAND_TABLE); ++row) {
    if (row->word != nullptr && !word_is(row->word)) continue;
    switch (row->action()) {
      case Then::NextLine:
        return LoopNext::NextLine;
      case Then::NewCycle:
        return LoopNext::NewCycle;
      case Then::EngineMoves:
        return engine_moves();
      case Then::GoOn:
        break;
    }
  }
  return LoopNext::NewCycle;
}

// Top of a cycle: the one-ply search of the legal moves, the game-over test,
// the time stamp and the prompt. Returns false when the game ended here.
bool top_of_cycle() {
  one_ply_search();
  return !(GameOver() == 1 || eng.gen.MoveFrom[0][0] == MOVE_LIST_END);
}

}  // namespace

void level_reset() {
  LevelState& level = eng.level;
  level.move_time = 0;
  level.game_minutes = 0;
  level.increment_minutes = 0;
  level.increment_seconds = 0;
  level.depth_level = 0;
  level.control_moves = 0;
  level.control_minutes = 0;
  level.seconds_per_move = 0;
}

int32_t compute_engine_view_score() {
  int32_t score = eng.stack.bound[0];
  if (eng.pos.EngineSide == Black) score = -score;
  eng.loop.engine_view_score = score;
  return score;
}

bool input_waiting() {
  struct pollfd pfd = {0, POLLIN, 0};
  return poll(&pfd, 1, 0) > 0;
}

LoopNext dispatch_line(const char* text) {
  LoopState& loop = eng.loop;
  std::snprintf(loop.line, sizeof loop.line, "%s", text);
  char first[POSITION_BUFFER_SIZE];
  // A line of blanks has no command word: it is skipped like an empty line.
  if (std::sscanf(loop.line, "%255s", first) != 1) return LoopNext::NextLine;
  replace_word(first);

  if (word_is("go")) {
    eng.modes.PlayMode = PLAY_NORMAL;
    return engine_moves();
  }
  if (eng.modes.analysis_mode) {
    if (word_is("exit")) {
      eng.modes.analysis_mode = 0;
      return LoopNext::NextLine;
    }
    if (word_is("new")) {
      new_game();
      eng.pos.EngineSide = -eng.pos.EngineSide;
      return LoopNext::NewCycle;
    }
    return run_table(ANALYSIS_FIRST_ROW);
  }
  if (word_is("exit") || word_is("quit")) std::exit(0);
  return run_table(0);
}

void command_loop() {
  LoopState& loop = eng.loop;
  loop.saved_screen_info = eng.modes.screen_info;
  eng.modes.screen_info = 0;
  eng.modes.ztrace_depth = 0;
  eng.modes.analysis_mode = 0;
  open_gameinfo_trace();
  eng.modes.PlayMode = PLAY_NORMAL;
  eng.pos.SolutionMove.mark = 0;
  if (opening_factor_of_position() < 8) new_game();
  eng.pos.EngineSide = -eng.pos.EngineSide;

  LoopNext next = LoopNext::NewCycle;
  // A finished position kept by the new-game routine (one set up by
  // "setboard") would end the game again at every cycle: its end is
  // announced once, and while it stays on the board the loop only waits for
  // lines, without testing it (and printing its draw text) again.
  bool end_announced = false;
  uint32_t ended_key_a = 0, ended_key_b = 0;
  bool first_command = true;  // a first command "uci" switches to UCI for good
  for (;;) {
    if (next == LoopNext::NewCycle) {
      const PlyRecord& here = eng.pos.PlyState[0];
      const bool same_ended_position = end_announced && here.KeyA == ended_key_a && here.KeyB == ended_key_b;
      bool playable = false;
      if (same_ended_position) {
        one_ply_search();  // the root list for moves the user may still try
      } else {
        playable = top_of_cycle();
      }
      if (!playable && !same_ended_position) {
        end_announced = true;
        ended_key_a = here.KeyA;
        ended_key_b = here.KeyB;
        next = game_end(1);
        continue;
      }
      if (playable) end_announced = false;
      loop.turn_stamp = now_cs();
      install_interrupt_handler();
      if (!eng.modes.XboardMode) out("> ");
    }
    // Two quick Ctrl-Cs at the console end the program as the end of input does.
    if (!wait_for_input() || std::fgets(loop.line, sizeof loop.line, stdin) == nullptr) return;
    drop_rest_of_long_line(loop.line);
    if (loop.line[0] == '\n') {
      next = LoopNext::NextLine;
      continue;
    }
    char text[LINE_BUFFER_SIZE];
    std::memcpy(text, loop.line, sizeof text);
    char first[POSITION_BUFFER_SIZE];
    if (first_command && std::sscanf(text, "%255s", first) == 1) {
      first_command = false;
      if (std::strcmp(first, "uci") == 0) {
        uci_loop();
        return;
      }
    }
    next = dispatch_line(text);
  }
}
