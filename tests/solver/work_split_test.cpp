// The job split: units with paths of any length, on one job or several,
// give the exhaustive walk's output (its node and max-moves figures too),
// and the fast and goal-directed searches' solutions in the same order; so
// does a run whose lists below the path are rotated, as the helpers of a
// running unit walk them.
#include <functional>

#include "command_support.h"
#include "fast_search.h"
#include "goal_search.h"
#include "search_driver.h"
#include "solver_test_support.h"

using namespace plaxtrum;

namespace {

struct Case {
  const char* text;
  int depth;
  std::function<void()> filters;
};

const Case kCases[] = {
    {"8/8/8/8/8/1B2KN1k/8/8/b", 6, [] {}},                    // 20 solutions
    {"7K/8/3P3k/7b/6p1/8/3p4/8/b", 6, [] {}},                 // promotions
    {"8/8/1K1b4/8/p2k4/r7/1P6/8/w", 4, [] {}},                // en passant
    {"8/1p6/8/4N3/8/p4K2/8/2N2k2/b", 4, [] { S.pos.knight_kind = 7; }},
    {"8/8/8/1P1QK3/5q2/8/5k2/4n3/w", 5, [] {                  // a path move may use up the allowance
       S.settings.mated_track_square = static_cast<int8_t>(square("f2"));
       S.settings.mated_allowance = 0;
     }},
    {"r3k2r/1K1p4/8/8/8/6Q1/8/8/w", 4, [] {}},                // castling
};

class WorkSplitTest : public SolverTest {
 protected:
  // The batch output of one solve of the case.
  std::string solve_case(const Case& c, bool fast, int jobs, int plies, const UnitSearch* search = nullptr,
                         bool goal = false) {
    restart();
    c.filters();
    set_position(c.text);
    set_depths(c.depth, c.depth);
    S.run.batch = true;
    S.run.show_max_moves = !fast;
    S.run.fast = fast;
    S.run.goal = goal;
    S.run.jobs = jobs;
    S.run.unit_plies = plies;
    S.run.unit_search = search;
    solve();
    return output;
  }
};

TEST_F(WorkSplitTest, UnitsOfEveryLengthGiveTheWalksOutput) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const std::string walk = solve_case(c, false, 1, 1);
    ASSERT_FALSE(solution_lines(walk).empty());
    for (int plies = 1; plies <= 4; plies++)
      for (int jobs : {1, 3}) {
        SCOPED_TRACE(std::to_string(plies) + " plies, " + std::to_string(jobs) + " jobs");
        EXPECT_EQ(steady_lines(solve_case(c, false, jobs, plies)), steady_lines(walk));
        EXPECT_EQ(solution_lines(solve_case(c, true, jobs, plies)), solution_lines(walk));
        EXPECT_EQ(solution_lines(solve_case(c, true, jobs, plies, nullptr, true)), solution_lines(walk));
      }
  }
}

// The fast search with every list below the path started elsewhere.
void rotated_fast(int depth, const std::vector<int>& path, const UnitWork& work) {
  UnitWork rotated = work;
  rotated.turn = 3;
  fast_unit_search(depth, path, rotated);
}
constexpr UnitSearch kRotatedFast{"fast", rotated_fast, true};

// The goal-directed search likewise, as a helper of a running unit runs it.
void rotated_goal(int depth, const std::vector<int>& path, const UnitWork& work) {
  UnitWork rotated = work;
  rotated.turn = 5;
  goal_unit_search(depth, path, rotated);
}
constexpr UnitSearch kRotatedGoal{"goal-directed", rotated_goal, true};

TEST_F(WorkSplitTest, RotatedRunsGiveTheSolutionsInTheWalksOrder) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const std::string walk = solve_case(c, false, 1, 1);
    for (int plies : {1, 2}) {
      SCOPED_TRACE(plies);
      EXPECT_EQ(solution_lines(solve_case(c, true, 2, plies, &kRotatedFast)), solution_lines(walk));
      EXPECT_EQ(solution_lines(solve_case(c, true, 2, plies, &kRotatedGoal)), solution_lines(walk));
    }
  }
}

TEST(RotatedStart, EveryTurnAndPlyStartsInsideTheList) {
  for (int count : {1, 2, 7, 90})
    for (int turn = 1; turn < 40; turn++)
      for (int p = 0; p < 34; p++) {
        const int start = rotated_start(turn, p, count);
        EXPECT_GE(start, 0);
        EXPECT_LT(start, count);
      }
}

}  // namespace
