// Fuzz target: the engine's position text. The first byte chooses the
// variant in force and what runs after the set-up; the rest is the text.
// After every set-up the board must be valid (border intact, piece lists
// packed, ascending and in step with the board); then the board picture, the
// move generator, making and taking back every move, the evaluation, the
// exchange evaluation, the draw rules and, for some inputs, a shallow search
// read the position. Before that the same text goes through the checked
// set-up of "setboard": a refused text must leave the variant's start
// position exactly as it was, an accepted one must be playable.
#include <algorithm>
#include <cstring>

#include "board/board.h"
#include "board/history.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/position_check.h"
#include "engine_state.h"
#include "eval/evaluate.h"
#include "frontend/loop_state.h"
#include "fuzz_support.h"
#include "search/search.h"
#include "search/search_state.h"
#include "settings.h"
#include "tables/see.h"

namespace {

// Control byte bits (the low four choose the variant).
constexpr uint8_t XBOARD_MODE = 0x10;  // parse as under an interface (no suffix)
constexpr uint8_t PERFT = 0x20;       // perft to depth 2
constexpr uint8_t SEARCH = 0x40;      // compute a move at depth 2
constexpr uint8_t EXCHANGE = 0x80;    // exchange values of every occupied square

using fuzz::on_board;

// The piece lists as sorted sets (making and taking back may reorder them).
struct Snapshot {
  int8_t board[BOARD_SIZE];
  uint8_t lists[PIECE_LIST_COUNT][PIECE_LIST_SLOTS];
  uint8_t kings[2];
  int32_t material[2];
  PlyRecord state;
};

Snapshot snapshot() {
  Snapshot s;
  std::memcpy(s.board, eng.pos.Board, sizeof s.board);
  for (int i = 0; i < PIECE_LIST_COUNT; ++i) {
    std::memcpy(s.lists[i], eng.pos.PieceLists[i].square, PIECE_LIST_SLOTS);
    std::sort(s.lists[i], s.lists[i] + PIECE_LIST_SLOTS);
  }
  std::memcpy(s.kings, eng.pos.KingSquare, sizeof s.kings);
  s.material[0] = eng.pos.MaterialSum[0][0];
  s.material[1] = eng.pos.MaterialSum[1][0];
  s.state = eng.pos.PlyState[0];
  return s;
}

bool same(const Snapshot& a, const Snapshot& b) {
  return std::memcmp(a.board, b.board, sizeof a.board) == 0 && std::memcmp(a.lists, b.lists, sizeof a.lists) == 0 &&
         std::memcmp(a.kings, b.kings, sizeof a.kings) == 0 && a.material[0] == b.material[0] &&
         a.material[1] == b.material[1] && a.state.KeyA == b.state.KeyA && a.state.KeyB == b.state.KeyB &&
         a.state.ep_square == b.state.ep_square;
}

// Generates the moves at ply 0, checks them, and makes and takes back each.
// Like the engine's own nodes, a position whose side to move can take the
// other king has no moves to make: a king is never captured (it is in no
// piece list). The passes of ply 0 run again at the end, so that the
// evaluation after the walk reads the attack maps of ply 0.
void walk_moves() {
  AttackPass();
  const int legal = MovePass();
  FinishNode();
  if (!legal) {
    eng.gen.KingCapture = 0;
    return;
  }
  const int count = eng.gen.MoveCount[0];
  if (count < 0 || count > MAX_MOVES_PER_PLY) fuzz::fail("move count outside the list");
  const Snapshot before = snapshot();
  for (int i = 0; i < count; ++i) {
    const int from = eng.gen.MoveFrom[0][i], to = eng.gen.MoveTo[0][i];
    if (!on_board(from)) fuzz::fail("generated from-square off the board");
    if (!on_board(to) && !(to >= PROMO_FIRST && to <= PROMO_LAST)) fuzz::fail("generated to-square off the board");
    const int piece = eng.pos.Board[from];
    if (piece == Empty || piece == OffBoard || (piece > 0) != (eng.pos.SideToMove > 0))
      fuzz::fail("generated move of a piece the side to move does not own");
    char text[16];
    MoveText(from, to, text);
    MakeMove(from, to);
    eng.pos.SideToMove = (int8_t)-eng.pos.SideToMove;
    AttackPass();
    MovePass();
    FinishNode();
    evaluate_full();
    TakeBackMove();
    if (eng.pos.Ply != 0) fuzz::fail("ply not 0 after taking back");
    if (!same(before, snapshot())) fuzz::fail("taking back did not restore the position");
  }
  AttackPass();
  MovePass();
  FinishNode();
}

// The checked set-up on the start position that fresh_engine left: a refusal
// changes nothing; an accepted position has one king of each colour, no pawn
// on the first or last rank and no king the side to move could take.
void checked_set_up() {
  const Snapshot before = snapshot();
  const uint32_t history_key = eng.history.HistoryKeyA[0];
  const PositionFault layout = CheckPositionLayout(eng.pos.PositionBuffer);
  const PositionFault fault = SetUpCheckedPosition(nullptr, nullptr);
  if (layout != PositionFault::None && fault != layout) fuzz::fail("checked set-up differs from the layout check");
  if (fault != PositionFault::None) {
    if (!same(before, snapshot()) || eng.history.HistoryKeyA[0] != history_key)
      fuzz::fail("a refused position changed the board");
    return;
  }
  fuzz::check_position(true);
  if (CheckPlayablePosition() != PositionFault::None) fuzz::fail("an accepted position is not playable");
  if (KingCaptureProbe()) fuzz::fail("the move pass and the king-capture probe disagree");
  eng.gen.KingCapture = 0;
  for (int c = 0; c < 2; ++c)
    if (eng.pos.KingSquare[c] == 0) fuzz::fail("accepted without a king");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::silence_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t control = data[0];
  fuzz::fresh_engine(fuzz::VARIANTS[control % fuzz::VARIANT_COUNT]);
  eng.modes.XboardMode = (control & XBOARD_MODE) ? 1 : 0;
  fuzz::load_position_buffer(data + 1, size - 1);
  checked_set_up();

  fuzz::fresh_engine(fuzz::VARIANTS[control % fuzz::VARIANT_COUNT]);
  eng.modes.XboardMode = (control & XBOARD_MODE) ? 1 : 0;
  fuzz::load_position_buffer(data + 1, size - 1);
  const int well_formed = SetUpPosition();
  fuzz::check_position(true);
  ShowBoard();
  for (int sq = 0; sq < BOARD_SIZE; ++sq) KeyIndexOf(on_board(sq) ? eng.pos.Board[sq] : Pawn);
  if (!well_formed) return 0;

  walk_moves();
  evaluate_full();
  GameOver();
  if (control & EXCHANGE) ExchangeListing();
  if (control & PERFT) PerftCount(2);
  if (control & SEARCH) {
    eng.settings.brute_force_depth = 2;
    eng.search.selective_plies = 2;
    compute_move();
    if (eng.pos.Ply != 0) fuzz::fail("ply not 0 after a computation");
    fuzz::check_position(false);
  }
  return 0;
}
