// The engine's clock: centiseconds on a monotonic wall clock, and the time
// measurement of the running computation.
#pragma once
#include <cstdint>

struct ClockState {
  double start_time = 0;  // clock reading at the start of the computation, centiseconds
  double elapsed = 0;     // now - start_time at the last clock reading, centiseconds
};

// Time since an arbitrary fixed point in centiseconds (monotonic wall clock);
// also stores elapsed = result - start_time.
int32_t now_cs();
