// What a helpmate still needs, as lower bounds the goal-directed search
// cuts with. A line of exactly r more plies can only end in mate if the
// mated king can reach some square k, a unit of the mating side can attack
// k, and every flight of k can be guarded or blocked in time. Moves are
// counted on an empty board, where each unit has at least every move it
// has on the real board, so each count is a lower bound and a cut never
// loses a solution.
#pragma once
#include <cstdint>

namespace plaxtrum {

// Rows of the distance tables: one per way a unit moves on an empty board.
// A pawn's row also holds what it may promote to (a nightrider in
// nightrider mode).
enum DistanceRow {
  kKingRow, kQueenRow, kRookRow, kBishopRow, kKnightRow, kNightriderRow,
  kWhitePawnRow, kBlackPawnRow, kWhitePawnRiderRow, kBlackPawnRiderRow, kDistanceRows
};
constexpr int kUnreachable = 255;

// The row of piece code `code` (either colour).
int distance_row(int code, bool nightriders);

// Fewest moves a unit of `row` on bit `from` (0 = a1, 63 = h8) needs to
// stand on bit `to` of an empty board: riders are never blocked, a pawn
// may step diagonally at every move (a capture) and becomes any piece on
// its last rank; a king without castling. kUnreachable if it never can.
int unit_distance(int row, int from, int to);

// Fewest moves until the unit attacks bit `target` (0 if it already does).
int unit_attack_distance(int row, int from, int target);

// Whether a line of exactly `rest` more plies from the current ply of this
// thread's state (S.pos.side to move) may end in mate by
// S.search.mating_side. False only when none can: a proven fact about the
// position, its castling rights, the side to move and `rest`, independent
// of the path and of the filters (which only remove solutions).
bool mate_may_follow(int rest);

}  // namespace plaxtrum
