// Pseudo-legal move generation, and making and taking back moves. make_move
// also applies the helpmate search's tests so that a line is cut as soon as
// it cannot lead to a wanted solution.
#include <algorithm>
#include <cstring>
#include <utility>

#include "solver_attacks.h"
#include "solver_lines.h"
#include "solver_state.h"

namespace plaxtrum {

namespace {

// Lines of each piece kind in the order its moves are listed (see
// solver_lines.h for the steps).
struct Pattern {
  int8_t count;
  int8_t directions[8];
};

const Pattern kKingPattern = {8, {0, 1, 2, 3, 4, 5, 6, 7}};
const Pattern kQueenPattern = {8, {0, 1, 2, 3, 4, 5, 6, 7}};
const Pattern kRookPattern = {4, {0, 2, 4, 6}};
const Pattern kBishopPattern = {4, {1, 3, 5, 7}};
const Pattern kKnightPattern = {8, {8, 9, 10, 11, 12, 13, 14, 15}};

const Pattern& pattern_of(int kind) {
  switch (kind) {
    case kRook: return kRookPattern;
    case kBishop: return kBishopPattern;
    case kKing: return kKingPattern;
    case kKnight: return kKnightPattern;
    default: return kQueenPattern;
  }
}

// Appends one move to a list; the capacity bound is never reached for the
// positions set-up accepts, the test only guards the table.
inline void add_move(uint8_t* from, uint8_t* to, int& n, int s, int t) {
  if (n < kListCapacity) {
    from[n] = static_cast<uint8_t>(s);
    to[n] = static_cast<uint8_t>(t);
    n++;
  }
}

inline void add_promotions(uint8_t* from, uint8_t* to, int& n, int s, int first_code) {
  for (int k = 0; k < 4; k++) add_move(from, to, n, s, first_code + k);
}

inline bool attacked(uint64_t attacks, int sq) { return attacks & square_bit(sq); }

// The bit of each mailbox square, 0 off the board.
constexpr struct OnBoardBits {
  uint64_t bit[kBoardSize] = {};
  constexpr OnBoardBits() {
    for (int sq = 0; sq < kBoardSize; sq++) bit[sq] = bit_of_square(sq);
  }
} kOnBoardBits;
inline constexpr const uint64_t* kOnBoardBit = kOnBoardBits.bit;

}  // namespace

// Lists the moves of the side to move at the current ply in the fixed
// order: pieces by ascending square, each piece's lines in pattern order,
// near squares first; castling last, king-side first. Pieces other than
// pawns are listed without a branch per square: every step of a line is
// written and the list grows by the number that are moves. Like
// add_move(), a full list takes no more moves (set-up keeps every position
// below the capacity).
__attribute__((target_clones("popcnt", "default")))
void generate_moves(uint64_t enemy_attacks) {
  BoardGroup& P = S.pos;
  PlyGroup& L = S.plies;
  const int side = P.side;
  const int p = L.ply;
  const int8_t* board = P.board;
  uint8_t* from = L.from[p];
  uint8_t* to = L.to[p];
  int n = 0;
  const bool knights_ride = P.knight_kind != 1;
  const int ep = L.ep_square[p];
  const uint64_t own = P.occupied[side > 0 ? 0 : 1];
  const uint64_t occupied = P.occupied[0] | P.occupied[1];

  for (uint64_t pieces = own; pieces; pieces &= pieces - 1) {
    const int i = __builtin_ctzll(pieces);
    const int s = kSquareIndex.square_of[i];
    const int kind = board[s] * side;
    if (kind == kPawn) {
      const int f = 10 * side;
      const bool on_seventh = side > 0 ? s >= 81 : s <= 38;
      if (board[s + f] == kEmpty) {
        if (on_seventh) {
          add_promotions(from, to, n, s, 116);
        } else {
          add_move(from, to, n, s, s + f);
          const bool on_second = side > 0 ? s <= 38 : s >= 81;
          if (on_second && board[s + 2 * f] == kEmpty) add_move(from, to, n, s, s + 2 * f);
        }
      }
      for (int step : {9, 11}) {
        const int t = s + step * side;
        if (board[t] * side <= -kPawn || t == ep) {
          if (on_seventh)
            add_promotions(from, to, n, s, step == 9 ? 111 : 121);
          else
            add_move(from, to, n, s, t);
        }
      }
      continue;
    }
    const Pattern& pattern = pattern_of(kind);
    if (kind == kKing || (kind == kKnight && !knights_ride)) {
      // One step per line, onto a square that is on the board and holds no
      // own piece; a king also keeps off attacked squares.
      const uint64_t barred = kind == kKing ? own | enemy_attacks : own;
      for (int k = 0; k < pattern.count; k++) {
        const int t = s + kStep[pattern.directions[k]];
        from[n] = static_cast<uint8_t>(s);
        to[n] = static_cast<uint8_t>(t);
        n = std::min(n + (kOnBoardBit[t] && !(kOnBoardBit[t] & barred)), kListCapacity);
      }
      continue;
    }
    for (int k = 0; k < pattern.count; k++) {
      // The squares of a line up to the first piece, unless it is an own one.
      const int d = pattern.directions[k];
      const int length = __builtin_popcountll(slide(d, i, occupied) & ~own);
      for (int j = 0; j < 7; j++) {
        from[n + j] = static_cast<uint8_t>(s);
        to[n + j] = static_cast<uint8_t>(s + (j + 1) * kStep[d]);
      }
      n = std::min(n + length, kListCapacity);
    }
  }

  const uint8_t* rights = L.castle[p];
  auto clear = [&](int a, int b, int c) {
    return !attacked(enemy_attacks, a) && !attacked(enemy_attacks, b) && !attacked(enemy_attacks, c);
  };
  if (side > 0) {
    if (rights[kWhiteKingSide] && board[26] == kEmpty && board[27] == kEmpty && clear(25, 26, 27))
      add_move(from, to, n, 25, 27);
    if (rights[kWhiteQueenSide] && board[24] == kEmpty && board[23] == kEmpty && board[22] == kEmpty &&
        clear(25, 24, 23))
      add_move(from, to, n, 25, 23);
  } else {
    if (rights[kBlackKingSide] && board[96] == kEmpty && board[97] == kEmpty && clear(95, 96, 97))
      add_move(from, to, n, 95, 97);
    if (rights[kBlackQueenSide] && board[94] == kEmpty && board[93] == kEmpty && board[92] == kEmpty &&
        clear(95, 94, 93))
      add_move(from, to, n, 95, 93);
  }
  const int king = side > 0 ? L.white_king[p] : L.black_king[p];
  L.checkers[p] = attacked(enemy_attacks, king) ? attackers_of(-side, king) : 0;
  L.reply_ceiling[p] = count_moves_ceiling(-side);
  from[n] = kListEnd;
  L.move_count[p] = n;
  L.move_index[p] = 0;
  if (n > L.max_moves) L.max_moves = n;
}

// Places or removes a piece in the bit sets (the board is written apart).
static inline void flip_piece(int code, int sq) {
  const uint64_t bit = square_bit(sq);
  const int colour = code > 0 ? 0 : 1;
  S.pos.occupied[colour] ^= bit;
  S.pos.pieces[colour][code > 0 ? code : -code] ^= bit;
}

// Moves the castling rook along with a king going from e1/e8 two files over.
static void move_castling_rook(int king, int s, int t, bool back) {
  int rook_from = 0, rook_to = 0;
  if (king == kKing && s == 25 && t == 27) rook_from = 28, rook_to = 26;
  else if (king == kKing && s == 25 && t == 23) rook_from = 21, rook_to = 24;
  else if (king == -kKing && s == 95 && t == 97) rook_from = 98, rook_to = 96;
  else if (king == -kKing && s == 95 && t == 93) rook_from = 91, rook_to = 94;
  else return;
  if (back) std::swap(rook_from, rook_to);
  int8_t* board = S.pos.board;
  const int rook = board[rook_from];
  flip_piece(rook, rook_from);
  flip_piece(rook, rook_to);
  board[rook_to] = static_cast<int8_t>(rook);
  board[rook_from] = kEmpty;
}

// Squares whose king or rook moves (or captures) cost castling rights.
static constexpr struct CastlingSquares {
  bool is[kBoardSize] = {};
  constexpr CastlingSquares() {
    for (int sq : {21, 25, 28, 91, 95, 98}) is[sq] = true;
  }
} kCastlingSquares;

// Whether the move just made from ply p attacks the opponent's king. After
// the first ply the opponent's king was safe before the move (its last move
// was legal), so only the moved piece, or a line it opened, can attack it.
static bool gives_check(int p, int s, int t, int placed, int their_king, bool special) {
  const int side = S.pos.side;
  if (p == 0 || special) return attacks_square(side, their_king);
  return piece_attacks_square(placed, t, their_king) || attacks_along_line(side, their_king, s);
}

// Whether the move just made from ply p left the mover's king attacked. The
// list of ply p kept the king off attacked squares, so a king move can only
// have stepped onto a line it was itself blocking; any other move can only
// have opened a line onto the king, or failed to answer a check.
static bool king_left_in_check(int p, int s, int t, bool king_moved, bool special, int king) {
  const int side = S.pos.side;
  if (special) return attacks_square(-side, king);
  if (king_moved) return attacks_along_line(-side, t, s);
  const uint64_t checkers = S.plies.checkers[p];
  if (checkers == 0) return attacks_along_line(-side, king, s);
  if (checkers & (checkers - 1)) return attacks_square(-side, king);  // double check
  const int checker = kSquareIndex.square_of[__builtin_ctzll(checkers)];
  const bool answered = t == checker || (squares_between(king, checker) & square_bit(t));
  return !answered || attacks_along_line(-side, king, s);
}

void make_move() {
  BoardGroup& P = S.pos;
  PlyGroup& L = S.plies;
  SearchGroup& Q = S.search;
  const SolveSettings& C = S.settings;
  int8_t* board = P.board;
  const int p = L.ply;
  const int n = p + 1;
  const int side = P.side;
  Q.node_count += 1;

  // Board part.
  L.ply = n;
  std::memcpy(L.castle[n], L.castle[p], sizeof L.castle[n]);
  L.mating_track[n] = L.mating_track[p];
  L.mating_allowance[n] = L.mating_allowance[p];
  L.mated_track[n] = L.mated_track[p];
  L.mated_allowance[n] = L.mated_allowance[p];
  L.legal_reply[n] = 0;

  const int index = L.move_index[p];
  const int s = L.from[p][index];
  const int code = L.to[p][index];
  const int m = board[s];
  L.moved_piece[p] = static_cast<int8_t>(m);
  int t = code;
  int placed = m;
  bool en_passant = false;
  L.ep_square[n] = 0;
  if (m == kPawn * side) {
    if (is_promotion_code(code)) {
      t = s + promotion_step(code) * side;
      placed = promotion_kind(code) * side;
    } else if (t - s == 20 * side) {
      L.ep_square[n] = static_cast<uint8_t>(s + 10 * side);
    } else if (t - s != 10 * side && board[t] == kEmpty) {
      en_passant = true;
      flip_piece(-m, t - 10 * side);
      board[t - 10 * side] = kEmpty;
    }
  }
  L.captured_piece[p] = board[t];
  L.white_king[n] = m == kKing ? static_cast<uint8_t>(t) : L.white_king[p];
  L.black_king[n] = m == -kKing ? static_cast<uint8_t>(t) : L.black_king[p];
  if (kCastlingSquares.is[s] || kCastlingSquares.is[t]) {
    uint8_t* rights = L.castle[n];
    if (s == 28 || t == 28 || s == 25) rights[kWhiteKingSide] = 0;
    if (s == 21 || t == 21 || s == 25) rights[kWhiteQueenSide] = 0;
    if (s == 98 || t == 98 || s == 95) rights[kBlackKingSide] = 0;
    if (s == 91 || t == 91 || s == 95) rights[kBlackQueenSide] = 0;
  }
  if (board[t] != kEmpty) flip_piece(board[t], t);
  flip_piece(m, s);
  flip_piece(placed, t);
  board[t] = static_cast<int8_t>(placed);
  board[s] = kEmpty;
  const bool castling = m * side == kKing && (t - s == 2 || s - t == 2);
  if (castling) move_castling_rook(m, s, t, false);

  // Tests of the helpmate search.
  int cont = 1;
  if (side == Q.mating_side) {
    if (s == L.mating_track[n]) L.mating_track[n] = static_cast<uint8_t>(t);
    else L.mating_allowance[n]--;
  } else {
    if (s == L.mated_track[n]) L.mated_track[n] = static_cast<uint8_t>(t);
    else L.mated_allowance[n]--;
  }
  const int depth = Q.depth;
  if (n == depth) {
    if (C.content_square != kNone && board[C.content_square] != C.content_code) cont = 0;
    else if (C.mating_piece != kNone && m != C.mating_piece) cont = 0;
    else if (C.captured_piece != kNone && L.captured_piece[p] != C.captured_piece) cont = 0;
  }
  if (cont && n <= depth && (L.mating_allowance[n] < 0 || L.mated_allowance[n] < 0)) cont = 0;
  if (cont) {
    // The replies are listed where the line may go on, else only counted
    // when they might exceed max_moves.
    const int own_king = side > 0 ? L.white_king[n] : L.black_king[n];
    const int their_king = side > 0 ? L.black_king[n] : L.white_king[n];
    const bool exposed = king_left_in_check(p, s, t, m * side == kKing, castling || en_passant, own_king);
    if (exposed) {
      cont = 0;  // own king left in check
    } else {
      L.legal_reply[p] = 1;
      if (n == depth && !gives_check(p, s, t, placed, their_king, castling || en_passant)) cont = 0;
    }
    if (cont && n <= Q.listed_plies) {
      toggle_side();
      generate_moves(attacked_squares(side));
      toggle_side();
    } else if ((en_passant || L.reply_ceiling[p] > L.max_moves) && count_moves_bound(-side) > L.max_moves) {
      // Only a count above the maximum matters. The ceiling of ply p and the
      // bound counted the king's moves into check; count them exactly.
      const int exact = count_moves(-side, attacked_squares(side));
      if (exact > L.max_moves) L.max_moves = exact;
    }
  }
  toggle_side();
  Q.cont = cont;
}

void take_back() {
  BoardGroup& P = S.pos;
  PlyGroup& L = S.plies;
  int8_t* board = P.board;
  const int p = --L.ply;
  toggle_side();
  const int side = P.side;
  const int index = L.move_index[p];
  const int s = L.from[p][index];
  const int code = L.to[p][index];
  const int m = L.moved_piece[p];
  const int t = real_to_square(s, code, side);
  const int captured = L.captured_piece[p];
  flip_piece(board[t], t);
  flip_piece(m, s);
  if (captured != kEmpty) flip_piece(captured, t);
  board[s] = static_cast<int8_t>(m);
  board[t] = static_cast<int8_t>(captured);
  if (m * side == kKing && (t - s == 2 || s - t == 2)) move_castling_rook(m, s, t, true);
  if (m == kPawn * side && t - s != 10 * side && t - s != 20 * side && captured == kEmpty) {
    board[t - 10 * side] = static_cast<int8_t>(-m);  // the pawn taken en passant
    flip_piece(-m, t - 10 * side);
  }
  L.move_index[p]++;
}

}  // namespace plaxtrum
