// Benchmark: solves built-in problems at their set depths and prints the
// number of nodes (make_move calls), the processor time and the rate.
#include <chrono>
#include <cstdio>
#include <string>

#include "solver_menus.h"
#include "solver_output.h"
#include "solver_state.h"

using namespace plaxtrum;

int main() {
  struct Case { char choice; bool nightrider; };
  const Case cases[] = {{'3', false}, {'4', false}, {'5', false},
                        {'6', false}, {'8', false}, {'9', true}};
  FILE* no_input = std::fopen("/dev/null", "r");
  double total_nodes = 0, total_seconds = 0;
  for (const Case& c : cases) {
    reset_solver();
    S.console.in = no_input;  // pauses return at once
    S.pos.knight_kind = c.nightrider ? 7 : 1;
    load_problem(*find_problem(c.choice));
    std::string discarded;
    capture_output(&discarded);
    auto start = std::chrono::steady_clock::now();
    solve();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    capture_output(nullptr);
    double nodes = S.search.node_count;
    total_nodes += nodes;
    total_seconds += seconds;
    std::printf("problem %c depth %d%s: %d solutions, %.0f nodes %.3f s %.0f nps\n", c.choice,
                S.settings.first_depth, c.nightrider ? " nightrider" : "",
                S.search.last_solve_solutions, nodes, seconds, nodes / seconds);
  }
  std::printf("total: %.0f nodes %.3f s %.0f nps\n", total_nodes, total_seconds,
              total_nodes / total_seconds);
  if (no_input) std::fclose(no_input);
  return 0;
}
