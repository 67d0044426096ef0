#include "perft.h"

#include <cstring>
#include <initializer_list>

#include "board/board.h"
#include "engine_state.h"
#include "makemove.h"
#include "movegen.h"

namespace {

// True when the attack maps see every piece of the tree below the position
// on the board: at most one king per colour (a second one would have no
// moves and no attacks of its own), and no promotion can overflow a piece
// list. Only then does an unattacked square in the map prove a king safe.
bool maps_see_every_piece() {
  const PositionState& pos = eng.pos;
  int kings[2] = {0, 0};
  for (int sq = 21; sq <= 98; ++sq)
    if (pos.Board[sq] == King || pos.Board[sq] == -King) ++kings[ColourIndex(pos.Board[sq])];
  if (kings[0] > 1 || kings[1] > 1) return false;
  for (int side : {White, Black}) {
    const int pawns = pos.PieceLists[ListIndexOf(side * Pawn)].count;
    for (int kind = Knight; kind <= Queen; ++kind)
      if (pos.PieceLists[ListIndexOf(side * kind)].count + pawns > PIECE_LIST_CAPACITY) return false;
  }
  return true;
}

// The move just generated at the current ply is an en passant capture: it
// takes a pawn from a square other than its to-square.
bool en_passant(int from, int to) {
  const int8_t* board = eng.pos.Board;
  const int side = eng.pos.SideToMove;
  const int diff = to - from;
  return board[from] == side * Pawn && !IsPromotionCode(to) && board[to] == Empty &&
         (diff == 9 * side || diff == 11 * side);
}

// 1 when the move leaves the mover's king uncapturable: made, probed from the
// other side, taken back.
uint64_t probe_move(int from, int to) {
  MakeMove(from, to);
  eng.pos.SideToMove = (int8_t)-eng.pos.SideToMove;
  const uint64_t legal = KingCaptureProbe() ? 0 : 1;
  TakeBackMove();
  return legal;
}

// Counts below the node just entered (the move into it made, the side to
// move flipped); 0 when the move that led here was illegal. `bulk`: the
// maps see every piece (maps_see_every_piece at the root).
uint64_t count_node(int depth, bool bulk) {
  // A leaf needs only its move pass's verdict: can the side to move take the
  // king that the last move left behind?
  if (depth == 0) return KingCaptureProbe() ? 0 : 1;
  const bool in_check = AttackPass();
  const bool legal = MovePass();
  FinishNode();
  if (!legal) return 0;
  const int ply = eng.pos.Ply;
  const int count = eng.gen.MoveCount[ply];
  const uint8_t* from = eng.gen.MoveFrom[ply];
  const uint8_t* to = eng.gen.MoveTo[ply];
  uint64_t total = 0;
  if (depth == 1 && bulk && !in_check) {
    // Out of check, a king steps only onto squares the map shows unattacked
    // and castles only over such squares; any other move can expose the king
    // only by leaving a line to an enemy slider, or by an en passant capture
    // clearing a second square. Those few are made and probed.
    uint8_t pinned[BOARD_SIZE];
    std::memset(pinned, 0, sizeof pinned);
    const bool any_pinned = MarkPinnedPieces(pinned) > 0;
    for (int i = 0; i < count; ++i) {
      if ((any_pinned && pinned[from[i]]) || en_passant(from[i], to[i]))
        total += probe_move(from[i], to[i]);
      else
        ++total;
    }
    return total;
  }
  for (int i = 0; i < count; ++i) {
    MakeMove(from[i], to[i]);
    eng.pos.SideToMove = (int8_t)-eng.pos.SideToMove;
    total += count_node(depth - 1, bulk);
    TakeBackMove();
  }
  return total;
}

}  // namespace

uint64_t PerftDivide(int depth, PerftDivideReport report) {
  if (depth < 1 || depth > MAX_PLY - 2) return 0;
  const int saved_all = eng.gen.all_promotions;
  eng.gen.all_promotions = 1;
  const bool bulk = maps_see_every_piece();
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
      const uint64_t n = count_node(depth - 1, bulk);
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
