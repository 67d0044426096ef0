// The engine's turns: compute, announce, charge the clock, play and commit the
// move, end games and run the selfplay/everplay series.
#pragma once
#include <cstdint>
#include "frontend/command_loop.h"

// Prints the engine's best move; with final_flag 1 it is the announcement of
// a completed computation (resignation, draw offer, "move" prefix, record).
void announce_move(int final_flag);
// Ends a selfplay series: PlayMode 0, then the time line.
void end_selfplay_series();
// The engine moves (turn after turn in a series); returns how the command loop goes on.
LoopNext engine_moves();
// The end of a game (game_over 1) or of a series game stopped by its limit (0).
LoopNext game_end(int game_over);
// Under xboard a castling in fischerandom is written O-O or O-O-O, not as
// the king's two-square move: the squares of the castling such a word names
// for the side to move ("e1g1" and the like), or nullptr for any other word.
const char* castling_word_squares(const char* word);
// Adds an everplay game with final score s (White's view) to the series points.
void score_everplay_game(int32_t s);
