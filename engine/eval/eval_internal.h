// Shared helpers of the evaluation files: piece-list access, attack-map tests
// and the constant square tables. Internal to engine/eval.
#pragma once
#include <array>
#include <cstdint>

#include "board/board.h"
#include "board/movegen.h"
#include "engine_state.h"

// The bit-set terms are compiled for three instruction sets, one chosen at
// load time. ThreadSanitizer's build has only the default one: the chooser
// runs before the sanitizer is set up and crashes instrumented.
#if defined(__SANITIZE_THREAD__)
#define EVAL_POPCOUNT_VERSIONS
#else
#define EVAL_POPCOUNT_VERSIONS __attribute__((target_clones("arch=x86-64-v3", "popcnt", "default")))
#endif

namespace eval_detail {

// The list of a non-king piece code (e.g. -Rook for the black rooks).
inline const PieceList& list_of(int code) { return eng.pos.PieceLists[ListIndexOf(code)]; }

// Number of pieces in a list (capped at the list capacity).
inline int count_of(int code) {
  int n = list_of(code).count;
  return n > PIECE_LIST_CAPACITY ? PIECE_LIST_CAPACITY : n;
}

// The i-th square of a list, 0 when the list has fewer pieces.
inline int nth_square(int code, int i) {
  return i < count_of(code) ? list_of(code).square[i] : 0;
}

inline int file_of(int sq) { return eng.pos.FileOf[sq]; }
inline int rank_of(int sq) { return eng.pos.RankOf[sq]; }
inline int abs_i(int x) { return x < 0 ? -x : x; }

// The weights come from the settings file and the console menus, which accept
// any 32-bit value. Beyond +-WEIGHT_LIMIT (more than sixty times any built-in
// weight) a weight counts as +-WEIGHT_LIMIT, so that every weighted term, and
// the sum of all terms, stays inside 32 bits.
constexpr int32_t WEIGHT_LIMIT = 1000;
inline int32_t weight(int32_t w) { return w > WEIGHT_LIMIT ? WEIGHT_LIMIT : (w < -WEIGHT_LIMIT ? -WEIGHT_LIMIT : w); }

// Attack maps: White's entry is the smallest white attacker code (8 none),
// Black's the largest black attacker code (-8 none).
inline int white_map(int sq) { return eng.gen.AttackMap[0][sq]; }
inline int black_map(int sq) { return eng.gen.AttackMap[1][sq]; }
inline bool white_attacks(int sq) { return white_map(sq) != NO_WHITE_ATTACKER; }
inline bool black_attacks(int sq) { return black_map(sq) != NO_BLACK_ATTACKER; }

// Square tables indexed by [rank - 1][file - 1], White's view.
inline constexpr int8_t KNIGHT_SQUARE_VALUE[8][8] = {
    {-6, -4, -2, 0, 0, -2, -4, -6},    // rank 1
    {-1, 1, 2, 4, 4, 2, 1, -1},        // rank 2
    {1, 3, 5, 6, 6, 5, 3, 1},          // rank 3
    {3, 5, 7, 9, 9, 7, 5, 3},          // rank 4
    {4, 8, 10, 12, 12, 10, 8, 4},      // rank 5
    {6, 11, 14, 16, 16, 14, 11, 6},    // rank 6
    {0, 2, 5, 7, 7, 5, 2, 0},          // rank 7
    {-9, -4, -1, 1, 1, -1, -4, -9}};   // rank 8

inline constexpr int8_t BISHOP_SQUARE_VALUE[8][8] = {
    {0, 4, 8, 12, 12, 8, 4, 0},        // rank 1
    {4, 8, 12, 16, 16, 12, 8, 4},      // rank 2
    {8, 12, 16, 20, 20, 16, 12, 8},    // rank 3
    {12, 16, 20, 24, 24, 20, 16, 12},  // rank 4
    {12, 16, 20, 24, 24, 20, 16, 12},  // rank 5
    {8, 12, 16, 20, 20, 16, 12, 8},    // rank 6
    {4, 8, 12, 16, 16, 12, 8, 4},      // rank 7
    {0, 4, 8, 12, 12, 8, 4, 0}};       // rank 8

inline constexpr int8_t PAWN_SQUARE_VALUE[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},          // rank 1 (never used)
    {-6, -6, -6, -6, -6, -6, -6, -6},  // rank 2
    {-3, -2, -2, 0, 0, -4, -2, -3},    // rank 3
    {2, 4, 10, 22, 22, 4, 2, -2},      // rank 4
    {6, 10, 16, 27, 27, 13, 8, 4},     // rank 5
    {8, 12, 16, 23, 23, 16, 12, 8},    // rank 6
    {8, 12, 16, 20, 20, 16, 12, 8},    // rank 7
    {8, 12, 16, 20, 20, 16, 12, 8}};   // rank 8 (never used)

// File and rank of every mailbox square as the board's FileOf and RankOf
// give them (1..8 on the board, 9 or 0 on the border columns, 0 on the
// border rows), known at compile time so that per-side tables can be built.
inline constexpr std::array<int8_t, BOARD_SIZE> FILE_ON_BOARD = [] {
  std::array<int8_t, BOARD_SIZE> t{};
  for (int sq = 21; sq <= 98; ++sq) t[sq] = (int8_t)((sq - 10) % 10);
  return t;
}();
inline constexpr std::array<int8_t, BOARD_SIZE> RANK_ON_BOARD = [] {
  std::array<int8_t, BOARD_SIZE> t{};
  for (int sq = 21; sq <= 98; ++sq) t[sq] = (int8_t)((sq - 10) / 10);
  return t;
}();
inline constexpr int file_on_board(int sq) { return FILE_ON_BOARD[sq]; }
inline constexpr int rank_on_board(int sq) { return RANK_ON_BOARD[sq]; }

// A White-view table spread over the mailbox for both colours ([0] White,
// [1] Black, which reads the table with the ranks mirrored); 0 off the board.
using SideSquareTable = std::array<std::array<int8_t, BOARD_SIZE>, 2>;
inline constexpr SideSquareTable spread_table(const int8_t (&table)[8][8]) {
  SideSquareTable t{};
  for (int sq = 0; sq < BOARD_SIZE; ++sq) {
    const int rank = rank_on_board(sq), file = file_on_board(sq);
    if (rank < 1 || rank > 8 || file < 1 || file > 8) continue;
    t[0][sq] = table[rank - 1][file - 1];
    t[1][sq] = table[8 - rank][file - 1];
  }
  return t;
}
inline constexpr SideSquareTable KNIGHT_SQUARES = spread_table(KNIGHT_SQUARE_VALUE);
inline constexpr SideSquareTable BISHOP_SQUARES = spread_table(BISHOP_SQUARE_VALUE);
inline constexpr SideSquareTable PAWN_SQUARES = spread_table(PAWN_SQUARE_VALUE);

// Value of a table for a piece of the given side on sq.
inline int table_value(const SideSquareTable& table, int sq, int side) { return table[side > 0 ? 0 : 1][sq]; }

}  // namespace eval_detail
