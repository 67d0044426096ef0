// Whole-board pawn steps as square-set shifts: a file left or right, a rank
// forward or back in one side's view, file fills and rank sums. Internal to
// engine/eval.
#pragma once
#include "board/square_sets.h"

namespace eval_detail::pawn_shifts {

using square_sets::SquareSet;
using square_sets::count_of_set;

constexpr SquareSet FILE_A = 0x0101010101010101ull, FILE_H = FILE_A << 7;
constexpr SquareSet RANK_1 = 0xFFull, RANK_8 = RANK_1 << 56;
inline SquareSet west(SquareSet x) { return (x >> 1) & ~FILE_H; }
inline SquareSet east(SquareSet x) { return (x << 1) & ~FILE_A; }
inline SquareSet file_fill(SquareSet x) {
  x |= x << 8;
  x |= x << 16;
  x |= x << 32;
  x |= x >> 8;
  x |= x >> 16;
  return x | x >> 32;
}

// The squares of one side's view: a step forward or back, the ranks counted
// from its own back rank (ranks 1-4, 5) and the three bit planes of rank - 1.
template <int side>
struct Ranks {
  static SquareSet up(SquareSet x) { return side > 0 ? x << 8 : x >> 8; }
  static SquareSet down(SquareSet x) { return side > 0 ? x >> 8 : x << 8; }
  static constexpr SquareSet BELOW_FIFTH = side > 0 ? 0x00000000FFFFFFFFull : 0xFFFFFFFF00000000ull;
  static constexpr SquareSet FIFTH = side > 0 ? 0xFFull << 32 : 0xFFull << 24;
  static constexpr SquareSet PLANE[3] = {
      side > 0 ? 0xFF00FF00FF00FF00ull : ~0xFF00FF00FF00FF00ull,
      side > 0 ? 0xFFFF0000FFFF0000ull : ~0xFFFF0000FFFF0000ull,
      side > 0 ? 0xFFFFFFFF00000000ull : ~0xFFFFFFFF00000000ull};
  // Sum of the ranks from home of the squares of x.
  [[gnu::always_inline]] static int rank_sum(SquareSet x) {
    return count_of_set(x) + count_of_set(x & PLANE[0]) + 2 * count_of_set(x & PLANE[1]) +
           4 * count_of_set(x & PLANE[2]);
  }
};

}  // namespace eval_detail::pawn_shifts
