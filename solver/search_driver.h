// One depth of a solve over the root moves of ply 0: on one job in list
// order, or on worker threads that take the root moves largest first. Either
// way the output is the same: each root move's progress line (menus only)
// and its solutions print in list order, and the totals add up alike.
#pragma once

namespace plaxtrum {

// Searches the root moves of this run's part with the chosen search, leaving
// the node total in S.search.node_count and the max-moves figure in
// S.plies.max_moves.
void search_root_moves(int depth);

// Whether root move i (from 0) of the R root moves belongs to this run's
// part K of N: the parts are consecutive runs of the list, part K holding
// moves (K - 1) * R / N to K * R / N - 1 (integer division), so that the
// parts' outputs, one after the other, are the list's order.
bool root_in_part(int index);

}  // namespace plaxtrum
