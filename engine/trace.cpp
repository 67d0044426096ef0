#include "trace.h"

#include <cstdarg>

#include "clock.h"
#include "engine_state.h"
#include "output.h"

namespace {

void write_to(FILE* file, const char* fmt, va_list args) {
  if (file == nullptr || output_silenced()) return;
  vfprintf(file, fmt, args);
}

}  // namespace

void set_trace_mark(int pos, char c) {
  if (pos < 1 || pos >= TRACE_MARKS_LENGTH) return;
  eng.trace.TraceMarks[pos] = c;
}

void open_gameinfo_trace() {
  TraceState& t = eng.trace;
  if (t.gameinfo == nullptr) t.gameinfo = fopen("gameinfo.trc", "w");
  // Marked open even when the file could not be created (its writes are then
  // skipped): the mark also tells the reports that a game is being played.
  t.gameinfo_open = 1;
}

void close_gameinfo_trace() {
  TraceState& t = eng.trace;
  // Once closed the trace is neither written nor closed again.
  if (t.gameinfo != nullptr) fclose(t.gameinfo);
  t.gameinfo = nullptr;
  t.gameinfo_open = 0;
}

void gameinfo_write(const char* fmt, ...) {
  if (!eng.trace.gameinfo_open) return;
  va_list args;
  va_start(args, fmt);
  write_to(eng.trace.gameinfo, fmt, args);
  va_end(args);
}

bool open_search_trace() {
  TraceState& t = eng.trace;
  if (t.search_trace == nullptr) t.search_trace = fopen("zembrit.trc", "w");
  return t.search_trace != nullptr;
}

void close_search_trace() {
  TraceState& t = eng.trace;
  if (t.search_trace != nullptr) fclose(t.search_trace);
  t.search_trace = nullptr;
  t.search_trace_depth = 0;
}

void search_trace_write(const char* fmt, ...) {
  if (eng.trace.search_trace_depth <= 0) return;
  va_list args;
  va_start(args, fmt);
  write_to(eng.trace.search_trace, fmt, args);
  va_end(args);
}

void trace_stamp(FILE* file) {
  if (file == nullptr || output_silenced()) return;
  now_cs();
  std::fprintf(file, "\n%8.2f sec.   ", eng.clock.elapsed / 100);
}
