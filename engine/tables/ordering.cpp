#include "tables/ordering.h"

#include "engine_state.h"

void OrderMoves() {}
int QuietTest() { return 1; }
