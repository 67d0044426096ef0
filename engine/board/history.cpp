// Game history, committing moves, move lookup and the draw rules.
#include "history.h"

#include "board/board.h"
#include "board/keys.h"
#include "board/movegen.h"
#include "board/variants.h"
#include "clock.h"
#include "core.h"
#include "engine_state.h"
#include "output.h"

namespace {

// Appends the keys of ply 0; at the last index the oldest entry drops out.
void append_history(uint32_t key_a, uint32_t key_b) {
  HistoryState& h = eng.history;
  if (h.history_length < 0) h.history_length = 0;
  // Index 102 is the last slot, so once it is filled each entry moves down by one and the newest
  // key overwrites slot 102. Distances between entries stay the same, which the backward scans in
  // draw_rule and DrawnInSearch rely on.
  if (h.history_length >= HISTORY_LAST) {
    for (int i = 0; i < HISTORY_LAST; ++i) {
      h.HistoryKeyA[i] = h.HistoryKeyA[i + 1];
      h.HistoryKeyB[i] = h.HistoryKeyB[i + 1];
    }
    h.history_length = HISTORY_LAST;
  } else {
    ++h.history_length;
  }
  h.HistoryKeyA[h.history_length] = key_a;
  h.HistoryKeyB[h.history_length] = key_b;
}

bool variant_active() { return eng.variant.VariantActive != 0; }

void print_draw(const char* reason) {
  out("%s", reason);
  out("game is a draw\n");
}

}  // namespace

void CommitMove() {
  PositionState& pos = eng.pos;
  // The search's random term restarts from the time bookkeeping.
  int32_t seed = (int32_t)eng.clock.elapsed;
  // The state always ends up in 1..2147483646; zero, negative and the int32 maximum all become 1.
  eng.core.random_state = seed > 0 && seed < 2147483647 ? seed : 1;

  pos.Ply = 0;
  // The move must still be made on the board at ply 1, because its record and material are copied
  // down from there rather than derived again. The copy comes before ComputeKeys so that the keys
  // are built from the new ply-0 record.
  pos.PlyState[0] = pos.PlyState[1];
  eng.history.game_half_moves += 1;
  ComputeKeys();
  if (eng.keys.ScratchKeyA != pos.PlyState[0].KeyA || eng.keys.ScratchKeyB != pos.PlyState[0].KeyB) {
    pos.PlyState[0].KeyA = eng.keys.ScratchKeyA;
    pos.PlyState[0].KeyB = eng.keys.ScratchKeyB;
  }
  append_history(pos.PlyState[0].KeyA, pos.PlyState[0].KeyB);
  pos.MaterialSum[0][0] = pos.MaterialSum[0][1];
  pos.MaterialSum[1][0] = pos.MaterialSum[1][1];
}

// Compares the raw to value, so a promotion must be passed as its promotion code and not as the
// real target square.
int FindMoveIndex(int from, int to) {
  const MoveGenState& gen = eng.gen;
  // Only the moves before the end mark: entries after it are left over from
  // an earlier, longer list.
  for (int i = 0; i < MAX_MOVES_PER_PLY && gen.MoveFrom[0][i] != MOVE_LIST_END; ++i)
    if (gen.MoveFrom[0][i] == from && gen.MoveTo[0][i] == to) return i;
  out("\nLooooooooooop! find-move-index\n\n");
  return -1;
}

int InsufficientMaterial() {
  const PositionState& pos = eng.pos;
  const int ply = pos.Ply;
  const int32_t king = pos.PieceValue[King];
  int strong;  // colour index of the side that is not bare
  // The sums include the king, so a side is bare when its sum does not exceed the king's value:
  // with the defaults, king and pawn give 6766 against 6666. With two bare kings strong is 1,
  // Black's lists are all empty and the result is 1.
  if (pos.MaterialSum[0][ply] <= king) strong = 1;
  else if (pos.MaterialSum[1][ply] <= king) strong = 0;
  else return 0;
  const PieceList* lists = pos.PieceLists + (strong == 0 ? 0 : 5);  // Q R B N P
  if (lists[4].count || lists[0].count || lists[1].count) return 0;
  const int bishops = lists[2].count, knights = lists[3].count;
  if (bishops == 0 && knights == 0) return 1;
  if (knights == 1 && bishops == 0) return 1;
  if (bishops == 1 && knights == 0) return 1;
  // Comparing neighbours is enough: if no adjacent pair differs, all the bishops stand on one
  // colour and cannot mate.
  if (bishops >= 2 && knights == 0) {
    // The predicate answers 1 in a variant; this test only runs in normal chess.
    for (int i = 1; i < bishops; ++i)
      if (SquareColour(lists[2].square[i]) != SquareColour(lists[2].square[i - 1])) return 0;
    return 1;
  }
  return 0;
}

namespace {

// The game-level draw rule that holds on the board, tested in IsDrawn's order.
GameEnd draw_rule() {
  const PositionState& pos = eng.pos;
  const HistoryState& h = eng.history;
  if (!variant_active() && InsufficientMaterial()) return GameEnd::InsufficientMaterial;
  if (!pos.PlyState[pos.Ply].null_move_flag) {
    const int newest = h.history_length;
    int matches = 0;
    // Steps of two keep the same side to move, and four plies is the shortest way back to a
    // position. The second match means the third occurrence: with newest at 8, equal keys at 4 and
    // 0 give a repetition.
    for (int i = newest - 4; i >= 0; i -= 2)
      if (h.HistoryKeyA[i] == h.HistoryKeyA[newest] && h.HistoryKeyB[i] == h.HistoryKeyB[newest] && ++matches == 2)
        return GameEnd::Repetition;
  }
  if (pos.PlyState[0].halfmove_clock >= 100) return GameEnd::FiftyMoves;
  return GameEnd::None;
}

}  // namespace

int IsDrawn() {
  switch (draw_rule()) {
    case GameEnd::InsufficientMaterial:
      print_draw("\ndraw by insuff. mat.\n");
      return 1;
    case GameEnd::Repetition:
      print_draw("\ndraw by 3 x repeat\n");
      return 1;
    case GameEnd::FiftyMoves:
      print_draw("draw by 50 move rule\n");
      return 1;
    default:
      return 0;
  }
}

// Comparing with Pawn and -Pawn leaves out Empty (-1) and counts any piece of the right colour,
// the king included.
int RookSquareReached() {
  const int8_t* b = eng.pos.Board;
  return b[SQ_A8] >= Pawn || b[SQ_H8] >= Pawn || b[SQ_A1] <= -Pawn || b[SQ_H1] <= -Pawn;
}

int SpeciesExtinct() {
  for (const PieceList& list : eng.pos.PieceLists)
    if (list.count == 0) return 1;
  return 0;
}

// Draws are tested before the variant rules, in the same order as GameOver, so both name the same
// end.
GameEnd GameEndRule() {
  const GameEnd draw = draw_rule();
  if (draw != GameEnd::None || !variant_active()) return draw;
  if (eng.variant.VariantId == VARIANT_ROOKSQUARE && RookSquareReached()) return GameEnd::RookSquare;
  if (eng.variant.VariantId == VARIANT_EXTINCT && SpeciesExtinct()) return GameEnd::Extinct;
  return GameEnd::None;
}

int GameOver() {
  if (!variant_active()) return IsDrawn();
  if (IsDrawn()) return 1;
  if (eng.variant.VariantId == VARIANT_ROOKSQUARE) return RookSquareReached();
  if (eng.variant.VariantId == VARIANT_EXTINCT) return SpeciesExtinct();
  return 0;
}

int DrawnInSearch(int p) {
  const PositionState& pos = eng.pos;
  const HistoryState& h = eng.history;
  if (p < 1 || p >= MAX_PLY) return 0;
  const PlyRecord& st = pos.PlyState[p];
  if (st.halfmove_clock >= 100) return 1;
  // One earlier occurrence is enough here, unlike in draw_rule. The halfmove clock bounds the
  // scan, since no position recurs across a capture or pawn move. Negative k continues into the
  // game history, where ply 0 is entry history_length: with p 3, clock 9 and length 12, k runs -1,
  // -3, -5 and reads entries 11, 9 and 7.
  for (int k = p - 4; k >= p - st.halfmove_clock; k -= 2) {
    if (k >= 0) {
      if (pos.PlyState[k].KeyB == st.KeyB && pos.PlyState[k].KeyA == st.KeyA) return 1;
    } else {
      const int index = h.history_length + k;
      if (index < 0) break;
      if (h.HistoryKeyB[index] == st.KeyB && h.HistoryKeyA[index] == st.KeyA) return 1;
    }
  }
  return 0;
}

int SquareColour(int square) {
  if (variant_active()) return 1;
  const int file = (square - 10) % 10, rank = (square - 10) / 10;
  // Equal parity of file and rank is a dark square: a1 (21) is file 1, rank 1 and gives -1, while
  // e4 (55) is file 5, rank 4 and gives 1.
  return (file % 2) == (rank % 2) ? -1 : 1;
}

int BishopsOnTwoColours(const uint8_t* squares) {
  if (variant_active()) return 1;
  // The list ends at its first 0, so fewer than two bishops give 0.
  for (int i = 1; i < PIECE_LIST_CAPACITY && squares[i - 1] && squares[i]; ++i)
    if (SquareColour(squares[i]) != SquareColour(squares[i - 1])) return 1;
  return 0;
}

int AllOnFile(const uint8_t* squares, int file) {
  if (variant_active()) return 1;
  // An empty list passes and gives 1.
  for (int i = 0; i < PIECE_LIST_CAPACITY && squares[i]; ++i)
    if ((squares[i] - 10) % 10 != file) return 0;
  return 1;
}

// The corner is written only when one of the listed squares matches; the variant answer and a 0
// result leave the caller's value as it was.
int WhiteCornerRegion(int square, int& corner) {
  if (variant_active()) return 1;
  switch (square) {
    case 27: case 28: case 37: case 38: corner = SQ_H1; return 1;
    case 21: case 22: case 31: case 32: corner = SQ_A1; return 1;
  }
  return 0;
}

int BlackCornerRegion(int square, int& corner) {
  if (variant_active()) return 1;
  switch (square) {
    case 87: case 88: case 97: case 98: corner = SQ_H8; return 1;
    case 81: case 82: case 91: case 92: corner = SQ_A8; return 1;
  }
  return 0;
}
