// The generation passes built from square sets, for normal chess's
// direction lists: the attack pass with its checks, the move pass out of
// check or in a single check, and the quiescence move pass. Each writes the
// same moves in the same order, and the same attack map, as the
// square-by-square pass.
#include <array>
#include <bit>
#include <cstring>

#include "board/movegen_internal.h"
#include "board/square_sets.h"

namespace movegen_detail {

namespace {

using square_sets::SquareSet;

// Targets of side S's pieces by kind: king, queens, rooks, bishops, knights.
struct PieceTargets {
  SquareSet by_kind[5] = {};
  SquareSet all() const { return by_kind[0] | by_kind[1] | by_kind[2] | by_kind[3] | by_kind[4]; }
};

// The lines of normal chess's steps in list order: the queen's and the
// king's (-1, 9, 10, 11, 1, -9, -10, -11), the rook's (-1, 10, 1, -10) and
// the bishop's (9, 11, -9, -11).
constexpr int8_t QUEEN_LINE_ORDER[9] = {4, 1, 2, 3, 0, 5, 6, 7, -1};
constexpr int8_t ROOK_LINE_ORDER[5] = {4, 2, 0, 6, -1};
constexpr int8_t BISHOP_LINE_ORDER[5] = {1, 3, 5, 7, -1};

// The squares a slider on `from` reaches along line L (the first piece on
// it included); with MOVES, also writes its moves outward along the line to
// the squares outside `closed` (own pieces, and in check every square that
// does not answer the check).
template <int K, int L>
inline SquareSet line_reach(Gen& g, int from, int b, SquareSet occupied, SquareSet closed) {
  using namespace square_sets;
  const SquareSet ray = RAY[L][b];
  const SquareSet pieces = ray & occupied;
  // Without a piece the nearest is the far corner, whose ray is empty.
  const int first = L < 4 ? lowest_bit(pieces | SquareSet{1} << 63) : highest_bit(pieces | 1);
  const SquareSet span = ray ^ RAY[L][first];
  if (K == MOVES) {
    // The list and its count in locals while the line's moves are written.
    uint8_t* list_from = g.list_from;
    uint8_t* list_to = g.list_to;
    int count = g.count;
    const auto add = [&](int to) {
      if (count >= MAX_MOVES_PER_PLY) return;  // beyond any chess position; never overrun
      list_from[count] = (uint8_t)from;
      list_to[count] = (uint8_t)to;
      ++count;
    };
    SquareSet to = span & ~closed;
    if (L < 4) {
      for (; to; to &= to - 1) add(SQUARE_OF[lowest_bit(to)]);
    } else {
      for (; to; to ^= SquareSet{1} << highest_bit(to)) add(SQUARE_OF[highest_bit(to)]);
    }
    g.count = count;
  }
  return span;
}

// The lines L... in that order, unrolled: the lines do not depend on each
// other, so their lookups overlap.
template <int K, int... L>
inline SquareSet lines_reach(Gen& g, int from, SquareSet occupied, SquareSet closed) {
  const int b = square_sets::BIT_OF[from];
  SquareSet reach = 0;
  ((reach |= line_reach<K, L>(g, from, b, occupied, closed)), ...);
  return reach;
}

// The squares a slider on `from` reaches along `lines` (one of the three
// line orders above), with its moves written as line_reach writes them.
template <int K>
inline SquareSet slider_reach(Gen& g, int from, const int8_t* lines, SquareSet occupied, SquareSet closed) {
  if (lines == ROOK_LINE_ORDER) return lines_reach<K, 4, 2, 0, 6>(g, from, occupied, closed);
  if (lines == BISHOP_LINE_ORDER) return lines_reach<K, 1, 3, 5, 7>(g, from, occupied, closed);
  return lines_reach<K, 4, 1, 2, 3, 0, 5, 6, 7>(g, from, occupied, closed);
}

// Side S's targets by kind; with MOVES the sliders' moves are written on
// the way (rooks, bishops, then queens: the caller writes the others').
template <int S, int K>
void slider_targets(Gen& g, PieceTargets& pt, SquareSet occupied, SquareSet closed) {
  const PositionState& pos = eng.pos;
  const int base = S > 0 ? 0 : 5;
  const auto each = [&](int list, const int8_t* lines) {
    SquareSet reach = 0;
    const uint8_t* sq = pos.PieceLists[base + list].square;
    for (int i = 0; i < PIECE_LIST_CAPACITY && sq[i]; ++i) reach |= slider_reach<K>(g, sq[i], lines, occupied, closed);
    return reach;
  };
  pt.by_kind[2] = each(1, ROOK_LINE_ORDER);
  pt.by_kind[3] = each(2, BISHOP_LINE_ORDER);
  if (K == MOVES) return;  // the queens come after the knights and the king
  pt.by_kind[1] = each(0, QUEEN_LINE_ORDER);
}

template <int S>
void leaper_targets(PieceTargets& pt) {
  using namespace square_sets;
  const PositionState& pos = eng.pos;
  const uint8_t* knights = pos.PieceLists[S > 0 ? 3 : 8].square;
  for (int i = 0; i < PIECE_LIST_CAPACITY && knights[i]; ++i) pt.by_kind[4] |= KNIGHT_TARGETS[BIT_OF[knights[i]]];
  const int king = pos.KingSquare[S > 0 ? 0 : 1];
  if (king) pt.by_kind[0] = KING_TARGETS[BIT_OF[king]];
}

// True when a piece or pawn of side S attacks the enemy king.
template <int S>
bool attacks_enemy_king(const PieceTargets& pt) {
  using namespace square_sets;
  const PositionState& pos = eng.pos;
  const int enemy_king = pos.KingSquare[S > 0 ? 1 : 0];
  if (!enemy_king) return false;
  // A pawn attacks the king from one of the two squares diagonally behind it.
  const int8_t* board = pos.Board;
  if ((board[enemy_king - 9 * S] == S * Pawn) | (board[enemy_king - 11 * S] == S * Pawn)) return true;
  return BIT_OF[enemy_king] >= 0 && (pt.all() & (SquareSet{1} << BIT_OF[enemy_king]));
}

// Byte i of entry m is 0xFF when bit i of m is set: a rank's eight bits
// spread over the eight map entries of that rank.
constexpr std::array<uint64_t, 256> RANK_BYTES = [] {
  std::array<uint64_t, 256> t{};
  for (int m = 0; m < 256; ++m)
    for (int i = 0; i < 8; ++i)
      if (m & (1 << i)) t[m] |= uint64_t{0xFF} << (8 * i);
  return t;
}();

// Writes side S's attack map from the targets, and the same map as sets
// (AttackSets): each kind keeps the squares no cheaper kind attacks. The map
// is written one rank of eight entries at a time from three bit planes of
// the entries; pawns on an edge also mark squares off the board, which are
// written one by one.
template <int S>
void write_attack_map(const PieceTargets& pt) {
  using namespace square_sets;
  const int me = S > 0 ? 0 : 1;
  int8_t* map = eng.gen.AttackMap[me];
  const SquareSet pawns = eng.pos.Sets.PawnSet[me];
  constexpr SquareSet FILE_A = 0x0101010101010101ull, FILE_H = FILE_A << 7;
  SquareSet covered = S > 0 ? (pawns & ~FILE_A) << 7 | (pawns & ~FILE_H) << 9
                            : (pawns & ~FILE_H) >> 7 | (pawns & ~FILE_A) >> 9;
  SquareSet* sets = eng.gen.AttackSets[me];
  sets[0] = covered;
  for (int kind = Knight; kind <= King; ++kind) {
    const SquareSet reach = pt.by_kind[King - kind];
    sets[kind - Pawn] = reach & ~covered;
    covered |= reach;
  }
  if constexpr (std::endian::native == std::endian::little) {
    // Every entry is 8 - x for White and -8 + x for Black, with x = 8 - |code|
    // for an attacker (king 1 .. pawn 6) and 0 for none; plane i holds the
    // squares whose x has bit i.
    const SquareSet planes[3] = {sets[1] | sets[3] | sets[5],   // knight 5, rook 3, king 1
                                 sets[0] | sets[3] | sets[4],   // pawn 6, rook 3, queen 2
                                 sets[0] | sets[1] | sets[2]};  // pawn 6, knight 5, bishop 4
    constexpr uint64_t ONES = 0x0101010101010101ull;
    for (int rank = 0; rank < 8; ++rank) {
      uint64_t x = 0;
      for (int i = 0; i < 3; ++i) x |= RANK_BYTES[(planes[i] >> (8 * rank)) & 0xFF] & (ONES << i);
      // Bytewise without carries: every byte of x is at most 7.
      const uint64_t row = S > 0 ? 8 * ONES - x : 0xF8 * ONES + x;
      std::memcpy(map + 21 + 10 * rank, &row, sizeof row);
    }
  } else {
    for (int kind = Pawn; kind <= King; ++kind)
      for (SquareSet set = sets[kind - Pawn]; set; set &= set - 1) map[SQUARE_OF[lowest_bit(set)]] = (int8_t)(S * kind);
  }
  // Pawns whose attacks leave the board: on the a- or h-file, or on the last rank.
  constexpr SquareSet LAST_RANK = S > 0 ? 0xFF00000000000000ull : 0xFFull;
  for (SquareSet edge = pawns & (FILE_A | FILE_H | LAST_RANK); edge; edge &= edge - 1) {
    const int sq = SQUARE_OF[lowest_bit(edge)];
    map[sq + 9 * S] = (int8_t)(S * Pawn);
    map[sq + 11 * S] = (int8_t)(S * Pawn);
  }
}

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
  generate_pawns<S, MOVES>(g);
  slider_targets<S, MOVES>(g, pt, occupied, closed);
  const uint8_t* knights = eng.pos.PieceLists[S > 0 ? 3 : 8].square;
  for (int i = 0; i < PIECE_LIST_CAPACITY && knights[i]; ++i) add_leaper_moves<S>(g, knights[i], dl[DIR_KNIGHT], false);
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

bool attack_pass_from_sets(Gen& g, int side) { return side > 0 ? sets_attack_pass<1>(g) : sets_attack_pass<-1>(g); }
bool move_pass_from_sets(Gen& g, int side) { return side > 0 ? sets_move_pass<1>(g) : sets_move_pass<-1>(g); }
bool filtered_pass_from_sets(Gen& g, int side) {
  return side > 0 ? sets_filtered_pass<1>(g) : sets_filtered_pass<-1>(g);
}

}  // namespace movegen_detail
