// Benchmark of the helpmate searches: the exhaustive walk, the fast search
// and the goal-directed search.
//
//   plaxtrum-bench             built-in problems (exhaustive walk, one job,
//                              fastest of five runs: the node signature), then
//                              the 6-ply set: the exhaustive walk on one job,
//                              the fast search on every core and the
//                              goal-directed search on one job and on every
//                              core, each with wall time, nodes and nodes
//                              per second
//   plaxtrum-bench --scaling   the fast search on the 6-ply set at 1, 2, 4
//                              and 8 jobs
//   plaxtrum-bench --h6        also built-in problem 7 at 12 plies: the
//                              goal-directed search on one job and every
//                              core, the fast search on every core
//                              (--h6-exact: the exhaustive walk too, hours
//                              on one core)
//   plaxtrum-bench --per-ply   node counts by ply of the fast and the
//                              goal-directed search on the built-in
//                              problems, one job
//   plaxtrum-bench --deep      the deep problems (8 to 12 plies): the three
//                              searches side by side, the exhaustive walk up
//                              to --exact-plies plies (default 6), the fast
//                              search up to --fast-plies (default 12)
//   --seven PLIES              only built-in problem 7 at PLIES plies, fast
//                              search at 1, 2, 4 and 8 jobs (and J if more):
//                              wall and processor time, CPU use, speed-up
//   --seven-exact PLIES        the same with the exhaustive walk
//   --seven-goal PLIES         the same with the goal-directed search
//   --jobs J                   the job count of "every core"
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "deep_problems.h"
#include "helpmate_search.h"
#include "solver_menus.h"
#include "solver_output.h"
#include "solver_state.h"

using namespace plaxtrum;

namespace {

constexpr int kRuns = 5;

struct Problem {
  const char* text;
  int plies;
  const char* note;
};

// Helpmates in three (Black starts, White mates at ply 6) with a few
// solutions each, and built-in problem 8.
const Problem kSixPly[] = {
    {"8/2pr2pb/2p5/6K1/8/1nBrP3/3k4/n6B/b", 6, "h#3, 2 solutions"},
    {"k1rb4/p4N2/8/6q1/8/3n1K2/n3p1r1/2B5/b", 6, "h#3, 3 solutions"},
    {"1q4kB/5q2/5rp1/p6n/8/Kb2N3/8/8/b", 6, "h#3, 8 solutions"},
    {"3b1k2/1K6/5n2/4p3/7N/7b/5r1r/2q4B/b", 6, "h#3, 17 solutions"},
    {"2n3b1/4Nr2/B3q1n1/7k/K6p/8/4r1p1/8/b", 6, "h#3, 2 solutions"},
    {"7K/8/3P3k/7b/6p1/8/3p4/8/b", 6, "built-in problem 8, h#3 with promotions"},
};

struct Run {
  double seconds = 0, cpu_seconds = 0, nodes = 0;
  std::vector<std::string> solutions;
  std::vector<double> ply_nodes;  // by ply, one-job fast searches only
};

enum class Search { kExact, kFast, kGoal };

// One solve from a fresh start with the given search and job count.
Run solve_once(const char* text, int plies, Search search, int jobs, bool nightrider, FILE* no_input) {
  reset_solver();
  S.console.in = no_input;  // pauses return at once
  S.run.fast = search != Search::kExact;
  S.run.goal = search == Search::kGoal;
  S.run.jobs = jobs;
  S.run.batch = true;
  S.pos.knight_kind = nightrider ? 7 : 1;
  std::strcpy(S.pos.text, text);
  set_up_solver_position();
  S.settings.first_depth = S.settings.last_depth = static_cast<int8_t>(plies);
  std::string output;
  capture_output(&output);
  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpu_start = std::clock();
  solve();
  Run run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpu_seconds = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  capture_output(nullptr);
  run.nodes = S.search.node_count;
  run.ply_nodes.assign(S.search.ply_nodes + 1, S.search.ply_nodes + plies + 1);
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line.back() == '#') run.solutions.push_back(line);
  return run;
}

void print_run(const char* label, const Run& run) {
  std::printf("  %-22s %8.3f s %14.0f nodes %12.0f nodes/s %3zu solutions\n", label, run.seconds, run.nodes,
              run.nodes / (run.seconds > 0 ? run.seconds : 1e-9), run.solutions.size());
}

// The node signature of the exhaustive walk on the built-in problems.
void built_in_set(FILE* no_input) {
  struct Case { char choice; bool nightrider; };
  const Case cases[] = {{'3', false}, {'4', false}, {'5', false}, {'6', false}, {'8', false}, {'9', true}};
  double total_nodes = 0, total_seconds = 0;
  std::printf("built-in problems, exhaustive walk, one job (fastest of %d runs):\n", kRuns);
  for (const Case& c : cases) {
    const BuiltInProblem& problem = *find_problem(c.choice);
    Run best;
    for (int run = 0; run < kRuns; run++) {
      Run r = solve_once(problem.text, problem.depth, Search::kExact, 1, c.nightrider, no_input);
      if (run == 0 || r.seconds < best.seconds) best = r;
    }
    total_nodes += best.nodes;
    total_seconds += best.seconds;
    std::printf("problem %c depth %d%s: %zu solutions, %.0f nodes %.4f s %.0f nps\n", c.choice, problem.depth,
                c.nightrider ? " nightrider" : "", best.solutions.size(), best.nodes, best.seconds,
                best.nodes / best.seconds);
  }
  std::printf("total: %.0f nodes %.4f s %.0f nps\n", total_nodes, total_seconds, total_nodes / total_seconds);
}

void six_ply_set(int jobs, FILE* no_input) {
  std::printf("\n6-ply set: exhaustive walk on 1 job, fast search on %d jobs, goal-directed on 1 and %d jobs:\n",
              jobs, jobs);
  double exact_total = 0, fast_total = 0, goal_total = 0, slowest = 0;
  for (const Problem& p : kSixPly) {
    std::printf("%s %d plies (%s)\n", p.text, p.plies, p.note);
    Run exact = solve_once(p.text, p.plies, Search::kExact, 1, false, no_input);
    Run fast = solve_once(p.text, p.plies, Search::kFast, jobs, false, no_input);
    Run goal_one = solve_once(p.text, p.plies, Search::kGoal, 1, false, no_input);
    Run goal = solve_once(p.text, p.plies, Search::kGoal, jobs, false, no_input);
    print_run("exhaustive, 1 job:", exact);
    char label[40];
    std::snprintf(label, sizeof label, "fast, %d jobs:", jobs);
    print_run(label, fast);
    print_run("goal-directed, 1 job:", goal_one);
    std::snprintf(label, sizeof label, "goal-directed, %d jobs:", jobs);
    print_run(label, goal);
    const bool same = exact.solutions == fast.solutions && exact.solutions == goal_one.solutions &&
                      exact.solutions == goal.solutions;
    std::printf("  fast / goal-directed time: %.1f, solutions %s\n", fast.seconds / goal.seconds,
                same ? "the same" : "DIFFER");
    exact_total += exact.seconds;
    fast_total += fast.seconds;
    goal_total += goal.seconds;
    if (goal.seconds > slowest) slowest = goal.seconds;
  }
  std::printf("6-ply set: exhaustive %.2f s, fast %.2f s, goal-directed %.2f s; slowest goal-directed solve %.3f s\n",
              exact_total, fast_total, goal_total, slowest);
}

void scaling(FILE* no_input) {
  std::printf("\nfast search on the 6-ply set by job count:\n");
  double one_job = 0;
  for (int jobs : {1, 2, 4, 8}) {
    double seconds = 0, nodes = 0;
    for (const Problem& p : kSixPly) {
      Run r = solve_once(p.text, p.plies, Search::kFast, jobs, false, no_input);
      seconds += r.seconds;
      nodes += r.nodes;
    }
    if (jobs == 1) one_job = seconds;
    std::printf("  %d job%s %8.3f s %14.0f nodes  speed-up %.2f\n", jobs, jobs == 1 ? " " : "s", seconds, nodes,
                one_job / seconds);
  }
}

void h6(int jobs, bool exact_too, FILE* no_input) {
  const BuiltInProblem& problem = *find_problem('7');
  std::printf("\nbuilt-in problem 7 (h#6) at 12 plies:\n");
  const Run goal_one = solve_once(problem.text, 12, Search::kGoal, 1, false, no_input);
  print_run("goal-directed, 1 job:", goal_one);
  char label[40];
  std::snprintf(label, sizeof label, "goal-directed, %d jobs:", jobs);
  print_run(label, solve_once(problem.text, 12, Search::kGoal, jobs, false, no_input));
  const Run fast = solve_once(problem.text, 12, Search::kFast, jobs, false, no_input);
  std::snprintf(label, sizeof label, "fast, %d jobs:", jobs);
  print_run(label, fast);
  for (const std::string& line : goal_one.solutions) std::printf("    %s\n", line.c_str());
  std::printf("  solutions %s\n", goal_one.solutions == fast.solutions ? "the same" : "DIFFER");
  if (exact_too) print_run("exhaustive, 1 job:", solve_once(problem.text, 12, Search::kExact, 1, false, no_input));
}

// Nodes by ply of the two fast searches on the built-in problems.
void per_ply(FILE* no_input) {
  struct Case { char choice; int depth; bool nightrider; };
  const Case cases[] = {{'3', 4, false}, {'4', 4, false}, {'5', 4, false}, {'6', 4, false},
                        {'8', 6, false}, {'9', 4, true},  {'7', 12, false}};
  std::printf("\nnodes by ply, one job: fast search (before) and goal-directed search (after)\n");
  for (const Case& c : cases) {
    const BuiltInProblem& problem = *find_problem(c.choice);
    const Run fast = solve_once(problem.text, c.depth, Search::kFast, 1, c.nightrider, no_input);
    const Run goal = solve_once(problem.text, c.depth, Search::kGoal, 1, c.nightrider, no_input);
    std::printf("problem %c, %d plies%s: %zu solutions%s\n", c.choice, c.depth, c.nightrider ? ", nightriders" : "",
                goal.solutions.size(), goal.solutions == fast.solutions ? "" : " (solutions DIFFER)");
    std::printf("  %-6s %14s %14s\n", "ply", "fast", "goal-directed");
    for (int p = 0; p < c.depth; p++)
      std::printf("  %-6d %14.0f %14.0f\n", p + 1, fast.ply_nodes[p], goal.ply_nodes[p]);
    std::printf("  %-6s %14.0f %14.0f   (%.3f s and %.3f s)\n", "all", fast.nodes, goal.nodes, fast.seconds,
                goal.seconds);
  }
}

// The deep problems, the three searches side by side. The exhaustive walk
// and the fast search run only up to their ply limits (beyond, hours).
void deep(int jobs, int exact_plies, int fast_plies, FILE* no_input) {
  std::printf("\ndeep problems: goal-directed on 1 and %d jobs, fast on %d jobs (up to %d plies), "
              "exhaustive on 1 job (up to %d plies)\n", jobs, jobs, fast_plies, exact_plies);
  std::printf("%-44s %5s %4s %10s %10s %12s %10s %12s %10s %12s  %s\n", "position", "plies", "sol", "goal 1 s",
              "goal J s", "goal nodes", "fast J s", "fast nodes", "exact s", "exact nodes", "check");
  double goal_total = 0, goal_one_total = 0;
  for (const DeepProblem& p : kDeepProblems) {
    const Run goal_one = solve_once(p.text, p.plies, Search::kGoal, 1, false, no_input);
    const Run goal = solve_once(p.text, p.plies, Search::kGoal, jobs, false, no_input);
    goal_total += goal.seconds;
    goal_one_total += goal_one.seconds;
    std::printf("%-44s %5d %4zu %10.3f %10.3f %12.0f", p.text, p.plies, goal.solutions.size(), goal_one.seconds,
                goal.seconds, goal_one.nodes);
    bool same = goal.solutions == goal_one.solutions && static_cast<int>(goal.solutions.size()) == p.solutions;
    for (const auto& [limit, search, check_jobs] : {std::tuple{fast_plies, Search::kFast, jobs},
                                                     std::tuple{exact_plies, Search::kExact, 1}}) {
      if (p.plies > limit) {
        std::printf(" %10s %12s", "-", "-");
        continue;
      }
      const Run r = solve_once(p.text, p.plies, search, check_jobs, false, no_input);
      std::printf(" %10.3f %12.0f", r.seconds, r.nodes);
      same = same && r.solutions == goal.solutions;
    }
    std::printf("  %s\n", same ? "same" : "DIFFER");
  }
  std::printf("goal-directed in all: %.3f s on 1 job, %.3f s on %d jobs\n", goal_one_total, goal_total, jobs);
}

// Built-in problem 7 at the given plies on 1, 2, 4, 8 (and `jobs`) jobs.
void seven_scaling(int plies, Search search, int jobs, FILE* no_input) {
  const BuiltInProblem& problem = *find_problem('7');
  const char* name = search == Search::kGoal ? "goal-directed" : search == Search::kFast ? "fast" : "exhaustive";
  std::printf("\nbuilt-in problem 7 at %d plies, %s search, by job count:\n", plies, name);
  std::vector<int> counts = {1, 2, 4, 8};
  if (jobs > 8) counts.push_back(jobs);
  Run one;
  for (int count : counts) {
    const Run r = solve_once(problem.text, plies, search, count, false, no_input);
    if (count == 1) one = r;
    std::printf("  %2d job%s %8.2f s wall %8.2f s processor %5.0f %% CPU %14.0f nodes  speed-up %5.2f  %zu solutions%s\n",
                count, count == 1 ? " " : "s", r.seconds, r.cpu_seconds, 100 * r.cpu_seconds / r.seconds, r.nodes,
                one.seconds / r.seconds, r.solutions.size(), r.solutions == one.solutions ? "" : " (DIFFER from 1 job)");
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool want_h6 = false, h6_exact = false, want_scaling = false, want_per_ply = false, want_deep = false;
  int exact_plies = 6, fast_plies = 12;
  int seven_plies = 0, seven_exact_plies = 0, seven_goal_plies = 0;
  const unsigned cores = std::thread::hardware_concurrency();
  int jobs = cores ? static_cast<int>(cores) : 1;
  for (int i = 1; i < argc; i++) {
    if (!std::strcmp(argv[i], "--h6")) want_h6 = true;
    else if (!std::strcmp(argv[i], "--h6-exact")) want_h6 = h6_exact = true;
    else if (!std::strcmp(argv[i], "--scaling")) want_scaling = true;
    else if (!std::strcmp(argv[i], "--per-ply")) want_per_ply = true;
    else if (!std::strcmp(argv[i], "--deep")) want_deep = true;
    else if (!std::strcmp(argv[i], "--exact-plies") && i + 1 < argc) exact_plies = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--fast-plies") && i + 1 < argc) fast_plies = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--jobs") && i + 1 < argc) jobs = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--seven") && i + 1 < argc) seven_plies = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--seven-exact") && i + 1 < argc) seven_exact_plies = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--seven-goal") && i + 1 < argc) seven_goal_plies = std::atoi(argv[++i]);
    else {
      std::printf("usage: plaxtrum-bench [--scaling] [--h6 | --h6-exact] [--per-ply] [--deep]\n"
                  "                      [--exact-plies N] [--fast-plies N] [--seven PLIES]\n"
                  "                      [--seven-exact PLIES] [--seven-goal PLIES] [--jobs J]\n");
      return 2;
    }
  }
  if (jobs < 1 || jobs > 256) jobs = 1;
  FILE* no_input = std::fopen("/dev/null", "r");
  for (int plies : {seven_plies, seven_exact_plies, seven_goal_plies})
    if (plies < 0 || plies > kMaxDepth) {
      std::printf("plaxtrum-bench: plies 1 to %d only\n", kMaxDepth);
      return 2;
    }
  if (seven_plies || seven_exact_plies || seven_goal_plies) {
    // Only the scaling runs asked for: they are long enough on their own.
    if (seven_goal_plies) seven_scaling(seven_goal_plies, Search::kGoal, jobs, no_input);
    if (seven_plies) seven_scaling(seven_plies, Search::kFast, jobs, no_input);
    if (seven_exact_plies) seven_scaling(seven_exact_plies, Search::kExact, jobs, no_input);
    if (no_input) std::fclose(no_input);
    return 0;
  }
  built_in_set(no_input);
  six_ply_set(jobs, no_input);
  if (want_scaling) scaling(no_input);
  if (want_h6) h6(jobs, h6_exact, no_input);
  if (want_per_ply) per_ply(no_input);
  if (want_deep) deep(jobs, exact_plies, fast_plies, no_input);
  if (no_input) std::fclose(no_input);
  return 0;
}
