// Command loop and xboard protocol: the loop and its commands (the loop's
// state is in loop_state.h).
#pragma once
#include <cstdint>

#include "frontend/loop_state.h"

// What the command loop does after a command or an engine turn.
enum class LoopNext {
  NewCycle,  // one-ply search, game-over test, prompt, then read a line
  NextLine,  // read the next line at once
};

// Runs the conversation with the interface until standard input ends.
void command_loop();

// Clears every level field of the time control (moves, minutes, increment,
// depth, seconds per move, move time).
void level_reset();

// bound[0] turned to the engine's view (negated when EngineSide is Black);
// also stored in eng.loop.engine_view_score.
int32_t compute_engine_view_score();

// True when a line (or the end of input) is waiting on standard input, checked
// without blocking. The root search's time checks call it in analysis mode so
// that a command from the interface stops the analysis like a stop by time.
bool input_waiting();

// Dispatches one line as the command loop does (for tests and the loop itself);
// the line must hold the text read, newline included. Returns what follows.
// Ending commands ("quit", "exit" outside analysis) leave the process.
LoopNext dispatch_line(const char* line);
