// Pseudo-legal move lists in the fixed order the search walks them.
#include <algorithm>
#include <cstring>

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

// Byte j of the word is (j + 1) times the size of the step of line d.
constexpr struct LineSteps {
  uint64_t word[kDirections] = {};
  constexpr LineSteps() {
    for (int d = 0; d < kDirections; d++)
      for (int j = 0; j < 8; j++)
        word[d] |= uint64_t((j + 1) * (kStep[d] > 0 ? kStep[d] : -kStep[d])) << (8 * j);
  }
} kLineSteps;

// Writes the eight squares s + step, s + 2 step, ... of line d as moves from
// s, one byte each, in two word stores. Only the squares on the board are
// kept, and their bytes neither carry nor borrow (they stay within 21..98);
// what spills from the bytes beyond runs only into bytes further beyond.
inline void write_line(uint8_t* from, uint8_t* to, int s, int d) {
  const uint64_t repeated = uint64_t(s) * 0x0101010101010101ULL;
  const uint64_t squares = kStep[d] > 0 ? repeated + kLineSteps.word[d] : repeated - kLineSteps.word[d];
  std::memcpy(from, &repeated, 8);
  std::memcpy(to, &squares, 8);
}

}  // namespace

// Lists the moves of the side to move at the current ply in the fixed
// order: pieces by ascending square, each piece's lines in pattern order,
// near squares first; castling last, king-side first. Pieces other than
// pawns are listed without a branch per square: every step of a line is
// written and the list grows by the number that are moves. Like
// add_move(), a full list takes no more moves (set-up keeps every position
// below the capacity).
SOLVER_POPCOUNT_VERSIONS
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
      write_line(from + n, to + n, s, d);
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
  if (!S.search.fast_lists) L.reply_ceiling[p] = count_moves_ceiling(-side);
  from[n] = kListEnd;
  L.move_count[p] = n;
  L.move_index[p] = 0;
  if (n > L.max_moves) L.max_moves = n;
}

}  // namespace plaxtrum
