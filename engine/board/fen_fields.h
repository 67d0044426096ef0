// The fields of a FEN that follow the side letter (castling rights and the
// e.p. square), which the position text does not carry: "setboard" takes
// them apart from the words it passes on as position text.
#pragma once

#include "board/board.h"

// A FEN castling field: only the letters K, Q, k, q, or a single "-".
bool IsCastlingField(const char* word);

// Index of the word that holds the side letter: a lone "w"/"b", or the board
// word itself when it ends in "/w" or "/b". -1 when there is none.
int SideWordIndex(char words[][POSITION_BUFFER_SIZE], int count);

// Applies the castling and e.p. fields of a FEN to the position just set up:
// rights whose letter is missing are withdrawn; the e.p. square is taken only
// when the side to move could capture onto it, and the keys of ply 0 and the
// game history's entry are then recomputed. `ep` may be null.
void ApplyFenFields(const char* castling, const char* ep);
