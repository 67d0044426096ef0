/*
 * Hands the unit to the fast search, with mate_may_follow as its cut.
 */
#include "goal_search.h"

#include "fast_search.h"
#include "goal_bounds.h"

namespace plaxtrum {

void goal_unit_search(int depth, const std::vector<int>& path, const UnitWork& work) {
  fast_unit_search_cut(depth, path, work, mate_may_follow);
}

}  // namespace plaxtrum
