// The engine's one way of writing to the console: printf-style text on the
// unbuffered standard output. Tests can capture everything written through it.
#pragma once
#include <string>

// Prints like printf to standard output (or into the capture buffer).
void out(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// From now on nothing is printed or written to a trace (a helper search,
// search/search_threads.h). For the rest of the process.
void out_silence();
bool output_silenced();

// Starts collecting output in memory instead of printing it.
void out_capture_begin();
// Stops collecting and returns what was written since out_capture_begin.
std::string out_capture_end();

// While on, whatever is printed through out() is dropped: a front end that
// speaks another protocol on standard output writes its own lines there.
void out_discard(bool on);
