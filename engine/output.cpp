/*
 * Formats messages and sends them to stdout, a memory buffer or nowhere, as three shared flags
 * decide.
 */
#include "output.h"

#include <cstdarg>
#include <cstdio>

namespace {
bool capturing = false;
bool silenced = false;
bool discarding = false;
std::string captured;
}  // namespace

void out_silence() { silenced = true; }
bool output_silenced() { return silenced; }

void out(const char* fmt, ...) {
  // Dropping outranks capturing: text sent while either flag is set never reaches the buffer.
  if (silenced || discarding) return;
  va_list args;
  va_start(args, fmt);
  if (capturing) {
    char small[512];
    va_list copy;
    // The first pass consumes the copy, leaving args intact for a second.
    va_copy(copy, args);
    int n = vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    // n excludes the terminator: 511 characters fit, 512 do not.
    if (n >= 0 && n < (int)sizeof small) {
      captured.append(small, n);
    } else if (n > 0) {
      std::string big(n + 1, '\0');
      vsnprintf(big.data(), big.size(), fmt, args);
      captured.append(big.data(), n);
    }
  } else {
    vfprintf(stdout, fmt, args);
  }
  va_end(args);
}

void out_capture_begin() {
  capturing = true;
  captured.clear();
}

std::string out_capture_end() {
  capturing = false;
  std::string text;
  text.swap(captured);
  return text;
}

void out_discard(bool on) { discarding = on; }
