// The generation passes built from square sets, for normal chess's
// direction lists: the attack pass with its checks, and the move pass out of
// check or in a single check. Each writes the same moves in the same order,
// and the same attack map, as the square-by-square pass.
#include <array>
#include <cstring>

#include "board/movegen_set_parts.h"

namespace movegen_detail {

namespace {

// The checks of side S's pieces and pawns on the enemy king, recorded as the
// square-by-square pass records them: pawns first, each overwriting the
// first check; then rooks, bishops, knights, the king and queens in list
// order, each only when it is cheaper than every attacker of the king square
// so far (what that pass finds in the map there), the first as the first
// check and any later one as the second.
template <int S>
void record_checks(Gen& g, SquareSet occupied) {
  using namespace square_sets;
  const PositionState& pos = eng.pos;
  CheckRecord& ci = eng.gen.CheckInfo;
  const int k = g.enemy_king;
  const int base = S > 0 ? 0 : 5;
  int least = S > 0 ? NO_WHITE_ATTACKER : NO_BLACK_ATTACKER;
  const uint8_t* pawns = pos.PieceLists[base + 4].square;
  for (int i = 0; i < PIECE_LIST_CAPACITY && pawns[i]; ++i)
    for (int d : {9 * S, 11 * S}) {
      if (pawns[i] + d != k) continue;
      ci.first_direction = (int8_t)d;
      ci.checker = pawns[i];
      ci.king = (uint8_t)k;
      least = S * Pawn;
    }
  const SquareSet king_bit = SquareSet{1} << BIT_OF[k];
  const auto record = [&](int from, int code, SquareSet reach, int d) {
    if (!(reach & king_bit) || (S > 0 ? code >= least : code <= least)) return;
    least = code;
    record_check(from, k, d);
  };
  const auto sliders = [&](int list, const int8_t* lines, int code) {
    const uint8_t* sq = pos.PieceLists[base + list].square;
    for (int i = 0; i < PIECE_LIST_CAPACITY && sq[i]; ++i)
      record(sq[i], code, slider_reach<ATTACKS>(g, sq[i], lines, occupied, 0), STEP_TOWARDS[BIT_OF[sq[i]]][BIT_OF[k]]);
  };
  sliders(1, ROOK_LINE_ORDER, S * Rook);
  sliders(2, BISHOP_LINE_ORDER, S * Bishop);
  const uint8_t* knights = pos.PieceLists[base + 3].square;
  for (int i = 0; i < PIECE_LIST_CAPACITY && knights[i]; ++i)
    record(knights[i], S * Knight, KNIGHT_TARGETS[BIT_OF[knights[i]]], k - knights[i]);
  const int king = pos.KingSquare[S > 0 ? 0 : 1];
  if (king) record(king, S * King, KING_TARGETS[BIT_OF[king]], k - king);
  sliders(0, QUEEN_LINE_ORDER, S * Queen);
}

// The attack pass from square sets, checks included.
template <int S>
bool sets_attack_pass(Gen& g) {
  if (!sets_serve_generation()) return false;
  PieceTargets pt;
  const SquareSet occupied = eng.pos.Sets.ColourSet[0] | eng.pos.Sets.ColourSet[1];
  slider_targets<S, ATTACKS>(g, pt, occupied, 0);
  leaper_targets<S>(pt);
  if (attacks_enemy_king<S>(pt)) record_checks<S>(g, occupied);
  write_attack_map<S>(pt);
  return true;
}

// A leaper's moves, in the order of its steps, to every square without an
// own piece; in check only to the squares that answer it, or for the king to
// squares the other side does not attack, not on along a checking line (the
// attack map cannot show the square behind the king). The attack map is
// written from the sets afterwards.
template <int S>
void add_leaper_moves(Gen& g, int from, const int8_t* steps, bool king) {
  // Everything the loop reads is held in locals: the list's byte stores
  // could otherwise stand for changes to any of it.
  const int8_t none = S > 0 ? NO_BLACK_ATTACKER : NO_WHITE_ATTACKER;
  const int8_t* board = g.board;
  const int8_t* enemy_map = g.enemy_map;
  const uint8_t* block = eng.gen.BlockSquares;
  const int first_direction = eng.gen.CheckInfo.first_direction;
  const bool in_check = g.in_check, first_checker_leaps = g.first_checker_leaps;
  uint8_t* list_from = g.list_from;
  uint8_t* list_to = g.list_to;
  int count = g.count;
  // Room for a whole piece's moves is made sure of once, not per move.
  const bool room = count + DIRECTION_LIST_SIZE < MAX_MOVES_PER_PLY;
  for (const int8_t* step = steps + 1; *step != (int8_t)DIRECTION_END; ++step) {
    // A knight's leap from squares 21..98 stays inside the table.
    const int d = *step;
    const int t = from + d;
    const int c = board[t];
    bool keep = (c != OffBoard) & (S > 0 ? c < Pawn : c > -Pawn);
    if (king)
      keep &= (enemy_map[t] == none) & !((d == first_direction) & !first_checker_leaps);
    else
      keep &= !in_check | (block[t] != 0);
    // Written in any case, counted only when kept: the slot after the last
    // move is free (the list has room for the end mark).
    if (room) {
      list_from[count] = (uint8_t)from;
      list_to[count] = (uint8_t)t;
      count += keep;
    } else if (keep && count < MAX_MOVES_PER_PLY) {
      list_from[count] = (uint8_t)from;
      list_to[count] = (uint8_t)t;
      ++count;
    }
  }
  g.count = count;
}

// The pawns' moves of the move pass, in the order generate_pawns writes
// them, with the list and everything read held in locals (the list's byte
// stores could otherwise stand for changes to any of it). The attack map and
// a king capture are left to the caller, which writes the map from the sets
// and tests the enemy king itself. Not for gridchess.
template <int S>
void add_pawn_moves(Gen& g) {
  const PositionState& pos = eng.pos;
  const int8_t* board = g.board;
  const uint8_t* block = eng.gen.BlockSquares;
  const int ep = pos.PlyState[pos.Ply].ep_square;
  const bool double_steps = eng.variant.VariantId != VARIANT_SHATRANJ;
  const bool in_check = g.in_check;
  uint8_t* list_from = g.list_from;
  uint8_t* list_to = g.list_to;
  int count = g.count;
  const auto add = [&](int from, int to) {
    if (count >= MAX_MOVES_PER_PLY) return;  // beyond any chess position; never overrun
    list_from[count] = (uint8_t)from;
    list_to[count] = (uint8_t)to;
    ++count;
  };
  int under = -1;  // under-promotions allowed: -1 not yet asked
  const auto promotions = [&](int from, int base) {
    if (under < 0) under = under_promotions_allowed();
    if (promotion_fits(S, Queen)) add(from, base);
    if (!double_steps) return;  // shatranj: every code promotes to the queen piece
    if (under) {
      if (promotion_fits(S, Rook)) add(from, base + 1);
      if (promotion_fits(S, Bishop)) add(from, base + 2);
    }
    if (promotion_fits(S, Knight)) add(from, base + 3);
  };
  const uint8_t* squares = pos.PieceLists[S > 0 ? 4 : 9].square;
  for (int i = 0; i < PIECE_LIST_CAPACITY && squares[i]; ++i) {
    const int s = squares[i];
    const bool promotes = S > 0 ? s >= 81 : s <= 38;
    const int t = s + 10 * S;
    if (board[t] == Empty) {
      if (!in_check || block[t] || t == ep) {
        if (promotes) promotions(s, 116);
        else add(s, t);
      }
      const bool second_rank = S > 0 ? s <= 38 : s >= 81;
      const int t2 = s + 20 * S;
      if (double_steps && second_rank && board[t2] == Empty && (!in_check || block[t2] || t2 == ep)) add(s, t2);
    }
    for (const int d : {9 * S, 11 * S}) {
      const int x = s + d;
      const int c = board[x];
      const bool enemy = S > 0 ? c <= -Pawn : c >= Pawn;
      const bool en_passant = ep != 0 && x == ep;
      if (!enemy && !en_passant) continue;
      if (in_check && !block[x] && !en_passant) continue;
      if (promotes) promotions(s, d == 9 * S ? 111 : 121);
      else add(s, x);
    }
  }
  g.count = count;
}

// A knight's targets on the board from each square, in the order of normal
// chess's knight steps (8, 19, 21, 12, -8, -19, -21, -12).
struct LeapOrder {
  uint8_t count = 0;
  uint8_t square[8] = {};
  uint8_t bit[8] = {};
};
constexpr std::array<LeapOrder, 64> KNIGHT_ORDER = [] {
  std::array<LeapOrder, 64> t{};
  for (int b = 0; b < 64; ++b)
    for (int step : {8, 19, 21, 12, -8, -19, -21, -12}) {
      const int sq = square_sets::SQUARE_OF[b] + step;
      if (sq < 0 || sq >= BOARD_SIZE || square_sets::BIT_OF[sq] < 0) continue;
      LeapOrder& o = t[b];
      o.square[o.count] = (uint8_t)sq;
      o.bit[o.count] = (uint8_t)square_sets::BIT_OF[sq];
      ++o.count;
    }
  return t;
}();

// A knight's moves, in the order of its steps, to the squares outside
// `closed` (own pieces, and in check the squares that do not answer it):
// what add_leaper_moves writes for a knight of normal chess.
void add_knight_moves(Gen& g, int from, SquareSet closed) {
  using namespace square_sets;
  const LeapOrder& order = KNIGHT_ORDER[BIT_OF[from]];
  const SquareSet open = ~closed;
  uint8_t* list_from = g.list_from;
  uint8_t* list_to = g.list_to;
  int count = g.count;
  if (count + 8 < MAX_MOVES_PER_PLY) {
    // Written in any case, counted only when kept (the slot after the last
    // move is free).
    for (int i = 0; i < order.count; ++i) {
      list_from[count] = (uint8_t)from;
      list_to[count] = order.square[i];
      count += (int)((open >> order.bit[i]) & 1);
    }
  } else {
    for (int i = 0; i < order.count; ++i)
      if (((open >> order.bit[i]) & 1) && count < MAX_MOVES_PER_PLY) {
        list_from[count] = (uint8_t)from;
        list_to[count] = order.square[i];
        ++count;
      }
  }
  g.count = count;
}

// The squares that answer a single check (BlockSquares) as a set.
SquareSet block_set() {
  using namespace square_sets;
  const CheckRecord& ci = eng.gen.CheckInfo;
  SquareSet set = 0;
  int sq = ci.checker;
  for (int steps = 0; steps < 10 && sq != ci.king && sq > 0 && sq < BOARD_SIZE && BIT_OF[sq] >= 0;
       ++steps, sq += ci.first_direction)
    set |= SquareSet{1} << BIT_OF[sq];
  return set;
}

// The move pass without the quiescence filter, out of check or in a single
// check: the sliders' moves come from square sets, in the order the
// square-by-square pass writes them, the other pieces' from that pass's own
// steps, and the map from the sets at the end. False, with the map and the
// list to be written anew, when the side to move can take the enemy king or
// the position needs the square-by-square pass (double check, gridchess,
// variant lists).
template <int S>
bool sets_move_pass(Gen& g) {
  if (g.grid || eng.gen.CheckInfo.second_direction != 0 || !sets_serve_generation()) return false;
  const SquareSet occupied = eng.pos.Sets.ColourSet[0] | eng.pos.Sets.ColourSet[1];
  const SquareSet own = eng.pos.Sets.ColourSet[S > 0 ? 0 : 1];
  const SquareSet closed = g.in_check ? own | ~block_set() : own;
  const int8_t(*dl)[DIRECTION_LIST_SIZE] = eng.gen.DirectionList;
  PieceTargets pt;
  add_pawn_moves<S>(g);
  slider_targets<S, MOVES>(g, pt, occupied, closed);
  const uint8_t* knights = eng.pos.PieceLists[S > 0 ? 3 : 8].square;
  for (int i = 0; i < PIECE_LIST_CAPACITY && knights[i]; ++i) add_knight_moves(g, knights[i], closed);
  const int king = eng.pos.KingSquare[S > 0 ? 0 : 1];
  if (king) add_leaper_moves<S>(g, king, dl[DIR_KING], true);
  const uint8_t* queens = eng.pos.PieceLists[S > 0 ? 0 : 5].square;
  for (int i = 0; i < PIECE_LIST_CAPACITY && queens[i]; ++i)
    pt.by_kind[1] |= slider_reach<MOVES>(g, queens[i], QUEEN_LINE_ORDER, occupied, closed);
  generate_castling<S, MOVES>(g);
  leaper_targets<S>(pt);
  if (g.king_capture || attacks_enemy_king<S>(pt)) return false;
  write_attack_map<S>(pt);
  return true;
}

}  // namespace

bool attack_pass_from_sets(Gen& g, int side) { return side > 0 ? sets_attack_pass<1>(g) : sets_attack_pass<-1>(g); }
bool move_pass_from_sets(Gen& g, int side) { return side > 0 ? sets_move_pass<1>(g) : sets_move_pass<-1>(g); }

}  // namespace movegen_detail
