// The xboard protocol's words of the command table (and the few that only
// answer it), and the opponent's move in coordinates, the table's last row.
// The console's own words are in console_commands.cpp, the loop that runs
// the table in command_loop.cpp.
#include "frontend/command_rows.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "board/fen_fields.h"
#include "board/history.h"
#include "board/movegen.h"
#include "board/position_check.h"
#include "board/search_stack.h"
#include "clock.h"
#include "engine_state.h"
#include "frontend/engine_turn.h"
#include "frontend/menus.h"
#include "frontend/move_words.h"
#include "frontend/records.h"
#include "frontend/variant_choice.h"
#include "output.h"
#include "search/search.h"
#include "search/search_state.h"
#include "search/search_threads.h"
#include "search/time_control.h"
#include "settings.h"
#include "tables/tt.h"
#include "trace.h"
#include "version.h"

namespace command_rows {

constexpr int SETBOARD_WORDS = 10;  // words read after "setboard"
constexpr int MAX_SEARCH_DEPTH = 48;  // deepest iteration the search can run ("sd")

void charge_opponent_clock() {
  eng.pos.EngineSide = -eng.pos.EngineSide;
  charge_clock(now_cs() - eng.loop.turn_stamp);
  eng.pos.EngineSide = -eng.pos.EngineSide;
  eng.loop.turn_stamp = now_cs();
}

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

}  // namespace command_rows
