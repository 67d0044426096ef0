// Whether a position text can be played (see position_check.h).
#include "board/position_check.h"

#include "board/board.h"
#include "board/fen_fields.h"
#include "board/history.h"
#include "board/keys.h"
#include "board/movegen.h"
#include "clock.h"
#include "engine_state.h"
#include "board/search_stack.h"

namespace {

// What a position set-up overwrites, kept while a new position is checked.
// Static: the move lists alone are some 80 KB.
struct SetUpSnapshot {
  PositionState pos;
  HistoryState history;
  MoveGenState gen;
  uint32_t scratch_key_a = 0, scratch_key_b = 0;
  int32_t null_on_path = 0;
  double start_time = 0;

  void take() {
    pos = eng.pos;
    history = eng.history;
    gen = eng.gen;
    scratch_key_a = eng.keys.ScratchKeyA;
    scratch_key_b = eng.keys.ScratchKeyB;
    null_on_path = eng.stack.null_on_path[0];
    start_time = eng.clock.start_time;
  }
  void put_back() const {
    eng.pos = pos;
    eng.history = history;
    eng.gen = gen;
    eng.keys.ScratchKeyA = scratch_key_a;
    eng.keys.ScratchKeyB = scratch_key_b;
    eng.stack.null_on_path[0] = null_on_path;
    eng.clock.start_time = start_time;
  }
};

SetUpSnapshot snapshot;

}  // namespace

PositionFault CheckPositionLayout(const char* text) {
  int i = 0;
  for (int rank = 8; rank >= 1; --rank) {
    int squares = 0;
    for (; text[i] != '\0' && text[i] != '/' && text[i] != ' '; ++i) {
      const char c = text[i];
      if (c >= '0' && c <= '8') squares += c - '0';
      else if (PieceCodeOfLetter(c) != 0) ++squares;
      else return PositionFault::BoardField;
      if (squares > 8) return PositionFault::BoardField;
    }
    if (squares != 8) return PositionFault::BoardField;
    if (rank > 1) {
      if (text[i] != '/') return PositionFault::BoardField;  // fewer than eight ranks
      ++i;
    } else if (text[i] != '\0') {
      ++i;  // the '/' or blank before the side letter
    }
  }
  if (i >= POSITION_TEXT_LIMIT) return PositionFault::BoardField;  // beyond what the set-up reads
  const char side = text[i];
  if (side != 'w' && side != 'b') return PositionFault::SideLetter;
  const char after = text[i + 1];
  if (after != '\0' && after != ' ' && after != '\n') return PositionFault::SideLetter;
  return PositionFault::None;
}

PositionFault CheckPlayablePosition() {
  const PositionState& pos = eng.pos;
  int kings[2] = {};
  for (int rank = 1; rank <= 8; ++rank) {
    for (int file = 1; file <= 8; ++file) {
      const int code = pos.Board[10 * (rank + 1) + file];
      if (code == King || code == -King) ++kings[ColourIndex(code)];
      if ((code == Pawn || code == -Pawn) && (rank == 1 || rank == 8)) return PositionFault::PawnOnEdge;
    }
  }
  if (kings[0] != 1 || kings[1] != 1) return PositionFault::Kings;
  // The move pass is the rules' own verdict: it sees a capture of the king
  // of the side not to move by the pieces of the variant in force.
  AttackPass();
  const int legal = MovePass();
  FinishNode();
  eng.gen.KingCapture = 0;
  return legal ? PositionFault::None : PositionFault::SideNotToMoveInCheck;
}

PositionFault SetUpCheckedPosition(const char* castling, const char* ep) {
  const PositionFault layout = CheckPositionLayout(eng.pos.PositionBuffer);
  if (layout != PositionFault::None) return layout;
  snapshot.take();
  // With the layout right, the set-up refuses only more than ten pieces of
  // one kind (its piece lists hold ten).
  PositionFault fault = PositionFault::TooManyOfAKind;
  if (SetUpPosition()) {
    if (castling != nullptr) ApplyFenFields(castling, ep);
    fault = CheckPlayablePosition();
  }
  if (fault != PositionFault::None) snapshot.put_back();
  return fault;
}

const char* PositionFaultText(PositionFault fault) {
  switch (fault) {
    case PositionFault::None: return "the position can be played";
    case PositionFault::BoardField: return "the board needs eight ranks of eight squares, with '/' between the ranks";
    case PositionFault::SideLetter: return "the board must be followed by the side to move, w or b";
    case PositionFault::Kings: return "each side needs exactly one king";
    case PositionFault::TooManyOfAKind: return "a side has more than ten pieces of one kind";
    case PositionFault::PawnOnEdge: return "a pawn stands on the first or the last rank";
    case PositionFault::SideNotToMoveInCheck: return "the side that is not to move is in check";
  }
  return "";
}
