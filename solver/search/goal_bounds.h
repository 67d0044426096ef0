// What a helpmate still needs, as lower bounds the goal-directed search
// cuts with. A line of exactly r more plies can only end in mate if the
// mated king can reach some square k in the moves its side has left, a
// unit of the mating side can attack k, and every flight of k can be
// guarded by a mating unit or blocked by its own side's unit, with the
// moves each side needs for it (summed over its distinct units) within
// what it has left. Moves are counted in the distance tables
// (goal_tables.h), lower bounds all, so a cut never loses a solution.
#pragma once

namespace plaxtrum {

// Whether a line of exactly `rest` more plies from the current ply of this
// thread's state (S.pos.side to move) may end in mate by
// S.search.mating_side. False only when none can: a proven fact about the
// position, its castling rights, the side to move, the knight mode and
// `rest`, independent of the path and of the filters (which only remove
// solutions).
bool mate_may_follow(int rest);

}  // namespace plaxtrum
