// plaxtrum: a console helpmate solver driven by numbered menus, or, given
// arguments, by its batch command line (see command_line.h).
#include <cstdio>

#include "command_line.h"
#include "solver_console.h"
#include "solver_menus.h"
#include "solver_state.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    // Whole lines at a time for the command line's output.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return plaxtrum::run_command_line(argc, argv);
  }
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  plaxtrum::reset_solver();
  plaxtrum::run_main_menu();
  plaxtrum::wait_for_return();
  return 0;
}
