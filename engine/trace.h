// The two trace files (the game-information trace gameinfo.trc and the search
// trace zembrit.trc) and TraceMarks, the diagnostic marks that the time line
// prints. Every layer of the engine may write them.
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int TRACE_MARKS_LENGTH = 19;  // characters of TraceMarks (and a NUL)

struct TraceState {
  int32_t gameinfo_open = 0;       // 1 while gameinfo.trc may be written
  FILE* gameinfo = nullptr;        // gameinfo.trc; null when not open
  int32_t search_trace_depth = 0;  // 0 = no search trace; >0 = plies traced to zembrit.trc
  FILE* search_trace = nullptr;    // zembrit.trc, opened by the test runner
  char TraceMarks[TRACE_MARKS_LENGTH + 1] = "...................";  // diagnostic marks
};

// Game-information trace: open for writing, close, and write while open.
void open_gameinfo_trace();
void close_gameinfo_trace();
void gameinfo_write(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Search trace zembrit.trc: opened by the test runner; writes skipped while closed.
bool open_search_trace();
void close_search_trace();
void search_trace_write(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Writes "\n%8.2f sec.   " with the time of this computation to a trace file.
void trace_stamp(FILE* file);

// Writes mark `c` at position `pos` (1..18) of TraceMarks.
void set_trace_mark(int pos, char c);
