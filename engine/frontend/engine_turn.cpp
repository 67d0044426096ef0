#include "frontend/engine_turn.h"

#include "engine_state.h"

void announce_move(int) {}
void end_selfplay_series() {}
LoopNext engine_moves() { return LoopNext::NewCycle; }
LoopNext game_end(int) { return LoopNext::NewCycle; }
void score_everplay_game(int32_t) {}
