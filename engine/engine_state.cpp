#include "engine_state.h"

EngineState eng;

void reset_engine_state() {
  // A static pristine copy avoids building a large temporary on the stack.
  static const EngineState pristine{};
  // The table block is obtained once per run: keep it and empty its slots.
  TableSlotBody* table_block = eng.tables.block;
  eng = pristine;
  eng.tables.block = table_block;
  if (table_block != nullptr) ClearTable();
}
