// The fast helpmate search: the same solutions in the same order as the
// exhaustive walk, found with less work.
//  - Positions proven to have no solution in exactly r more plies are kept
//    in a table (no_mate_table.h) and not searched again; a position with a
//    solution below it is never stored, so every solution still prints.
//  - At the last ply only the moves that may give check are listed, and a
//    check is a mate unless a king step, a capture of the checker or a
//    block answers it (king steps tried first, the first legal one ends
//    the test).
//  - Nothing is done for the max-moves figure.
// Its node count is the number of moves it plays on the board.
#pragma once
#include <vector>

#include "no_mate_table.h"

namespace plaxtrum {

// The fast search is handed out in units: the subtrees below the first
// few plies' moves, each named by its path of move indices from ply 0 (a
// path ends early where its last move is illegal or has no reply). How many
// plies the paths take depends on the depth alone, so a search finds and
// counts the same on any number of jobs.
int fast_unit_plies(int depth);

// The size of each worker's table (log2 of its entries), by the depth alone
// for the same reason: what a table keeps decides what is searched again.
int fast_table_bits(int depth);

// A test asked before the search goes below a position with `rest` plies
// left (one or more): false only where no line of exactly `rest` plies
// from it ends in mate, so the position is not searched. It must depend on
// the position and `rest` alone, as the table's entries do.
using MateTest = bool (*)(int rest);

// Searches one unit from ply 0 of this thread's state to `depth` plies. Each
// move on the path is counted by one unit only: the one whose path goes on
// with the first move of every list. Prints (or collects, see
// emit_solution) the unit's solutions in order and adds its nodes to
// S.search.node_count. The table is cleared first. With `may_mate` the
// positions it rules out are cut.
void fast_unit_search(int depth, const std::vector<int>& path, NoMateTable& table, MateTest may_mate = nullptr);

// Whether the fast search applies to the position at ply 0: not when the
// side that is not to move stands in check (an illegal set-up whose lines
// may capture a king; the exhaustive walk handles it as always).
bool fast_search_applies();

}  // namespace plaxtrum
