// King safety: the pawn shield and guards around each king. White's score
// counts up, Black's down. The two tables are not exact mirrors: White's
// diagonal guard in front of the king's flank (k + c + 10) counts only with
// the king on rank 1 or 2, Black's (k + c - 10) on every rank.
#include "eval/evaluate.h"

#include "board/board.h"
#include "board/variants.h"
#include "engine_state.h"
#include "eval/eval_bits.h"
#include "eval/eval_internal.h"

using namespace eval_detail;

namespace {

// The squares beside a king and the three in front of it ([0] White's view:
// -1, +1, +9, +10, +11; [1] Black's: -1, +1, -9, -10, -11), on the board.
constexpr std::array<std::array<SquareSet, BOARD_SIZE>, 2> KING_FRONT = [] {
  std::array<std::array<SquareSet, BOARD_SIZE>, 2> t{};
  for (int k = 0; k < BOARD_SIZE; ++k)
    for (int us = 0; us < 2; ++us)
      for (int d : {-1, 1, 9, 10, 11}) {
        const int step = us == 0 || d == 1 || d == -1 ? d : -d;
        const int sq = k + step;
        if (BIT_OF[k] >= 0 && sq >= 0 && sq < BOARD_SIZE && BIT_OF[sq] >= 0) t[us][k] |= SquareSet{1} << BIT_OF[sq];
      }
  return t;
}();

// Number of set bits of a 3-bit value.
constexpr int8_t BITS_OF_THREE[8] = {0, 1, 1, 2, 1, 2, 2, 3};

// Shield of pawns on the a-c or f-h files for a king on its first two ranks:
// +10 per file with one of the side's pawns on its second rank, else on its
// third.
[[gnu::always_inline]] inline int flank_pawns(SquareSet pawns, int first_file, int second_rank, int third_rank) {
  const unsigned files = (unsigned)((pawns >> (8 * (second_rank - 1))) | (pawns >> (8 * (third_rank - 1))));
  return 10 * BITS_OF_THREE[(files >> (first_file - 1)) & 7];
}

// -3 for every empty square beside or in front of the king that the enemy
// attacks.
[[gnu::always_inline]] inline int exposed_squares(const BoardSets& sets, int us, int k) {
  return 3 * count_of_set(KING_FRONT[us][k] & ~sets.occupied & sets.attacked[1 - us]);
}

[[gnu::always_inline]] inline int white_king_shield(int k, const BoardSets& sets) {
  const int8_t* b = eng.pos.Board;
  const PlyRecord& rights = eng.pos.PlyState[eng.pos.Ply];
  const int file = file_on_board(k), rank = rank_on_board(k);
  const int c = file <= 4 ? 1 : -1;
  int s = 0;
  if (b[k + 11] >= Pawn) s += 8;
  if (b[k + 10] >= Pawn || b[k + 10] == -Pawn) s += 18;
  if (b[k + 9] >= Pawn) s += 8;
  if (b[k + 1] == Pawn) s += 8;
  if (b[k - 1] == Pawn) s += 8;
  if (b[k + c] >= Pawn) s += 4;
  if (rank <= 2 && b[k + c + 10] >= Pawn) s += 4;
  if (k == SQ_B1 || k == SQ_G1) s += 8;
  if (k == SQ_C1) s += 6;
  if (k == SQ_E1 && (rights.castle_white_kingside || rights.castle_white_queenside)) s += 8;
  if (rank <= 2 && file <= 3) s += flank_pawns(sets.pawns[0], 1, 2, 3);
  if (rank <= 2 && file >= 6) s += flank_pawns(sets.pawns[0], 6, 2, 3);
  return s - exposed_squares(sets, 0, k);
}

[[gnu::always_inline]] inline int black_king_shield(int k, const BoardSets& sets) {
  const int8_t* b = eng.pos.Board;
  const PlyRecord& rights = eng.pos.PlyState[eng.pos.Ply];
  const int file = file_on_board(k), rank = rank_on_board(k);
  const int c = file <= 4 ? 1 : -1;
  int s = 0;
  if (b[k - 11] <= -Pawn) s -= 8;
  if (b[k - 10] <= -Pawn || b[k - 10] == Pawn) s -= 18;
  if (b[k - 9] <= -Pawn) s -= 8;
  if (b[k + 1] == -Pawn) s -= 8;
  if (b[k - 1] == -Pawn) s -= 8;
  if (b[k + c] <= -Pawn) s -= 4;
  if (b[k + c - 10] <= -Pawn) s -= 4;  // on every rank, unlike White's
  if (k == SQ_B8 || k == SQ_G8) s -= 8;
  if (k == SQ_C8) s -= 6;
  if (k == SQ_E8 && (rights.castle_black_kingside || rights.castle_black_queenside)) s -= 8;
  if (rank >= 7 && file <= 3) s -= flank_pawns(sets.pawns[1], 1, 7, 6);
  if (rank >= 7 && file >= 6) s -= flank_pawns(sets.pawns[1], 6, 7, 6);
  return s + exposed_squares(sets, 1, k);
}

// A king square the shield tables can read around (on the board).
[[gnu::always_inline]] inline bool on_board(int k) { return k >= 21 && k <= 98 && eng.pos.Board[k] != OffBoard; }

}  // namespace

namespace eval_detail {

EVAL_POPCOUNT_VERSIONS int32_t king_safety(const BoardSets& sets) {
  if (eng.variant.VariantId == VARIANT_SHATRANJ) return 0;
  int s = 0;
  const int wk = eng.pos.KingSquare[0], bk = eng.pos.KingSquare[1];
  if (on_board(wk)) s += white_king_shield(wk, sets);
  if (on_board(bk)) s += black_king_shield(bk, sets);
  return s;
}

}  // namespace eval_detail

int32_t king_safety() { return king_safety(read_board_sets()); }
