// The solver's single global state: board and per-ply tables, solve
// settings, search counters and console input. Everything is fixed-size.
#pragma once
#include "helpmate_search.h"
#include "solver_board.h"
#include "solver_console.h"

namespace plaxtrum {

struct SolverState {
  BoardGroup pos;
  PlyGroup plies;
  SolveSettings settings;
  RunOptions run;
  SearchGroup search;
  ConsoleGroup console;
};

// One state per thread: the menus and a one-job search use the main
// thread's; each worker of a many-job search starts from a copy of it.
// Constant-initialised, so every access is a plain thread-local load.
extern thread_local constinit SolverState S;

inline void toggle_side() { S.pos.side = static_cast<int8_t>(-S.pos.side); }

// Start-up state: English letters, knight, default settings, the start
// position set up, standard input and output.
void reset_solver();

}  // namespace plaxtrum
