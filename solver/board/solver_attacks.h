// Attack sets and move counts from the piece bit sets (bit 0 = a1,
// bit 63 = h8). The search needs, at every node, only yes/no answers (is a
// king attacked?) and the number of replies; these come from a few table
// look-ups per piece instead of walking the mailbox and storing a list.
#pragma once
#include <cstdint>

#include "solver_board.h"
#include "solver_lines.h"
#include "solver_state.h"

// The bit-count-heavy passes are built twice and one is chosen at load time.
// ThreadSanitizer's build has only the default one: the chooser runs before
// the sanitizer is set up and crashes instrumented.
#if defined(__SANITIZE_THREAD__)
#define SOLVER_POPCOUNT_VERSIONS
#else
#define SOLVER_POPCOUNT_VERSIONS __attribute__((target_clones("popcnt", "default")))
#endif

namespace plaxtrum {

inline uint64_t square_bit(int sq) { return uint64_t{1} << kSquareIndex.bit_of[sq]; }

// Every board square a piece of `side` attacks or defends: its attack map,
// where the other side's king may not go.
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

// Whether a piece of `side` attacks `sq` in a position about to arise: the
// given squares occupied, the pieces on `gone` (captured) left out.
bool attacks_square_in(int side, int sq, uint64_t occupied, uint64_t gone);

// The squares a piece of `kind` (not a pawn) on bit `i` reaches or defends.
uint64_t piece_reach(int kind, int i, uint64_t occupied);

// The pieces of `side` that attack `sq`.
uint64_t attackers_of(int side, int sq);

// The line tests below are small and used at every node, so they are
// inline.

// The pieces of `side` that move along line d (rooks and queens, bishops
// and queens, or riding knights).
inline uint64_t line_movers(int side, int d) {
  const uint64_t* kinds = S.pos.pieces[side > 0 ? 0 : 1];
  if (d >= 8) return S.pos.knight_kind == 1 ? 0 : kinds[kKnight];
  return kinds[d % 2 == 0 ? kRook : kBishop] | kinds[kQueen];
}

// Whether a slider of `side` attacks `sq` along the line from `sq` through
// `through` (false when the two squares share no line), with the given
// squares occupied and the pieces on `gone` left out: a position a move is
// about to make.
inline bool attacks_along_line(int side, int sq, int through, uint64_t occupied, uint64_t gone) {
  const int i = kSquareIndex.bit_of[sq];
  const int d = kTables.direction[i][kSquareIndex.bit_of[through]];
  if (d < 0) return false;
  const uint64_t movers = line_movers(side, d) & ~gone;
  return movers && (slide(d, i, occupied) & movers);
}

// The squares strictly between two squares on one line (none if the two
// squares share no line or are neighbours on it).
inline uint64_t squares_between(int a, int b) {
  const int i = kSquareIndex.bit_of[a], j = kSquareIndex.bit_of[b];
  const int d = kTables.direction[i][j];
  return d < 0 ? 0 : kTables.ray[d][i] & ~kTables.ray[d][j] & ~(uint64_t{1} << j);
}

// Whether the piece `code` standing on `from` attacks `sq`, with the given
// squares occupied.
inline bool piece_attacks_square(int code, int from, int sq, uint64_t occupied) {
  const int i = kSquareIndex.bit_of[from];
  const uint64_t target = square_bit(sq);
  const int kind = code > 0 ? code : -code;
  if (kind == kPawn) return kTables.pawn[code > 0 ? 0 : 1][i] & target;
  if (kind == kKing) return kTables.king[i] & target;
  if (kind == kKnight && S.pos.knight_kind == 1) return kTables.knight[i] & target;
  // A slider: only along the one line that joins the two squares.
  const int d = kTables.direction[i][kSquareIndex.bit_of[sq]];
  const bool moves_along = d < 0               ? false
                           : kind == kKnight   ? d >= 8
                           : d >= 8            ? false
                           : kind == kRook     ? d % 2 == 0
                           : kind == kBishop   ? d % 2 == 1
                                               : true;  // queen
  return moves_along && (slide(d, i, occupied) & target);
}

}  // namespace plaxtrum
