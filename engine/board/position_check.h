// Whether a position text can be played: its layout, the kings, the pawns
// and the side that is not to move. "setboard" and the console's own
// position entry set a position up only when it passes; the built-in
// positions and the test files keep the lenient set-up of board.cpp.
#pragma once
#include <cstdint>

enum class PositionFault : int8_t {
  None,
  BoardField,            // not eight ranks of eight squares of known letters, '/' between them
  SideLetter,            // the board is not followed by the side to move, w or b
  TooManyOfAKind,        // more than ten pieces of one kind and colour
  Kings,                 // not exactly one king of each colour
  PawnOnEdge,            // a pawn on the first or the last rank
  SideNotToMoveInCheck,  // the side to move could take the other king
};

// The layout of a position text: eight ranks from rank 8 down, each of eight
// squares (piece letters and digits), one '/' between two ranks, then '/' or
// a blank and the side letter w or b, which ends the text or is followed by
// a blank (a solution suffix may follow). Reads the text only.
PositionFault CheckPositionLayout(const char* text);

// The position set up at ply 0: one king of each colour (the piece of code
// 7, which is the royal piece in every variant the engine plays), no pawn on
// the first or last rank, and the side not to move not in check under the
// move rules of the variant in force. Writes the move list of ply 0.
PositionFault CheckPlayablePosition();

// Sets the position up from PositionBuffer, then applies the FEN castling
// and e.p. fields when `castling` is given (`ep` may be null), only when the
// text passes both checks. A position that fails leaves the previous one in
// place: board, game history, keys and move lists as they were.
PositionFault SetUpCheckedPosition(const char* castling, const char* ep);

// Why a position was refused, in the console's words (no newline), e.g.
// "each side needs exactly one king".
const char* PositionFaultText(PositionFault fault);
