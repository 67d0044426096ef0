#include "engine_state.h"

EngineState eng;

void reset_engine_state() {
  // A static pristine copy avoids building a large temporary on the stack.
  static const EngineState pristine{};
  eng = pristine;
}
