// The squares of the pieces the exchange evaluation looks at, read from the
// mailbox board as square sets in one pass over its 64 squares.
#pragma once
#include <cstdint>

#include "board/square_sets.h"

// Pieces of either colour.
struct PieceSquares {
  square_sets::SquareSet occupied = 0;
  square_sets::SquareSet straight = 0;  // rooks and queens
  square_sets::SquareSet diagonal = 0;  // bishops and queens
  square_sets::SquareSet knights = 0;
  square_sets::SquareSet kings = 0;
};

// The sets of a board, read 32 squares at a time where the processor has
// 256-bit vector instructions, else 16 at a time.
PieceSquares ReadPieceSquares(const int8_t* board);

// The two readers themselves, which give the same sets.
PieceSquares ReadPieceSquaresNarrow(const int8_t* board);
bool WidePieceSquaresAvailable();
PieceSquares ReadPieceSquaresWide(const int8_t* board);  // only where available
