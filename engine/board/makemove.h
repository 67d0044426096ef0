// Making and taking back moves, and the piece-list operations they use.
#pragma once
#include <cstdint>

// Centre weights by square (0 on the border), read by move ordering.
extern const int32_t CentreTable[120];

// Removes a square from the list of a non-king code: the last entry fills the hole.
void RemoveFromList(int square, int code);
// Appends a square to the list of a non-king code (ignored when the list is full).
void AppendToList(int square, int code);
// Moves a piece inside its list (kings: KingSquare); a code without a list is
// ignored. The keys are the caller's: castling updates the rook's part itself.
void MoveInList(int from, int to, int code);
// Makes the move (from == to: null move) at Ply; Ply rises by one.
void MakeMove(int from, int to);
// Takes back the move that led to Ply; Ply falls by one and the side flips back.
void TakeBackMove();
