// One depth's search handed out as units: the subtrees below the first few
// plies' moves, each named by its path of move indices from ply 0 into the
// full move lists (those generate_moves makes). A path ends early where its
// last move is illegal or leaves no reply. Together the units cover every
// line of the root moves they come from exactly once, in list order: a
// search that prints each unit's solutions in unit order prints them in the
// order of the exhaustive walk.
#pragma once
#include <vector>

namespace plaxtrum {

struct Unit {
  std::vector<int> path;
  double size = 0;  // a rough measure of its subtree: positions two plies below the path
  // Whether this is the first unit of its root move (the menus' progress
  // line goes before it).
  bool first_of_root() const { return first_counted_ply(path) == 0; }
  // A move on a path is counted (as a node) by one unit only: the one whose
  // path goes on with the first move of every list. This is the first ply
  // whose move this unit counts.
  static int first_counted_ply(const std::vector<int>& path);
};

// How many plies the paths take at least at this depth: more for deeper
// searches, and none of the last two plies (the fast searches list only
// part of their moves there).
int unit_plies(int depth);

// The units of the given root moves at `depth`, in list order: paths of
// `plies` moves, and longer ones (up to two plies above the depth) below
// any unit whose size is more than a small share of all, until none is.
// The position and the moves given decide, so the units are the same on
// any number of jobs. Leaves the state, max_moves included, as it was.
std::vector<Unit> make_units(const std::vector<int>& roots, int plies, int depth);

}  // namespace plaxtrum
