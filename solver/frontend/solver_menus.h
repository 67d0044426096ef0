// The solver's numbered text menus: the main menu with the solve settings,
// the positions menu with the built-in problems, and the special options.
#pragma once

namespace plaxtrum {

struct BuiltInProblem {
  char choice;            // key in the positions menu
  const char* menu_line;
  const char* text;       // position text; notes after the side letter are not read
  int depth;              // both depths set to this; 0 leaves them unchanged
};

// The positions menu entries that set up a position (2 to 9).
extern const BuiltInProblem kBuiltInProblems[8];
const BuiltInProblem* find_problem(char choice);

// Copies a built-in problem into the position buffer and sets it up
// (and its depths); no picture, no pause.
void load_problem(const BuiltInProblem& problem);

// Runs the main menu until '!' or the end of input.
void run_main_menu();
void run_positions_menu();
void run_special_options_menu();

}  // namespace plaxtrum
