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

struct UnitWork;

// A test asked before the search goes below a position with `rest` plies
// left (one or more): false only where no line of exactly `rest` plies
// from it ends in mate, so the position is not searched. It must depend on
// the position and `rest` alone, as the table's entries do: the table is
// shared, and what one unit or thread proves another skips.
using MateTest = bool (*)(int rest);

// Searches one unit (work_split.h) to `depth` plies from ply 0 of this
// thread's state, as search_driver.h describes for every unit search: the
// path's moves, then every line below them; the table is shared with the
// other units and threads.
void fast_unit_search(int depth, const std::vector<int>& path, const UnitWork& work);

// The same walk that also cuts every position `may_mate` rules out (the
// goal-directed search runs it with its bound).
void fast_unit_search_cut(int depth, const std::vector<int>& path, const UnitWork& work, MateTest may_mate);

// Whether the fast search applies to the position at ply 0: not when the
// side that is not to move stands in check (an illegal set-up whose lines
// may capture a king; the exhaustive walk handles it as always).
bool fast_search_applies();

}  // namespace plaxtrum
