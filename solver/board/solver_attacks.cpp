#include "solver_attacks.h"

#include "solver_lines.h"
#include "solver_state.h"

namespace plaxtrum {

namespace {

constexpr uint64_t kFileA = 0x0101010101010101ULL, kFileH = kFileA << 7;
constexpr uint64_t kRank1 = 0xFFULL, kRank2 = kRank1 << 8, kRank3 = kRank1 << 16;
constexpr uint64_t kRank6 = kRank1 << 40, kRank7 = kRank1 << 48, kRank8 = kRank1 << 56;

inline uint64_t rook_reach(int i, uint64_t occupied) { return slide_all(kRookDirections, i, occupied); }
inline uint64_t bishop_reach(int i, uint64_t occupied) { return slide_all(kBishopDirections, i, occupied); }
inline uint64_t knight_reach(int i, uint64_t occupied) {
  return S.pos.knight_kind == 1 ? kTables.knight[i] : slide_all(kKnightDirections, i, occupied);
}

// Squares the pawns of one colour attack.
inline uint64_t pawn_attacks(uint64_t pawns, int side) {
  return side > 0 ? ((pawns & ~kFileA) << 7) | ((pawns & ~kFileH) << 9)
                  : ((pawns & ~kFileH) >> 7) | ((pawns & ~kFileA) >> 9);
}

// Pawn moves as generation lists them: single pushes (four onto the last
// rank), double steps from the first two ranks, and captures of a piece or
// onto the e.p. square (four onto the last rank).
inline int count_pawn_moves(uint64_t pawns, int side, uint64_t empty, uint64_t targets) {
  uint64_t single, twice, last_rank;
  if (side > 0) {
    single = (pawns << 8) & empty;
    twice = ((single & (kRank2 | kRank3)) << 8) & empty;
    last_rank = kRank8;
  } else {
    single = (pawns >> 8) & empty;
    twice = ((single & (kRank7 | kRank6)) >> 8) & empty;
    last_rank = kRank1;
  }
  const uint64_t captures_left = side > 0 ? ((pawns & ~kFileA) << 7) & targets : ((pawns & ~kFileH) >> 7) & targets;
  const uint64_t captures_right = side > 0 ? ((pawns & ~kFileH) << 9) & targets : ((pawns & ~kFileA) >> 9) & targets;
  int n = __builtin_popcountll(twice);
  for (uint64_t to : {single, captures_left, captures_right})
    n += __builtin_popcountll(to & ~last_rank) + 4 * __builtin_popcountll(to & last_rank);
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

// Counts the moves of `side`; with `kings_free` its kings and castling
// ignore the enemy's attacks, which can only add moves. Built twice, and
// the processor's bit count instruction is used where it has one.
SOLVER_POPCOUNT_VERSIONS
int count(int side, uint64_t enemy_attacks, bool kings_free) {
  const int c = side > 0 ? 0 : 1;
  const uint64_t* kinds = S.pos.pieces[c];
  const uint64_t own = S.pos.occupied[c];
  const uint64_t occupied = S.pos.occupied[0] | S.pos.occupied[1];
  const int ep = S.plies.ep_square[S.plies.ply];
  const uint64_t ep_bit = ep ? square_bit(ep) : 0;
  int n = count_pawn_moves(kinds[kPawn], side, ~occupied, S.pos.occupied[1 - c] | ep_bit);
  for (uint64_t b = kinds[kRook] | kinds[kQueen]; b; b &= b - 1)
    n += __builtin_popcountll(rook_reach(__builtin_ctzll(b), occupied) & ~own);
  for (uint64_t b = kinds[kBishop] | kinds[kQueen]; b; b &= b - 1)
    n += __builtin_popcountll(bishop_reach(__builtin_ctzll(b), occupied) & ~own);
  for (uint64_t b = kinds[kKnight]; b; b &= b - 1)
    n += __builtin_popcountll(knight_reach(__builtin_ctzll(b), occupied) & ~own);
  const uint64_t barred = kings_free ? own : own | enemy_attacks;
  for (uint64_t b = kinds[kKing]; b; b &= b - 1)
    n += __builtin_popcountll(kTables.king[__builtin_ctzll(b)] & ~barred);
  return n + count_castlings(side, kings_free ? 0 : enemy_attacks);
}

}  // namespace

uint64_t attacked_squares(int side) {
  const uint64_t* kinds = S.pos.pieces[side > 0 ? 0 : 1];
  const uint64_t occupied = S.pos.occupied[0] | S.pos.occupied[1];
  uint64_t attacks = pawn_attacks(kinds[kPawn], side);
  for (uint64_t b = kinds[kRook] | kinds[kQueen]; b; b &= b - 1)
    attacks |= rook_reach(__builtin_ctzll(b), occupied);
  for (uint64_t b = kinds[kBishop] | kinds[kQueen]; b; b &= b - 1)
    attacks |= bishop_reach(__builtin_ctzll(b), occupied);
  for (uint64_t b = kinds[kKnight]; b; b &= b - 1) attacks |= knight_reach(__builtin_ctzll(b), occupied);
  for (uint64_t b = kinds[kKing]; b; b &= b - 1) attacks |= kTables.king[__builtin_ctzll(b)];
  return attacks;
}


int count_moves(int side, uint64_t enemy_attacks) { return count(side, enemy_attacks, false); }

int count_moves_bound(int side) { return count(side, 0, true); }

// After the other side's move each slider of `side` reaches at most what it
// reaches with only its own pieces in the way (the mover only adds blockers,
// and a captured piece leaves a mover's piece behind), and its own squares
// are counted as if they could be taken; leapers and kings count their whole
// pattern; each pawn counts every push and capture its rank allows; and each
// castling right still held.
SOLVER_POPCOUNT_VERSIONS
int count_moves_ceiling(int side) {
  const int c = side > 0 ? 0 : 1;
  const uint64_t* kinds = S.pos.pieces[c];
  const uint64_t own = S.pos.occupied[c];
  const uint8_t* rights = S.plies.castle[S.plies.ply] + (side > 0 ? kWhiteKingSide : kBlackKingSide);
  int n = rights[0] + rights[1];
  for (uint64_t b = kinds[kRook] | kinds[kQueen]; b; b &= b - 1)
    n += __builtin_popcountll(rook_reach(__builtin_ctzll(b), own));
  for (uint64_t b = kinds[kBishop] | kinds[kQueen]; b; b &= b - 1)
    n += __builtin_popcountll(bishop_reach(__builtin_ctzll(b), own));
  for (uint64_t b = kinds[kKnight]; b; b &= b - 1)
    n += __builtin_popcountll(knight_reach(__builtin_ctzll(b), own));
  for (uint64_t b = kinds[kKing]; b; b &= b - 1) n += __builtin_popcountll(kTables.king[__builtin_ctzll(b)]);
  const uint64_t pawns = kinds[kPawn];
  const uint64_t seventh = side > 0 ? kRank7 | kRank8 : kRank1 | kRank2;
  const uint64_t second = side > 0 ? kRank1 | kRank2 : kRank7 | kRank8;
  // Four promotions ahead and on each side; or a push, a double step and
  // two captures; or a push and two captures.
  n += 12 * __builtin_popcountll(pawns & seventh) + 4 * __builtin_popcountll(pawns & second) +
       3 * __builtin_popcountll(pawns & ~second & ~seventh);
  return n;
}




uint64_t attackers_of(int side, int sq) {
  const int c = side > 0 ? 0 : 1;
  const uint64_t* kinds = S.pos.pieces[c];
  const int i = kSquareIndex.bit_of[sq];
  const uint64_t occupied = S.pos.occupied[0] | S.pos.occupied[1];
  return (kTables.pawn[1 - c][i] & kinds[kPawn]) | (kTables.king[i] & kinds[kKing]) |
         (knight_reach(i, occupied) & kinds[kKnight]) |
         (rook_reach(i, occupied) & (kinds[kRook] | kinds[kQueen])) |
         (bishop_reach(i, occupied) & (kinds[kBishop] | kinds[kQueen]));
}

bool attacks_square_in(int side, int sq, uint64_t occupied, uint64_t gone) {
  const int c = side > 0 ? 0 : 1;
  const uint64_t* kinds = S.pos.pieces[c];
  const int i = kSquareIndex.bit_of[sq];
  if (kTables.pawn[1 - c][i] & kinds[kPawn] & ~gone) return true;
  if (kTables.king[i] & kinds[kKing] & ~gone) return true;
  const uint64_t knights = kinds[kKnight] & ~gone;
  if (knights && (knight_reach(i, occupied) & knights)) return true;
  const uint64_t rooks = (kinds[kRook] | kinds[kQueen]) & ~gone;
  if ((kTables.rook_lines[i] & rooks) && (rook_reach(i, occupied) & rooks)) return true;
  const uint64_t bishops = (kinds[kBishop] | kinds[kQueen]) & ~gone;
  return (kTables.bishop_lines[i] & bishops) && (bishop_reach(i, occupied) & bishops);
}

uint64_t piece_reach(int kind, int i, uint64_t occupied) {
  switch (kind) {
    case kKing: return kTables.king[i];
    case kKnight: return knight_reach(i, occupied);
    case kBishop: return bishop_reach(i, occupied);
    case kRook: return rook_reach(i, occupied);
    default: return rook_reach(i, occupied) | bishop_reach(i, occupied);
  }
}

// Looks from the square outwards: every attack is symmetric, so a piece of
// `side` attacks `sq` when the same kind of piece on `sq` would reach it.
bool attacks_square(int side, int sq) {
  const int c = side > 0 ? 0 : 1;
  const uint64_t* kinds = S.pos.pieces[c];
  const int i = kSquareIndex.bit_of[sq];
  const uint64_t occupied = S.pos.occupied[0] | S.pos.occupied[1];
  if (kTables.pawn[1 - c][i] & kinds[kPawn]) return true;
  if (kTables.king[i] & kinds[kKing]) return true;
  const uint64_t knights = kinds[kKnight];
  if (S.pos.knight_kind == 1 ? kTables.knight[i] & knights
                             : (kTables.rider_lines[i] & knights) && (knight_reach(i, occupied) & knights))
    return true;
  const uint64_t rooks = kinds[kRook] | kinds[kQueen];
  if ((kTables.rook_lines[i] & rooks) && (rook_reach(i, occupied) & rooks)) return true;
  const uint64_t bishops = kinds[kBishop] | kinds[kQueen];
  return (kTables.bishop_lines[i] & bishops) && (bishop_reach(i, occupied) & bishops);
}

}  // namespace plaxtrum
