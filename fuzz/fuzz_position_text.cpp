// Fuzz target: the engine's position text. The first byte chooses the
// variant in force and what runs after the set-up; the rest is the text.
// After every set-up the board must be valid (border intact, piece lists
// packed, ascending and in step with the board); then the board picture, the
// move generator, making and taking back every move, the evaluation, the
// exchange evaluation, the draw rules and, for some inputs, a shallow search
// read the position.
#include <algorithm>
#include <cstring>

#include "board/board.h"
#include "board/history.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "eval/evaluate.h"
#include "fuzz_support.h"
#include "search/search_state.h"
#include "tables/see.h"

namespace {

// Control byte bits (the low four choose the variant).
constexpr uint8_t kXboardMode = 0x10;  // parse as under an interface (no suffix)
constexpr uint8_t kPerft = 0x20;       // perft to depth 2
constexpr uint8_t kSearch = 0x40;      // compute a move at depth 2
constexpr uint8_t kExchange = 0x80;    // exchange values of every occupied square

bool on_board(int sq) { return sq >= 21 && sq <= 98 && sq % 10 >= 1 && sq % 10 <= 8; }

// The board is valid; after a search the lists may be in any order.
void check_board(bool lists_ascending) {
  const PositionState& pos = eng.pos;
  int pieces_on_board[PIECE_LIST_COUNT] = {};
  int material[2] = {};
  for (int sq = 0; sq < BOARD_SIZE; ++sq) {
    int code = pos.Board[sq];
    if (!on_board(sq)) {
      if (code != OffBoard) fuzz::fail("border square overwritten");
      continue;
    }
    if (code == Empty) continue;
    if (code < -King || code > King || (code > -Pawn && code < Pawn)) fuzz::fail("bad piece code on the board");
    int abs_code = code > 0 ? code : -code;
    material[ColourIndex(code)] += pos.PieceValue[abs_code];
    if (abs_code != King) ++pieces_on_board[ListIndexOf(code)];
  }
  for (int i = 0; i < PIECE_LIST_COUNT; ++i) {
    const PieceList& list = pos.PieceLists[i];
    if (list.count > PIECE_LIST_CAPACITY) fuzz::fail("piece list count beyond capacity");
    if (list.count != pieces_on_board[i]) fuzz::fail("piece list count differs from the board");
    for (int k = 0; k < PIECE_LIST_SLOTS; ++k) {
      int sq = list.square[k];
      if (k >= list.count) {
        if (sq != 0) fuzz::fail("piece list slot after the count not 0");
        continue;
      }
      if (!on_board(sq) || pos.Board[sq] != list.code) fuzz::fail("piece list square does not hold its piece");
      if (lists_ascending && k > 0 && sq <= list.square[k - 1]) fuzz::fail("piece list not ascending after set-up");
    }
  }
  for (int c = 0; c < 2; ++c) {
    int ks = pos.KingSquare[c];
    if (ks != 0 && (!on_board(ks) || pos.Board[ks] != (c == 0 ? King : -King))) fuzz::fail("king square wrong");
    if (pos.MaterialSum[c][0] != material[c]) fuzz::fail("material sum differs from the board");
  }
  if (pos.SideToMove != White && pos.SideToMove != Black) fuzz::fail("side to move not +-1");
  const SolutionMoveRecord& sol = pos.SolutionMove;
  if (sol.from >= BOARD_SIZE || sol.to >= BOARD_SIZE) fuzz::fail("solution square outside the board array");
}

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
void walk_moves() {
  AttackPass();
  MovePass();
  FinishNode();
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
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::silence_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t control = data[0];
  fuzz::fresh_engine(fuzz::kVariants[control % fuzz::kVariantCount]);
  eng.pos.XboardMode = (control & kXboardMode) ? 1 : 0;
  fuzz::load_position_buffer(data + 1, size - 1);

  const int well_formed = SetUpPosition();
  check_board(true);
  ShowBoard();
  for (int sq = 0; sq < BOARD_SIZE; ++sq) KeyIndexOf(on_board(sq) ? eng.pos.Board[sq] : Pawn);
  if (!well_formed) return 0;

  walk_moves();
  evaluate_full();
  GameOver();
  if (control & kExchange) ExchangeListing();
  if (control & kPerft) PerftCount(2);
  if (control & kSearch) {
    eng.settings.brute_force_depth = 2;
    eng.search.selective_plies = 2;
    compute_move();
    if (eng.pos.Ply != 0) fuzz::fail("ply not 0 after a computation");
    check_board(false);
  }
  return 0;
}
