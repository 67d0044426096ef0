#include "startup.h"

#include "engine_state.h"

int32_t next_random() {
  // Schrage's method keeps 16807 * state inside 32 bits.
  int32_t state = eng.core.random_state;
  int32_t high = state / 127773;
  int32_t low = state % 127773;
  state = 16807 * low - 2836 * high;
  if (state < 0) state += 2147483647;
  eng.core.random_state = state;
  return state;
}

void fill_line_step() {}
void install_interrupt_handler() {}
void print_banner() {}
void apply_settings_piece_values() {}
int run_zembrit() { return 1; }
