#include "clock.h"

#include <chrono>

#include "engine_state.h"

// A monotonic wall clock, not processor time: an interface's clocks run on
// wall time, and a process that gets less processor time than wall time
// passes would overrun them. Counted from the first reading of the run so the
// centiseconds fit 32 bits for months.
int32_t now_cs() {
  using namespace std::chrono;
  static const steady_clock::time_point origin = steady_clock::now();
  const long long us = duration_cast<microseconds>(steady_clock::now() - origin).count();
  const int32_t cs = (int32_t)(us / 10000);
  eng.clock.elapsed = cs - eng.clock.start_time;
  return cs;
}
