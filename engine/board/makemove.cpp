// Making and taking back moves in place, with incremental keys and material.
#include "makemove.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "board/board.h"
#include "board/keys.h"
#include "board/movegen.h"
#include "board/square_sets.h"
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

// The key pair of a position being built, kept in registers while a move is
// made and stored into the child's record at the end.
struct WorkKeys {
  uint32_t a, b;
  void piece(int square, int code) {
    const int col = key_column(code);
    a ^= eng.keys.KeyTableA[square][col];
    b ^= eng.keys.KeyTableB[square][col];
  }
  void special(int column) {
    a ^= eng.keys.KeyTableA[0][column];
    b ^= eng.keys.KeyTableB[0][column];
  }
};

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

// A king move that may be a castling: two files (three for wildcastle's d1-g1).
inline bool may_castle_rook(int king_from, int king_to) {
  const int d = king_to - king_from;
  return d == 2 || d == -2 || d == 3;
}

// The four castling rights of a record as one word, and per square the
// rights a move from or to that square keeps (all bits of the kept rights'
// bytes set): e1 and e8 clear both rights of their side as from-squares, a
// corner its own right as from- or to-square.
inline uint32_t rights_word(const PlyRecord& st) {
  uint32_t word;
  std::memcpy(&word, &st.castle_white_kingside, sizeof word);
  return word;
}
inline void set_rights_word(PlyRecord& st, uint32_t word) { std::memcpy(&st.castle_white_kingside, &word, sizeof word); }

// Byte order of the rights in the record.
enum RightByte { WHITE_KINGSIDE = 0, BLACK_KINGSIDE = 1, WHITE_QUEENSIDE = 2, BLACK_QUEENSIDE = 3 };
static_assert(offsetof(PlyRecord, castle_black_kingside) == offsetof(PlyRecord, castle_white_kingside) + BLACK_KINGSIDE &&
              offsetof(PlyRecord, castle_white_queenside) == offsetof(PlyRecord, castle_white_kingside) + WHITE_QUEENSIDE &&
              offsetof(PlyRecord, castle_black_queenside) == offsetof(PlyRecord, castle_white_kingside) + BLACK_QUEENSIDE,
              "the four rights are consecutive bytes");

constexpr uint32_t keep_all_but(std::initializer_list<int> cleared) {
  std::array<uint8_t, 4> bytes = {0xFF, 0xFF, 0xFF, 0xFF};
  for (int b : cleared) bytes[b] = 0;
  return std::bit_cast<uint32_t>(bytes);
}

struct RightsKept {
  std::array<uint32_t, BOARD_SIZE> from{}, to{};
};
constexpr RightsKept RIGHTS_KEPT = [] {
  RightsKept t;
  t.from.fill(keep_all_but({}));
  t.to.fill(keep_all_but({}));
  t.from[SQ_E1] = keep_all_but({WHITE_KINGSIDE, WHITE_QUEENSIDE});
  t.from[SQ_E8] = keep_all_but({BLACK_KINGSIDE, BLACK_QUEENSIDE});
  t.from[SQ_H1] = t.to[SQ_H1] = keep_all_but({WHITE_KINGSIDE});
  t.from[SQ_A1] = t.to[SQ_A1] = keep_all_but({WHITE_QUEENSIDE});
  t.from[SQ_H8] = t.to[SQ_H8] = keep_all_but({BLACK_KINGSIDE});
  t.from[SQ_A8] = t.to[SQ_A8] = keep_all_but({BLACK_QUEENSIDE});
  return t;
}();

void clear_castling_rights(PlyRecord& st, int from, int to) {
  set_rights_word(st, rights_word(st) & RIGHTS_KEPT.from[from] & RIGHTS_KEPT.to[to]);
  if (eng.variant.VariantId == VARIANT_WILDCASTLE) {
    if (from == SQ_D1 && to == SQ_G1) st.castle_white_kingside = 0;
    if (from == SQ_D1 && to == SQ_C1) st.castle_white_queenside = 0;
    if (from == SQ_D8 && to == SQ_G8) st.castle_black_kingside = 0;
    if (from == SQ_D8 && to == SQ_C8) st.castle_black_queenside = 0;
  }
}

// The slot of a square in a list's occupied slots, or -1. The first eight
// slots are compared at once, without a branch per slot (which slot holds a
// piece follows no pattern); slots after the count hold 0, never a square.
inline int slot_of(const PieceList& list, int square) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t eight;
    std::memcpy(&eight, list.square, sizeof eight);
    constexpr uint64_t ones = 0x0101010101010101ull;
    const uint64_t diff = eight ^ (ones * (uint8_t)square);
    // The lowest flagged byte is the first zero byte of diff.
    const uint64_t zero = (diff - ones) & ~diff & (ones << 7);
    if (zero) return __builtin_ctzll(zero) >> 3;
    for (int i = 8; i < list.count; ++i)
      if (list.square[i] == square) return i;
    return -1;
  }
  for (int i = 0; i < list.count; ++i)
    if (list.square[i] == square) return i;
  return -1;
}

// The bit of an on-board square in the square sets.
inline uint64_t bit_of(int square) { return uint64_t{1} << square_sets::BIT_OF[square]; }

inline bool has_list(int code) { return !(is_king(code) || code == Empty || code == OffBoard || code == 0); }

inline void move_in_list(int from, int to, int code) {
  if (is_king(code)) {
    eng.pos.KingSquare[code > 0 ? 0 : 1] = (uint8_t)to;
    return;
  }
  PieceList& list = eng.pos.PieceLists[ListIndexOf(code)];
  const int i = slot_of(list, from);
  if (i >= 0) list.square[i] = (uint8_t)to;
}

}  // namespace

void RemoveFromList(int square, int code) {
  if (!has_list(code)) return;  // kings have no list
  PieceList& list = eng.pos.PieceLists[ListIndexOf(code)];
  const int i = slot_of(list, square);
  if (i < 0) return;
  const int last = list.count - 1;
  list.square[i] = list.square[last];
  list.square[last] = 0;
  --list.count;
}

void AppendToList(int square, int code) {
  if (!has_list(code)) return;
  PieceList& list = eng.pos.PieceLists[ListIndexOf(code)];
  if (list.count >= PIECE_LIST_CAPACITY) return;  // ten slots at most
  list.square[list.count++] = (uint8_t)square;
}

void MoveInList(int from, int to, int code) {
  if (is_king(code) || has_list(code)) move_in_list(from, to, code);
}

void MakeMove(int from, int to) {
  PositionState& pos = eng.pos;
  const int p = pos.Ply;
  const int c = p + 1;
  const int s = pos.SideToMove;
  const int me = s > 0 ? 0 : 1, them = 1 - me;
  int8_t* board = pos.Board;

  pos.Ply = (int8_t)c;
  // The child's record starts as the parent's; the keys and material are
  // worked on in registers and stored at the end.
  const PlyRecord& parent = pos.PlyState[p];
  PlyRecord& child = pos.PlyState[c];
  child = parent;
  WorkKeys keys{parent.KeyA, parent.KeyB};
  keys.special(KEY_SIDE_COLUMN);
  int32_t material_me = pos.MaterialSum[me][p];
  int32_t material_them = pos.MaterialSum[them][p];
  child.ep_square = 0;
  pos.move_from[p] = (uint8_t)from;
  pos.move_to[p] = (uint8_t)to;

  if (from == to) {  // null move: only the side and the e.p. square change
    pos.moved_piece[p] = board[from];
    pos.captured_piece[p] = Empty;
    if (parent.ep_square) keys.special(KEY_EP_COLUMN);
  } else {
    pos.saved_sets[p] = pos.Sets;  // taken back as a whole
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
        material_me += pos.PieceValue[piece] - pos.PieceValue[Pawn];
      } else if (board[to] == Empty && (to - from) * s != 10 && (to - from) * s != 20) {
        const int victim_sq = to - 10 * s;  // en passant
        const int victim = board[victim_sq];
        RemoveFromList(victim_sq, victim);
        keys.piece(victim_sq, victim);
        board[victim_sq] = Empty;
        pos.Sets.ColourSet[them] ^= bit_of(victim_sq);
        pos.Sets.PawnSet[them] ^= bit_of(victim_sq);
        material_them -= pos.PieceValue[Pawn];
      }
    } else {
      child.halfmove_clock =
          board[to] == Empty ? (uint8_t)(child.halfmove_clock < 255 ? child.halfmove_clock + 1 : 255) : 0;
    }
    const int victim = board[real_to];
    pos.moved_piece[p] = (int8_t)m;
    pos.captured_piece[p] = (int8_t)victim;

    if ((parent.ep_square != 0) != (child.ep_square != 0)) keys.special(KEY_EP_COLUMN);
    clear_castling_rights(child, from, real_to);
    if (eng.variant.VariantId == VARIANT_FISCHERANDOM && is_king(m)) {
      // The set-up keeps every right there; a king that has moved keeps none.
      if (s > 0) child.castle_white_kingside = child.castle_white_queenside = 0;
      else child.castle_black_kingside = child.castle_black_queenside = 0;
    }

    if (victim != Empty) {
      keys.piece(real_to, victim);
      RemoveFromList(real_to, victim);
      material_them -= pos.PieceValue[victim < 0 ? -victim : victim];
    }
    // The mover leaves from for real_to; whatever stood on real_to is gone.
    const uint64_t from_bit = bit_of(from), to_bit = bit_of(real_to);
    pos.Sets.ColourSet[me] ^= from_bit | to_bit;
    pos.Sets.ColourSet[them] &= ~to_bit;
    pos.Sets.PawnSet[them] &= ~to_bit;
    if (m == s * Pawn) pos.Sets.PawnSet[me] ^= promotion ? from_bit : from_bit | to_bit;

    board[real_to] = (int8_t)placed;
    if (promotion) {
      RemoveFromList(from, m);
      AppendToList(real_to, placed);
    } else {
      move_in_list(from, real_to, m);
    }
    keys.piece(from, m);
    keys.piece(real_to, placed);
    board[from] = Empty;

    int rook_from, rook_to;
    if (is_king(m) && may_castle_rook(from, real_to) && castling_rook(from, real_to, rook_from, rook_to)) {
      const int rook = s * Rook;
      board[rook_from] = Empty;
      board[rook_to] = (int8_t)rook;
      pos.Sets.ColourSet[me] ^= bit_of(rook_from) | bit_of(rook_to);
      move_in_list(rook_from, rook_to, rook);
      keys.piece(rook_from, rook);
      keys.piece(rook_to, rook);
    }
  }
  child.KeyA = keys.a;
  child.KeyB = keys.b;
  pos.work_key_a = keys.a;
  pos.work_key_b = keys.b;
  pos.MaterialSum[me][c] = material_me;
  pos.MaterialSum[them][c] = material_them;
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
  pos.Sets = pos.saved_sets[p];
  int real_to = to;
  int step, piece;
  if (m == s * Pawn && IsPromotionCode(to) && DecodePromotion(to, step, piece)) {
    real_to = from + step * s;
    AppendToList(from, m);
    RemoveFromList(real_to, board[real_to]);
  } else {
    move_in_list(real_to, from, m);
  }
  const int previous = pos.captured_piece[p];
  board[real_to] = (int8_t)previous;
  if (previous != Empty) AppendToList(real_to, previous);

  int rook_from, rook_to;
  if (is_king(m) && may_castle_rook(from, real_to) && castling_rook(from, real_to, rook_from, rook_to)) {
    const int rook = s * Rook;
    board[rook_to] = Empty;
    board[rook_from] = (int8_t)rook;
    move_in_list(rook_to, rook_from, rook);
  }
  const int diff = (real_to - from) * s;
  if (m == s * Pawn && diff != 10 && diff != 20 && board[real_to] == Empty) {
    const int victim_sq = real_to - 10 * s;
    board[victim_sq] = (int8_t)(-s * Pawn);
    AppendToList(victim_sq, -s * Pawn);
  }
}
