// The parts the generation passes built from square sets share (for
// normal chess's direction lists): the targets of each piece kind, the
// sliders' lines with the writing of their moves, and the attack map with
// its square sets written from the targets.
#pragma once
#include <array>
#include <bit>
#include <cstring>

#include "board/movegen_internal.h"
#include "board/square_sets.h"

namespace movegen_detail {

using square_sets::SquareSet;

// Private to the files of the square-set passes: each gets its own copies,
// which the compiler inlines where they are called as it would within one
// file.
namespace {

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

}  // namespace

}  // namespace movegen_detail
