// One depth of a solve, split into units (work_split.h) that run on one job
// in list order, or on worker threads that take them largest first. Either
// way the solutions print alike: each root move's progress line (menus
// only) and the units' solutions print in list order, which is the
// exhaustive walk's order.
//
// Every search runs through the same interface, one unit at a time: a
// UnitSearch. Its `run` searches one unit from ply 0 of the calling
// thread's state S (solver_state.h), to `depth` plies:
//  - it plays the unit's path (indices into the full move lists) and then
//    searches every line below the path's last move;
//  - it counts a path move as a node only if Unit::first_counted_ply says
//    so, so that the units' nodes add up to those of one search;
//  - it hands each solution line to emit_solution, with move_index[] of
//    every ply set to the line's moves;
//  - it returns with the board as it found it.
// A search with `uses_table` gets the depth's table in its UnitWork, shared
// by every unit and thread; it may store only what it has proven by
// searching a position's whole move list, never a position on its path,
// whose list it searches only in part. Such a search is also helped: once
// no unit is left to start, idle threads run a unit that is still running
// once more, each with its own `turn`, in which the lists below the path
// start at rotated_start(); the facts each run stores spare the others
// work. The first run to end gives the unit's solutions (sorted back into
// the walk's order by their move indices) and sets `stop`, at which the
// others end early, storing nothing they have not proven.
#pragma once
#include <atomic>
#include <vector>

#include "no_mate_table.h"

namespace plaxtrum {

struct UnitWork {
  NoMateTable* table = nullptr;
  int turn = 0;  // 0 for the unit's first run: the lists in their order
  const std::atomic<bool>* stop = nullptr;
  bool stopped() const { return stop && stop->load(std::memory_order_relaxed); }
};

struct UnitSearch {
  const char* name;  // for the statistics' search line ("fast", "exact")
  void (*run)(int depth, const std::vector<int>& path, const UnitWork& work);
  bool uses_table;
};

// Where a run of the given turn starts the list of ply p (`count` moves).
int rotated_start(int turn, int p, int count);

// Searches the root moves of this run's part with the search the run
// options choose, leaving the node total in S.search.node_count and the
// max-moves figure in S.plies.max_moves.
void search_root_moves(int depth);

// The same with a given search.
void search_root_moves_with(int depth, const UnitSearch& search);

// log2 of the entries of a depth's table: what --memory allows, and no more
// than a search of that depth uses (a big table spread thin costs page
// faults).
int table_bits(int depth, long memory_mb);

// Whether root move i (from 0) of the R root moves belongs to this run's
// part K of N: the parts are consecutive runs of the list, part K holding
// moves (K - 1) * R / N to K * R / N - 1 (integer division), so that the
// parts' outputs, one after the other, are the list's order.
bool root_in_part(int index);

}  // namespace plaxtrum
