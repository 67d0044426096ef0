// Square sets of the evaluation: the 64 board squares as bits (a1 = bit 0,
// h8 = bit 63), line and knight tables, and the sets one evaluation reads
// from the board and both attack maps. They let the activity and pawn terms
// count squares along a line at once instead of walking it square by square.
#pragma once
#include <array>
#include <cstdint>

#include "engine_state.h"

namespace eval_detail {

using SquareSet = uint64_t;

// Bit index of a mailbox square (-1 for a border square) and back.
inline constexpr std::array<int8_t, BOARD_SIZE> kBitOf = [] {
  std::array<int8_t, BOARD_SIZE> t{};
  for (int sq = 0; sq < BOARD_SIZE; ++sq) {
    const int file = sq % 10, rank = sq / 10 - 1;
    t[sq] = (int8_t)(file >= 1 && file <= 8 && rank >= 1 && rank <= 8 ? (rank - 1) * 8 + file - 1 : -1);
  }
  return t;
}();
inline constexpr std::array<uint8_t, 64> kSquareOf = [] {
  std::array<uint8_t, 64> t{};
  for (int b = 0; b < 64; ++b) t[b] = (uint8_t)(10 * (b / 8 + 2) + b % 8 + 1);
  return t;
}();

// The eight line steps; the first four run towards higher bits.
inline constexpr int kLineSteps[8] = {1, 9, 10, 11, -1, -9, -10, -11};
inline constexpr std::array<int8_t, 23> kLineOfStep = [] {
  std::array<int8_t, 23> t{};
  for (int i = 0; i < 8; ++i) t[kLineSteps[i] + 11] = (int8_t)i;
  return t;
}();
// Line number of one of the eight steps.
inline int line_index(int step) { return kLineOfStep[(unsigned)(step + 11) % 23u]; }

// Squares from (not including) a square to the board's edge along each step.
inline constexpr std::array<std::array<SquareSet, 64>, 8> kRay = [] {
  std::array<std::array<SquareSet, 64>, 8> t{};
  for (int i = 0; i < 8; ++i)
    for (int b = 0; b < 64; ++b)
      for (int sq = kSquareOf[b] + kLineSteps[i]; sq > 0 && sq < BOARD_SIZE && kBitOf[sq] >= 0; sq += kLineSteps[i])
        t[i][b] |= SquareSet{1} << kBitOf[sq];
  return t;
}();

// Squares one knight step away.
inline constexpr std::array<SquareSet, 64> kKnightTargets = [] {
  std::array<SquareSet, 64> t{};
  const int steps[8] = {8, 19, 21, 12, -8, -19, -21, -12};
  for (int b = 0; b < 64; ++b)
    for (int d : steps) {
      const int sq = kSquareOf[b] + d;
      if (sq >= 0 && sq < BOARD_SIZE && kBitOf[sq] >= 0) t[b] |= SquareSet{1} << kBitOf[sq];
    }
  return t;
}();

inline int count_of_set(SquareSet s) {
  // Portable population count (no dependence on a popcnt instruction).
  s = s - ((s >> 1) & 0x5555555555555555ull);
  s = (s & 0x3333333333333333ull) + ((s >> 2) & 0x3333333333333333ull);
  s = (s + (s >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return (int)((s * 0x0101010101010101ull) >> 56);
}
inline int lowest_bit(SquareSet s) { return __builtin_ctzll(s); }
inline int highest_bit(SquareSet s) { return 63 - __builtin_clzll(s); }

// The first square of `blockers` (a subset of one ray) seen from the ray's
// start: the lowest bit for the steps that run towards higher bits.
inline int nearest(SquareSet blockers, int line) {
  return line < 4 ? lowest_bit(blockers) : highest_bit(blockers);
}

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

}  // namespace eval_detail
