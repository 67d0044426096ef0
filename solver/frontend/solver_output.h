// Console output of the solver: one printf-style function writing to the
// unbuffered standard output. Tests can divert it into a string.
#pragma once
#include <string>

namespace plaxtrum {

void sout(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// While `sink` is set, output is appended to it instead of going to stdout
// (tests and the benchmark use this). Pass nullptr to restore stdout.
void capture_output(std::string* sink);

}  // namespace plaxtrum
