// Distance tables of the goal-directed search: for each way a unit moves,
// the fewest moves from one square to stand on another, or to attack it,
// on an empty board. There each unit has at least every move it has on a
// real board (riders are never blocked, a pawn may capture at every step,
// a king may castle while a right remains), so every count is a lower
// bound on what the real board needs.
#pragma once
#include <algorithm>
#include <cstdint>

namespace plaxtrum {

// Rows of the tables: one per way a unit moves. A pawn's row also holds
// what it may promote to (a nightrider in nightrider mode).
enum DistanceRow {
  kKingRow, kQueenRow, kRookRow, kBishopRow, kKnightRow, kNightriderRow,
  kWhitePawnRow, kBlackPawnRow, kWhitePawnRiderRow, kBlackPawnRiderRow, kDistanceRows
};
constexpr int kUnreachable = 255;

// The row of piece code `code` (either colour).
int distance_row(int code, bool nightriders);

constexpr int kLevels = 16;  // move counts kept as sets; the last holds every reachable square
constexpr int kMaxForms = 5;

struct GoalTables {
  // Squares are bits 0 (a1) to 63 (h8). Kings here have no castling; the
  // helpers below add it.
  uint8_t stand[kDistanceRows][64][64];   // [row][from][to]: moves to stand on `to`
  uint8_t attack[kDistanceRows][64][64];  // [row][from][to]: moves until it attacks `to`
  uint64_t stand_within[kDistanceRows][64][kLevels];   // squares it may stand on after j moves
  uint64_t attack_within[kDistanceRows][64][kLevels];  // squares it may attack after j moves
  // The same by form: a pawn's row has five (the pawn, then queen, rook,
  // bishop and knight or nightrider as promoted), any other row one.
  int forms[kDistanceRows];
  uint64_t form_stand_within[kDistanceRows][kMaxForms][64][kLevels];  // [row][form][from][j]
  uint64_t attacked_from[kDistanceRows][kMaxForms][64];  // squares from which the form attacks a square
  uint64_t ball[64][8];                   // squares at most r king steps away
  uint8_t king_steps[64][64];
  GoalTables();

 private:
  void fill(int row, int from);
};

extern const GoalTables kGoal;

inline int level(int moves) { return moves < kLevels ? moves : kLevels - 1; }
inline int king_radius(int moves) { return moves < 7 ? moves : 7; }

// The king's home, and where castling takes it, for White (0) and Black
// (1); bits. Rights are indexed as in the per-ply castling state: 2c
// king-side, 2c + 1 queen-side.
struct CastlingBits {
  int home, king_side, queen_side;
};
constexpr CastlingBits kCastlingBits[2] = {{4, 6, 2}, {60, 62, 58}};

// Squares the king of colour c on bit i may stand on after at most
// `moves` moves, castling included while a right remains.
inline uint64_t king_stands(int c, int i, int moves, const uint8_t* rights) {
  uint64_t reach = kGoal.ball[i][king_radius(moves)];
  if (moves >= 1 && i == kCastlingBits[c].home) {
    if (rights[2 * c]) reach |= kGoal.ball[kCastlingBits[c].king_side][king_radius(moves - 1)];
    if (rights[2 * c + 1]) reach |= kGoal.ball[kCastlingBits[c].queen_side][king_radius(moves - 1)];
  }
  return reach;
}

// Fewest moves of the king of colour c on bit i to bit k, castling included.
inline int king_moves_to(int c, int i, int k, const uint8_t* rights) {
  int d = kGoal.king_steps[i][k];
  if (i == kCastlingBits[c].home) {
    if (rights[2 * c]) d = std::min(d, 1 + kGoal.king_steps[kCastlingBits[c].king_side][k]);
    if (rights[2 * c + 1]) d = std::min(d, 1 + kGoal.king_steps[kCastlingBits[c].queen_side][k]);
  }
  return d;
}

}  // namespace plaxtrum
