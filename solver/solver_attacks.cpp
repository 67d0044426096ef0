#include "solver_attacks.h"

#include "solver_state.h"

namespace plaxtrum {

namespace {

// Lines from each square: directions 0-7 are the king's and queen's steps,
// 8-15 the knight's (a nightrider slides along them).
constexpr int kDirections = 16;
constexpr int kStep[kDirections] = {-1, 9, 10, 11, 1, -9, -10, -11,
                                    8, 19, 21, 12, -8, -19, -21, -12};
constexpr int kRookDirections[4] = {0, 2, 4, 6};
constexpr int kBishopDirections[4] = {1, 3, 5, 7};
constexpr int kKnightDirections[8] = {8, 9, 10, 11, 12, 13, 14, 15};

constexpr bool on_board(int sq) { return sq >= 21 && sq <= 98 && sq % 10 >= 1 && sq % 10 <= 8; }

struct AttackTables {
  uint64_t ray[kDirections][64];  // squares along a line up to the edge
  uint64_t king[64], knight[64];  // one step along each line
  uint64_t pawn[2][64];           // diagonals forward: White [0], Black [1]
  // Every square a bishop, rook or nightrider could reach on an empty board.
  uint64_t bishop_lines[64], rook_lines[64], rider_lines[64];
  constexpr AttackTables()
      : ray(), king(), knight(), pawn(), bishop_lines(), rook_lines(), rider_lines() {
    for (int i = 0; i < 64; i++) {
      const int sq = 21 + 10 * (i / 8) + i % 8;
      for (int d = 0; d < kDirections; d++)
        for (int t = sq + kStep[d]; on_board(t); t += kStep[d])
          ray[d][i] |= uint64_t{1} << (8 * ((t - 21) / 10) + (t - 21) % 10);
      for (int d = 0; d < 8; d++) {
        king[i] |= first_step(sq, kStep[d]);
        knight[i] |= first_step(sq, kStep[d + 8]);
      }
      for (int c = 0; c < 2; c++)
        for (int step : {9, 11}) pawn[c][i] |= first_step(sq, c == 0 ? step : -step);
      for (int d : kBishopDirections) bishop_lines[i] |= ray[d][i];
      for (int d : kRookDirections) rook_lines[i] |= ray[d][i];
      for (int d : kKnightDirections) rider_lines[i] |= ray[d][i];
    }
  }
  static constexpr uint64_t first_step(int sq, int step) {
    const int t = sq + step;
    return on_board(t) ? uint64_t{1} << (8 * ((t - 21) / 10) + (t - 21) % 10) : 0;
  }
};
constexpr AttackTables kTables{};

// The squares a slider reaches along one line: the ray cut behind the first
// occupied square. Lines with positive steps run towards higher bits.
inline uint64_t slide(int d, int i, uint64_t occupied) {
  uint64_t reach = kTables.ray[d][i];
  const uint64_t blockers = reach & occupied;
  if (blockers) {
    const int first = kStep[d] > 0 ? __builtin_ctzll(blockers) : 63 - __builtin_clzll(blockers);
    reach ^= kTables.ray[d][first];
  }
  return reach;
}

template <int N>
inline uint64_t slide_all(const int (&directions)[N], int i, uint64_t occupied) {
  uint64_t reach = 0;
  for (int d : directions) reach |= slide(d, i, occupied);
  return reach;
}

// Attacks of a piece of kind 3-7 (a code outside them moves as a queen, as
// in generation).
inline uint64_t piece_attacks(int kind, int i, uint64_t occupied) {
  switch (kind) {
    case kKnight:
      return S.pos.knight_kind == 1 ? kTables.knight[i] : slide_all(kKnightDirections, i, occupied);
    case kBishop: return slide_all(kBishopDirections, i, occupied);
    case kRook: return slide_all(kRookDirections, i, occupied);
    case kKing: return kTables.king[i];
    default:
      return slide_all(kBishopDirections, i, occupied) | slide_all(kRookDirections, i, occupied);
  }
}

// Pawn moves as generation lists them: pushes (four on promotion), the
// double step, and captures of a piece or onto the e.p. square.
inline int count_pawn_moves(int s, int side, int ep) {
  const int8_t* board = S.pos.board;
  const int f = 10 * side;
  const bool on_seventh = side > 0 ? s >= 81 : s <= 38;
  const int per_move = on_seventh ? 4 : 1;
  int n = 0;
  if (board[s + f] == kEmpty) {
    n += per_move;
    const bool on_second = side > 0 ? s <= 38 : s >= 81;
    if (!on_seventh && on_second && board[s + 2 * f] == kEmpty) n++;
  }
  for (int step : {9, 11}) {
    const int t = s + step * side;
    if (board[t] * side <= -kPawn || t == ep) n += per_move;
  }
  return n;
}

inline bool all_clear(uint64_t attacks, int a, int b, int c) {
  return !(attacks & (square_bit(a) | square_bit(b) | square_bit(c)));
}

int count_castlings(int side, uint64_t enemy_attacks) {
  const int8_t* board = S.pos.board;
  const uint8_t* rights = S.plies.castle[S.plies.ply];
  int n = 0;
  if (side > 0) {
    n += rights[kWhiteKingSide] && board[26] == kEmpty && board[27] == kEmpty &&
         all_clear(enemy_attacks, 25, 26, 27);
    n += rights[kWhiteQueenSide] && board[24] == kEmpty && board[23] == kEmpty &&
         board[22] == kEmpty && all_clear(enemy_attacks, 25, 24, 23);
  } else {
    n += rights[kBlackKingSide] && board[96] == kEmpty && board[97] == kEmpty &&
         all_clear(enemy_attacks, 95, 96, 97);
    n += rights[kBlackQueenSide] && board[94] == kEmpty && board[93] == kEmpty &&
         board[92] == kEmpty && all_clear(enemy_attacks, 95, 94, 93);
  }
  return n;
}

}  // namespace

uint64_t attacked_squares(int side) {
  const int8_t* board = S.pos.board;
  const uint64_t occupied = S.pos.occupied[0] | S.pos.occupied[1];
  uint64_t attacks = 0;
  for (uint64_t pieces = S.pos.occupied[side > 0 ? 0 : 1]; pieces; pieces &= pieces - 1) {
    const int i = __builtin_ctzll(pieces);
    const int kind = board[kSquareIndex.square_of[i]] * side;
    attacks |= kind == kPawn ? kTables.pawn[side > 0 ? 0 : 1][i] : piece_attacks(kind, i, occupied);
  }
  return attacks;
}

namespace {

// Counts the moves of `side`; with `kings_free` its kings and castling
// ignore the enemy's attacks, which can only add moves. Built twice, and
// the processor's bit count instruction is used where it has one.
__attribute__((target_clones("popcnt", "default")))
MoveCount count(int side, uint64_t enemy_attacks, bool kings_free) {
  const int8_t* board = S.pos.board;
  const uint64_t own = S.pos.occupied[side > 0 ? 0 : 1];
  const uint64_t occupied = S.pos.occupied[0] | S.pos.occupied[1];
  const int ep = S.plies.ep_square[S.plies.ply];
  MoveCount result = {0, 0};
  for (uint64_t pieces = own; pieces; pieces &= pieces - 1) {
    const int i = __builtin_ctzll(pieces);
    const int s = kSquareIndex.square_of[i];
    const int kind = board[s] * side;
    if (kind == kPawn) {
      result.attacks |= kTables.pawn[side > 0 ? 0 : 1][i];
      result.moves += count_pawn_moves(s, side, ep);
      continue;
    }
    const uint64_t attacks = piece_attacks(kind, i, occupied);
    result.attacks |= attacks;
    const uint64_t barred = kind == kKing && !kings_free ? own | enemy_attacks : own;
    result.moves += __builtin_popcountll(attacks & ~barred);
  }
  result.moves += count_castlings(side, kings_free ? 0 : enemy_attacks);
  return result;
}

}  // namespace

MoveCount count_moves(int side, uint64_t enemy_attacks) { return count(side, enemy_attacks, false); }

MoveCount count_moves_bound(int side) { return count(side, 0, true); }

bool attacks_square(int side, int sq) {
  const int8_t* board = S.pos.board;
  const uint64_t occupied = S.pos.occupied[0] | S.pos.occupied[1];
  const uint64_t target = square_bit(sq);
  for (uint64_t pieces = S.pos.occupied[side > 0 ? 0 : 1]; pieces; pieces &= pieces - 1) {
    const int i = __builtin_ctzll(pieces);
    const int kind = board[kSquareIndex.square_of[i]] * side;
    uint64_t reach;
    switch (kind) {
      case kPawn: reach = kTables.pawn[side > 0 ? 0 : 1][i]; break;
      case kKing: reach = kTables.king[i]; break;
      case kKnight:
        if (S.pos.knight_kind == 1) reach = kTables.knight[i];
        else reach = kTables.rider_lines[i] & target ? slide_all(kKnightDirections, i, occupied) : 0;
        break;
      case kBishop:
        reach = kTables.bishop_lines[i] & target ? slide_all(kBishopDirections, i, occupied) : 0;
        break;
      case kRook:
        reach = kTables.rook_lines[i] & target ? slide_all(kRookDirections, i, occupied) : 0;
        break;
      default:
        reach = kTables.bishop_lines[i] & target ? slide_all(kBishopDirections, i, occupied)
                : kTables.rook_lines[i] & target ? slide_all(kRookDirections, i, occupied)
                                                 : 0;
        break;
    }
    if (reach & target) return true;
  }
  return false;
}

}  // namespace plaxtrum
