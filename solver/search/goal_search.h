// The goal-directed helpmate search: the fast search's walk, in the same
// order and with the same table, that also leaves out every position from
// which no line of the plies left can end in mate (goal_bounds.h). So it
// prints the exhaustive walk's solutions in the same order, with fewer
// nodes. Its node count is the number of moves it plays on the board.
#pragma once
#include <vector>

namespace plaxtrum {

struct UnitWork;

// Searches one unit as the fast search does (search_driver.h): the same
// units, the same shared table, and the same help from idle threads, whose
// rotated lists it walks as the fast search walks them. Every cut is a
// proven fact about the position and the plies left, so what it stores in
// the shared table holds for every unit and thread.
void goal_unit_search(int depth, const std::vector<int>& path, const UnitWork& work);

}  // namespace plaxtrum
