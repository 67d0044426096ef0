// The core group of the engine state: the engine's random generator, LineStep
// and both_kings_value, with the helpers that fill and draw them.
#pragma once
#include <cstdint>

// Size of LineStep: index 77 (= 7 x 11) is the largest square difference along a line.
constexpr int LINE_STEP_SIZE = 78;

struct CoreState {
  // Park-Miller minimal standard generator state, 1..2147483646. Drawn by the
  // key generation and the search's opening noise; reseeded per committed move
  // and per new game.
  int32_t random_state = 1;
  // Step along a line for a positive square difference 0..77: 1, 9, 10 or 11
  // when the difference is a multiple (up to 7x) of it, else 0. Start-up fills
  // it again (fill_line_step); the initializer lets a reset state work alone.
  int8_t LineStep[LINE_STEP_SIZE] = {
      0, 1, 1, 1, 1, 1, 1, 1, 0, 9, 10, 11, 0, 0, 0, 0, 0, 0, 9, 0, 10, 0, 11, 0, 0, 0,
      0, 9, 0, 0, 10, 0, 0, 11, 0, 0, 9, 0, 0, 0, 10, 0, 0, 0, 11, 9, 0, 0, 0, 0, 10, 0,
      0, 0, 9, 11, 0, 0, 0, 0, 10, 0, 0, 9, 0, 0, 11, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 11};
  // 2 x PieceValue of the king (2 x 6666; no variant changes the king):
  // subtracted from the two MaterialSums wherever material without kings is
  // wanted. Start-up sets it again from PieceValue.
  int32_t both_kings_value = 13332;
  // Quiet-position depth in force (plies): from depth_quiet at start-up when
  // quiet_experiment is on; the console menu may change it.
  int32_t quiet_depth = 0;
};

// Advances the engine's generator one step (16807 x state mod 2^31 - 1,
// Schrage's method) and returns the new state.
int32_t next_random();

// Fills eng.core.LineStep.
void fill_line_step();

