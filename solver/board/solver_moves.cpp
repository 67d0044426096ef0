// Making and taking back moves. make_move also applies the helpmate
// search's tests so that a line is cut as soon as it cannot lead to a wanted
// solution.
#include <cstring>
#include <utility>

#include "solver_attacks.h"
#include "solver_move_parts.h"
#include "solver_state.h"

namespace plaxtrum {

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

Move read_move(int p, int side) {
  const int index = S.plies.move_index[p];
  const int8_t* board = S.pos.board;
  Move mv{};
  mv.s = S.plies.from[p][index];
  const int code = S.plies.to[p][index];
  mv.t = code;
  mv.moved = mv.placed = board[mv.s];
  if (mv.moved == kPawn * side) {
    if (is_promotion_code(code)) {
      mv.t = mv.s + promotion_step(code) * side;
      mv.placed = promotion_kind(code) * side;
    } else if (mv.t - mv.s == 20 * side) {
      mv.double_step = true;
    } else if (mv.t - mv.s != 10 * side && board[mv.t] == kEmpty) {
      mv.en_passant = true;
    }
  }
  mv.castling = mv.moved * side == kKing && (mv.t - mv.s == 2 || mv.s - mv.t == 2);
  mv.captured = board[mv.t];
  return mv;
}

// What stands on `sq` once the move is made.
static int content_after(const Move& mv, int sq, int side) {
  if (sq == mv.t) return mv.placed;
  if (sq == mv.s) return kEmpty;
  if (mv.en_passant && sq == mv.t - 10 * side) return kEmpty;
  if (mv.castling) {
    const bool king_side = mv.t > mv.s;
    const int rook_from = king_side ? mv.s + 3 : mv.s - 4, rook_to = king_side ? mv.s + 1 : mv.s - 1;
    if (sq == rook_from) return kEmpty;
    if (sq == rook_to) return S.pos.board[rook_from];
  }
  return S.pos.board[sq];
}

Tracking track_move(int p, const Move& mv, int side) {
  const PlyGroup& L = S.plies;
  Tracking t;
  t.mating = side == S.search.mating_side;
  t.track = t.mating ? L.mating_track[p] : L.mated_track[p];
  t.allowance = t.mating ? L.mating_allowance[p] : L.mated_allowance[p];
  t.other_allowance = t.mating ? L.mated_allowance[p] : L.mating_allowance[p];
  if (mv.s == t.track) t.track = mv.t;
  else t.allowance--;
  return t;
}

// The final-move filters of the user's settings.
bool passes_final_filters(const Move& mv, int side) {
  const SolveSettings& C = S.settings;
  if (C.content_square != kNone && content_after(mv, C.content_square, side) != C.content_code) return false;
  if (C.mating_piece != kNone && mv.moved != C.mating_piece) return false;
  return C.captured_piece == kNone || mv.captured == C.captured_piece;
}

// Whether the move, not made yet, leaves the mover's king attacked. The
// list of ply p kept the king off attacked squares, so a king move can only
// step onto a line it was itself blocking; any other move can only open a
// line onto the king, or fail to answer the one check. Not for castling,
// e.p. or double check.
bool king_left_in_check(int p, const Move& mv, int king, uint64_t occupied_after) {
  const int side = S.pos.side;
  const uint64_t taken = square_bit(mv.t);  // a captured piece attacks no more
  if (mv.moved * side == kKing) return attacks_along_line(-side, mv.t, mv.s, occupied_after, taken);
  const uint64_t checkers = S.plies.checkers[p];
  if (checkers) {
    const int checker = kSquareIndex.square_of[__builtin_ctzll(checkers)];
    if (mv.t != checker && !(squares_between(king, checker) & taken)) return true;
  }
  return attacks_along_line(-side, king, mv.s, occupied_after, taken);
}

// Whether the move, not made yet, attacks the opponent's king. After the
// first ply that king was safe before the move (its own last move was
// legal), so only the moved piece, or a line it opened, can attack it.
bool gives_check(const Move& mv, int their_king, uint64_t occupied_after) {
  const int side = S.pos.side;
  return piece_attacks_square(mv.placed, mv.t, their_king, occupied_after) ||
         attacks_along_line(side, their_king, mv.s, occupied_after, square_bit(mv.s));
}

// Makes the move on the board and fills the state of ply n = p + 1; the
// mover's tracked square and allowance come from the tests.
void play_on_board(const Move& mv, int p, int side, bool mating, int track, int allowance) {
  PlyGroup& L = S.plies;
  int8_t* board = S.pos.board;
  const int n = p + 1;
  const int s = mv.s, t = mv.t;
  std::memcpy(L.castle[n], L.castle[p], sizeof L.castle[n]);
  if (kCastlingSquares.is[s] || kCastlingSquares.is[t]) {
    uint8_t* rights = L.castle[n];
    if (s == 28 || t == 28 || s == 25) rights[kWhiteKingSide] = 0;
    if (s == 21 || t == 21 || s == 25) rights[kWhiteQueenSide] = 0;
    if (s == 98 || t == 98 || s == 95) rights[kBlackKingSide] = 0;
    if (s == 91 || t == 91 || s == 95) rights[kBlackQueenSide] = 0;
  }
  L.mating_track[n] = static_cast<uint8_t>(mating ? track : L.mating_track[p]);
  L.mating_allowance[n] = static_cast<int8_t>(mating ? allowance : L.mating_allowance[p]);
  L.mated_track[n] = static_cast<uint8_t>(mating ? L.mated_track[p] : track);
  L.mated_allowance[n] = static_cast<int8_t>(mating ? L.mated_allowance[p] : allowance);
  L.white_king[n] = mv.moved == kKing ? static_cast<uint8_t>(t) : L.white_king[p];
  L.black_king[n] = mv.moved == -kKing ? static_cast<uint8_t>(t) : L.black_king[p];
  L.ep_square[n] = static_cast<uint8_t>(mv.double_step ? s + 10 * side : 0);
  L.moved_piece[p] = static_cast<int8_t>(mv.moved);
  L.captured_piece[p] = static_cast<int8_t>(mv.captured);
  if (mv.en_passant) {
    flip_piece(-mv.moved, t - 10 * side);
    board[t - 10 * side] = kEmpty;
  }
  if (mv.captured != kEmpty) flip_piece(mv.captured, t);
  flip_piece(mv.moved, s);
  flip_piece(mv.placed, t);
  board[t] = static_cast<int8_t>(mv.placed);
  board[s] = kEmpty;
  if (mv.castling) move_castling_rook(mv.moved, s, t, false);
}

// The board is only changed when something needs the new position: a line
// that goes on (its replies are listed), a reply count that might raise
// max_moves, or a test that is only answered on the new board (castling,
// e.p., double check, a check at the first ply). Most moves are judged and
// dropped without being made.
void make_move() {
  PlyGroup& L = S.plies;
  SearchGroup& Q = S.search;
  const int p = L.ply;
  const int n = p + 1;
  const int side = S.pos.side;
  const int depth = Q.depth;
  Q.node_count += 1;
  L.ply = n;
  L.legal_reply[n] = 0;
  const Move mv = read_move(p, side);

  const auto [mating, track, allowance, other_allowance] = track_move(p, mv, side);

  int cont = 1;
  if (n == depth && !passes_final_filters(mv, side)) cont = 0;
  if (cont && n <= depth && (allowance < 0 || other_allowance < 0)) cont = 0;
  bool made = false;
  if (cont) {
    const int own_king = mv.moved * side == kKing ? mv.t : side > 0 ? L.white_king[p] : L.black_king[p];
    const int their_king = side > 0 ? L.black_king[p] : L.white_king[p];
    const uint64_t checkers = L.checkers[p];
    bool legal, check = false;
    if (mv.castling || mv.en_passant || (checkers & (checkers - 1)) || (n == depth && p == 0)) {
      play_on_board(mv, p, side, mating, track, allowance);
      made = true;
      legal = !attacks_square(-side, own_king);
      if (n == depth) check = attacks_square(side, their_king);
    } else {
      const uint64_t occupied_after = ((S.pos.occupied[0] | S.pos.occupied[1]) & ~square_bit(mv.s)) | square_bit(mv.t);
      legal = !king_left_in_check(p, mv, own_king, occupied_after);
      if (legal && n == depth) check = gives_check(mv, their_king, occupied_after);
    }
    if (!legal) {
      cont = 0;  // own king left in check
    } else {
      L.legal_reply[p] = 1;
      if (n == depth && !check) cont = 0;
    }
    // The replies are listed where the line may go on, else only counted
    // when they might exceed max_moves.
    if (cont && n <= Q.listed_plies) {
      if (!made) play_on_board(mv, p, side, mating, track, allowance);
      made = true;
      toggle_side();
      generate_moves(attacked_squares(side));
      toggle_side();
    } else if (mv.en_passant || L.reply_ceiling[p] > L.max_moves) {
      if (!made) play_on_board(mv, p, side, mating, track, allowance);
      made = true;
      // The ceiling of ply p and the bound count the king's moves into
      // check; count them exactly only when the bound is above the maximum.
      if (count_moves_bound(-side) > L.max_moves) {
        const int exact = count_moves(-side, attacked_squares(side));
        if (exact > L.max_moves) L.max_moves = exact;
      }
    }
  }
  L.made[p] = made;
  toggle_side();
  Q.cont = cont;
}

void take_back() {
  BoardGroup& P = S.pos;
  PlyGroup& L = S.plies;
  int8_t* board = P.board;
  const int p = --L.ply;
  toggle_side();
  if (L.made[p]) {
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
  }
  L.move_index[p]++;
}

}  // namespace plaxtrum
