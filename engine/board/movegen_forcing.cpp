// The quiescence move pass built from square sets, for normal chess's
// direction lists: the same moves in the same order, with the same filter
// values and the same attack map, as the square-by-square pass writes with
// the quiescence filter.
#include "board/movegen_set_parts.h"

namespace movegen_detail {

namespace {

// What the quiescence filter keeps of a piece's moves (not a pawn's), as
// square sets: captures whose gain can lift the score (only near the nominal
// depth), and moves to a square from which the piece gives check with its
// from-square still occupied.
struct ForcingTargets {
  SquareSet good_captures = 0;
  SquareSet checks_by_kind[5] = {};  // king (none), queens, rooks, bishops, knights
};

template <int S>
ForcingTargets forcing_targets(Gen& g, SquareSet occupied) {
  using namespace square_sets;
  const PositionState& pos = eng.pos;
  ForcingTargets ft;
  const int ply = pos.Ply;
  if (ply <= eng.stack.full_width_limit + 6) {
    // Test 5 of the filter: (White's material - Black's) + the victim's value
    // + 75 above the current value of the ply (below it for Black).
    const int32_t balance = pos.MaterialSum[0][ply] - pos.MaterialSum[1][ply];
    const int32_t current = eng.stack.bound[ply];
    const auto lifts = [&](int kind) {
      const int32_t gain = pos.PieceValue[kind] + 75;
      return S > 0 ? balance + gain > current : balance - gain < current;
    };
    const int enemy_base = S > 0 ? 5 : 0;
    for (int list = 0; list < 5; ++list) {
      if (!lifts(Queen - list)) continue;
      const uint8_t* sq = pos.PieceLists[enemy_base + list].square;
      for (int i = 0; i < PIECE_LIST_CAPACITY && sq[i]; ++i) ft.good_captures |= SquareSet{1} << BIT_OF[sq[i]];
    }
    const int enemy_king = g.enemy_king;
    if (enemy_king && BIT_OF[enemy_king] >= 0 && lifts(King)) ft.good_captures |= SquareSet{1} << BIT_OF[enemy_king];
  }
  const int k = g.enemy_king;
  if (k && BIT_OF[k] >= 0) {
    ft.checks_by_kind[2] = slider_reach<ATTACKS>(g, k, ROOK_LINE_ORDER, occupied, 0);
    ft.checks_by_kind[3] = slider_reach<ATTACKS>(g, k, BISHOP_LINE_ORDER, occupied, 0);
    ft.checks_by_kind[1] = ft.checks_by_kind[2] | ft.checks_by_kind[3];
    ft.checks_by_kind[4] = KNIGHT_TARGETS[BIT_OF[k]];
  }
  return ft;
}

// Writes a kept move with its filter value: 20 for a good capture, 50 for a check.
inline void add_forcing_move(Gen& g, int from, int to, SquareSet good_captures) {
  using namespace square_sets;
  if (g.count >= MAX_MOVES_PER_PLY) return;  // beyond any chess position; never overrun
  eng.gen.MoveValue[g.count] = (good_captures >> BIT_OF[to]) & 1 ? 20 : 50;
  g.list_from[g.count] = (uint8_t)from;
  g.list_to[g.count] = (uint8_t)to;
  ++g.count;
}

// A slider's kept moves, in list order and outward along each line.
void add_forcing_slides(Gen& g, int from, const int8_t* lines, SquareSet reach, SquareSet kept,
                        SquareSet good_captures) {
  using namespace square_sets;
  const int b = BIT_OF[from];
  for (; *lines >= 0; ++lines) {
    const int line = *lines;
    SquareSet to = reach & kept & RAY[line][b];
    if (line < 4) {
      for (; to; to &= to - 1) add_forcing_move(g, from, SQUARE_OF[lowest_bit(to)], good_captures);
    } else {
      for (; to; to ^= SquareSet{1} << highest_bit(to)) add_forcing_move(g, from, SQUARE_OF[highest_bit(to)], good_captures);
    }
  }
}

// A leaper's kept moves, in the order of its steps.
void add_forcing_leaps(Gen& g, int from, const int8_t* steps, SquareSet kept, SquareSet good_captures) {
  using namespace square_sets;
  if (!kept) return;
  for (const int8_t* step = steps + 1; *step != (int8_t)DIRECTION_END; ++step) {
    const int t = from + *step;
    if ((unsigned)t < (unsigned)BOARD_SIZE && BIT_OF[t] >= 0 && ((kept >> BIT_OF[t]) & 1))
      add_forcing_move(g, from, t, good_captures);
  }
}

// The move pass in QuiescenceMode out of check: the pawns' and castlings'
// moves go through the filter one by one as in the square-by-square pass;
// the pieces' moves are kept or dropped by square sets, in the same order,
// with the drops counted. False, with nothing written, where that pass is
// needed (check, gridchess, variant lists, a king capture).
template <int S>
bool sets_filtered_pass(Gen& g) {
  using namespace square_sets;
  if (g.in_check || g.grid || eng.gen.CheckInfo.second_direction != 0 || !sets_serve_generation()) return false;
  const PositionState& pos = eng.pos;
  const SquareSet occupied = pos.Sets.ColourSet[0] | pos.Sets.ColourSet[1];
  const SquareSet own = pos.Sets.ColourSet[S > 0 ? 0 : 1];
  const int base = S > 0 ? 0 : 5;

  // Each piece's reach first: a king capture must be known before anything is written.
  struct Reach {
    int from;
    SquareSet squares;
  };
  Reach sliders[3][PIECE_LIST_CAPACITY];  // rooks, bishops, queens
  int slider_count[3] = {};
  static const int8_t* const LINES[3] = {ROOK_LINE_ORDER, BISHOP_LINE_ORDER, QUEEN_LINE_ORDER};
  static const int LIST_OF[3] = {1, 2, 0};
  static const int KIND_OF[3] = {2, 3, 1};  // PieceTargets / ForcingTargets index
  PieceTargets pt;
  for (int k = 0; k < 3; ++k) {
    const uint8_t* sq = pos.PieceLists[base + LIST_OF[k]].square;
    for (int i = 0; i < PIECE_LIST_CAPACITY && sq[i]; ++i) {
      const SquareSet reach = slider_reach<ATTACKS>(g, sq[i], LINES[k], occupied, own);
      sliders[k][slider_count[k]++] = Reach{sq[i], reach};
      pt.by_kind[KIND_OF[k]] |= reach;
    }
  }
  leaper_targets<S>(pt);
  if (attacks_enemy_king<S>(pt)) return false;

  const ForcingTargets ft = forcing_targets<S>(g, occupied);
  double dropped = 0;
  const auto slides = [&](int k) {
    for (int i = 0; i < slider_count[k]; ++i) {
      const Reach& r = sliders[k][i];
      const SquareSet moves = r.squares & ~own;
      const SquareSet kept = moves & (ft.good_captures | ft.checks_by_kind[KIND_OF[k]]);
      dropped += count_of_set(moves & ~kept);
      add_forcing_slides(g, r.from, LINES[k], moves, kept, ft.good_captures);
    }
  };
  const int8_t(*dl)[DIRECTION_LIST_SIZE] = eng.gen.DirectionList;
  generate_pawns<S, FILTERED>(g);
  slides(0);
  slides(1);
  const uint8_t* knights = pos.PieceLists[base + 3].square;
  for (int i = 0; i < PIECE_LIST_CAPACITY && knights[i]; ++i) {
    const SquareSet moves = KNIGHT_TARGETS[BIT_OF[knights[i]]] & ~own;
    const SquareSet kept = moves & (ft.good_captures | ft.checks_by_kind[4]);
    dropped += count_of_set(moves & ~kept);
    add_forcing_leaps(g, knights[i], dl[DIR_KNIGHT], kept, ft.good_captures);
  }
  const int king = pos.KingSquare[S > 0 ? 0 : 1];
  if (king) {
    // Out of check a king steps to every square without an own piece that
    // the other side does not attack; it never gives check.
    const int8_t* enemy_map = g.enemy_map;
    const int8_t none = S > 0 ? NO_BLACK_ATTACKER : NO_WHITE_ATTACKER;
    SquareSet moves = 0;
    for (SquareSet t = KING_TARGETS[BIT_OF[king]] & ~own; t; t &= t - 1)
      if (enemy_map[SQUARE_OF[lowest_bit(t)]] == none) moves |= t & -t;
    const SquareSet kept = moves & ft.good_captures;
    dropped += count_of_set(moves & ~kept);
    add_forcing_leaps(g, king, dl[DIR_KING], kept, ft.good_captures);
  }
  slides(2);
  generate_castling<S, FILTERED>(g);
  eng.gen.filter_rejects += dropped;
  write_attack_map<S>(pt);
  return true;
}

}  // namespace

bool filtered_pass_from_sets(Gen& g, int side) {
  return side > 0 ? sets_filtered_pass<1>(g) : sets_filtered_pass<-1>(g);
}

}  // namespace movegen_detail
