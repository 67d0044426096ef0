// The command loop, shared by the xboard protocol and the console: each
// cycle it finds the legal moves and whether the game is over, prompts at the
// console, reads a line and runs its command word through the command table,
// whose rows are the xboard protocol's words (xboard_commands.cpp) and the
// console's own (console_commands.cpp); the engine's turns are
// engine_turn.cpp's. A first command "uci" hands the rest of the run to the
// UCI loop (uci_loop.cpp).
#include "frontend/command_loop.h"

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/history.h"
#include "board/movegen.h"
#include "board/search_stack.h"
#include "clock.h"
#include "engine_state.h"
#include "frontend/command_rows.h"
#include "frontend/engine_turn.h"
#include "frontend/move_words.h"
#include "frontend/records.h"
#include "frontend/uci_loop.h"
#include "interrupt.h"
#include "output.h"
#include "search/search.h"
#include "search/time_control.h"
#include "trace.h"

namespace command_rows {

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

}  // namespace command_rows

using namespace command_rows;

namespace {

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

namespace command_rows {

// True for a word of the table or one the loop tests before it.
bool in_command_table(const char* w) {
  for (const char* early : {"go", "exit", "quit"})
    if (std::strcmp(w, early) == 0) return true;
  for (const CommandRow& row : COMMAND_TABLE)
    if (row.word != nullptr && std::strcmp(w, row.word) == 0) return true;
  return false;
}

}  // namespace command_rows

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
