// Replaying the line the transposition table holds for the position on the
// board: it makes its moves with the search's descend, so it lives above the
// table.
#include "search/stored_line.h"

#include <cstdlib>
#include <utility>

#include "board/board.h"
#include "board/history.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "engine_state.h"
#include "modes.h"
#include "search/search.h"
#include "board/search_stack.h"
#include "tables/tt.h"

namespace {

constexpr int TABLE_LINE_LAST_PLY = 13;  // the line is replayed up to this ply

// A stored move that fits the position: a piece of the side to move on the
// from-square, a board destination without an own piece or a king, and for a
// pawn a diagonal only onto a piece or the e.p. square. This keeps a key
// collision from corrupting the piece lists.
bool PlayableMove(int from, int to) {
  const PositionState& pos = eng.pos;
  const int s = pos.SideToMove > 0 ? White : Black;
  if (from < 21 || from > 98 || from == to) return false;
  const int mover = pos.Board[from];
  if (mover * s < Pawn) return false;
  int real = to;
  if (to > 98) {
    int step = 0, piece = 0;
    if (std::abs(mover) != Pawn || !DecodePromotion(to, step, piece)) return false;
    real = from + step * s;
  }
  if (real < 21 || real > 98) return false;
  const int target = pos.Board[real];
  if (target == OffBoard || target * s >= Pawn || std::abs(target) == King) return false;
  if (std::abs(mover) == Pawn) {
    const int step = (real - from) * s;
    const bool diagonal = step == 9 || step == 11;
    if (!diagonal && step != 10 && step != 20) return false;
    if (diagonal && target == Empty && real != pos.PlyState[pos.Ply].ep_square) return false;
    if (!diagonal && target != Empty) return false;
  }
  return true;
}

// The stored move is one of the moves generated for the position: a slot
// written by a helper search in another process (or a key collision) cannot
// put a move on the board that the position does not have. The generation
// writes only the move-generation group, which is put back as it was, so the
// replay goes on exactly as before.
bool GeneratedMove(int from, int to) {
  static MoveGenState saved;  // static: the group is large
  MoveGenState& gen = eng.gen;
  saved = gen;
  AttackPass();
  bool found = false;
  if (MovePass() != 0) {
    const int p = eng.pos.Ply;
    for (int i = 0; i < gen.MoveCount[p] && i < MOVE_LIST_SLOTS && !found; ++i)
      found = gen.MoveFrom[p][i] == from && gen.MoveTo[p][i] == to;
  }
  FinishNode();
  gen = saved;
  return found;
}

}  // namespace

void FollowStoredLine(int print_flag) {
  PositionState& pos = eng.pos;
  MoveGenState& gen = eng.gen;
  auto& stack = eng.stack;
  TableState& t = eng.tables;
  if (pos.Ply != 0) return;

  // The best root move goes first in the root list.
  const int index = FindMoveIndex(stack.best_from[0], stack.best_to[0]);
  if (index < 0) return;
  std::swap(gen.MoveFrom[0][index], gen.MoveFrom[0][0]);
  std::swap(gen.MoveTo[0][index], gen.MoveTo[0][0]);
  std::swap(gen.MoveScore[0][index], gen.MoveScore[0][0]);
  std::swap(stack.exchange_gain[0][index], stack.exchange_gain[0][0]);

  const int root_from = gen.MoveFrom[0][0];
  if (print_flag && !eng.modes.XboardMode) PrintPieceLetter(pos.Board[root_from]);
  descend(root_from, gen.MoveTo[0][0], 1);

  while (pos.Ply > 0 && pos.Ply < TABLE_LINE_LAST_PLY) {
    const int p = pos.Ply;
    const PlyRecord& node = pos.PlyState[p];
    ReadSlot(node.KeyA & t.index_mask);
    const TableSlot& e = t.scratch;
    if (e.check_key != node.KeyB || e.full_key != node.KeyA) break;
    if (e.from == TABLE_NO_MOVE || e.to > 98 || !PlayableMove(e.from, e.to)) break;
    if (!GeneratedMove(e.from, e.to)) break;
    const int from = e.from, to = e.to;
    if (p == 1 && print_flag && !eng.modes.XboardMode) PrintPieceLetter(pos.Board[from]);
    // The line becomes the first move of its ply; a list that was empty
    // keeps an end mark behind it.
    if (gen.MoveFrom[p][0] == MOVE_LIST_END) gen.MoveFrom[p][1] = MOVE_LIST_END;
    gen.MoveFrom[p][0] = (uint8_t)from;
    gen.MoveTo[p][0] = (uint8_t)to;
    stack.move_index[p] = 0;
    descend(from, to, 1);
  }

  while (pos.Ply > 0) TakeBackMove();
}
