// Level and clocks: search limits, time measurement, speed factor.
#pragma once
#include <cstdint>


// The level: kind of time control or depth limit, the engine's clock and the
// time allotted to the current move. Saved and restored as a whole by the
// command loop's one-ply search.
struct SearchLimits {
  int32_t seconds_per_move = 0;   // fixed seconds per move; 0 = not this level
  int32_t game_minutes = 0;       // whole game in this many minutes
  int32_t control_moves = 0;      // y moves ...
  int32_t control_minutes = 0;    // ... in x minutes
  int32_t increment_minutes = 0;  // base minutes ...
  int32_t increment_seconds = 0;  // ... plus seconds per move
  int32_t depth_level = 0;        // > 0: fixed-depth (or mate-in-n) level, no time budget
  int32_t clock = 0;              // engine's remaining time, centiseconds
  int32_t move_time = 0;          // T: seconds allotted to the current move; 0 = no budget
};

struct LevelState : SearchLimits {
  int32_t speed_factor = 0;       // machine speed measure (speed test), 0 until measured
  double speed_test_seconds = 0;  // seconds the speed test measured; a new game reseeds the generator from it
  double time_since_last = 0;     // centiseconds between the starts of the last two computations
  int32_t share_limit_cs = 0;     // centiseconds the move must not exceed, 0 = none: the clock's share
                                  // per move when it is under a second, or 90 % of the
                                  // seconds-per-move level less 20 centiseconds

  // Display values of the last allocation (only printed by the statistics),
  // in the order the diagnostic line prints them.
  int32_t disp_divisor = 0;       // D
  int32_t disp_phase_divisor = 0; // phase * 1000 + D
  int32_t disp_allotted = 0;      // T before the opening and adjust_time corrections
  int32_t disp_adjusted = 0;      // T after them
  double disp_time_left = 0;      // R, seconds
  int32_t disp_moves_left = 0;    // D again (moves the remaining time is spread over)
  int32_t disp_black_material = 0;  // Black's MaterialSum at the root
  int32_t disp_white_material = 0;  // White's MaterialSum at the root
  int32_t disp_both_kings = 0;      // both_kings_value
  int32_t disp_hard_limit = 0;      // 1.4 * T (at least 1 when T < 2)
  int32_t disp_phase = 0;           // phase used by the allocation
};

// Percentage of the move time used: (now_cs - start_time) / (T + 1).
int32_t percent_used();
// Computes move_time (T) for the coming move from the level and the clocks.
void allocate();
// Measures speed_factor once per run (when it is still below 1).
void speed_test();
