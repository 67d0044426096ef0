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
  SearchGroup search;
  ConsoleGroup console;
};

extern SolverState S;

// Writes a piece code (or kEmpty) on a board square, keeping the occupancy
// sets in step.
inline void put_piece(int sq, int code) {
  const uint64_t bit = uint64_t{1} << kSquareIndex.bit_of[sq];
  uint64_t* occupied = S.pos.occupied;
  occupied[0] &= ~bit;
  occupied[1] &= ~bit;
  if (code > 0) occupied[0] |= bit;
  if (code < 0) occupied[1] |= bit;
  S.pos.board[sq] = static_cast<int8_t>(code);
}

// Start-up state: English letters, knight, default settings, the start
// position set up, standard input and output.
void reset_solver();

}  // namespace plaxtrum
