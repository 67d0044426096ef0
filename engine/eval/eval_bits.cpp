#include "board/board.h"
#include "board/movegen.h"
#include "engine_state.h"
#include "eval/eval_bits.h"

namespace eval_detail {

#if defined(__SSE2__)

namespace {

// The sets of one attack map, its codes made positive (2..7 an attacker,
// 8 none), from two ranks at a time.
struct MapSets {
  SquareSet attacked = 0, pawn_least = 0, rook_least = 0, queen_least = 0;
  template <int k>
  void add(__m128i codes) {
    const __m128i some = _mm_cmplt_epi8(codes, _mm_set1_epi8(NO_WHITE_ATTACKER));
    attacked |= lane_bits(some, k);
    pawn_least |= lane_bits(_mm_cmpeq_epi8(codes, _mm_set1_epi8(Pawn)), k);
    rook_least |= lane_bits(_mm_and_si128(some, _mm_cmpgt_epi8(codes, _mm_set1_epi8(Rook - 1))), k);
    queen_least |= lane_bits(_mm_and_si128(some, _mm_cmpgt_epi8(codes, _mm_set1_epi8(Queen - 1))), k);
  }
};

// Every set of ranks 2k+1 and 2k+2; k is a template argument so that each
// mask is shifted into place by a constant.
template <int k>
void read_two_ranks(BoardSets& b, MapSets (&maps)[2]) {
  const __m128i cells = two_ranks(eng.pos.Board, k);
  b.pieces[0] |= lane_bits(_mm_cmpgt_epi8(cells, _mm_set1_epi8(1)), k);
  b.pieces[1] |= lane_bits(_mm_cmplt_epi8(cells, _mm_set1_epi8(-1)), k);
  b.pawns[0] |= lane_bits(_mm_cmpeq_epi8(cells, _mm_set1_epi8(Pawn)), k);
  b.pawns[1] |= lane_bits(_mm_cmpeq_epi8(cells, _mm_set1_epi8(-Pawn)), k);
  maps[0].add<k>(two_ranks(eng.gen.AttackMap[0], k));
  maps[1].add<k>(_mm_sub_epi8(_mm_setzero_si128(), two_ranks(eng.gen.AttackMap[1], k)));  // Black's codes negated
}

}  // namespace

BoardSets read_board_sets() {
  BoardSets b;
  MapSets maps[2];
  read_two_ranks<0>(b, maps);
  read_two_ranks<1>(b, maps);
  read_two_ranks<2>(b, maps);
  read_two_ranks<3>(b, maps);
  for (int c = 0; c < 2; ++c) {
    b.attacked[c] = maps[c].attacked;
    b.pawn_least[c] = maps[c].pawn_least;
    b.rook_least[c] = maps[c].rook_least;
    b.queen_least[c] = maps[c].queen_least;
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

SquareSet least_attacker_squares(const int8_t* map, int code) {
  SquareSet set = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8((char)code);
  for (int k = 0; k < 4; ++k) set |= lane_bits(_mm_cmpeq_epi8(two_ranks(map, k), wanted), k);
#else
  for (int b = 0; b < 64; ++b)
    if (map[SQUARE_OF[b]] == code) set |= SquareSet{1} << b;
#endif
  return set;
}

}  // namespace eval_detail
