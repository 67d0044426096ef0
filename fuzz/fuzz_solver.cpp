// Fuzz target: the helpmate solver's menu dialogue, typed positions included.
// The input is the whole keyboard session; the solver reads it from a stream
// that, before handing out each character, keeps the search cheap: the solve
// depths are cut to what the position on the board can search in some
// ten thousand nodes, the worker threads and the table are kept small, and a
// speed test (hidden choice Z, three plies from the current position) is
// skipped in crowded positions. Depths above the lists' limit must never be
// accepted by the menus.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support_solver.h"
#include "helpmate_search.h"
#include "solver_board.h"
#include "solver_console.h"
#include "solver_menus.h"
#include "solver_output.h"
#include "solver_state.h"

using namespace plaxtrum;

namespace {

constexpr double kNodeBudget = 15000;  // rough nodes one solve depth may cost
constexpr int kCrowded = 20;           // more moves than this: no speed test
// The goal-directed search the special options choose runs on every core
// with a table of hundreds of megabytes; four workers (so that the work
// sharing still runs) and the smallest table keep each solve cheap.
constexpr int kJobs = 4;
constexpr long kTableMb = 1;

struct Session {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t next = 0;
};

// Deepest depth whose rough tree size stays inside the budget.
int affordable_depth() {
  const double branching = S.plies.move_count[0] + 10.0;
  double nodes = branching;
  int depth = 1;
  while (depth < kMaxDepth && nodes * branching <= kNodeBudget) {
    nodes *= branching;
    ++depth;
  }
  return depth;
}

void keep_search_cheap() {
  SolveSettings& c = S.settings;
  if (c.first_depth > kMaxDepth || c.last_depth > kMaxDepth) fuzz_solver::fail("a depth beyond the lists was accepted");
  const int limit = affordable_depth();
  if (c.last_depth > limit) c.last_depth = static_cast<int8_t>(limit);
  if (c.first_depth > limit) c.first_depth = static_cast<int8_t>(limit);
  if (S.run.jobs > kJobs) S.run.jobs = kJobs;
  S.run.memory_mb = kTableMb;
}

ssize_t read_session(void* cookie, char* buffer, size_t size) {
  Session& s = *static_cast<Session*>(cookie);
  keep_search_cheap();
  size_t n = 0;
  while (n < size && s.next < s.size) {
    char c = static_cast<char>(s.data[s.next++]);
    if ((c == 'Z' || c == 'z') && S.plies.move_count[0] > kCrowded) c = '.';
    buffer[n++] = c;
  }
  return static_cast<ssize_t>(n);
}

void check_board() {
  for (int sq = 0; sq < kBoardSize; ++sq) {
    const int code = S.pos.board[sq];
    if (!is_board_square(sq)) {
      if (code != kBorder) fuzz_solver::fail("border square overwritten");
    } else if (code != kEmpty && (code < -kKing || code > kKing || code == 1 || code == -1)) {
      fuzz_solver::fail("bad piece code on the board");
    }
  }
  if (S.pos.side != 1 && S.pos.side != -1) fuzz_solver::fail("side to move not +-1");
  if (S.plies.ply != 0) fuzz_solver::fail("ply not 0 between solves");
  if (S.plies.move_count[0] < 0 || S.plies.move_count[0] > kListCapacity) fuzz_solver::fail("move count outside the list");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_solver::silence_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string sink;
  reset_solver();
  Session session{data, size, 0};
  cookie_io_functions_t io = {read_session, nullptr, nullptr, nullptr};
  FILE* in = fopencookie(&session, "r", io);
  if (in == nullptr) return 0;
  std::setvbuf(in, nullptr, _IONBF, 0);
  S.console.in = in;
  sink.clear();
  capture_output(&sink);
  run_main_menu();
  wait_for_return();
  capture_output(nullptr);
  static const bool show = std::getenv("ZB_FUZZ_SHOW_OUTPUT") != nullptr;
  if (show) std::fwrite(sink.data(), 1, sink.size(), stdout);
  check_board();
  S.console.in = nullptr;
  std::fclose(in);
  return 0;
}
