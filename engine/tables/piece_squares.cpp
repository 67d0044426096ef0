// Reading the piece square sets with vector compares: every lane of a vector
// is one square, and a compare's lane mask becomes a set of squares.
#include "tables/piece_squares.h"

#include <cstring>

#include "board/board.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Reads the mailbox board into the five sets of a PieceSquares, comparing many squares at once.
// ReadPieceSquares picks the reader: with this macro set, a start-up processor test chooses
// between 32 and 16 squares per step; without it, the wide names forward to the narrow reader.
// Both readers build each set from lane masks shifted to their ranks, share no changing state and
// need no call order.
#define ZB_WIDE_PIECE_SQUARES 1
#endif

using square_sets::SquareSet;

PieceSquares ReadPieceSquaresNarrow(const int8_t* board) {
  using namespace square_sets;
  PieceSquares ps;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  SquareSet empty = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i cells = two_ranks(board, k);
    const __m128i negative = _mm_cmpgt_epi8(zero, cells);
    // Negates only the negative lanes: for -5 the mask is -1, the xor gives 4, and subtracting -1
    // gives 5. Plain SSE2 has no byte-wise absolute value.
    const __m128i kind = _mm_sub_epi8(_mm_xor_si128(cells, negative), negative);  // |code|
    const __m128i queen = _mm_cmpeq_epi8(kind, _mm_set1_epi8(Queen));
    empty |= lane_bits(_mm_cmpeq_epi8(cells, _mm_set1_epi8(Empty)), k);
    ps.straight |= lane_bits(_mm_or_si128(queen, _mm_cmpeq_epi8(kind, _mm_set1_epi8(Rook))), k);
    ps.diagonal |= lane_bits(_mm_or_si128(queen, _mm_cmpeq_epi8(kind, _mm_set1_epi8(Bishop))), k);
    ps.knights |= lane_bits(_mm_cmpeq_epi8(kind, _mm_set1_epi8(Knight)), k);
    ps.kings |= lane_bits(_mm_cmpeq_epi8(kind, _mm_set1_epi8(King)), k);
  }
  // The four passes cover all 64 bits, so the complement has no stray bits outside the board.
  ps.occupied = ~empty;
#else
  for (int b = 0; b < 64; ++b) {
    const int code = board[SQUARE_OF[b]];
    const int kind = code < 0 ? -code : code;
    const SquareSet bit = SquareSet{1} << b;
    if (code != Empty) ps.occupied |= bit;
    if (kind == Rook || kind == Queen) ps.straight |= bit;
    if (kind == Bishop || kind == Queen) ps.diagonal |= bit;
    if (kind == Knight) ps.knights |= bit;
    if (kind == King) ps.kings |= bit;
  }
#endif
  return ps;
}

#if defined(ZB_WIDE_PIECE_SQUARES)

namespace {

// Until this initialiser has run, WIDE reads as false, so a call from another file's start-up code
// simply takes the narrow reader.
const bool WIDE = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();

// Ranks 4h+1 .. 4h+4 of the board as 32 bytes, rank by rank.
__attribute__((target("avx2"))) inline __m256i four_ranks(const int8_t* board, int h) {
  long long rank[4];
  // The stride of 10 skips the border cells between ranks: h = 1, r = 0 starts at 21 + 40 = 61,
  // which is a5. Copying bytes needs no alignment.
  for (int r = 0; r < 4; ++r) std::memcpy(&rank[r], board + 21 + 10 * (4 * h + r), 8);
  // The arguments run from the highest lane down, so rank[0] lands in the lowest eight lanes and
  // its squares become the lowest bits.
  return _mm256_set_epi64x(rank[3], rank[2], rank[1], rank[0]);
}

// The set of the all-ones lanes of a four_ranks(.., h) vector.
__attribute__((target("avx2"))) inline SquareSet lane_bits(__m256i lanes, int h) {
  // The mask comes back as a signed int; without the uint32_t cast, a set top lane would spread
  // ones through the upper 32 bits.
  return (SquareSet)(uint32_t)_mm256_movemask_epi8(lanes) << (32 * h);
}

}  // namespace

bool WidePieceSquaresAvailable() { return WIDE; }

// Compiled for AVX2 whatever the rest of the build uses, so it may run only where
// WidePieceSquaresAvailable() is true.
__attribute__((target("avx2"))) PieceSquares ReadPieceSquaresWide(const int8_t* board) {
  PieceSquares ps;
  SquareSet empty = 0;
  for (int h = 0; h < 2; ++h) {
    const __m256i cells = four_ranks(board, h);
    const __m256i kind = _mm256_abs_epi8(cells);
    const __m256i queen = _mm256_cmpeq_epi8(kind, _mm256_set1_epi8(Queen));
    empty |= lane_bits(_mm256_cmpeq_epi8(cells, _mm256_set1_epi8(Empty)), h);
    ps.straight |= lane_bits(_mm256_or_si256(queen, _mm256_cmpeq_epi8(kind, _mm256_set1_epi8(Rook))), h);
    ps.diagonal |= lane_bits(_mm256_or_si256(queen, _mm256_cmpeq_epi8(kind, _mm256_set1_epi8(Bishop))), h);
    ps.knights |= lane_bits(_mm256_cmpeq_epi8(kind, _mm256_set1_epi8(Knight)), h);
    ps.kings |= lane_bits(_mm256_cmpeq_epi8(kind, _mm256_set1_epi8(King)), h);
  }
  ps.occupied = ~empty;
  return ps;
}

PieceSquares ReadPieceSquares(const int8_t* board) {
  return WIDE ? ReadPieceSquaresWide(board) : ReadPieceSquaresNarrow(board);
}

#else

bool WidePieceSquaresAvailable() { return false; }
PieceSquares ReadPieceSquaresWide(const int8_t* board) { return ReadPieceSquaresNarrow(board); }
PieceSquares ReadPieceSquares(const int8_t* board) { return ReadPieceSquaresNarrow(board); }

#endif
