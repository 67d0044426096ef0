// The square sets one evaluation reads from the board and both attack maps.
// They let the activity terms count squares along a line at once instead of
// walking it square by square.
#pragma once
#include <array>
#include <cstdint>

#include "board/square_sets.h"

namespace eval_detail {

using namespace square_sets;

// The sets one evaluation reads. Index 0 is White, 1 Black.
struct BoardSets {
  SquareSet occupied = 0;
  SquareSet pieces[2] = {};        // every piece of the colour, the king included
  SquareSet pawns[2] = {};
  SquareSet attacked[2] = {};      // the colour's map shows an attacker
  SquareSet pawn_least[2] = {};    // its least attacker is a pawn
  SquareSet rook_least[2] = {};    // its least attacker is a rook, queen or king
  SquareSet queen_least[2] = {};   // its least attacker is a queen or king
};

// Builds the sets from the board and both attack maps.
BoardSets read_board_sets();

// The board squares where an attack map shows `code` as the least attacker.
SquareSet least_attacker_squares(const int8_t* map, int code);

// piece_activity() and pawn_structure() on sets already read, so that one
// evaluation reads them once.
int32_t piece_activity(const BoardSets& sets);
int32_t pawn_structure(const BoardSets& sets);

}  // namespace eval_detail
