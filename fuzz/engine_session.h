// Runs the engine's console code on a fuzzed keyboard session.
//
// Standard input becomes a stream over the input bytes. Before it hands out
// characters, and again as every computation starts, it cuts the few
// settings that decide how long a computation runs (depths, the series
// length, the time a level allows), so each input stays fast; every other
// value a session sets is kept. The engine's clock is simulated: each reading
// advances one second, so timed levels end their searches after a few checks
// and every input runs the same way. "quit"/"exit" (which end the process)
// and a session that keeps computing moves without reading input ("everplay"
// has no end of its own) return to the harness instead.
#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzz {

// What ended a session.
enum class SessionEnd {
  Returned,    // the function returned (end of input)
  Exited,      // the engine called exit()
  Runaway,     // the engine kept computing moves without reading input
};

// Calls fn with standard input reading data[0..size) and returns how it ended.
// More than computations_per_read computed moves between two reads of input
// count as a runaway. Every computation stops once it has visited a few
// hundred nodes, as a Ctrl-C at the console would stop it.
SessionEnd run_engine_session(const uint8_t* data, size_t size, void (*fn)(), int computations_per_read);

// Settings cut before every read (also callable by the targets).
void keep_computations_short();

}  // namespace fuzz
