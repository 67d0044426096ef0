// The modes the front end sets and the layers below it obey: whether an
// interface drives the engine, the play mode, analysis, thinking output and
// the console's display and test-run switches. The command loop, the menus
// and the test runner write them; the board's text output, the move
// ordering's trace and the search read them, so they live here, below all of
// those, apart from the front end's own state (frontend/loop_state.h,
// frontend/menus.h).
#pragma once
#include <cstdint>

// Values of ModeState::PlayMode.
constexpr int8_t PLAY_NORMAL = 0;    // the engine answers each opponent move
constexpr int8_t PLAY_FORCE = 1;     // moves are only recorded ("force", also analysis)
constexpr int8_t PLAY_SELFPLAY = 3;  // "selfplay" series
constexpr int8_t PLAY_EVERPLAY = 4;  // "everplay" series

struct ModeState {
  // Command loop.
  int8_t PlayMode = PLAY_NORMAL;     // 0 normal, 1 force, 3 selfplay, 4 everplay
  int32_t XboardMode = 0;            // 1 after "xboard", never cleared: no prompt, no board
                                     // picture, bare move text, no solution suffix parsed
  int32_t analysis_mode = 0;         // 1 after "analyze" until "exit"
  int32_t post_mode = 0;             // 1 after "post": the root search prints thinking lines
  int32_t line_display_mode = 0;     // 1 after "analyze" (or the test runner): line printing waits
  // Console menus and the test runner.
  int32_t screen_info = 1;           // 1 = the search prints its information lines on screen
  int32_t ztrace_depth = -30000;     // plies traced on screen; -30000 = a line every 30000 nodes
  int8_t test_run = 0;               // 1 while a test run (or analysis) is in progress
  int32_t stop_when_solved = 0;      // 1: the root search stops once the solution is found
  int32_t print_prevalue_trace = 0;  // 1: trace lines show each move's ordering value (" preval:%d")
  char marks[51] = {};               // test run: '.', then '+', '-' or '?' per position
};
