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

// Whether root move i (from 0) belongs to this run's part: i % parts ==
// part - 1, so each part gets every parts-th move of the list.
bool root_in_part(int index);

}  // namespace plaxtrum
