// The 64 board squares as bits of a 64-bit set (a1 = bit 0, h8 = bit 63),
// with line, distance and knight tables, for code that reads whole lines of
// the mailbox board at once instead of walking them square by square.
#pragma once
#include <array>
#include <cstdint>

#include "board/board.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace square_sets {

using SquareSet = uint64_t;

// Bit index of a mailbox square (-1 for a border square) and back.
inline constexpr std::array<int8_t, BOARD_SIZE> BIT_OF = [] {
  std::array<int8_t, BOARD_SIZE> t{};
  for (int sq = 0; sq < BOARD_SIZE; ++sq) {
    const int file = sq % 10, rank = sq / 10 - 1;
    t[sq] = (int8_t)(file >= 1 && file <= 8 && rank >= 1 && rank <= 8 ? (rank - 1) * 8 + file - 1 : -1);
  }
  return t;
}();
inline constexpr std::array<uint8_t, 64> SQUARE_OF = [] {
  std::array<uint8_t, 64> t{};
  for (int b = 0; b < 64; ++b) t[b] = (uint8_t)(10 * (b / 8 + 2) + b % 8 + 1);
  return t;
}();

// The eight line steps; the first four run towards higher bits.
inline constexpr int LINE_STEPS[8] = {1, 9, 10, 11, -1, -9, -10, -11};
// The lines of normal chess's queen, rook and bishop (DirectionList rows
// DIR_QUEEN, DIR_ROOK, DIR_BISHOP), each ended by -1.
inline constexpr int8_t LINES_OF_ROW[4][9] = {
    {-1}, {0, 1, 2, 3, 4, 5, 6, 7, -1}, {0, 2, 4, 6, -1}, {1, 3, 5, 7, -1}};

// Squares from (not including) a square to the board's edge along each step.
inline constexpr std::array<std::array<SquareSet, 64>, 8> RAY = [] {
  std::array<std::array<SquareSet, 64>, 8> t{};
  for (int i = 0; i < 8; ++i)
    for (int b = 0; b < 64; ++b)
      for (int sq = SQUARE_OF[b] + LINE_STEPS[i]; sq > 0 && sq < BOARD_SIZE && BIT_OF[sq] >= 0; sq += LINE_STEPS[i])
        t[i][b] |= SquareSet{1} << BIT_OF[sq];
  return t;
}();

// The mailbox step that leads from square a towards square b (bit indices)
// when they share a rank, file or diagonal; 0 otherwise.
inline constexpr std::array<std::array<int8_t, 64>, 64> STEP_TOWARDS = [] {
  std::array<std::array<int8_t, 64>, 64> t{};
  for (int a = 0; a < 64; ++a)
    for (int step : LINE_STEPS)
      for (int sq = SQUARE_OF[a] + step; sq > 0 && sq < BOARD_SIZE && BIT_OF[sq] >= 0; sq += step)
        t[a][BIT_OF[sq]] = (int8_t)step;
  return t;
}();

// Number of squares of each ray.
inline constexpr std::array<std::array<int8_t, 64>, 8> RAY_LENGTH = [] {
  std::array<std::array<int8_t, 64>, 8> t{};
  for (int i = 0; i < 8; ++i)
    for (int b = 0; b < 64; ++b)
      for (SquareSet r = RAY[i][b]; r; r &= r - 1) ++t[i][b];
  return t;
}();

// Chebyshev distance between two squares.
inline constexpr std::array<std::array<int8_t, 64>, 64> DISTANCE = [] {
  std::array<std::array<int8_t, 64>, 64> t{};
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) {
      const int df = a % 8 - b % 8, dr = a / 8 - b / 8;
      const int f = df < 0 ? -df : df, r = dr < 0 ? -dr : dr;
      t[a][b] = (int8_t)(f > r ? f : r);
    }
  return t;
}();

// Squares one knight step away.
inline constexpr std::array<SquareSet, 64> KNIGHT_TARGETS = [] {
  std::array<SquareSet, 64> t{};
  const int steps[8] = {8, 19, 21, 12, -8, -19, -21, -12};
  for (int b = 0; b < 64; ++b)
    for (int d : steps) {
      const int sq = SQUARE_OF[b] + d;
      if (sq >= 0 && sq < BOARD_SIZE && BIT_OF[sq] >= 0) t[b] |= SquareSet{1} << BIT_OF[sq];
    }
  return t;
}();

// Squares one king step away.
inline constexpr std::array<SquareSet, 64> KING_TARGETS = [] {
  std::array<SquareSet, 64> t{};
  for (int b = 0; b < 64; ++b)
    for (int d : LINE_STEPS) {
      const int sq = SQUARE_OF[b] + d;
      if (BIT_OF[sq] >= 0) t[b] |= SquareSet{1} << BIT_OF[sq];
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

#if defined(__SSE2__)
// Ranks 2k+1 and 2k+2 of a mailbox table (board or attack map) as sixteen bytes.
inline __m128i two_ranks(const int8_t* table, int k) {
  const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(table + 21 + 20 * k));
  const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(table + 31 + 20 * k));
  return _mm_unpacklo_epi64(low, high);
}

// The set of the lanes of two_ranks(.., k) that are all ones.
inline SquareSet lane_bits(__m128i lanes, int k) {
  return (SquareSet)(uint16_t)_mm_movemask_epi8(lanes) << (16 * k);
}
#endif

}  // namespace square_sets
