// Making and taking back moves in place, with incremental keys and material.
#include "makemove.h"

#include "board/board.h"
#include "board/keys.h"
#include "board/movegen.h"
#include "board/variants.h"
#include "engine_state.h"

const int32_t CentreTable[120] = {
    0, 0,  0,  0,  0,  0,  0,  0,  0, 0,   //
    0, 0,  0,  0,  0,  0,  0,  0,  0, 0,   //
    0, 0,  4,  8,  12, 12, 8,  4,  0, 0,   // rank 1
    0, 4,  8,  12, 16, 16, 12, 8,  4, 0,   // rank 2
    0, 8,  12, 16, 20, 20, 16, 12, 8, 0,   // rank 3
    0, 12, 16, 20, 24, 24, 20, 16, 12, 0,  // rank 4
    0, 12, 16, 20, 24, 24, 20, 16, 12, 0,  // rank 5
    0, 8,  12, 16, 20, 20, 16, 12, 8, 0,   // rank 6
    0, 4,  8,  12, 16, 16, 12, 8,  4, 0,   // rank 7
    0, 0,  4,  8,  12, 12, 8,  4,  0, 0,   // rank 8
    0, 0,  0,  0,  0,  0,  0,  0,  0, 0,   //
    0, 0,  0,  0,  0,  0,  0,  0,  0, 0};

namespace {

// Key column of a valid piece code (as KeyIndexOf, without its complaint).
inline int key_column(int code) {
  if ((code >= 2 && code <= 7) || (code >= -7 && code <= -2)) return code > 0 ? code + 4 : code + 7;
  return KeyIndexOf(code);
}

inline void xor_piece_keys(int square, int code) {
  const int col = key_column(code);
  eng.pos.work_key_a ^= eng.keys.KeyTableA[square][col];
  eng.pos.work_key_b ^= eng.keys.KeyTableB[square][col];
}

inline void xor_special_keys(int column) {
  eng.pos.work_key_a ^= eng.keys.KeyTableA[0][column];
  eng.pos.work_key_b ^= eng.keys.KeyTableB[0][column];
}

inline bool is_king(int code) { return code == King || code == -King; }

// The rook's part of a castling (king from -> to); wildcastle's d-file
// castlings move the rook only on the king-side.
bool castling_rook(int from, int to, int& rook_from, int& rook_to) {
  switch (from * 100 + to) {
    case SQ_E1 * 100 + SQ_G1: rook_from = SQ_H1; rook_to = SQ_F1; return true;
    case SQ_E1 * 100 + SQ_C1: rook_from = SQ_A1; rook_to = SQ_D1; return true;
    case SQ_E8 * 100 + SQ_G8: rook_from = SQ_H8; rook_to = SQ_F8; return true;
    case SQ_E8 * 100 + SQ_C8: rook_from = SQ_A8; rook_to = SQ_D8; return true;
  }
  if (eng.variant.VariantId == VARIANT_WILDCASTLE) {
    if (from == SQ_D1 && to == SQ_G1) { rook_from = SQ_H1; rook_to = SQ_F1; return true; }
    if (from == SQ_D8 && to == SQ_G8) { rook_from = SQ_H8; rook_to = SQ_F8; return true; }
  }
  return false;
}

void clear_castling_rights(PlyRecord& st, int from, int to) {
  auto touches = [&](int sq) { return from == sq || to == sq; };
  if (from == SQ_E1) st.castle_white_kingside = st.castle_white_queenside = 0;
  if (from == SQ_E8) st.castle_black_kingside = st.castle_black_queenside = 0;
  if (touches(SQ_H1)) st.castle_white_kingside = 0;
  if (touches(SQ_A1)) st.castle_white_queenside = 0;
  if (touches(SQ_H8)) st.castle_black_kingside = 0;
  if (touches(SQ_A8)) st.castle_black_queenside = 0;
  if (eng.variant.VariantId == VARIANT_WILDCASTLE) {
    if (from == SQ_D1 && to == SQ_G1) st.castle_white_kingside = 0;
    if (from == SQ_D1 && to == SQ_C1) st.castle_white_queenside = 0;
    if (from == SQ_D8 && to == SQ_G8) st.castle_black_kingside = 0;
    if (from == SQ_D8 && to == SQ_C8) st.castle_black_queenside = 0;
  }
}

}  // namespace

void RemoveFromList(int square, int code) {
  if (is_king(code) || code == Empty || code == OffBoard || code == 0) return;  // kings have no list
  PieceList& list = eng.pos.PieceLists[ListIndexOf(code)];
  const int last = list.count - 1;
  for (int i = 0; i <= last; ++i) {
    if (list.square[i] != square) continue;
    list.square[i] = list.square[last];
    list.square[last] = 0;
    --list.count;
    return;
  }
}

void AppendToList(int square, int code) {
  if (is_king(code) || code == Empty || code == OffBoard || code == 0) return;
  PieceList& list = eng.pos.PieceLists[ListIndexOf(code)];
  if (list.count >= PIECE_LIST_CAPACITY) return;  // ten slots at most
  list.square[list.count++] = (uint8_t)square;
}

void MoveInList(int from, int to, int code) {
  if (is_king(code)) {
    eng.pos.KingSquare[code > 0 ? 0 : 1] = (uint8_t)to;
    return;
  }
  PieceList& list = eng.pos.PieceLists[ListIndexOf(code)];
  for (int i = 0; i < list.count; ++i) {
    if (list.square[i] == from) {
      list.square[i] = (uint8_t)to;
      return;
    }
  }
}

void MakeMove(int from, int to) {
  PositionState& pos = eng.pos;
  const int p = pos.Ply;
  const int c = p + 1;
  const int s = pos.SideToMove;
  const int me = s > 0 ? 0 : 1, them = 1 - me;
  int8_t* board = pos.Board;

  pos.Ply = (int8_t)c;
  PlyRecord& child = pos.PlyState[c];
  child = pos.PlyState[p];
  pos.work_key_a = child.KeyA;
  pos.work_key_b = child.KeyB;
  xor_special_keys(KEY_SIDE_COLUMN);
  pos.MaterialSum[0][c] = pos.MaterialSum[0][p];
  pos.MaterialSum[1][c] = pos.MaterialSum[1][p];
  child.ep_square = 0;
  pos.move_from[p] = (uint8_t)from;
  pos.move_to[p] = (uint8_t)to;

  if (from == to) {  // null move: only the side and the e.p. square change
    pos.moved_piece[p] = board[from];
    pos.captured_piece[p] = Empty;
    if (pos.PlyState[p].ep_square) xor_special_keys(KEY_EP_COLUMN);
    child.KeyA = pos.work_key_a;
    child.KeyB = pos.work_key_b;
    return;
  }

  const int m = board[from];
  int real_to = to;
  int placed = m;  // piece that ends on the to-square
  bool promotion = false;
  if (m == s * Pawn) {
    child.halfmove_clock = 0;
    if (to - from == 20 || from - to == 20) child.ep_square = (uint8_t)((from + to) / 2);
    int step, piece;
    if (IsPromotionCode(to) && DecodePromotion(to, step, piece)) {
      promotion = true;
      real_to = from + step * s;
      placed = s * piece;
      pos.MaterialSum[me][c] += pos.PieceValue[piece] - pos.PieceValue[Pawn];
    } else if (board[to] == Empty && (to - from) * s != 10 && (to - from) * s != 20) {
      const int victim_sq = to - 10 * s;  // en passant
      const int victim = board[victim_sq];
      RemoveFromList(victim_sq, victim);
      xor_piece_keys(victim_sq, victim);
      board[victim_sq] = Empty;
      pos.MaterialSum[them][c] -= pos.PieceValue[Pawn];
    }
  } else {
    child.halfmove_clock = board[to] == Empty ? (uint8_t)(child.halfmove_clock < 255 ? child.halfmove_clock + 1 : 255)
                                              : 0;
  }
  pos.moved_piece[p] = (int8_t)m;
  pos.captured_piece[p] = board[real_to];

  if ((pos.PlyState[p].ep_square != 0) != (child.ep_square != 0)) xor_special_keys(KEY_EP_COLUMN);
  clear_castling_rights(child, from, real_to);
  if (eng.variant.VariantId == VARIANT_FISCHERANDOM && is_king(m)) {
    // The set-up keeps every right there; a king that has moved keeps none.
    if (s > 0) child.castle_white_kingside = child.castle_white_queenside = 0;
    else child.castle_black_kingside = child.castle_black_queenside = 0;
  }

  const int victim = board[real_to];
  if (victim != Empty) {
    xor_piece_keys(real_to, victim);
    RemoveFromList(real_to, victim);
    pos.MaterialSum[them][c] -= pos.PieceValue[victim < 0 ? -victim : victim];
  }

  board[real_to] = (int8_t)placed;
  if (promotion) {
    RemoveFromList(from, m);
    AppendToList(real_to, placed);
  } else {
    MoveInList(from, real_to, m);
  }
  xor_piece_keys(from, m);
  xor_piece_keys(real_to, placed);
  board[from] = Empty;

  int rook_from, rook_to;
  if (is_king(m) && castling_rook(from, real_to, rook_from, rook_to)) {
    const int rook = s * Rook;
    board[rook_from] = Empty;
    board[rook_to] = (int8_t)rook;
    MoveInList(rook_from, rook_to, rook);
    xor_piece_keys(rook_from, rook);
    xor_piece_keys(rook_to, rook);
  }
  child.KeyA = pos.work_key_a;
  child.KeyB = pos.work_key_b;
}

void TakeBackMove() {
  PositionState& pos = eng.pos;
  const int p = pos.Ply - 1;
  if (p < 0) return;
  pos.Ply = (int8_t)p;
  pos.SideToMove = (int8_t)-pos.SideToMove;
  eng.gen.KingCapture = 0;
  const int from = pos.move_from[p], to = pos.move_to[p];
  if (from == to) return;
  const int s = pos.SideToMove;
  int8_t* board = pos.Board;
  const int m = pos.moved_piece[p];
  board[from] = (int8_t)m;
  int real_to = to;
  int step, piece;
  if (m == s * Pawn && IsPromotionCode(to) && DecodePromotion(to, step, piece)) {
    real_to = from + step * s;
    AppendToList(from, m);
    RemoveFromList(real_to, board[real_to]);
  } else {
    MoveInList(real_to, from, m);
  }
  const int previous = pos.captured_piece[p];
  board[real_to] = (int8_t)previous;
  if (previous != Empty) AppendToList(real_to, previous);

  int rook_from, rook_to;
  if (is_king(m) && castling_rook(from, real_to, rook_from, rook_to)) {
    const int rook = s * Rook;
    board[rook_to] = Empty;
    board[rook_from] = (int8_t)rook;
    MoveInList(rook_to, rook_from, rook);
  }
  const int diff = (real_to - from) * s;
  if (m == s * Pawn && diff != 10 && diff != 20 && board[real_to] == Empty) {
    const int victim_sq = real_to - 10 * s;
    board[victim_sq] = (int8_t)(-s * Pawn);
    AppendToList(victim_sq, -s * Pawn);
  }
}
