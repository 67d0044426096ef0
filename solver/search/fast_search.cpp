#include "fast_search.h"

#include "helpmate_search.h"
#include "search_driver.h"
#include "solver_attacks.h"
#include "solver_move_parts.h"
#include "solver_state.h"
#include "work_split.h"

namespace plaxtrum {

namespace {

// Fixed random numbers for the position keys (two independent sets).
constexpr uint64_t next_random(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

struct KeyTables {
  uint64_t piece[2][15][64];  // [set][code + 7][bit]
  uint64_t black_to_move[2];
  uint64_t castle[2][16];
  uint64_t ep[2][kBoardSize];
  uint64_t rest[2][kPlies + 1];
  constexpr KeyTables() : piece(), black_to_move(), castle(), ep(), rest() {
    uint64_t state = 20261217;
    for (int k = 0; k < 2; k++) {
      for (auto& code : piece[k])
        for (uint64_t& v : code) v = next_random(state);
      black_to_move[k] = next_random(state);
      for (uint64_t& v : castle[k]) v = next_random(state);
      for (uint64_t& v : ep[k]) v = next_random(state);
      for (uint64_t& v : rest[k]) v = next_random(state);
    }
  }
};
constexpr KeyTables kKeys{};

inline uint64_t bit_of(int sq) { return square_bit(sq); }

class FastSearch {
 public:
  FastSearch(const UnitWork& work, int depth, const std::vector<int>& path, MateTest may_mate)
      : table_(*work.table), work_(work), depth_(depth), path_(path),
        counted_from_(Unit::first_counted_ply(path) + 1), may_mate_(may_mate) {}

  void run_root() {
    board_a_[0] = board_b_[0] = 0;
    for (int i = 0; i < 64; i++) {
      const int code = S.pos.board[kSquareIndex.square_of[i]];
      if (code != kEmpty) toggle_key(0, code, i);
    }
    S.plies.move_index[0] = path_[0];
    try_move(0, depth_);
  }

 private:
  NoMateTable& table_;
  const UnitWork& work_;
  const int depth_;
  const std::vector<int>& path_;  // the unit's move indices from ply 0
  int counted_from_;              // moves at plies from counted_from_ - 1 on are counted
  const MateTest may_mate_;       // the cut test, or nullptr
  uint64_t board_a_[kPlies], board_b_[kPlies];  // the board part of each ply's key

  void toggle_key(int n, int code, int i) {
    board_a_[n] ^= kKeys.piece[0][code + 7][i];
    board_b_[n] ^= kKeys.piece[1][code + 7][i];
  }

  // Board key of ply n = p + 1 from ply p and the move made.
  void step_key(int p, const Move& mv, int side) {
    const int n = p + 1;
    board_a_[n] = board_a_[p];
    board_b_[n] = board_b_[p];
    toggle_key(n, mv.moved, kSquareIndex.bit_of[mv.s]);
    toggle_key(n, mv.placed, kSquareIndex.bit_of[mv.t]);
    if (mv.captured != kEmpty) toggle_key(n, mv.captured, kSquareIndex.bit_of[mv.t]);
    if (mv.en_passant) toggle_key(n, -mv.moved, kSquareIndex.bit_of[mv.t - 10 * side]);
    if (mv.castling) {
      const bool king_side = mv.t > mv.s;
      const int rook = kRook * side;
      toggle_key(n, rook, kSquareIndex.bit_of[king_side ? mv.s + 3 : mv.s - 4]);
      toggle_key(n, rook, kSquareIndex.bit_of[king_side ? mv.s + 1 : mv.s - 1]);
    }
  }

  // Everything the search below ply n depends on, with `rest` plies left.
  PositionKey position_key(int n, int rest) const {
    const PlyGroup& L = S.plies;
    const int castle = L.castle[n][0] | L.castle[n][1] << 1 | L.castle[n][2] << 2 | L.castle[n][3] << 3;
    const int black = S.pos.side < 0;
    const uint64_t filters = uint64_t(L.mating_track[n]) | uint64_t(uint8_t(L.mating_allowance[n])) << 8 |
                             uint64_t(L.mated_track[n]) << 16 | uint64_t(uint8_t(L.mated_allowance[n])) << 24;
    uint64_t a = board_a_[n] ^ kKeys.castle[0][castle] ^ kKeys.ep[0][L.ep_square[n]] ^ kKeys.rest[0][rest] ^
                 (black ? kKeys.black_to_move[0] : 0) ^ filters * 0x9E3779B97F4A7C15ULL;
    uint64_t b = board_b_[n] ^ kKeys.castle[1][castle] ^ kKeys.ep[1][L.ep_square[n]] ^ kKeys.rest[1][rest] ^
                 (black ? kKeys.black_to_move[1] : 0) ^ filters * 0xC2B2AE3D27D4EB4FULL;
    return {a, static_cast<uint32_t>(b >> 32)};
  }

  bool search(int p, int rest);
  bool final_ply(int p);
  bool try_move(int p, int rest);
  int list_check_candidates(int p);
  bool has_legal_reply(int n) const;
};

// Every move of ply p's list, with `rest` plies left (two or more).
bool FastSearch::search(int p, int rest) {
  bool found = false;
  const int count = S.plies.move_count[p];
  if (p < static_cast<int>(path_.size())) {
    if (path_[p] >= count) return false;
    S.plies.move_index[p] = path_[p];
    return try_move(p, rest);
  }
  const int start = work_.turn ? rotated_start(work_.turn, p, count) : 0;
  for (int k = 0; k < count && !work_.stopped(); k++) {
    const int i = start + k < count ? start + k : start + k - count;
    S.plies.move_index[p] = i;
    if (try_move(p, rest)) found = true;
  }
  return found;
}

// The last ply: only the moves that may give check.
bool FastSearch::final_ply(int p) {
  PlyGroup& L = S.plies;
  const int side = S.pos.side;
  const int king = side > 0 ? L.white_king[p] : L.black_king[p];
  L.checkers[p] = attackers_of(-side, king);
  const int count = list_check_candidates(p);
  bool found = false;
  for (int i = 0; i < count; i++) {
    L.move_index[p] = i;
    if (try_move(p, 1)) found = true;
  }
  return found;
}

// The move at move_index[p] with `rest` plies left including it: the tests
// of the exhaustive walk (tracking and allowances, the final-move filters,
// legality, check), then the search below it. True when a solution was
// found through it.
bool FastSearch::try_move(int p, int rest) {
  PlyGroup& L = S.plies;
  SearchGroup& Q = S.search;
  const int side = S.pos.side;
  const int n = p + 1;
  const bool last = rest == 1;
  const Move mv = read_move(p, side);

  const auto [mating, track, allowance, other_allowance] = track_move(p, mv, side);
  if (last && !passes_final_filters(mv, side)) return false;
  if (allowance < 0 || other_allowance < 0) return false;

  const int own_king = mv.moved * side == kKing ? mv.t : side > 0 ? L.white_king[p] : L.black_king[p];
  const int their_king = side > 0 ? L.black_king[p] : L.white_king[p];
  const uint64_t checkers = L.checkers[p];
  // Castling, e.p., double check and a check at the first ply are judged on
  // the board; the rest before the move is made.
  const bool judged_on_board = mv.castling || mv.en_passant || (checkers & (checkers - 1)) || (last && p == 0);
  if (!judged_on_board) {
    const uint64_t occupied_after = ((S.pos.occupied[0] | S.pos.occupied[1]) & ~bit_of(mv.s)) | bit_of(mv.t);
    if (king_left_in_check(p, mv, own_king, occupied_after)) return false;
    if (last && !gives_check(mv, their_king, occupied_after)) return false;
  }
  play_on_board(mv, p, side, mating, track, allowance);
  L.made[p] = true;
  L.ply = n;
  toggle_side();
  bool found = false;
  if (judged_on_board &&
      (attacks_square(-side, own_king) || (last && !attacks_square(side, their_king)))) {
    take_back();
    return false;
  }
  if (p + 1 >= counted_from_) {
    Q.node_count += 1;
    Q.ply_nodes[n] += 1;
  }
  step_key(p, mv, side);
  if (last) {
    if (!has_legal_reply(n)) {
      emit_solution(solution_text(depth_));
      found = true;
    }
  } else if (may_mate_ && !may_mate_(rest - 1)) {
    // Proven: no line of the plies left ends in mate.
  } else if (rest - 1 == 1) {
    found = final_ply(n);
  } else {
    const PositionKey key = position_key(n, rest - 1);
    if (!table_.contains(key)) {
      generate_moves(attacked_squares(side));
      found = search(n, rest - 1);
      // A position on the path had only the path's move searched, and a
      // stopped run may have left moves out: neither proves anything.
      if (!found && n >= static_cast<int>(path_.size()) && !work_.stopped()) table_.insert(key, rest - 1);
    }
  }
  take_back();
  return found;
}

// The moves of ply p's side that may give check, in the order of the full
// list: every move of a piece that screens a line from one of its own
// riders to the enemy king, and otherwise the moves onto squares from
// which the piece attacks that king; every castling and e.p. capture. A
// move listed here is tested for check before it is made; no checking move
// is left out. The target squares are read with the board as it is: the
// moving piece's own square could only open a line to the king if the
// piece already attacked it, and the king cannot be in check at this ply.
int FastSearch::list_check_candidates(int p) {
  PlyGroup& L = S.plies;
  const BoardGroup& P = S.pos;
  const int side = P.side;
  const int c = side > 0 ? 0 : 1;
  const int8_t* board = P.board;
  uint8_t* from = L.from[p];
  uint8_t* to = L.to[p];
  int n = 0;
  auto add = [&](int s, int t) {
    from[n] = static_cast<uint8_t>(s);
    to[n] = static_cast<uint8_t>(t);
    n++;
  };
  const uint64_t own = P.occupied[c];
  const uint64_t occupied = P.occupied[0] | P.occupied[1];
  const int their_king = side > 0 ? L.black_king[p] : L.white_king[p];
  const int ek = kSquareIndex.bit_of[their_king];
  const bool riders = P.knight_kind != 1;
  const uint64_t bishop_checks = piece_reach(kBishop, ek, occupied);
  const uint64_t rook_checks = piece_reach(kRook, ek, occupied);
  const uint64_t knight_checks = piece_reach(kKnight, ek, occupied);
  const uint64_t pawn_checks = kTables.pawn[1 - c][ek];
  const uint64_t lines_to_king = kTables.bishop_lines[ek] | kTables.rook_lines[ek] |
                                 (riders ? kTables.rider_lines[ek] : 0);
  const int ep = L.ep_square[p];

  for (uint64_t pieces = own; pieces; pieces &= pieces - 1) {
    const int i = __builtin_ctzll(pieces);
    const int s = kSquareIndex.square_of[i];
    const uint64_t here = uint64_t{1} << i;
    const int kind = board[s] * side;
    const bool screens = (lines_to_king & here) && attacks_along_line(side, their_king, s, occupied & ~here, here);
    if (kind == kPawn) {
      const int f = 10 * side;
      const bool on_seventh = side > 0 ? s >= 81 : s <= 38;
      auto promotion_checks = [&](int t, int code) {
        const uint64_t after = (occupied & ~here) | bit_of(t);
        return screens || piece_attacks_square(promotion_kind(code) * side, t, their_king, after);
      };
      if (board[s + f] == kEmpty) {
        if (on_seventh) {
          for (int code = 116; code < 120; code++)
            if (promotion_checks(s + f, code)) add(s, code);
        } else {
          if (screens || (pawn_checks & bit_of(s + f))) add(s, s + f);
          const bool on_second = side > 0 ? s <= 38 : s >= 81;
          if (on_second && board[s + 2 * f] == kEmpty && (screens || (pawn_checks & bit_of(s + 2 * f))))
            add(s, s + 2 * f);
        }
      }
      for (int step : {9, 11}) {
        const int t = s + step * side;
        if (board[t] * side <= -kPawn || t == ep) {
          if (on_seventh) {
            const int first = step == 9 ? 111 : 121;
            for (int code = first; code < first + 4; code++)
              if (promotion_checks(t, code)) add(s, code);
          } else if (screens || t == ep || (pawn_checks & bit_of(t))) {
            add(s, t);
          }
        }
      }
      continue;
    }
    if (kind == kKing) {
      // A king gives check only by uncovering a line; it keeps off
      // attacked squares as in the full list.
      if (!screens) continue;
      const uint64_t barred = own | attacked_squares(-side);
      for (int d = 0; d < 8; d++) {
        const int t = s + kStep[d];
        if (on_board(t) && !(bit_of(t) & barred)) add(s, t);
      }
      continue;
    }
    if (kind == kKnight && !riders) {
      const uint64_t wanted = screens ? ~own : knight_checks & ~own;
      for (int d = 8; d < 16; d++) {
        const int t = s + kStep[d];
        if (on_board(t) && (bit_of(t) & wanted)) add(s, t);
      }
      continue;
    }
    uint64_t checks;
    int first_line, last_line, line_step;
    switch (kind) {
      case kBishop: checks = bishop_checks, first_line = 1, last_line = 7, line_step = 2; break;
      case kRook: checks = rook_checks, first_line = 0, last_line = 6, line_step = 2; break;
      case kKnight: checks = knight_checks, first_line = 8, last_line = 15, line_step = 1; break;
      default: checks = bishop_checks | rook_checks, first_line = 0, last_line = 7, line_step = 1; break;
    }
    const uint64_t wanted = screens ? ~own : checks & ~own;
    for (int d = first_line; d <= last_line; d += line_step) {
      uint64_t targets = slide(d, i, occupied) & wanted;
      // Near squares first, as the full list has them.
      while (targets) {
        const int j = kStep[d] > 0 ? __builtin_ctzll(targets) : 63 - __builtin_clzll(targets);
        targets &= ~(uint64_t{1} << j);
        add(s, kSquareIndex.square_of[j]);
      }
    }
  }

  const uint8_t* rights = L.castle[p];
  if (rights[side > 0 ? kWhiteKingSide : kBlackKingSide] || rights[side > 0 ? kWhiteQueenSide : kBlackQueenSide]) {
    const uint64_t enemy = attacked_squares(-side);
    auto clear = [&](int a, int b, int d) { return !(enemy & (bit_of(a) | bit_of(b) | bit_of(d))); };
    const int e = side > 0 ? 25 : 95;
    if (rights[side > 0 ? kWhiteKingSide : kBlackKingSide] && board[e + 1] == kEmpty && board[e + 2] == kEmpty &&
        clear(e, e + 1, e + 2))
      add(e, e + 2);
    if (rights[side > 0 ? kWhiteQueenSide : kBlackQueenSide] && board[e - 1] == kEmpty &&
        board[e - 2] == kEmpty && board[e - 3] == kEmpty && clear(e, e - 1, e - 2))
      add(e, e - 2);
  }
  from[n] = kListEnd;
  L.move_count[p] = n;
  L.move_index[p] = 0;
  return n;
}

// Whether the side to move at ply n, in check, has a legal move: a king
// step first, then (against a single checker) a capture of the checker or
// a move onto a square between it and the king.
bool FastSearch::has_legal_reply(int n) const {
  const PlyGroup& L = S.plies;
  const BoardGroup& P = S.pos;
  const int side = P.side;
  const int mover = -side;
  const int c = side > 0 ? 0 : 1;
  const uint64_t* kinds = P.pieces[c];
  const uint64_t own = P.occupied[c];
  const uint64_t occupied = P.occupied[0] | P.occupied[1];
  const int king = side > 0 ? L.white_king[n] : L.black_king[n];
  const uint64_t king_bit = bit_of(king);

  for (uint64_t b = kTables.king[kSquareIndex.bit_of[king]] & ~own; b; b &= b - 1) {
    const uint64_t t = b & -b;
    if (!attacks_square_in(mover, kSquareIndex.square_of[__builtin_ctzll(t)], (occupied & ~king_bit) | t, t))
      return true;
  }
  const uint64_t checkers = attackers_of(mover, king);
  if (checkers & (checkers - 1)) return false;  // only the king could answer a double check
  const int checker = kSquareIndex.square_of[__builtin_ctzll(checkers)];
  const uint64_t between = squares_between(king, checker);
  const uint64_t targets = checkers | between;
  auto legal = [&](int s, uint64_t t, uint64_t gone) {
    return !attacks_square_in(mover, king, (occupied & ~bit_of(s) & ~gone) | t, gone);
  };
  for (int kind = kKnight; kind <= kQueen; kind++)
    for (uint64_t b = kinds[kind]; b; b &= b - 1) {
      const int i = __builtin_ctzll(b);
      const int s = kSquareIndex.square_of[i];
      for (uint64_t r = piece_reach(kind, i, occupied) & targets; r; r &= r - 1)
        if (legal(s, r & -r, r & checkers)) return true;
    }
  const int f = 10 * side;
  const int ep = L.ep_square[n];
  for (uint64_t b = kinds[kPawn]; b; b &= b - 1) {
    const int s = kSquareIndex.square_of[__builtin_ctzll(b)];
    if (P.board[s + f] == kEmpty) {
      if (bit_of(s + f) & between && legal(s, bit_of(s + f), 0)) return true;
      const bool on_second = side > 0 ? s <= 38 : s >= 81;
      if (on_second && P.board[s + 2 * f] == kEmpty && (bit_of(s + 2 * f) & between) && legal(s, bit_of(s + 2 * f), 0))
        return true;
    }
    for (int step : {9, 11}) {
      const int t = s + step * side;
      if (t == checker && legal(s, checkers, checkers)) return true;
      if (ep && t == ep && legal(s, bit_of(t), bit_of(t - f))) return true;
    }
  }
  return false;
}

}  // namespace

bool fast_search_applies() {
  const PlyGroup& L = S.plies;
  const int their_king = S.pos.side > 0 ? L.black_king[0] : L.white_king[0];
  return !attacks_square(S.pos.side, their_king);
}

void fast_unit_search_cut(int depth, const std::vector<int>& path, const UnitWork& work, MateTest may_mate) {
  const bool saved = S.search.fast_lists;
  S.search.fast_lists = true;
  FastSearch search(work, depth, path, may_mate);
  search.run_root();
  S.search.fast_lists = saved;
}

void fast_unit_search(int depth, const std::vector<int>& path, const UnitWork& work) {
  fast_unit_search_cut(depth, path, work, nullptr);
}

}  // namespace plaxtrum
