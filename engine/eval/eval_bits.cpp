#include <cstring>

#include "board/board.h"
#include "board/movegen.h"
#include "engine_state.h"
#include "eval/eval_bits.h"

namespace eval_detail {

#if defined(__SSE2__)

namespace {

// The sets read_board_sets builds, as rows of `Lanes`.
enum LaneRow : int {
  WHITE, BLACK, WHITE_PAWNS, BLACK_PAWNS,
  ATTACKED, PAWN_LEAST = ATTACKED + 2, ROOK_LEAST = PAWN_LEAST + 2, QUEEN_LEAST = ROOK_LEAST + 2,
  LANE_ROWS = QUEEN_LEAST + 2
};

// Each set as four 16-bit masks, ranks 1-2 first: on x86 (little-endian)
// the four masks of a row are the 64-bit set itself.
struct Lanes {
  uint16_t row[LANE_ROWS][4];
  void put(int r, int k, __m128i lanes) { row[r][k] = (uint16_t)_mm_movemask_epi8(lanes); }
  SquareSet set(int r) const {
    SquareSet s;
    std::memcpy(&s, row[r], sizeof s);
    return s;
  }
};

// The sets of one attack map (colour c), its codes made positive (2..7 an
// attacker, 8 none), for ranks 2k+1 and 2k+2.
inline void put_map(Lanes& lanes, int c, int k, __m128i codes) {
  const __m128i some = _mm_cmplt_epi8(codes, _mm_set1_epi8(NO_WHITE_ATTACKER));
  lanes.put(ATTACKED + c, k, some);
  lanes.put(PAWN_LEAST + c, k, _mm_cmpeq_epi8(codes, _mm_set1_epi8(Pawn)));
  lanes.put(ROOK_LEAST + c, k, _mm_and_si128(some, _mm_cmpgt_epi8(codes, _mm_set1_epi8(Rook - 1))));
  lanes.put(QUEEN_LEAST + c, k, _mm_and_si128(some, _mm_cmpgt_epi8(codes, _mm_set1_epi8(Queen - 1))));
}

}  // namespace

BoardSets read_board_sets() {
  static_assert(sizeof(uint16_t[4]) == sizeof(SquareSet), "four lanes make a set");
  const int8_t* board = eng.pos.Board;
  const __m128i zero = _mm_setzero_si128();
  Lanes lanes;
  for (int k = 0; k < 4; ++k) {
    const __m128i cells = two_ranks(board, k);
    lanes.put(WHITE, k, _mm_cmpgt_epi8(cells, _mm_set1_epi8(1)));
    lanes.put(BLACK, k, _mm_cmplt_epi8(cells, _mm_set1_epi8(-1)));
    lanes.put(WHITE_PAWNS, k, _mm_cmpeq_epi8(cells, _mm_set1_epi8(Pawn)));
    lanes.put(BLACK_PAWNS, k, _mm_cmpeq_epi8(cells, _mm_set1_epi8(-Pawn)));
    put_map(lanes, 0, k, two_ranks(eng.gen.AttackMap[0], k));
    put_map(lanes, 1, k, _mm_sub_epi8(zero, two_ranks(eng.gen.AttackMap[1], k)));  // Black's codes negated
  }
  BoardSets b;
  b.pieces[0] = lanes.set(WHITE);
  b.pieces[1] = lanes.set(BLACK);
  b.pawns[0] = lanes.set(WHITE_PAWNS);
  b.pawns[1] = lanes.set(BLACK_PAWNS);
  for (int c = 0; c < 2; ++c) {
    b.attacked[c] = lanes.set(ATTACKED + c);
    b.pawn_least[c] = lanes.set(PAWN_LEAST + c);
    b.rook_least[c] = lanes.set(ROOK_LEAST + c);
    b.queen_least[c] = lanes.set(QUEEN_LEAST + c);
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
