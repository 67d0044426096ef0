// Piece activity: exposed pieces, knight and slider mobility with trapped
// pieces, pins, skewers and discovered attacks along lines, centre values.
// Every procedure is written once for a side s (+1 White, -1 Black): amounts
// are multiplied by s, "own" and "enemy" maps are chosen by s.
#include "eval/evaluate.h"

#include <cstring>

#include "board/board.h"
#include "board/movegen.h"
#include "engine_state.h"
#include "eval/eval_bits.h"
#include "eval/eval_internal.h"
#include "settings.h"

using namespace eval_detail;

namespace {

// Trapped-piece penalties by the number of escapes found (0 or 1).
constexpr int TRAPPED_NO_ESCAPE = 150;
constexpr int TRAPPED_ONE_ESCAPE = 50;
constexpr int ESCAPES_ENOUGH = 99;

// Attack-map views for the side whose piece is being evaluated.
struct SideView {
  int side;                       // +1 White, -1 Black
  const int8_t* own;              // own attack map (defence)
  const int8_t* enemy;            // enemy attack map (attacks)
  int8_t own_none, enemy_none;    // "no attacker" entries of the two maps

  bool defended(int sq) const { return own[sq] != own_none; }
  bool attacked(int sq) const { return enemy[sq] != enemy_none; }
  // Absolute code of the least valuable enemy attacker (the enemy map holds
  // the enemy's signed codes, so the sign is known).
  int least_attacker(int sq) const { return -side * enemy[sq]; }
  bool own_piece(int code) const { return code * side >= Pawn; }
  bool enemy_piece(int code) const { return code * side <= -Pawn; }
};

SideView view_for(int side) {
  if (side > 0)
    return {side, eng.gen.AttackMap[0], eng.gen.AttackMap[1], NO_WHITE_ATTACKER, NO_BLACK_ATTACKER};
  return {side, eng.gen.AttackMap[1], eng.gen.AttackMap[0], NO_BLACK_ATTACKER, NO_WHITE_ATTACKER};
}

// The same view as square sets, for pieces whose direction lists are those
// of normal chess: lines are then read from the ray tables at once.
struct SideSets {
  bool lines = false;       // the queen, rook and bishop lists are normal chess's
  bool knight_steps = false;  // the knight list is normal chess's
  SquareSet occupied = 0;
  SquareSet own = 0;          // own pieces
  SquareSet enemy_big = 0;    // enemy pieces other than pawns
  // Safe squares (see safe() in knight and slider) by the moving piece's
  // class: knight and bishop, rook, queen.
  SquareSet safe_minor = 0, safe_rook = 0, safe_queen = 0;
};

SideSets sets_for(int side, const BoardSets& b, bool lines, bool knight_steps) {
  const int me = side > 0 ? 0 : 1, them = 1 - me;
  SideSets t;
  t.lines = lines;
  t.knight_steps = knight_steps;
  t.occupied = b.occupied;
  t.own = b.pieces[me];
  t.enemy_big = b.pieces[them] & ~b.pawns[them];
  const SquareSet quiet = ~b.attacked[them];
  const SquareSet defended = b.attacked[me];
  t.safe_minor = quiet | (defended & ~b.pawn_least[them]);
  t.safe_rook = quiet | (defended & b.rook_least[them]);
  t.safe_queen = quiet | (defended & b.queen_least[them]);
  return t;
}

// A bishop's centre value, (2 x its square value - 20) / 3.
constexpr SideSquareTable BISHOP_CENTRE = [] {
  SideSquareTable t{};
  for (int us = 0; us < 2; ++us)
    for (int sq = 0; sq < BOARD_SIZE; ++sq) t[us][sq] = (int8_t)((2 * BISHOP_SQUARES[us][sq] - 20) / 3);
  return t;
}();

// Value classes: minor pieces count as equal. While a knight is evaluated a
// bishop counts as 3; while a slider is evaluated a knight counts as 4.
int knight_class(int abs_code) { return abs_code == Bishop ? Knight : abs_code; }
int slider_class(int abs_code) { return abs_code == Knight ? Bishop : abs_code; }

// Exposed piece on sq with absolute code p; attackers are ranked by the
// knight's classes for a knight and by the sliders' classes otherwise.
template <int p>
[[gnu::always_inline]] inline void coverage(const SideView& v, int sq) {
  EvalState& ev = eng.eval;
  const int32_t* value = eng.pos.PieceValue;
  int c = 0;
  if (!v.defended(sq)) {
    c -= 9;
    if (v.attacked(sq)) c -= value[p] / 15;
  } else if (v.attacked(sq)) {
    c -= 6;
    const int a = v.least_attacker(sq);
    if ((p == Knight ? knight_class(a) : slider_class(a)) < p) c -= (value[p] - value[a]) / 15;
  }
  ev.cover_sum += v.side * c;
}

// Trapped-piece penalty for a piece with e escapes (none when e >= 2).
void trapped(int side, int e) {
  if (e == 1) eng.eval.threat_sum -= side * TRAPPED_ONE_ESCAPE;
  else if (e == 0) eng.eval.threat_sum -= side * TRAPPED_NO_ESCAPE;
}

// A square is safe for a knight (and an escape) when no enemy attacks it, or
// when it is defended and the least attacker is no pawn.
inline bool knight_safe(const SideView& v, int t) {
  return !v.attacked(t) || (v.least_attacker(t) != Pawn && v.defended(t));
}

// The knight's steps walked one by one, for knight lists other than normal
// chess's (the variants): adds to the sums and returns the number of
// squares reached; e counts the escapes. Kept out of line, away from the
// code every evaluation runs.
[[gnu::noinline]] int walk_knight(const SideView& v, int s, int& e) {
  EvalState& ev = eng.eval;
  const int side = v.side;
  const int8_t* board = eng.pos.Board;
  int m = 0;
  const int8_t* dirs = eng.gen.DirectionList[DIR_KNIGHT];
  for (int i = 1; i < DIRECTION_LIST_SIZE && dirs[i] != (int8_t)DIRECTION_END; ++i) {
    const int t = s + dirs[i];
    if (t < 0 || t >= BOARD_SIZE) continue;
    const int code = board[t];
    if (code == OffBoard || v.own_piece(code)) continue;
    ++m;
    ev.mobility_sum += side;
    if (knight_safe(v, t)) ev.safe_squares += side;
    if (code == Empty) {
      if (e < 2 && knight_safe(v, t)) ++e;
    } else if (knight_class(abs_i(code)) >= Knight) {
      e = ESCAPES_ENOUGH;  // a target worth at least a knight
    }
  }
  return m;
}

[[gnu::always_inline]] inline void knight(const SideView& v, const SideSets& sets, int s) {
  EvalState& ev = eng.eval;
  const int side = v.side;
  ev.centre_sum += side * table_value(KNIGHT_SQUARES, s, side);
  int e = knight_safe(v, s) ? ESCAPES_ENOUGH : 0;
  int m = 0;
  if (sets.knight_steps) {
    const SquareSet reach = KNIGHT_TARGETS[BIT_OF[s]] & ~sets.own;
    m = count_of_set(reach);
    ev.mobility_sum += side * m;
    const int safe_count = count_of_set(reach & sets.safe_minor);
    ev.safe_squares += side * safe_count;
    if (reach & sets.enemy_big) {
      e = ESCAPES_ENOUGH;  // a target worth at least a knight
    } else if (e < 2) {
      e += count_of_set(reach & ~sets.occupied & sets.safe_minor);
      if (e > 2) e = 2;
    }
  } else {
    m = walk_knight(v, s, e);
  }
  if (e < 2) trapped(side, e);
  if (m < 2) ev.mobility_sum += side * ((4 * m - 6) - m);
}

// Bonus of a line threat on h (class hc) through or behind a piece worth k.
void line_bonus(int side, int v, int hc, bool h_undefended, int k) {
  if (hc > v) eng.eval.threat_sum += side * (hc - v) * k;
  if (h_undefended) eng.eval.threat_sum += side * (k + hc);
}

// Discovered attacks that earn nothing: the own piece g in front of slider v.
bool discovery_excluded(int v, int g_abs, int d) {
  if (g_abs == Queen) return true;
  if (v == Queen && (g_abs == Bishop || g_abs == Knight || g_abs == Rook)) return true;
  if (v == Rook && g_abs == Rook) return true;
  if (g_abs == Pawn && (v == Rook || v == Queen) && (d == 10 || d == -10)) return true;
  return false;
}

// The pieces a slider of class vc meets along d beyond its empty squares:
// first g, then h (squares; 0 where the board's edge comes first), and the
// square after h (0 likewise). Adds the line threats and returns true when g
// is an enemy piece of at least the slider's class (escape enough).
bool line_threats(const SideView& v, int vc, int d, int g_sq, int h_sq, int third_sq) {
  EvalState& ev = eng.eval;
  const int side = v.side;
  const int8_t* board = eng.pos.Board;
  if (!g_sq || !h_sq) return false;
  const int g = board[g_sq];
  const int h = board[h_sq];
  if (v.own_piece(h) || h == -side * Pawn) return false;
  const int hc = slider_class(abs_i(h));
  // h is undefended when no enemy piece covers its square.
  const bool h_alone = !v.attacked(h_sq);
  bool escape = false;
  if (v.enemy_piece(g)) {
    // The slider attacks g with h behind it.
    ev.mobility_sum += side;
    if (!v.attacked(h_sq) || (slider_class(v.least_attacker(h_sq)) >= vc && v.defended(h_sq)))
      ev.safe_squares += side;
    const int gc = slider_class(abs_i(g));
    if (gc < vc) {
      line_bonus(side, vc, hc, h_alone, abs_i(g) == Pawn ? 3 : 10);
    } else {
      line_bonus(side, vc, hc, h_alone, 10);
      escape = true;
    }
  } else {
    // Own piece g in front: a discovered attack on h.
    if (discovery_excluded(vc, abs_i(g), d)) return false;
    line_bonus(side, vc, hc, h_alone, abs_i(g) == Pawn ? 3 : 10);
  }
  // Past h: the enemy king or queen further along the line.
  if (third_sq) {
    if (board[third_sq] == -side * King) ev.threat_sum += side * 12;
    else if (board[third_sq] == -side * Queen) ev.threat_sum += side * 6;
  }
  return escape;
}

// The steps of a piece on square s, walked square by square (any lists):
// counts the empty squares before the first piece and the safe ones among
// them, and reads the line threats. Returns the escapes found (0..2, or
// ESCAPES_ENOUGH), starting from e.
template <typename Safe>
int walk_lines(const SideView& v, int s, int row, int vc, int e, Safe safe) {
  EvalState& ev = eng.eval;
  const int side = v.side;
  const int8_t* board = eng.pos.Board;
  const int8_t* dirs = eng.gen.DirectionList[row];
  const bool walks = dirs[0] == SLIDER_KIND;
  const auto on_board = [&](int t) { return t > 0 && t < BOARD_SIZE && board[t] != OffBoard; };
  for (int i = 1; i < DIRECTION_LIST_SIZE && dirs[i] != (int8_t)DIRECTION_END; ++i) {
    const int d = dirs[i];
    int t = s + d;
    // Empty squares before any piece.
    while (t > 0 && t < BOARD_SIZE && board[t] == Empty) {
      ev.mobility_sum += side;
      if (safe(t)) {
        ev.safe_squares += side;
        if (e < 2) ++e;
      }
      if (!walks) break;
      t += d;
    }
    if (!walks || !on_board(t)) continue;
    const int g_sq = t;
    do t += d; while (t > 0 && t < BOARD_SIZE && board[t] == Empty);
    const int h_sq = on_board(t) ? t : 0;
    if (h_sq) do t += d; while (t > 0 && t < BOARD_SIZE && board[t] == Empty);
    const int third_sq = h_sq && on_board(t) ? t : 0;
    if (line_threats(v, vc, d, g_sq, h_sq, third_sq)) e = ESCAPES_ENOUGH;
  }
  return e;
}

// The line (index into RAY) that leads from one bit to another, -1 when
// they share none.
constexpr std::array<std::array<int8_t, 64>, 64> LINE_TOWARDS = [] {
  std::array<std::array<int8_t, 64>, 64> t{};
  for (auto& row : t) row.fill(-1);
  for (int from = 0; from < 64; ++from)
    for (int line = 0; line < 8; ++line)
      for (int to = 0; to < 64; ++to)
        if (RAY[line][from] >> to & 1) t[from][to] = (int8_t)line;
  return t;
}();

// The whole lines of normal chess's queen, rook and bishop ([Row -
// DIR_QUEEN]) through every bit, the bit itself left out.
constexpr std::array<std::array<SquareSet, 64>, 3> ROW_LINES = [] {
  std::array<std::array<SquareSet, 64>, 3> t{};
  for (int from = 0; from < 64; ++from) {
    const auto& mask = line_tables::LINE_MASK;
    t[DIR_ROOK - DIR_QUEEN][from] = mask[0][from] | mask[2][from];
    t[DIR_BISHOP - DIR_QUEEN][from] = mask[1][from] | mask[3][from];
    t[0][from] = t[DIR_ROOK - DIR_QUEEN][from] | t[DIR_BISHOP - DIR_QUEEN][from];
  }
  return t;
}();

// The lines of normal chess's rook (Row DIR_ROOK), bishop or queen from bit
// `from`, all at once and without branches: the squares up to and including
// the first piece each way into `reach`, the whole lines into `lines`.
template <int Row>
inline void read_row(int from, SquareSet occupied, SquareSet& reach, SquareSet& lines) {
  if constexpr (Row != DIR_BISHOP) reach |= line_reach<0>(from, occupied) | line_reach<2>(from, occupied);
  if constexpr (Row != DIR_ROOK) reach |= line_reach<1>(from, occupied) | line_reach<3>(from, occupied);
  lines = ROW_LINES[Row - DIR_QUEEN][from];
}

// The same for normal chess's lists, read from the ray tables: the empty
// squares of all lines are gathered and counted at once.
template <int Row>
[[gnu::always_inline]] inline int read_lines(const SideView& v, const SideSets& sets, int s, int vc, int e) {
  EvalState& ev = eng.eval;
  const int side = v.side;
  const SquareSet safe = vc >= Queen ? sets.safe_queen : vc == Rook ? sets.safe_rook : sets.safe_minor;
  const int from = BIT_OF[s];
  SquareSet reach = 0;  // each line up to and including its first piece
  SquareSet lines = 0;  // the whole lines
  read_row<Row>(from, sets.occupied, reach, lines);
  // Only an enemy piece other than a pawn right behind the first one makes a
  // threat: only the lines with one beyond the squares reached are read.
  for (SquareSet beyond = lines & ~reach & sets.enemy_big; beyond;) {
    const int line_no = LINE_TOWARDS[from][lowest_bit(beyond)];
    const SquareSet ray = RAY[line_no][from];
    beyond &= ~ray;
    const SquareSet pieces = ray & sets.occupied;
    const int first = nearest(pieces, line_no);
    const SquareSet behind = pieces & RAY[line_no][first];
    const int target = nearest(behind, line_no);
    if (!(sets.enemy_big & SquareSet{1} << target)) continue;
    const SquareSet further = behind & RAY[line_no][target];
    const int third = further ? SQUARE_OF[nearest(further, line_no)] : 0;
    if (line_threats(v, vc, LINE_STEPS[line_no], SQUARE_OF[first], SQUARE_OF[target], third)) e = ESCAPES_ENOUGH;
  }
  const SquareSet empty = reach & ~sets.occupied;
  ev.mobility_sum += side * count_of_set(empty);
  const int safe_count = count_of_set(empty & safe);
  ev.safe_squares += side * safe_count;
  if (e < 2) e = e + safe_count > 2 ? 2 : e + safe_count;
  return e;
}

template <int Row>
[[gnu::always_inline]] inline void slider(const SideView& v, const SideSets& sets, int s) {
  EvalState& ev = eng.eval;
  const int side = v.side;
  const int p = side * eng.pos.Board[s];  // a list's square holds the side's own piece
  const int vc = slider_class(p);
  if (p == Bishop) ev.centre_sum += side * table_value(BISHOP_CENTRE, s, side);

  auto safe = [&](int t) {
    return !v.attacked(t) || (slider_class(v.least_attacker(t)) >= vc && v.defended(t));
  };
  int e = safe(s) ? ESCAPES_ENOUGH : 0;
  const int entry = ev.mobility_sum;
  // The escapes only grow (up to 2, or at once to ESCAPES_ENOUGH), so the
  // order in which the lines are read does not matter.
  e = sets.lines ? read_lines<Row>(v, sets, s, vc, e) : walk_lines(v, s, Row, vc, e, safe);
  if (e < 2) trapped(side, e);
  const int reached = side * (ev.mobility_sum - entry);
  ev.piece_mobility = reached;
  if (reached < 2) ev.mobility_sum += side * ((3 * reached - 4) - reached);
}

// First two knights, bishops, rooks and the first queen of one side.
[[gnu::always_inline]] inline void side_activity(int side, const BoardSets& b, bool lines, bool knight_steps) {
  const SideView v = view_for(side);
  const SideSets sets = sets_for(side, b, lines, knight_steps);
  EvalState& ev = eng.eval;
  const ListPieces& l = b.lists[side > 0 ? 0 : 1];
  for (int sq : l.knights)
    if (sq) {
      coverage<Knight>(v, sq);
      knight(v, sets, sq);
    }
  for (int sq : l.bishops)
    if (sq) {
      coverage<Bishop>(v, sq);
      slider<DIR_BISHOP>(v, sets, sq);
    }
  for (int sq : l.rooks)
    if (sq) {
      coverage<Rook>(v, sq);
      slider<DIR_ROOK>(v, sets, sq);
    }
  if (int sq = l.queen) {
    coverage<Queen>(v, sq);
    slider<DIR_QUEEN>(v, sets, sq);
    // A queen with many squares is discounted early in the game.
    if (ev.piece_mobility > 4) ev.mobility_sum -= side * ((20 - ev.phase) * ev.piece_mobility / 30);
  }
}

// True when the rows first..last of the direction lists are normal chess's.
// Every evaluation asks, so the rows are compared sixteen bytes at a time
// (the last block overlapping the one before) without a library call.
template <int first, int last>
bool normal_lists() {
  constexpr int size = (last - first + 1) * DIRECTION_LIST_SIZE;
  const int8_t* a = eng.gen.DirectionList[first];
  const int8_t* b = DefaultDirectionList[first];
#if defined(__SSE2__)
  static_assert(size >= 16, "at least one whole block");
  __m128i same = _mm_set1_epi8(-1);
  for (int i = 0; i < size; i += 16) {
    const int at = i + 16 <= size ? i : size - 16;
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
    same = _mm_and_si128(same, _mm_cmpeq_epi8(x, y));
  }
  return _mm_movemask_epi8(same) == 0xFFFF;
#else
  return std::memcmp(a, b, size) == 0;
#endif
}

}  // namespace

namespace eval_detail {

// The terms above count many small square sets and are inlined here, so that
// this one function is also built for processors with a population-count
// instruction and picked at load time.
EVAL_POPCOUNT_VERSIONS int32_t piece_activity(const BoardSets& b) {
  EvalState& ev = eng.eval;
  ev.threat_sum = ev.mobility_sum = ev.safe_squares = ev.cover_sum = 0;
  static_assert(DIR_ROOK == DIR_QUEEN + 1 && DIR_BISHOP == DIR_ROOK + 1, "the line rows follow each other");
  const bool lines = normal_lists<DIR_QUEEN, DIR_BISHOP>();
  const bool knight_steps = normal_lists<DIR_KNIGHT, DIR_KNIGHT>();
  // One copy of the code for both sides (it is large; the instruction cache
  // is the tighter limit).
  for (int side = White; side >= Black; side -= 2) side_activity(side, b, lines, knight_steps);
  const int w = weight(eng.settings.pieces_near_enemy_king);
  return ev.threat_sum * w / 32 + ev.cover_sum * w / 16;
}

}  // namespace eval_detail

int32_t piece_activity() { return piece_activity(read_board_sets()); }
