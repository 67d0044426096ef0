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
#include "engine_state.h"
#include "output.h"

namespace {

constexpr int kQueues = 11;
constexpr int kWhiteKnightQueue = 9;
constexpr int kBlackKnightQueue = 10;
constexpr int kQueueSlots = 8;  // a ray holds at most 7 pieces, the knight ring 8
constexpr int kMaxCaptures = kQueues * kQueueSlots + 1;

// The normal pieces' steps, whatever a variant has made of the lists.
constexpr int kKnightSteps[8] = {8, 19, 21, 12, -8, -19, -21, -12};
constexpr int kRookSteps[4] = {-1, 10, 1, -10};
constexpr int kBishopSteps[4] = {9, 11, -9, -11};

struct Queues {
  int32_t value[kQueues][kQueueSlots];
  int length[kQueues];
  int front[kQueues];
};

void Append(Queues& q, int queue, int code) {
  if (q.length[queue] >= kQueueSlots) return;
  int32_t v = eng.pos.PieceValue[std::abs(code)];
  q.value[queue][q.length[queue]++] = code > 0 ? v : -v;
}

bool OnBoardArray(int square) { return square >= 0 && square < BOARD_SIZE; }

void GatherQueues(int s, Queues& q) {
  const int8_t* board = eng.pos.Board;
  for (int i = 0; i < kQueues; ++i) q.length[i] = q.front[i] = 0;

  for (int step : kKnightSteps) {
    int sq = s + step;
    if (!OnBoardArray(sq)) continue;
    if (board[sq] == Knight) Append(q, kWhiteKnightQueue, Knight);
    if (board[sq] == -Knight) Append(q, kBlackKnightQueue, -Knight);
  }

  for (int dir = 0; dir < 8; ++dir) {
    const bool rook_ray = dir < 4;
    const int step = rook_ray ? kRookSteps[dir] : kBishopSteps[dir - 4];
    int sq = s + step;
    int code = board[sq];
    if (code == King || code == -King) {
      Append(q, dir, code);
      continue;
    }
    if (!rook_ray && (code == Pawn || code == -Pawn)) {
      // A pawn attacks the target only from below (White) or above (Black).
      const bool attacks = (code == Pawn && step < 0) || (code == -Pawn && step > 0);
      if (!attacks) continue;
      Append(q, dir, code);
      sq += step;
    }
    for (; OnBoardArray(sq); sq += step) {
      code = board[sq];
      if (code == Empty) continue;
      const int kind = std::abs(code);
      const bool slides_here = kind == Queen || (rook_ray ? kind == Rook : kind == Bishop);
      if (code == OffBoard || !slides_here) break;
      Append(q, dir, code);
    }
  }
}

// The queue whose front is the side's cheapest piece: its own knight queue
// first, then queues 0..7, a later queue only when strictly cheaper. -1: none.
int Choose(const Queues& q, int side) {
  int best = -1;
  int32_t best_value = 0;
  const int order[9] = {side > 0 ? kWhiteKnightQueue : kBlackKnightQueue, 0, 1, 2, 3, 4, 5, 6, 7};
  for (int queue : order) {
    if (q.front[queue] >= q.length[queue]) continue;
    const int32_t v = q.value[queue][q.front[queue]];
    if ((side > 0) != (v > 0)) continue;
    const int32_t cost = std::abs(v);
    if (best < 0 || cost < best_value) {
      best = queue;
      best_value = cost;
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
  int32_t captured[kMaxCaptures];
  int n = 0;
  int32_t standing = eng.pos.PieceValue[std::abs(target)];
  for (;;) {
    const int first_choice = Choose(q, first);
    const int second_choice = Choose(q, second);
    if (first_choice < 0) break;
    captured[n++] = standing;
    standing = std::abs(q.value[first_choice][q.front[first_choice]++]);
    if (second_choice < 0) break;
    captured[n++] = standing;
    standing = std::abs(q.value[second_choice][q.front[second_choice]++]);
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
