#include "frontend/command_loop.h"

#include <poll.h>

#include "engine_state.h"

void command_loop() {}

void level_reset() {}

int32_t compute_engine_view_score() { return eng.loop.engine_view_score; }

bool input_waiting() {
  struct pollfd pfd = {0, POLLIN, 0};
  return poll(&pfd, 1, 0) > 0;
}

LoopNext dispatch_line(const char*) { return LoopNext::NewCycle; }
