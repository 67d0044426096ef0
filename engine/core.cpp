/*
 * Steps the shared random generator and rebuilds the line-step table, both working directly on
 * eng.core.
 */
#include "core.h"

#include <cstring>

#include "engine_state.h"

int32_t next_random() {
  // Schrage's method keeps 16807 * state inside 32 bits.
  int32_t state = eng.core.random_state;
  int32_t high = state / 127773;
  int32_t low = state % 127773;
  state = 16807 * low - 2836 * high;
  // A negative difference is wrapped into range: state 127773 gives 0 - 2836, stored as
  // 2147480811.
  if (state < 0) state += 2147483647;
  eng.core.random_state = state;
  return state;
}

void fill_line_step() {
  int8_t* step = eng.core.LineStep;
  std::memset(step, 0, LINE_STEP_SIZE);
  for (int n = 1; n <= 7; ++n) {
    step[n] = 1;
    step[9 * n] = 9;
    step[10 * n] = 10;
    step[11 * n] = 11;
  }
}
