// The command loop's own state. The modes that the layers below read
// (XboardMode, PlayMode, analysis, post, line display) are in modes.h.
#pragma once
#include <cstdint>

#include "board/variants.h"
#include "modes.h"
#include "settings.h"


constexpr int LINE_BUFFER_SIZE = 256;   // one input line: 255 characters and the NUL
constexpr int SERIES_PLY_LIMIT_DEFAULT = 160;  // engine moves per series game

// The everplay points live with the driver that prints them
// (eng.search.everplay_white_points / everplay_black_points).
struct LoopState {
  int32_t ics_mode = 0;              // 1 after "ics" with an argument other than "-"
  int8_t info_mode = 0;              // 1 on, 0 off ("info"); -1 while a series runs
  int32_t custom_position = 0;       // 1 after "setboard": new_game keeps the position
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
