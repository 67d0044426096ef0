// The command loop's state: play mode and the command-loop flags. The board's
// text output and the search's reports read some of them (XboardMode,
// PlayMode), so the state has a header of its own, apart from the loop's
// operations in command_loop.h.
#pragma once
#include <cstdint>

#include "board/variants.h"
#include "settings.h"

// Values of LoopState::PlayMode.
constexpr int8_t PLAY_NORMAL = 0;    // the engine answers each opponent move
constexpr int8_t PLAY_FORCE = 1;     // moves are only recorded ("force", also analysis)
constexpr int8_t PLAY_SELFPLAY = 3;  // "selfplay" series
constexpr int8_t PLAY_EVERPLAY = 4;  // "everplay" series

constexpr int LINE_BUFFER_SIZE = 256;   // one input line: 255 characters and the NUL
constexpr int SERIES_PLY_LIMIT_DEFAULT = 160;  // engine moves per series game

// The everplay points live with the driver that prints them
// (eng.search.everplay_white_points / everplay_black_points).
struct LoopState {
  int8_t PlayMode = PLAY_NORMAL;     // 0 normal, 1 force, 3 selfplay, 4 everplay
  int32_t XboardMode = 0;            // 1 after "xboard", never cleared: no prompt, no board
                                     // picture, bare move text, no solution suffix parsed
  int32_t analysis_mode = 0;         // 1 after "analyze" until "exit"
  int32_t ics_mode = 0;              // 1 after "ics" with an argument other than "-"
  int32_t post_mode = 0;             // 1 after "post": the root search prints thinking lines
  int8_t info_mode = 0;              // 1 on, 0 off ("info"); -1 while a series runs
  int32_t custom_position = 0;       // 1 after "setboard": new_game keeps the position
  int32_t line_display_mode = 0;     // 1 after "analyze" (or the test runner): line printing waits
  int32_t resign_count = 0;          // consecutive announcements with a hopeless score (0..3)
  int32_t engine_view_score = 0;     // bound[0] in the engine's view (negated for Black)
  double turn_stamp = 0.0;           // now_cs at the top of the cycle / after a series move (cs)
  int32_t series_ply_limit = SERIES_PLY_LIMIT_DEFAULT;  // engine moves per series game
  int32_t series_moves = 0;          // engine moves played in the current series game
  int32_t saved_screen_info = 0;     // screen-info when the loop started; restored at a series end

  int32_t last_ping = 0;             // number of the last "ping" (answered again by a bare ping)
  // A "variant" command replaces the settings file's choice until the next "new".
  int32_t variant_by_interface = 0;  // 1 while the interface's choice is in force
  int32_t settings_variant_flags[VARIANT_FLAG_COUNT] = {};  // the file's flags meanwhile
  Settings settings_before_variant;  // the settings the choice forced, as they were
  int32_t level_moves = 40;          // "level": move count of the last level command
  int32_t level_increment = 0;       // "level": increment (seconds) of the last level command
  char line[LINE_BUFFER_SIZE] = {};  // the line being dispatched, newline included when it fit
};
