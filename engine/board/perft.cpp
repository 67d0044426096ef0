#include "perft.h"

#include "board/board.h"
#include "engine_state.h"
#include "makemove.h"
#include "movegen.h"

namespace {

// Counts below the node just entered (the move into it made, the side to
// move flipped); 0 when the move that led here was illegal.
uint64_t count_node(int depth) {
  // A leaf needs only its move pass's verdict: can the side to move take the
  // king that the last move left behind?
  if (depth == 0) return KingCaptureProbe() ? 0 : 1;
  AttackPass();
  const bool legal = MovePass();
  FinishNode();
  if (!legal) return 0;
  const int ply = eng.pos.Ply;
  const int count = eng.gen.MoveCount[ply];
  uint64_t total = 0;
  for (int i = 0; i < count; ++i) {
    MakeMove(eng.gen.MoveFrom[ply][i], eng.gen.MoveTo[ply][i]);
    eng.pos.SideToMove = (int8_t)-eng.pos.SideToMove;
    total += count_node(depth - 1);
    TakeBackMove();
  }
  return total;
}

}  // namespace

uint64_t PerftDivide(int depth, PerftDivideReport report) {
  if (depth < 1 || depth > MAX_PLY - 2) return 0;
  const int saved_all = eng.gen.all_promotions;
  eng.gen.all_promotions = 1;
  AttackPass();
  const bool legal = MovePass();
  FinishNode();
  uint64_t total = 0;
  if (legal) {
    const int ply = eng.pos.Ply;
    const int count = eng.gen.MoveCount[ply];
    for (int i = 0; i < count; ++i) {
      const int from = eng.gen.MoveFrom[ply][i], to = eng.gen.MoveTo[ply][i];
      MakeMove(from, to);
      eng.pos.SideToMove = (int8_t)-eng.pos.SideToMove;
      const uint64_t n = count_node(depth - 1);
      TakeBackMove();
      total += n;
      if (report && n > 0) report(from, to, n);
    }
  }
  eng.gen.KingCapture = 0;
  eng.gen.all_promotions = saved_all;
  return total;
}

uint64_t PerftCount(int depth) { return PerftDivide(depth, nullptr); }
