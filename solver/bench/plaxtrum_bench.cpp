// Benchmark: solves built-in problems at their set depths and prints the
// number of nodes (make_move calls), the processor time and the rate. Each
// problem is solved several times and the fastest run is reported, so that
// short solves are not swamped by timer noise and other load.
#include <chrono>
#include <cstdio>
#include <string>

#include "solver_menus.h"
#include "solver_output.h"
#include "solver_state.h"

using namespace plaxtrum;

namespace {

constexpr int kRuns = 5;

// One solve of a built-in problem from a fresh start; returns the seconds.
double solve_once(char choice, bool nightrider, FILE* no_input) {
  reset_solver();
  S.console.in = no_input;  // pauses return at once
  S.pos.knight_kind = nightrider ? 7 : 1;
  load_problem(*find_problem(choice));
  std::string discarded;
  capture_output(&discarded);
  auto start = std::chrono::steady_clock::now();
  solve();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  capture_output(nullptr);
  return seconds;
}

}  // namespace

int main() {
  struct Case { char choice; bool nightrider; };
  const Case cases[] = {{'3', false}, {'4', false}, {'5', false},
                        {'6', false}, {'8', false}, {'9', true}};
  FILE* no_input = std::fopen("/dev/null", "r");
  double total_nodes = 0, total_seconds = 0;
  for (const Case& c : cases) {
    double best = 0;
    for (int run = 0; run < kRuns; run++) {
      double seconds = solve_once(c.choice, c.nightrider, no_input);
      if (run == 0 || seconds < best) best = seconds;
    }
    double nodes = S.search.node_count;
    total_nodes += nodes;
    total_seconds += best;
    std::printf("problem %c depth %d%s: %d solutions, %.0f nodes %.4f s %.0f nps\n", c.choice,
                S.settings.first_depth, c.nightrider ? " nightrider" : "",
                S.search.last_solve_solutions, nodes, best, nodes / best);
  }
  std::printf("total: %.0f nodes %.4f s %.0f nps (fastest of %d runs each)\n", total_nodes,
              total_seconds, total_nodes / total_seconds, kRuns);
  if (no_input) std::fclose(no_input);
  return 0;
}
