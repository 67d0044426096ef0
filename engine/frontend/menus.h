// Console menus and the test-position runner.
#pragma once
#include <cstdint>

struct MenuState {
  int32_t screen_info = 1;       // 1 = the search prints its information lines on screen
  int32_t ztrace_depth = -30000; // plies traced on screen; -30000 = a line every 30000 nodes
  // Test run (also prepared by "analyze"; the root search and the verdict read it).
  int8_t test_run = 0;           // 1 while a test run (or analysis) is in progress
  int32_t stop_when_solved = 0;  // 1: the root search stops once the solution is found
  int32_t user_file = 0;         // 1 when the test file was typed rather than offered
  int32_t position_number = 0;   // position being processed, from 1
  int32_t solved_count = 0;      // totals of the run
  int32_t wrong_count = 0;
  int32_t unsolved_count = 0;
  double score_sum = 0.0;        // sum of the root scores (White's view) of the run
  char marks[51] = {};           // '.', then '+', '-' or '?' per position
};

// The console main menu, opened by "help" in the command loop.
void main_menu();
