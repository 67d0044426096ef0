/*
 * Formats one message and sends it to stdout or, while a capture string is set, appends it to that
 * string.
 */
#include "solver_output.h"

#include <cstdarg>
#include <cstdio>

#include "solver_state.h"

namespace plaxtrum {

void sout(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string* sink = S.console.capture;
  if (!sink) {
    if (S.console.drop_first_newline) {
      S.console.drop_first_newline = false;
      if (fmt[0] == '\n') fmt++;
    }
    std::vfprintf(stdout, fmt, args);
    va_end(args);
    return;
  }
  // The measuring pass uses up args, so the writing pass needs its own copy.
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  if (length > 0) {
    size_t old_size = sink->size();
    // The extra byte takes the terminating null and is trimmed off afterwards.
    sink->resize(old_size + length + 1);
    std::vsnprintf(sink->data() + old_size, length + 1, fmt, again);
    sink->resize(old_size + length);
  }
  va_end(again);
}

void capture_output(std::string* sink) { S.console.capture = sink; }

}  // namespace plaxtrum
