// Evaluation driver (stubs until the board tables are in place).
#include "engine_state.h"

int32_t evaluate_full() { return 0; }
int32_t evaluate_node(int32_t, int32_t) { return 0; }
int32_t piece_activity() { return 0; }
int32_t king_safety() { return 0; }
int32_t pawn_structure() { return 0; }
int32_t opening_development() { return 0; }
void set_drawish_flags() {}
