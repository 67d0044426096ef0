#include "board/board.h"
#include "board/movegen.h"
#include "engine_state.h"
#include "eval/eval_bits.h"

namespace eval_detail {

#if defined(__SSE2__)


BoardSets read_board_sets() {
  const int8_t* board = eng.pos.Board;
  const int8_t* white_map = eng.gen.AttackMap[0];
  const int8_t* black_map = eng.gen.AttackMap[1];
  const __m128i one = _mm_set1_epi8(1), minus_one = _mm_set1_epi8(-1);
  const __m128i pawn = _mm_set1_epi8(Pawn), black_pawn = _mm_set1_epi8(-Pawn);
  const __m128i white_none = _mm_set1_epi8(NO_WHITE_ATTACKER), black_none = _mm_set1_epi8(NO_BLACK_ATTACKER);
  const __m128i below_rook = _mm_set1_epi8(Rook - 1), below_queen = _mm_set1_epi8(Queen - 1);
  const __m128i above_black_rook = _mm_set1_epi8(-Rook + 1), above_black_queen = _mm_set1_epi8(-Queen + 1);
  SquareSet white = 0, black = 0, white_pawns = 0, black_pawns = 0;
  SquareSet w_att = 0, w_pawn = 0, w_rook = 0, w_queen = 0;
  SquareSet b_att = 0, b_pawn = 0, b_rook = 0, b_queen = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i cells = two_ranks(board, k);
    white |= lane_bits(_mm_cmpgt_epi8(cells, one), k);
    black |= lane_bits(_mm_cmplt_epi8(cells, minus_one), k);
    white_pawns |= lane_bits(_mm_cmpeq_epi8(cells, pawn), k);
    black_pawns |= lane_bits(_mm_cmpeq_epi8(cells, black_pawn), k);

    // White's map: 2..7 a white attacker, 8 none.
    const __m128i w = two_ranks(white_map, k);
    const __m128i w_some = _mm_cmplt_epi8(w, white_none);
    w_att |= lane_bits(w_some, k);
    w_pawn |= lane_bits(_mm_cmpeq_epi8(w, pawn), k);
    w_rook |= lane_bits(_mm_and_si128(w_some, _mm_cmpgt_epi8(w, below_rook)), k);
    w_queen |= lane_bits(_mm_and_si128(w_some, _mm_cmpgt_epi8(w, below_queen)), k);

    // Black's map: -2..-7 a black attacker, -8 none.
    const __m128i bl = two_ranks(black_map, k);
    const __m128i b_some = _mm_cmpgt_epi8(bl, black_none);
    b_att |= lane_bits(b_some, k);
    b_pawn |= lane_bits(_mm_cmpeq_epi8(bl, black_pawn), k);
    b_rook |= lane_bits(_mm_and_si128(b_some, _mm_cmplt_epi8(bl, above_black_rook)), k);
    b_queen |= lane_bits(_mm_and_si128(b_some, _mm_cmplt_epi8(bl, above_black_queen)), k);
  }
  BoardSets b;
  b.pieces[0] = white;
  b.pieces[1] = black;
  b.pawns[0] = white_pawns;
  b.pawns[1] = black_pawns;
  b.attacked[0] = w_att;
  b.attacked[1] = b_att;
  b.pawn_least[0] = w_pawn;
  b.pawn_least[1] = b_pawn;
  b.rook_least[0] = w_rook;
  b.rook_least[1] = b_rook;
  b.queen_least[0] = w_queen;
  b.queen_least[1] = b_queen;
  b.occupied = white | black;
  return b;
}

#else

BoardSets read_board_sets() {
  const int8_t* board = eng.pos.Board;
  const int8_t* white_map = eng.gen.AttackMap[0];
  const int8_t* black_map = eng.gen.AttackMap[1];
  BoardSets b;
  for (int i = 0; i < 64; ++i) {
    const int sq = SQUARE_OF[i];
    const SquareSet bit = SquareSet{1} << i;
    if (board[sq] >= Pawn) b.pieces[0] |= bit;
    if (board[sq] <= -Pawn) b.pieces[1] |= bit;
    if (board[sq] == Pawn) b.pawns[0] |= bit;
    if (board[sq] == -Pawn) b.pawns[1] |= bit;
    const int w = white_map[sq], bl = black_map[sq];
    if (w < NO_WHITE_ATTACKER) {
      b.attacked[0] |= bit;
      if (w == Pawn) b.pawn_least[0] |= bit;
      if (w >= Rook) b.rook_least[0] |= bit;
      if (w >= Queen) b.queen_least[0] |= bit;
    }
    if (bl > NO_BLACK_ATTACKER) {
      b.attacked[1] |= bit;
      if (bl == -Pawn) b.pawn_least[1] |= bit;
      if (bl <= -Rook) b.rook_least[1] |= bit;
      if (bl <= -Queen) b.queen_least[1] |= bit;
    }
  }
  b.occupied = b.pieces[0] | b.pieces[1];
  return b;
}

#endif

}  // namespace eval_detail
