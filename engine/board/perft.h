// Counting legal move sequences with the engine's node protocol (the perft
// tool and the move-generation tests).
#pragma once
#include <cstdint>

// Legal move sequences of `depth` plies from the position on the board
// (side to move as set up, Ply 0). The node protocol: attack pass, move pass,
// and the KingCapture verdict one ply deeper. Under-promotions are allowed
// for the count. Returns 0 if the side not to move is in check.
uint64_t PerftCount(int depth);

// Called by PerftDivide for each legal root move with its count.
using PerftDivideReport = void (*)(int from, int to, uint64_t count);
// As PerftCount, reporting every legal root move.
uint64_t PerftDivide(int depth, PerftDivideReport report);
