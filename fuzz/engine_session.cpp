/*
 * Runs a callback against an in-memory keyboard while process exit, the steady clock and move
 * computation are intercepted. One session record links the parts: run_engine_session fills it and
 * marks it active, the input callback advances through its bytes, and the wrappers consult it,
 * jumping back to the setjmp when a run must be cut off. With a single record and jump buffer,
 * sessions must not nest or overlap.
 */
#include "engine_session.h"

#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include "core.h"
#include "engine_state.h"
#include "frontend/loop_state.h"
#include "search/search_state.h"
#include "search/time_control.h"
#include "search_limit.h"
#include "settings.h"

namespace {

constexpr int64_t CLOCK_STEP_NS = 1000000000;  // one second per reading
constexpr double NODES_PER_COMPUTATION = 150;

struct SessionState {
  bool active = false;
  jmp_buf jump;
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t next = 0;
  int64_t fake_ns = 0;
  int computations = 0;
  int computations_per_read = 0;
};
SessionState session;

// Once the bytes are used up this returns 0, which stdio takes as end of file.
ssize_t read_session(void*, char* buffer, size_t size) {
  fuzz::keep_computations_short();
  session.computations = 0;
  size_t n = 0;
  while (n < size && session.next < session.size) buffer[n++] = (char)session.data[session.next++];
  return (ssize_t)n;
}

}  // namespace

// The linker sends the engine's calls of exit(), of the steady clock and of
// compute_move here (-Wl,--wrap=...); outside a session they go to the real
// functions.
extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __wrap_exit(int status) {
  if (session.active) longjmp(session.jump, 1);
  __real_exit(status);
}

using SteadyNow = std::chrono::steady_clock::time_point;
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
extern "C" SteadyNow __real__ZNSt6chrono3_V212steady_clock3nowEv() noexcept;
extern "C" SteadyNow __wrap__ZNSt6chrono3_V212steady_clock3nowEv() noexcept {
  if (!session.active) return __real__ZNSt6chrono3_V212steady_clock3nowEv();
  // Counting restarts at zero for each session, so the third reading is always 3 seconds, whatever
  // the real time.
  session.fake_ns += CLOCK_STEP_NS;
  return SteadyNow(std::chrono::nanoseconds(session.fake_ns));
}
#pragma clang diagnostic pop

extern "C" void __real__Z12compute_movev();
extern "C" void __wrap__Z12compute_movev() {
  // The count rises before the comparison: with a limit of 6, the seventh computation since the
  // last read jumps out before it starts.
  if (session.active && ++session.computations > session.computations_per_read) longjmp(session.jump, 2);
  if (session.active) fuzz::keep_computations_short();
  __real__Z12compute_movev();
}

namespace fuzz {

// Values already at or below a cap, negative ones included, stay as they are, so repeated calls
// are harmless. Only speed_factor is raised instead of lowered.
void keep_computations_short() {
  Settings& st = eng.settings;
  if (st.brute_force_depth > 1) st.brute_force_depth = 1;
  if (st.mate_search_depth > 1) st.mate_search_depth = 1;
  if (st.check_search_depth > 1) st.check_search_depth = 1;
  if (eng.core.quiet_depth > 1) eng.core.quiet_depth = 1;
  if (eng.level.depth_level > 1) eng.level.depth_level = 1;
  if (eng.search.selective_plies > 1) eng.search.selective_plies = 1;
  if (eng.loop.series_ply_limit > 6) eng.loop.series_ply_limit = 6;
  // Timed levels: with one simulated second per clock reading, a move's
  // budget of at most some twenty seconds ends its search after as many
  // readings (a reading comes between root moves and every 1000 nodes).
  SearchLimits& lv = eng.level;
  if (lv.clock > 3000) lv.clock = 3000;
  if (lv.seconds_per_move > 5) lv.seconds_per_move = 5;
  if (lv.move_time > 5) lv.move_time = 5;
  if (lv.game_minutes > 1) lv.game_minutes = 1;
  if (lv.control_minutes > 1) lv.control_minutes = 1;
  if (lv.increment_minutes > 1) lv.increment_minutes = 1;
  if (lv.increment_seconds > 5) lv.increment_seconds = 5;
  if (eng.level.speed_factor < 1) eng.level.speed_factor = 1;  // no speed test (see fresh_engine)
}

SessionEnd run_engine_session(const uint8_t* data, size_t size, void (*fn)(), int computations_per_read) {
  static FILE* const original_stdin = stdin;
  session.data = data;
  session.size = size;
  session.next = 0;
  session.fake_ns = 0;
  session.computations = 0;
  session.computations_per_read = computations_per_read;
  cookie_io_functions_t io = {read_session, nullptr, nullptr, nullptr};
  FILE* in = fopencookie(nullptr, "r", io);
  if (in == nullptr) return SessionEnd::Returned;
  // Without buffering, stdio would not read ahead, so the settings are cut and the count reset
  // close to each character's use.
  std::setvbuf(in, nullptr, _IONBF, 0);
  stdin = in;
  keep_computations_short();

  SessionEnd end = SessionEnd::Returned;
  session.active = true;
  fuzz::limit_search_nodes(NODES_PER_COMPUTATION);
  // Returns 0 when first set, then 1 from the exit wrapper or 2 from the computation wrapper.
  const int jumped = setjmp(session.jump);
  if (jumped == 0) {
    fn();
  } else {
    end = jumped == 1 ? SessionEnd::Exited : SessionEnd::Runaway;
  }
  // Both normal return and jumps arrive here; stdin is restored before the session's stream is
  // closed, so it never refers to a closed stream.
  session.active = false;
  fuzz::limit_search_nodes(0);
  stdin = original_stdin;
  std::fclose(in);
  return end;
}

}  // namespace fuzz
