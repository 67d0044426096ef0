// Attack sets and move counts from the piece bit sets (bit 0 = a1,
// bit 63 = h8). The search needs, at every node, only yes/no answers (is a
// king attacked?) and the number of replies; these come from a few table
// look-ups per piece instead of walking the mailbox and storing a list.
#pragma once
#include <cstdint>

#include "solver_board.h"

namespace plaxtrum {

inline uint64_t square_bit(int sq) { return uint64_t{1} << kSquareIndex.bit_of[sq]; }

// Every board square a piece of `side` attacks or defends (the squares
// generation marks in that side's attack map).
uint64_t attacked_squares(int side);

// Counts the moves of `side` at the current ply without listing them; its
// king keeps off `enemy_attacks`.
int count_moves(int side, uint64_t enemy_attacks);

// The same count with the king free to go to attacked squares and to castle
// through them: never below count_moves(), and it needs no enemy attacks.
int count_moves_bound(int side);

// At least count_moves_bound(side) after any move of the other side from
// the current position that is no e.p. capture.
int count_moves_ceiling(int side);

// Whether a piece of `side` attacks board square `sq`.
bool attacks_square(int side, int sq);

// Whether a slider of `side` attacks `sq` along the line from `sq` through
// `through` (false when the two squares share no line), with the given
// squares occupied and the pieces on `gone` left out: a position a move is
// about to make.
bool attacks_along_line(int side, int sq, int through, uint64_t occupied, uint64_t gone);

// The pieces of `side` that attack `sq`.
uint64_t attackers_of(int side, int sq);

// The squares strictly between two squares on one line (none if the two
// squares share no line or are neighbours on it).
uint64_t squares_between(int a, int b);

// Whether the piece `code` standing on `from` attacks `sq`, with the given
// squares occupied.
bool piece_attacks_square(int code, int from, int sq, uint64_t occupied);

}  // namespace plaxtrum
