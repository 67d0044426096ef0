// plaxtrum: a console helpmate solver driven by numbered menus.
#include <cstdio>

#include "solver_console.h"
#include "solver_menus.h"
#include "solver_state.h"

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  plaxtrum::reset_solver();
  plaxtrum::run_main_menu();
  plaxtrum::wait_for_return();
  return 0;
}
