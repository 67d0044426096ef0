#include <cstring>

#include "board/board.h"
#include "board/movegen.h"
#include "engine_state.h"
#include "eval/eval_bits.h"
#include "eval/eval_internal.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace eval_detail {

namespace {

// The first pieces and counts of one colour's lists (side +1 White, -1 Black).
inline void read_list_pieces(ListPieces& l, int side) {
  const PieceList& queens = list_of(side * Queen);
  const PieceList& rooks = list_of(side * Rook);
  const PieceList& bishops = list_of(side * Bishop);
  const PieceList& knights = list_of(side * Knight);
  l.queens_n = count_of(side * Queen);
  l.rooks_n = count_of(side * Rook);
  l.bishops_n = count_of(side * Bishop);
  l.knights_n = count_of(side * Knight);
  l.pawns_n = count_of(side * Pawn);
  // A list keeps 0 in every slot after its last piece.
  l.queen = queens.square[0];
  for (int i = 0; i < 2; ++i) {
    l.rooks[i] = rooks.square[i];
    l.bishops[i] = bishops.square[i];
    l.knights[i] = knights.square[i];
  }
}

}  // namespace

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

#if defined(__x86_64__) && defined(__GNUC__)
#define ZB_EVAL_AVX2 1

// The same sets four ranks at a time on processors with 32-byte vectors.
// Ranks 4k+1 to 4k+4 of a mailbox table in one vector.
[[gnu::target("avx2")]] inline __m256i four_ranks(const int8_t* table, int k) {
  const int8_t* first = table + 21 + 40 * k;
  int64_t rank[4];
  for (int r = 0; r < 4; ++r) std::memcpy(&rank[r], first + 10 * r, 8);
  return _mm256_setr_epi64x(rank[0], rank[1], rank[2], rank[3]);
}

// The set of the lanes that are all ones of ranks 1-4 (low) and 5-8 (high).
[[gnu::target("avx2")]] inline SquareSet lane_bits(__m256i low, __m256i high) {
  return (SquareSet)(uint32_t)_mm256_movemask_epi8(low) | (SquareSet)(uint32_t)_mm256_movemask_epi8(high) << 32;
}

// The four sets of one attack map whose codes are made positive (2..7 an
// attacker, 8 none): attacked, pawn, rook and queen least.
[[gnu::target("avx2")]] inline void read_map(const __m256i (&codes)[2], SquareSet& attacked, SquareSet& pawn_least,
                                             SquareSet& rook_least, SquareSet& queen_least) {
  __m256i some[2], pawn[2], rook[2], queen[2];
  for (int k = 0; k < 2; ++k) {
    some[k] = _mm256_cmpgt_epi8(_mm256_set1_epi8(NO_WHITE_ATTACKER), codes[k]);
    pawn[k] = _mm256_cmpeq_epi8(codes[k], _mm256_set1_epi8(Pawn));
    rook[k] = _mm256_and_si256(some[k], _mm256_cmpgt_epi8(codes[k], _mm256_set1_epi8(Rook - 1)));
    queen[k] = _mm256_and_si256(some[k], _mm256_cmpgt_epi8(codes[k], _mm256_set1_epi8(Queen - 1)));
  }
  attacked = lane_bits(some[0], some[1]);
  pawn_least = lane_bits(pawn[0], pawn[1]);
  rook_least = lane_bits(rook[0], rook[1]);
  queen_least = lane_bits(queen[0], queen[1]);
}

// Every set of the board and both maps (all but `occupied` and the lists).
[[gnu::target("avx2"), gnu::noinline]] void read_sets_avx2(BoardSets& b) {
  const __m256i cells[2] = {four_ranks(eng.pos.Board, 0), four_ranks(eng.pos.Board, 1)};
  b.pieces[0] = lane_bits(_mm256_cmpgt_epi8(cells[0], _mm256_set1_epi8(1)), _mm256_cmpgt_epi8(cells[1], _mm256_set1_epi8(1)));
  b.pieces[1] = lane_bits(_mm256_cmpgt_epi8(_mm256_set1_epi8(-1), cells[0]), _mm256_cmpgt_epi8(_mm256_set1_epi8(-1), cells[1]));
  b.pawns[0] = lane_bits(_mm256_cmpeq_epi8(cells[0], _mm256_set1_epi8(Pawn)), _mm256_cmpeq_epi8(cells[1], _mm256_set1_epi8(Pawn)));
  b.pawns[1] = lane_bits(_mm256_cmpeq_epi8(cells[0], _mm256_set1_epi8(-Pawn)), _mm256_cmpeq_epi8(cells[1], _mm256_set1_epi8(-Pawn)));
  const __m256i white[2] = {four_ranks(eng.gen.AttackMap[0], 0), four_ranks(eng.gen.AttackMap[0], 1)};
  // Black's codes negated.
  const __m256i black[2] = {_mm256_sub_epi8(_mm256_setzero_si256(), four_ranks(eng.gen.AttackMap[1], 0)),
                            _mm256_sub_epi8(_mm256_setzero_si256(), four_ranks(eng.gen.AttackMap[1], 1))};
  read_map(white, b.attacked[0], b.pawn_least[0], b.rook_least[0], b.queen_least[0]);
  read_map(black, b.attacked[1], b.pawn_least[1], b.rook_least[1], b.queen_least[1]);
}
#endif

}  // namespace

// Every set of the board and both maps (all but `occupied` and the lists),
// sixteen squares at a time.
void read_sets_narrow(BoardSets& b) {
  b = BoardSets{};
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
}

#else

// The same square by square.
void read_sets_narrow(BoardSets& b) {
  const int8_t* board = eng.pos.Board;
  const int8_t* white_map = eng.gen.AttackMap[0];
  const int8_t* black_map = eng.gen.AttackMap[1];
  b = BoardSets{};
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
}

#endif

// What every reading adds to the sets: the occupied squares and the lists.
inline void finish_sets(BoardSets& b) {
  b.occupied = b.pieces[0] | b.pieces[1];
  read_list_pieces(b.lists[0], White);
  read_list_pieces(b.lists[1], Black);
}

BoardSets read_board_sets_narrow() {
  BoardSets b;
  read_sets_narrow(b);
  finish_sets(b);
  return b;
}

BoardSets read_board_sets() {
  BoardSets b;
#if defined(ZB_EVAL_AVX2)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) read_sets_avx2(b);
  else read_sets_narrow(b);
#else
  read_sets_narrow(b);
#endif
  finish_sets(b);
  return b;
}

}  // namespace eval_detail
