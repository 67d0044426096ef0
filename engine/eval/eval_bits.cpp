#include "eval/eval_bits.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eval_detail {

#if defined(__SSE2__)

namespace {

// Ranks 2k+1 and 2k+2 of a mailbox table as sixteen bytes.
inline __m128i two_ranks(const int8_t* table, int k) {
  const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(table + 21 + 20 * k));
  const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(table + 31 + 20 * k));
  return _mm_unpacklo_epi64(low, high);
}

inline SquareSet bits(__m128i lanes, int k) {
  return (SquareSet)(uint16_t)_mm_movemask_epi8(lanes) << (16 * k);
}

}  // namespace

BoardSets read_board_sets() {
  const int8_t* board = eng.pos.Board;
  const int8_t* white_map = eng.gen.AttackMap[0];
  const int8_t* black_map = eng.gen.AttackMap[1];
  const auto all = [](int v) { return _mm_set1_epi8((char)v); };
  BoardSets b;
  for (int k = 0; k < 4; ++k) {
    const __m128i cells = two_ranks(board, k);
    b.pieces[0] |= bits(_mm_cmpgt_epi8(cells, all(1)), k);
    b.pieces[1] |= bits(_mm_cmplt_epi8(cells, all(-1)), k);
    b.pawns[0] |= bits(_mm_cmpeq_epi8(cells, all(Pawn)), k);
    b.pawns[1] |= bits(_mm_cmpeq_epi8(cells, all(-Pawn)), k);

    // White's map: 2..7 a white attacker, 8 none.
    const __m128i w = two_ranks(white_map, k);
    const __m128i w_some = _mm_cmplt_epi8(w, all(NO_WHITE_ATTACKER));
    b.attacked[0] |= bits(w_some, k);
    b.pawn_least[0] |= bits(_mm_cmpeq_epi8(w, all(Pawn)), k);
    b.rook_least[0] |= bits(_mm_and_si128(w_some, _mm_cmpgt_epi8(w, all(Rook - 1))), k);
    b.queen_least[0] |= bits(_mm_and_si128(w_some, _mm_cmpgt_epi8(w, all(Queen - 1))), k);

    // Black's map: -2..-7 a black attacker, -8 none.
    const __m128i bl = two_ranks(black_map, k);
    const __m128i b_some = _mm_cmpgt_epi8(bl, all(NO_BLACK_ATTACKER));
    b.attacked[1] |= bits(b_some, k);
    b.pawn_least[1] |= bits(_mm_cmpeq_epi8(bl, all(-Pawn)), k);
    b.rook_least[1] |= bits(_mm_and_si128(b_some, _mm_cmplt_epi8(bl, all(-Rook + 1))), k);
    b.queen_least[1] |= bits(_mm_and_si128(b_some, _mm_cmplt_epi8(bl, all(-Queen + 1))), k);
  }
  b.occupied = b.pieces[0] | b.pieces[1];
  return b;
}

#else

BoardSets read_board_sets() {
  const int8_t* board = eng.pos.Board;
  const int8_t* white_map = eng.gen.AttackMap[0];
  const int8_t* black_map = eng.gen.AttackMap[1];
  BoardSets b;
  for (int i = 0; i < 64; ++i) {
    const int sq = kSquareOf[i];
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
