// Static exchange evaluation over eleven queues of attackers.
//
// Queues 0..3 hold the rooks and queens (or a king) along the four rook
// directions, queues 4..7 the bishops, queens and pawns (or a king) along the
// four diagonals, queue 9 the white knights and queue 10 the black knights.
// Each queue lists signed piece values (White positive) from the target
// outwards. The exchange runs in stages: each side picks its cheapest front
// piece as the stage begins, the first side captures, then the second side if
// it had a piece to capture with. Pieces are used strictly in queue order, so
// a piece uncovered behind a capturer joins from the next stage on.
#include "tables/see.h"

#include <cstdlib>

#include "board/board.h"
#include "board/square_sets.h"
#include "engine_state.h"
#include "output.h"

namespace {

constexpr int RAYS = 8;        // queues 0..7
constexpr int QUEUE_SLOTS = 8;  // a ray holds at most 7 pieces, the knight ring 8
constexpr int MAX_CAPTURES = (RAYS + 2) * QUEUE_SLOTS + 1;

// The normal pieces' steps, whatever a variant has made of the lists:
// queues 0..3 the rook steps, 4..7 the bishop steps, then the knight steps.
constexpr int RAY_STEPS[RAYS] = {-1, 10, 1, -10, 9, 11, -9, -11};
constexpr int KNIGHT_STEPS[8] = {8, 19, 21, 12, -8, -19, -21, -12};
// The line of square_sets::LINE_STEPS each queue's step runs along.
constexpr int LINE_OF_RAY[RAYS] = {4, 2, 0, 6, 1, 3, 5, 7};

// One queue: signed piece values (White positive) from the target outwards.
struct Queue {
  int32_t value[QUEUE_SLOTS];
  int length = 0;
  int front = 0;
  void append(int32_t v) {
    if (length < QUEUE_SLOTS) value[length++] = v;
  }
  bool has_front() const { return front < length; }
};

struct Queues {
  Queue knights[2];     // [0] White's knights, [1] Black's
  Queue rays[RAYS];
  int used[RAYS];      // the rays that hold a piece, in queue order
  int used_count = 0;
};

void GatherQueues(int s, Queues& q) {
  using namespace square_sets;
  const int8_t* board = eng.pos.Board;
  const int32_t* piece_value = eng.pos.PieceValue;
  const auto value_of = [&](int code) { return code > 0 ? piece_value[code] : -piece_value[-code]; };

  // Knights: squares 21..98 keep every knight step inside the table.
  for (int step : KNIGHT_STEPS) {
    const int code = board[s + step];
    if (code == Knight) q.knights[0].append(piece_value[Knight]);
    else if (code == -Knight) q.knights[1].append(-piece_value[Knight]);
  }

  // Rays: the pieces along each line, nearest first, read from the sets.
  const SquareSet occupied = occupied_squares(board);
  const int from = BIT_OF[s];
  for (int dir = 0; dir < RAYS; ++dir) {
    const bool rook_ray = dir < 4;
    const int step = RAY_STEPS[dir];
    const int line = LINE_OF_RAY[dir];
    SquareSet pieces = RAY[line][from] & occupied;
    if (!pieces) continue;
    Queue& queue = q.rays[dir];
    int bit = nearest(pieces, line);
    int sq = SQUARE_OF[bit];
    int code = board[sq];
    if (sq == s + step) {
      if (code == King || code == -King) {
        queue.append(value_of(code));
        q.used[q.used_count++] = dir;
        continue;
      }
      if (!rook_ray && (code == Pawn || code == -Pawn)) {
        // A pawn attacks the target only from below (White) or above (Black).
        if ((code == Pawn) != (step < 0)) continue;
        queue.append(value_of(code));
        pieces &= RAY[line][bit];
        if (!pieces) {
          q.used[q.used_count++] = dir;
          continue;
        }
        bit = nearest(pieces, line);
        sq = SQUARE_OF[bit];
        code = board[sq];
      }
    }
    const int slider = rook_ray ? Rook : Bishop;
    for (;;) {
      const int kind = code > 0 ? code : -code;
      if (kind != Queen && kind != slider) break;
      queue.append(value_of(code));
      pieces &= RAY[line][bit];
      if (!pieces) break;
      bit = nearest(pieces, line);
      code = board[SQUARE_OF[bit]];
    }
    if (queue.length) q.used[q.used_count++] = dir;
  }
}

// The queue whose front is the side's cheapest piece: its own knight queue
// first, then queues 0..7, a later queue only when strictly cheaper. nullptr: none.
Queue* Choose(Queues& q, int side) {
  Queue* best = nullptr;
  int32_t best_cost = 0;
  Queue& own_knights = q.knights[side > 0 ? 0 : 1];
  if (own_knights.has_front()) {
    best = &own_knights;
    best_cost = std::abs(own_knights.value[own_knights.front]);
  }
  for (int k = 0; k < q.used_count; ++k) {
    Queue& queue = q.rays[q.used[k]];
    if (!queue.has_front()) continue;
    const int32_t v = queue.value[queue.front];
    if ((side > 0) != (v > 0)) continue;
    const int32_t cost = std::abs(v);
    if (!best || cost < best_cost) {
      best = &queue;
      best_cost = cost;
    }
  }
  return best;
}

}  // namespace

int32_t ExchangeValue(int square) {
  if (square < 21 || square > 98) return 0;
  const int target = eng.pos.Board[square];
  if (target == Empty || target == OffBoard) return 0;

  Queues q;
  GatherQueues(square, q);

  const int first = target > 0 ? Black : White;
  const int second = -first;
  int32_t captured[MAX_CAPTURES];
  int n = 0;
  int32_t standing = eng.pos.PieceValue[std::abs(target)];
  for (;;) {
    Queue* first_choice = Choose(q, first);
    Queue* second_choice = Choose(q, second);
    if (!first_choice) break;
    captured[n++] = standing;
    standing = std::abs(first_choice->value[first_choice->front++]);
    if (!second_choice) break;
    captured[n++] = standing;
    standing = std::abs(second_choice->value[second_choice->front++]);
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
