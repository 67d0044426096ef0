// Static exchange evaluation over queues of attackers.
//
// Queues 0..3 hold the rooks and queens (or a king) along the four rook
// directions, queues 4..7 the bishops, queens and pawns (or a king) along the
// four diagonals; the white and the black knights form one queue each. Each
// ray queue lists signed piece values (White positive) from the target
// outwards. The exchange runs in stages: each side picks its cheapest front
// piece as the stage begins, the first side captures, then the second side if
// it had a piece to capture with. Pieces are used strictly in queue order, so
// a piece uncovered behind a capturer joins from the next stage on.
#include "tables/see.h"

#include <array>
#include <cstdint>
#include <cstdlib>

#include "board/board.h"
#include "board/square_sets.h"
#include "engine_state.h"
#include "output.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using square_sets::SquareSet;

constexpr int RAYS = 8;         // queues 0..7
constexpr int QUEUE_SLOTS = 8;  // a ray holds at most 7 pieces
constexpr int KNIGHT_QUEUE = RAYS;  // the choice of a side's own knight queue
constexpr int NO_CHOICE = -1;
constexpr int MAX_CAPTURES = RAYS * QUEUE_SLOTS + 2 * 8 + 1;

// The normal pieces' steps, whatever a variant has made of the lists:
// queues 0..3 the rook steps, 4..7 the bishop steps.
constexpr int RAY_STEPS[RAYS] = {-1, 10, 1, -10, 9, 11, -9, -11};

// The attackers of one square: per ray the signed piece values (White
// positive) from the target outwards, and per colour the number of knights
// one knight step away (a knight queue holds equal values, so a count is all
// it needs).
struct Attackers {
  int32_t value[RAYS][QUEUE_SLOTS];
  uint8_t length[RAYS];
  uint8_t front[RAYS];
  uint8_t used[RAYS];   // the rays that hold a piece, in queue order
  int used_count = 0;
  int knights[2] = {0, 0};  // [0] White's, [1] Black's, not yet used
  int32_t knight_cost = 0;
};

inline int32_t signed_value(int code, const int32_t* piece_value) {
  return code > 0 ? piece_value[code] : -piece_value[-code];
}

// Bit 1 << dir of the queue whose ray runs from square a (bit index) through
// square b; 0 when they share no line.
constexpr std::array<std::array<uint8_t, 64>, 64> RAY_THROUGH = [] {
  using namespace square_sets;
  std::array<std::array<uint8_t, 64>, 64> t{};
  for (int a = 0; a < 64; ++a)
    for (int dir = 0; dir < RAYS; ++dir)
      for (int sq = SQUARE_OF[a] + RAY_STEPS[dir]; sq > 0 && sq < BOARD_SIZE && BIT_OF[sq] >= 0; sq += RAY_STEPS[dir])
        t[a][BIT_OF[sq]] = (uint8_t)(1u << dir);
  return t;
}();

// The squares of all eight rays from a square (bit index).
constexpr std::array<SquareSet, 64> LINES_THROUGH = [] {
  std::array<SquareSet, 64> t{};
  for (int a = 0; a < 64; ++a)
    for (int line = 0; line < 8; ++line) t[a] |= square_sets::RAY[line][a];
  return t;
}();

// The sliders (bishops, rooks and queens) and knights of either colour.
struct PieceSquares {
  SquareSet sliders = 0, knights = 0;
};

PieceSquares ReadPieceSquares(const int8_t* board) {
  using namespace square_sets;
  PieceSquares ps;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (int k = 0; k < 4; ++k) {
    const __m128i cells = two_ranks(board, k);
    const __m128i negative = _mm_cmpgt_epi8(zero, cells);
    const __m128i kind = _mm_sub_epi8(_mm_xor_si128(cells, negative), negative);  // |code|
    const __m128i slider =
        _mm_and_si128(_mm_cmpgt_epi8(kind, _mm_set1_epi8(Knight)), _mm_cmplt_epi8(kind, _mm_set1_epi8(King)));
    ps.sliders |= lane_bits(slider, k);
    ps.knights |= lane_bits(_mm_cmpeq_epi8(kind, _mm_set1_epi8(Knight)), k);
  }
#else
  for (int b = 0; b < 64; ++b) {
    const int code = board[SQUARE_OF[b]];
    const int kind = code < 0 ? -code : code;
    if (kind >= Bishop && kind <= Queen) ps.sliders |= SquareSet{1} << b;
    if (kind == Knight) ps.knights |= SquareSet{1} << b;
  }
#endif
  return ps;
}

// Fills the queues. A ray is walked only when it holds a slider or starts
// with a king or a pawn: no other piece can be in a queue.
void GatherAttackers(int s, Attackers& a) {
  using namespace square_sets;
  const int8_t* board = eng.pos.Board;
  const int32_t* piece_value = eng.pos.PieceValue;
  const PieceSquares ps = ReadPieceSquares(board);
  const int from = BIT_OF[s];

  for (SquareSet k = KNIGHT_TARGETS[from] & ps.knights; k; k &= k - 1)
    a.knights[board[SQUARE_OF[lowest_bit(k)]] > 0 ? 0 : 1] += 1;
  a.knight_cost = piece_value[Knight] < 0 ? -piece_value[Knight] : piece_value[Knight];

  // The rays worth walking: those with a slider, or a king or (on a
  // diagonal) a pawn next to the target.
  unsigned rays = 0;
  for (SquareSet n = LINES_THROUGH[from] & ps.sliders; n; n &= n - 1) rays |= RAY_THROUGH[from][lowest_bit(n)];
  unsigned near = 0;
  for (int dir = 0; dir < RAYS; ++dir) {
    const int next = board[s + RAY_STEPS[dir]];
    const bool king = (next == King) | (next == -King);
    const bool pawn = (dir >= 4) & ((next == Pawn) | (next == -Pawn));
    near |= (unsigned)(king | pawn) << dir;
  }
  rays |= near;

  for (; rays; rays &= rays - 1) {
    const int dir = __builtin_ctz(rays);
    const int step = RAY_STEPS[dir];
    int sq = s + step;
    int code = board[sq];
    int n = 0;
    if ((near >> dir) & 1) {
      if (code == King || code == -King) {
        a.value[dir][0] = signed_value(code, piece_value);
        a.length[dir] = 1;
        a.front[dir] = 0;
        a.used[a.used_count++] = (uint8_t)dir;
        continue;
      }
      // A pawn attacks the target only from below (White) or above (Black).
      if ((code == Pawn) != (step < 0)) continue;
      a.value[dir][n++] = signed_value(code, piece_value);
      sq += step;
      code = board[sq];
    }
    // Past empty squares, every slider of the ray's kind joins; anything
    // else (or the border) ends the queue.
    const int slider = dir < 4 ? Rook : Bishop;
    for (;; sq += step, code = board[sq]) {
      if (code == Empty) continue;
      const int kind = code > 0 ? code : -code;
      if (code == OffBoard || (kind != Queen && kind != slider)) break;
      a.value[dir][n++] = signed_value(code, piece_value);
    }
    if (!n) continue;
    a.length[dir] = (uint8_t)n;
    a.front[dir] = 0;
    a.used[a.used_count++] = (uint8_t)dir;
  }
}

// Each side's choice at the start of a stage: the queue whose front is its
// cheapest piece, its own knights first, then queues 0..7, a later queue only
// when strictly cheaper. One pass for both sides: a front's key is its cost
// above its place in that order, and each side takes its smallest key.
struct Choices {
  int white = NO_CHOICE, black = NO_CHOICE;
};

Choices Choose(const Attackers& a) {
  constexpr int64_t NONE = INT64_MAX;
  const int64_t knight_key = (int64_t)a.knight_cost << 8;  // place 0
  int64_t white = a.knights[0] ? knight_key : NONE;
  int64_t black = a.knights[1] ? knight_key : NONE;
  for (int k = 0; k < a.used_count; ++k) {
    const int r = a.used[k];
    const int front = a.front[r];
    if (front >= a.length[r]) continue;
    const int32_t v = a.value[r][front];
    const int64_t key = ((int64_t)(v < 0 ? -(int64_t)v : v) << 8) | (k + 1);
    if (v > 0) white = key < white ? key : white;
    else black = key < black ? key : black;
  }
  const auto queue_of = [&](int64_t key) {
    if (key == NONE) return NO_CHOICE;
    const int place = (int)(key & 0xFF);
    return place == 0 ? KNIGHT_QUEUE : (int)a.used[place - 1];
  };
  return Choices{queue_of(white), queue_of(black)};
}

// Takes the chosen piece off its queue; returns its value (what it puts on
// the square).
int32_t TakeChoice(Attackers& a, int choice, int side) {
  if (choice == KNIGHT_QUEUE) {
    a.knights[side > 0 ? 0 : 1] -= 1;
    return a.knight_cost;
  }
  const int32_t v = a.value[choice][a.front[choice]++];
  return v < 0 ? -v : v;
}

}  // namespace

int32_t ExchangeValue(int square) {
  if (square < 21 || square > 98) return 0;
  const int target = eng.pos.Board[square];
  if (target == Empty || target == OffBoard) return 0;

  Attackers a;
  GatherAttackers(square, a);

  const int first = target > 0 ? Black : White;
  const int second = -first;
  int32_t captured[MAX_CAPTURES];
  int n = 0;
  int32_t standing = eng.pos.PieceValue[std::abs(target)];
  for (;;) {
    const Choices choices = Choose(a);
    const int first_choice = first > 0 ? choices.white : choices.black;
    const int second_choice = first > 0 ? choices.black : choices.white;
    if (first_choice == NO_CHOICE) break;
    captured[n++] = standing;
    standing = TakeChoice(a, first_choice, first);
    if (second_choice == NO_CHOICE) break;
    captured[n++] = standing;
    standing = TakeChoice(a, second_choice, second);
  }

  // Each side may stop capturing once going on would lose.
  int32_t v = 0;
  for (int i = n - 1; i >= 0; --i) {
    const int32_t gain = captured[i] - v;
    v = gain > 0 ? gain : 0;
  }
  return v;
}

void ExchangeListing() {
  out("\n");
  for (int sq = 21; sq <= 98; ++sq) {
    const int code = eng.pos.Board[sq];
    if (code == Empty || code == OffBoard) continue;
    out(" ** SEE %d ", eng.pos.PieceValue[std::abs(code)]);
    out(" %1c%1c", (char)('a' - 1 + (sq - 10) % 10), (char)('0' + (sq - 10) / 10));
    out(" %d ** ", ExchangeValue(sq));
    out("\n");
  }
}
