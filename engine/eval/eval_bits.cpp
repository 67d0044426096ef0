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

ListPieces read_list_pieces(int side) {
  const PieceList& queens = list_of(side * Queen);
  const PieceList& rooks = list_of(side * Rook);
  const PieceList& bishops = list_of(side * Bishop);
  const PieceList& knights = list_of(side * Knight);
  ListPieces l;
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
  return l;
}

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

// The set of the lanes of four_ranks(.., k) that are all ones.
[[gnu::target("avx2")]] inline SquareSet lane_bits32(__m256i lanes, int k) {
  return (SquareSet)(uint32_t)_mm256_movemask_epi8(lanes) << (32 * k);
}

[[gnu::target("avx2")]] inline void add_map(SquareSet (&sets)[4], __m256i codes, int k) {
  const __m256i some = _mm256_cmpgt_epi8(_mm256_set1_epi8(NO_WHITE_ATTACKER), codes);
  sets[0] |= lane_bits32(some, k);
  sets[1] |= lane_bits32(_mm256_cmpeq_epi8(codes, _mm256_set1_epi8(Pawn)), k);
  sets[2] |= lane_bits32(_mm256_and_si256(some, _mm256_cmpgt_epi8(codes, _mm256_set1_epi8(Rook - 1))), k);
  sets[3] |= lane_bits32(_mm256_and_si256(some, _mm256_cmpgt_epi8(codes, _mm256_set1_epi8(Queen - 1))), k);
}

[[gnu::target("avx2"), gnu::noinline]] void read_sets_avx2(BoardSets& b) {
  SquareSet maps[2][4] = {};
  for (int k = 0; k < 2; ++k) {
    const __m256i cells = four_ranks(eng.pos.Board, k);
    b.pieces[0] |= lane_bits32(_mm256_cmpgt_epi8(cells, _mm256_set1_epi8(1)), k);
    b.pieces[1] |= lane_bits32(_mm256_cmpgt_epi8(_mm256_set1_epi8(-1), cells), k);
    b.pawns[0] |= lane_bits32(_mm256_cmpeq_epi8(cells, _mm256_set1_epi8(Pawn)), k);
    b.pawns[1] |= lane_bits32(_mm256_cmpeq_epi8(cells, _mm256_set1_epi8(-Pawn)), k);
    add_map(maps[0], four_ranks(eng.gen.AttackMap[0], k), k);
    add_map(maps[1], _mm256_sub_epi8(_mm256_setzero_si256(), four_ranks(eng.gen.AttackMap[1], k)), k);  // negated
  }
  for (int c = 0; c < 2; ++c) {
    b.attacked[c] = maps[c][0];
    b.pawn_least[c] = maps[c][1];
    b.rook_least[c] = maps[c][2];
    b.queen_least[c] = maps[c][3];
  }
}
#endif

}  // namespace

BoardSets read_board_sets_narrow() {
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
  b.lists[0] = read_list_pieces(White);
  b.lists[1] = read_list_pieces(Black);
  return b;
}

#else

BoardSets read_board_sets_narrow() {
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
  b.lists[0] = read_list_pieces(White);
  b.lists[1] = read_list_pieces(Black);
  return b;
}

#endif

BoardSets read_board_sets() {
#if defined(ZB_EVAL_AVX2)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    BoardSets b;
    read_sets_avx2(b);
    b.occupied = b.pieces[0] | b.pieces[1];
    b.lists[0] = read_list_pieces(White);
    b.lists[1] = read_list_pieces(Black);
    return b;
  }
#endif
  return read_board_sets_narrow();
}

}  // namespace eval_detail
