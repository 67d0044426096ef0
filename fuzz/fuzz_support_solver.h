// Helpers of the solver's fuzz target (the solver shares nothing with the
// engine, so this header includes nothing of it).
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace fuzz_solver {

inline void silence_stdout() {
  if (std::getenv("ZB_FUZZ_SHOW_OUTPUT") != nullptr) return;  // for looking at one input
  int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd >= 0) {
    dup2(null_fd, 1);
    close(null_fd);
  }
}

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "\nfuzz invariant broken: %s\n", what);
  std::abort();
}

}  // namespace fuzz_solver
