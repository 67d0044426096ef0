// The goal-directed helpmate search: the fast search's walk, in the same
// order and with the same table, that also leaves out every position from
// which no line of the plies left can end in mate (goal_bounds.h). So it
// prints the exhaustive walk's solutions in the same order, with fewer
// nodes. Its node count is the number of moves it plays on the board.
#pragma once
#include <vector>

#include "no_mate_table.h"

namespace plaxtrum {

// Searches one unit (see fast_unit_search: the same units, tables and
// counting, so the job split applies unchanged).
void goal_unit_search(int depth, const std::vector<int>& path, NoMateTable& table);

}  // namespace plaxtrum
