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
#include "tables/piece_squares.h"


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
// Per colour ([0] White, [1] Black, told apart by the sign of a value as
// the choice of a stage tells them) the counts of all pieces and of those
// in front, and the sum of their costs, decide most exchanges without stages.
struct Attackers {
  int32_t value[RAYS][QUEUE_SLOTS];
  uint8_t length[RAYS];
  uint8_t front[RAYS];
  uint8_t used[RAYS];   // the rays that hold a piece, in queue order
  int used_count = 0;
  int knights[2] = {0, 0};  // [0] White's, [1] Black's, not yet used
  int32_t knight_cost = 0;
  int pieces[2] = {0, 0};     // in all queues
  int in_front[2] = {0, 0};   // able to capture in the first stage
  int32_t cost[2] = {0, 0};   // sum of the pieces' costs
};

inline int32_t signed_value(int code, const int32_t* piece_value) {
  const int32_t v = piece_value[code < 0 ? -code : code];
  return code > 0 ? v : -v;
}

// Puts value v in place n of queue dir.
inline void Enqueue(Attackers& a, int dir, int n, int32_t v) {
  a.value[dir][n] = v;
  const int colour = v > 0 ? 0 : 1;
  a.pieces[colour] += 1;
  a.in_front[colour] += n == 0;
  a.cost[colour] += v < 0 ? -v : v;
}

// The square_sets line (an index into LINE_STEPS) of each queue's step.
constexpr int LINE_OF_QUEUE[RAYS] = {4, 2, 0, 6, 1, 3, 5, 7};

// Bit 1 << queue of the queues whose ray runs from square a (bit index) through
// square b, separately for the rook and for the bishop steps; 0 when they
// share no such line.
constexpr std::array<std::array<uint8_t, 64>, 64> QUEUE_THROUGH = [] {
  using namespace square_sets;
  std::array<std::array<uint8_t, 64>, 64> t{};
  for (int a = 0; a < 64; ++a)
    for (int q = 0; q < RAYS; ++q)
      for (int b = 0; b < 64; ++b)
        if ((RAY[LINE_OF_QUEUE[q]][a] >> b) & 1) t[a][b] = (uint8_t)(1u << q);
  return t;
}();

// The squares of the four rook rays and of the four bishop rays from a square.
struct Lines {
  SquareSet straight = 0, diagonal = 0;
};
constexpr std::array<Lines, 64> LINES_THROUGH = [] {
  std::array<Lines, 64> t{};
  for (int a = 0; a < 64; ++a)
    for (int q = 0; q < RAYS; ++q)
      (q < 4 ? t[a].straight : t[a].diagonal) |= square_sets::RAY[LINE_OF_QUEUE[q]][a];
  return t;
}();

// The pieces of `ray` (a subset of one ray, `line` its direction) before the
// first one that is not in `sliders`.
inline SquareSet SliderPrefix(SquareSet ray, SquareSet sliders, int line) {
  using namespace square_sets;
  const SquareSet blockers = ray & ~sliders;
  if (!blockers) return ray;
  if (line < 4) return ray & ((SquareSet{1} << lowest_bit(blockers)) - 1);  // below the first blocker
  return ray & ~((SquareSet{2} << highest_bit(blockers)) - 1);             // above it
}

// Fills the queues. A ray is looked at only when it holds a slider of its
// kind or starts with a king or an attacking pawn: no other piece can be in a
// queue. Along a ray the occupied squares are found from the square sets, so
// no empty square is visited.
void GatherAttackers(int s, Attackers& a) {
  using namespace square_sets;
  const int8_t* board = eng.pos.Board;
  const int32_t* piece_value = eng.pos.PieceValue;
  const PieceSquares ps = ReadPieceSquares(board);
  const int from = BIT_OF[s];

  for (SquareSet k = KNIGHT_TARGETS[from] & ps.knights; k; k &= k - 1)
    a.knights[board[SQUARE_OF[lowest_bit(k)]] > 0 ? 0 : 1] += 1;
  a.knight_cost = piece_value[Knight] < 0 ? -piece_value[Knight] : piece_value[Knight];
  for (int colour = 0; colour < 2; ++colour) {
    a.pieces[colour] = a.knights[colour];
    a.in_front[colour] = a.knights[colour] > 0;
    a.cost[colour] = a.knights[colour] * a.knight_cost;
  }

  // The queues worth filling: those with a slider of their kind, or a king
  // or (on a diagonal) an attacking pawn next to the target. A white pawn
  // attacks from below (queues 6, 7), a black one from above (4, 5).
  unsigned rays = 0;
  const Lines& lines = LINES_THROUGH[from];
  for (SquareSet n = (lines.straight & ps.straight) | (lines.diagonal & ps.diagonal); n; n &= n - 1)
    rays |= QUEUE_THROUGH[from][lowest_bit(n)];
  unsigned kings_near = 0;
  for (SquareSet k = KING_TARGETS[from] & ps.kings; k; k &= k - 1) kings_near |= QUEUE_THROUGH[from][lowest_bit(k)];
  const unsigned pawns_near = (unsigned)(board[s + 9] == -Pawn) << 4 | (unsigned)(board[s + 11] == -Pawn) << 5 |
                              (unsigned)(board[s - 9] == Pawn) << 6 | (unsigned)(board[s - 11] == Pawn) << 7;
  rays |= kings_near | pawns_near;

  for (; rays; rays &= rays - 1) {
    const int dir = __builtin_ctz(rays);
    const unsigned bit = 1u << dir;
    if (kings_near & bit) {
      Enqueue(a, dir, 0, signed_value(board[s + RAY_STEPS[dir]], piece_value));
      a.length[dir] = 1;
      a.front[dir] = 0;
      a.used[a.used_count++] = (uint8_t)dir;
      continue;
    }
    const int line = LINE_OF_QUEUE[dir];
    SquareSet ray = ps.occupied & RAY[line][from];
    int n = 0;
    if (pawns_near & bit) {
      Enqueue(a, dir, n++, signed_value(board[s + RAY_STEPS[dir]], piece_value));
      ray &= ~(SquareSet{1} << nearest(ray, line));
    }
    // Past empty squares, every slider of the ray's kind joins; anything
    // else (or the border) ends the queue.
    SquareSet queue = SliderPrefix(ray, dir < 4 ? ps.straight : ps.diagonal, line);
    for (; queue; n++) {
      const int b = nearest(queue, line);
      Enqueue(a, dir, n, signed_value(board[SQUARE_OF[b]], piece_value));
      queue &= ~(SquareSet{1} << b);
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
  int32_t standing = eng.pos.PieceValue[std::abs(target)];

  // Most exchanges end within the first stage: the first side cannot
  // capture, or the second cannot answer, or the first has no piece left
  // for a second stage.
  const int first_colour = first > 0 ? 0 : 1, second_colour = 1 - first_colour;
  if (!a.in_front[first_colour]) return 0;
  if (!a.in_front[second_colour]) return standing > 0 ? standing : 0;
  if (a.pieces[first_colour] == 1) {
    const int32_t gain = standing - a.cost[first_colour];
    return gain > 0 ? gain : 0;
  }

  int32_t captured[MAX_CAPTURES];
  int n = 0;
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
