// The move generator's shared parts: the record one generation works on,
// the writing of moves, and the pawns' and castlings' moves, used both by the
// square-by-square passes (movegen.cpp) and by the square-set passes
// (movegen_sets.cpp).
#pragma once
#include <cstdint>

#include "board/board.h"
#include "board/movegen.h"
#include "board/variants.h"
#include "engine_state.h"
#include "board/search_stack.h"

namespace movegen_detail {

// Generation kinds: the attack pass, the move pass, and the move pass with
// the quiescence filter.
enum Kind { ATTACKS = 1, MOVES = 2, FILTERED = 3 };

// Everything one generation shares, copied into locals so that the hot loops
// keep it in registers (the byte stores of the move list alias everything).
struct Gen {
  int8_t* board;
  int8_t* map;              // attack map of the side to move
  const int8_t* enemy_map;  // attack map of the other side
  uint8_t* list_from;
  uint8_t* list_to;
  int count;                // moves written so far
  int enemy_king;           // square of the enemy king (0 if none)
  bool in_check;            // move pass: the attack pass found a check
  bool grid;                // gridchess: no move inside one 2x2 block
  bool king_capture;        // a piece of the side to move attacks the enemy king
  bool first_checker_leaps; // the first checker only leaps (pawn or leaper)
};

// True for an enemy piece (code made positive) that attacks by single leaps
// only: a pawn, or a piece whose direction list is not a slider's.
inline bool checker_leaps(int code) {
  static const int8_t row_of_code[8] = {-1, -1, -1, DIR_KNIGHT, DIR_BISHOP, DIR_ROOK, DIR_QUEEN, DIR_KING};
  if (code == Pawn) return true;
  if (code < Knight || code > King) return false;
  return eng.gen.DirectionList[row_of_code[code]][0] != SLIDER_KIND;
}

template <int K>
inline void add_move(Gen& g, int from, int to) {
  if (K == FILTERED) {
    int32_t value = QuiescenceFilter(from, to);
    if (value <= 0) {
      eng.gen.filter_rejects += 1;
      return;
    }
    if (g.count < MAX_MOVES_PER_PLY) eng.gen.MoveValue[g.count] = value;
  }
  if (g.count >= MAX_MOVES_PER_PLY) return;  // beyond any chess position; never overrun
  g.list_from[g.count] = (uint8_t)from;
  g.list_to[g.count] = (uint8_t)to;
  ++g.count;
}

// Records a piece's check on the enemy king found by an attack pass: the
// first one as the first check, any later one as the second.
inline void record_check(int from, int king, int direction) {
  CheckRecord& ci = eng.gen.CheckInfo;
  if (ci.first_direction == 0) {
    ci.first_direction = (int8_t)direction;
    ci.checker = (uint8_t)from;
    ci.king = (uint8_t)king;
  } else {
    ci.second_direction = (int8_t)direction;
  }
}

inline bool same_grid_cell(int a, int b) { return eng.variant.GridCell[a] == eng.variant.GridCell[b]; }

// A promotion needs a free slot in the list of the piece it makes: a piece
// left out of its list would leave the lists out of step with the board for
// the rest of the search. The lists hold ten of a kind, as many as a set-up
// accepts.
inline bool promotion_fits(int side, int piece) {
  return eng.pos.PieceLists[ListIndexOf(side * piece)].count < PIECE_LIST_CAPACITY;
}

template <int K>
inline void add_promotions(Gen& g, int from, int base, bool under_promotions) {
  const int side = g.board[from] > 0 ? 1 : -1;
  if (promotion_fits(side, Queen)) add_move<K>(g, from, base);  // queen
  // In shatranj every code promotes to the queen piece: one move suffices.
  if (eng.variant.VariantId == VARIANT_SHATRANJ) return;
  if (under_promotions) {
    if (promotion_fits(side, Rook)) add_move<K>(g, from, base + 1);
    if (promotion_fits(side, Bishop)) add_move<K>(g, from, base + 2);
  }
  if (promotion_fits(side, Knight)) add_move<K>(g, from, base + 3);
}

// Rook and bishop promotions only when a stalemate was seen or the engine
// stands worse than a draw (the perft tool allows them always).
inline bool under_promotions_allowed() {
  const auto& stack = eng.stack;
  if (eng.gen.all_promotions || stack.StalemateCounter > 0) return true;
  if (eng.pos.EngineSide == White) return stack.bound[0] < stack.draw_score;
  return stack.bound[0] > stack.draw_score;
}

template <int S, int K>
inline void generate_pawns(Gen& g) {
  const PositionState& pos = eng.pos;
  const int8_t* board = g.board;
  int8_t* map = g.map;
  const uint8_t* squares = pos.PieceLists[S > 0 ? 4 : 9].square;
  const int ep = pos.PlyState[pos.Ply].ep_square;
  const bool double_steps = eng.variant.VariantId != VARIANT_SHATRANJ;
  const uint8_t* block = eng.gen.BlockSquares;
  int under = -1;  // under-promotions allowed: -1 not yet asked
  for (int i = 0; i < PIECE_LIST_CAPACITY && squares[i]; ++i) {
    const int s = squares[i];
    const bool promotes = S > 0 ? s >= 81 : s <= 38;
    if (K != ATTACKS && promotes && under < 0) under = under_promotions_allowed();
    if (K != ATTACKS) {
      const int t = s + 10 * S;
      if (board[t] == Empty) {
        if ((!g.in_check || block[t] || t == ep) && !(g.grid && same_grid_cell(s, t))) {
          if (promotes) add_promotions<K>(g, s, 116, under > 0);
          else add_move<K>(g, s, t);
        }
        const bool second_rank = S > 0 ? s <= 38 : s >= 81;
        const int t2 = s + 20 * S;
        if (double_steps && second_rank && board[t2] == Empty) {
          if ((!g.in_check || block[t2] || t2 == ep) && !(g.grid && same_grid_cell(s, t2))) add_move<K>(g, s, t2);
        }
      }
    }
    for (int side_step = 0; side_step < 2; ++side_step) {
      const int d = (side_step == 0 ? 9 : 11) * S;
      const int t = s + d;
      map[t] = (int8_t)(S * Pawn);
      if (K == ATTACKS) {
        if (t == g.enemy_king) {
          CheckRecord& ci = eng.gen.CheckInfo;
          ci.first_direction = (int8_t)d;
          ci.checker = (uint8_t)s;
          ci.king = (uint8_t)t;
        }
        continue;
      }
      if (t == g.enemy_king) g.king_capture = true;  // the previous move left its king en prise
      const int c = board[t];
      const bool enemy = S > 0 ? c <= -Pawn : c >= Pawn;
      const bool en_passant = ep != 0 && t == ep;
      if (!enemy && !en_passant) continue;
      if (g.in_check && !block[t] && !en_passant) continue;
      if (g.grid && same_grid_cell(s, t)) continue;
      if (promotes) add_promotions<K>(g, s, side_step == 0 ? 111 : 121, under > 0);
      else add_move<K>(g, s, t);
    }
  }
}

template <int S, int K>
void generate_castling(Gen& g) {
  const PositionState& pos = eng.pos;
  const int8_t* board = g.board;
  const int8_t* enemy_map = g.enemy_map;
  const int free_mark = S > 0 ? NO_BLACK_ATTACKER : NO_WHITE_ATTACKER;
  const PlyRecord& st = pos.PlyState[pos.Ply];
  const int base = S > 0 ? 20 : 90;  // a1 = 21, a8 = 91: file f is base + f
  const bool kingside = S > 0 ? st.castle_white_kingside : st.castle_black_kingside;
  const bool queenside = S > 0 ? st.castle_white_queenside : st.castle_black_queenside;
  if (!kingside && !queenside) return;
  const int king = pos.KingSquare[S > 0 ? 0 : 1];
  auto empty = [&](int file) { return board[base + file] == Empty; };
  auto safe = [&](int file) { return enemy_map[base + file] == free_mark; };
  const int e = base + 5, d = base + 4;
  if (eng.variant.VariantId == VARIANT_WILDCASTLE && king == d && board[d] == S * King) {
    if (kingside && board[base + 8] == S * Rook && empty(5) && empty(6) && empty(7) && safe(4) && safe(5) &&
        safe(6) && safe(7))
      add_move<K>(g, d, base + 7);
    if (queenside && empty(3) && empty(2) && safe(4) && safe(3)) add_move<K>(g, d, base + 3);
    return;
  }
  // The rights guard that king and rook are at home; the board test keeps
  // fischerandom (which keeps every right) from castling with absent pieces.
  if (king != e || board[e] != S * King) return;
  if (kingside && board[base + 8] == S * Rook && empty(6) && empty(7) && safe(5) && safe(6) && safe(7))
    add_move<K>(g, e, base + 7);
  if (queenside && board[base + 1] == S * Rook && empty(4) && empty(3) && empty(2) && safe(5) && safe(4) &&
      safe(3))
    add_move<K>(g, e, base + 3);
}

// True when square sets may stand in for the square-by-square walks: the
// lists are normal chess's (and no variant's queen also leaps like a
// knight), and no king capture is pending.
bool sets_serve_generation();

// The passes built from square sets (movegen_sets.cpp), for side +1 or -1:
// false, with the map and the list to be written anew by the square-by-square
// pass, where that pass is needed.
bool attack_pass_from_sets(Gen& g, int side);
bool move_pass_from_sets(Gen& g, int side);
bool filtered_pass_from_sets(Gen& g, int side);

}  // namespace movegen_detail
