// Console menus and the test-position runner.
#pragma once
#include <cstdint>

#include "modes.h"

constexpr int MAX_TEST_POSITIONS = 50;   // positions of one test file that are processed
constexpr int TEST_FILE_NAME_SIZE = 256; // the chosen test file's name, NUL included

struct MenuState {
  // Test run (its switches and marks are in modes.h).
  int32_t user_file = 0;         // 1 when the test file was typed rather than offered
  int32_t position_number = 0;   // position being processed, from 1
  int32_t solved_count = 0;      // totals of the run
  int32_t wrong_count = 0;
  int32_t unsolved_count = 0;
  double score_sum = 0.0;        // sum of the root scores (White's view) of the run

  int32_t last_number = 0;           // the menus' intermediate value: last number read
  char test_file_name[TEST_FILE_NAME_SIZE] = {};  // file of the last test run, as typed or offered
};

// The console main menu, opened by "help" in the command loop; returns on "!"
// or at the end of input.
void main_menu();
// The built-in test positions and typing in a position.
void positions_menu();
// Piece letters, piece values, halfmove clock, draw value and session figures.
void special_options_menu();
// Tells that a position is set up and how to analyse it, then pauses.
void position_loaded();
