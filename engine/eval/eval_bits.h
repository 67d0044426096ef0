// The square sets one evaluation reads from the board and both attack maps.
// They let the activity terms count squares along a line at once instead of
// walking it square by square.
#pragma once
#include <array>
#include <cstdint>

#include "board/square_sets.h"

namespace eval_detail {

using namespace square_sets;

// The pieces of one colour's lists that the evaluation reads: the first
// queen, the first two rooks, bishops and knights (0 where the list is
// shorter), and the number of pieces of each list.
struct ListPieces {
  int queen;
  int rooks[2], bishops[2], knights[2];
  int queens_n, rooks_n, bishops_n, knights_n, pawns_n;
};

// The sets one evaluation reads. Index 0 is White, 1 Black. Every field is
// written by the readers below; the members have no initializers, so that
// the record is not cleared first on every evaluation (value-initialize,
// BoardSets{}, where it must start empty).
struct BoardSets {
  SquareSet occupied;
  SquareSet pieces[2];        // every piece of the colour, the king included
  SquareSet pawns[2];
  SquareSet attacked[2];      // the colour's map shows an attacker
  SquareSet pawn_least[2];    // its least attacker is a pawn
  SquareSet rook_least[2];    // its least attacker is a rook, queen or king
  SquareSet queen_least[2];   // its least attacker is a queen or king
  ListPieces lists[2];        // the first pieces and counts of the lists
};

// The squares of the line through bit `from` along ray Up (towards higher
// bits) and ray Up + 4 (towards lower bits), each way up to and including
// the first square of `occupied`. Subtracting the nearest piece below (bit 0
// when none) from the pieces above borrows through exactly the squares
// between the nearest piece below and the nearest piece above, both included.
template <int Up>
inline SquareSet line_reach(int from, SquareSet occupied) {
  const SquareSet up = RAY[Up][from], down = RAY[Up + 4][from];
  const SquareSet above = up & occupied;
  const SquareSet nearest_below = SquareSet{1} << highest_bit((down & occupied) | 1);
  return (up | down) & (above ^ (above - nearest_below));
}

// Builds the sets from the board and both attack maps, 32 squares at a time
// where the processor has 32-byte vectors (AVX2).
BoardSets read_board_sets();
// The same without 32-byte vectors, as on processors that lack them; kept
// callable so that the two can be compared.
BoardSets read_board_sets_narrow();

// piece_activity(), pawn_structure() and king_safety() on sets already
// read, so that one evaluation reads them once.
int32_t piece_activity(const BoardSets& sets);
int32_t pawn_structure(const BoardSets& sets);
int32_t king_safety(const BoardSets& sets);

}  // namespace eval_detail
