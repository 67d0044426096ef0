// Helper searches in forked processes (see search_threads.h).
#include "search/search_threads.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "board/movegen.h"
#include "engine_state.h"
#include "output.h"
#include "search/search.h"
#include "search/search_hooks.h"
#include "search/search_internal.h"
#include "board/search_stack.h"
#include "search/search_state.h"
#include "trace.h"

ParallelState parallel;
const std::atomic<int32_t>* helper_stop_flag = nullptr;

namespace {

// A helper that has not seen the stop flag after this long is killed.
constexpr auto HELPER_GRACE = std::chrono::seconds(2);

bool no_input_waits() { return false; }

// Helpers that all ran every iteration would search the engine's own tree in
// step with it (the search is deterministic) and add nothing. Each helper
// skips some iterations instead, in a pattern of its own, so that while the
// engine searches depth d some helpers search d + 1 or d + 2 and store
// deeper entries for it: helper k alternates runs of s searched and s
// skipped iterations, s = 1 + (k - 1) / 2, odd and even k out of phase.
bool helper_skips(int k, int d) {
  if (d < 2) return false;  // iteration 1 builds the root list
  const int stride = 1 + (k - 1) / 2;
  const int phase = (k - 1) % 2;
  return ((d + phase) / stride) % 2 == 1;
}

bool mate_for_root_side() {
  const int32_t v = eng.stack.bound[0];
  return eng.pos.EngineSide > 0 ? v > MATE_THRESHOLD : v < -MATE_THRESHOLD;
}

// Both limits of a pass at depth d, as the root search sets them.
void set_root_limits(int d) {
  auto& ss = eng.stack;
  int horizon = d + eng.search.selective_plies;
  if (horizon > HORIZON_CAP) horizon = HORIZON_CAP;
  if (horizon < 1) horizon = 1;
  ss.full_width_limit = (int8_t)(d > horizon ? horizon : d);
  ss.horizon = (int8_t)horizon;
  ss.saved_full_width_limit[0] = ss.full_width_limit;
  ss.saved_horizon[0] = ss.horizon;
}

// The engine's iteration loop (iterate) with the helper's skipped iterations.
void helper_iterate(int k) {
  using namespace search_detail;
  auto& s = eng.search;
  auto& ss = eng.stack;
  const bool mate_search_first = ss.iteration_depth == 0;
  for (int d = ss.iteration_depth;; ++d) {
    ss.iteration_depth = (int8_t)d;
    if (d > last_iteration()) break;
    if (mate_for_root_side() && s.mate_stop_iteration < d && (s.mate_stop_iteration != -1 || mate_search_first))
      break;
    if (s.time_stopped || s.solution_found) break;
    if (d >= 3 && ss.move_count[0] == 1) break;
    if (d == 1 || !iterative_in_force()) {
      eng.gen.QuiescenceMode = 0;
      ss.table_off = 0;
      set_root_limits(d);
      generate_ply_zero_list();
      for (auto& f : s.root_move_flag) f = 0;
    }
    if (ss.move_count[0] == 0) break;
    if (d < last_iteration() && helper_skips(k, d)) continue;
    run_iteration();
  }
}

// The control block, shared with every helper forked after it is made.
HelperControl* control_block() {
  if (parallel.control == nullptr) {
    void* p = mmap(nullptr, sizeof(HelperControl), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    parallel.control = new (p) HelperControl;
  }
  return parallel.control;
}

// The helper's side of the fork: cut every way out, then search.
[[noreturn]] void run_helper(int number, pid_t engine_pid) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != engine_pid) _exit(0);  // the engine ended before the line above
  signal(SIGINT, SIG_IGN);
  signal(SIGTERM, SIG_IGN);
  const int null_fd = open("/dev/null", O_RDWR);
  if (null_fd >= 0) {
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    if (null_fd > 2) close(null_fd);
  }
  out_silence();
  eng.trace.gameinfo = nullptr;      // the engine's files stay the engine's:
  eng.trace.search_trace = nullptr;  // dropped, never flushed or closed here
  SearchHooks hooks = search_hooks();
  hooks.input_waiting = no_input_waits;  // the engine decides when input stops a search
  hooks.key_pause = nullptr;
  hooks.final_report = nullptr;
  set_search_hooks(hooks);
  parallel.helper_number = number;
  parallel.current = CompletedIteration{};
  parallel.completed = CompletedIteration{};
  helper_stop_flag = &parallel.control->stop;

  helper_iterate(number);

  if (!eng.search.time_stopped) parallel.completed = parallel.current;
  parallel.control->completed[number].store(pack_completed(parallel.completed), std::memory_order_relaxed);
  helper_exit();
}

// The root list holds from-to (a move from another process is checked
// before it is played).
bool in_root_list(int from, int to) {
  const int n = eng.stack.move_count[0];
  for (int i = 0; i < n && i < MOVE_LIST_SLOTS; ++i)
    if (eng.gen.MoveFrom[0][i] == from && eng.gen.MoveTo[0][i] == to) return true;
  return false;
}

void reap_helpers() {
  const auto deadline = std::chrono::steady_clock::now() + HELPER_GRACE;
  for (int i = 0; i < parallel.helpers_running; ++i) {
    const pid_t pid = parallel.helper_pids[i];
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }
  parallel.helpers_running = 0;
}

}  // namespace

void set_search_threads(int n) {
  if (n < 1) n = 1;
  if (n > MAX_SEARCH_THREADS) n = MAX_SEARCH_THREADS;
  parallel.threads = n;
}

void helper_exit() { _exit(0); }

uint64_t pack_completed(const CompletedIteration& c) {
  return (uint64_t)(uint8_t)(int8_t)c.depth | (uint64_t)(uint8_t)c.from << 8 | (uint64_t)(uint8_t)c.to << 16 |
         (uint64_t)(uint32_t)c.value << 32;
}

CompletedIteration unpack_completed(uint64_t word) {
  CompletedIteration c;
  c.depth = (int8_t)(uint8_t)word;
  c.from = (uint8_t)(word >> 8);
  c.to = (uint8_t)(word >> 16);
  c.value = (int32_t)(uint32_t)(word >> 32);
  return c;
}

void note_new_best_root_move() {
  const auto& ss = eng.stack;
  CompletedIteration& cur = parallel.current;
  // The first report of an iteration means the one before it was completed.
  if (cur.depth >= 0 && ss.iteration_depth != cur.depth) {
    parallel.completed = cur;
    if (parallel.helper_number > 0)
      parallel.control->completed[parallel.helper_number].store(pack_completed(cur), std::memory_order_relaxed);
  }
  cur.depth = ss.iteration_depth;
  cur.from = ss.best_from[0];
  cur.to = ss.best_to[0];
  cur.value = ss.bound[0];
}

void start_helper_searches() {
  parallel.current = CompletedIteration{};
  parallel.completed = CompletedIteration{};
  parallel.helpers_running = 0;
  if (parallel.threads <= 1 || eng.stack.one_ply_running || parallel.helper_number != 0) return;
  HelperControl* control = control_block();
  if (control == nullptr) return;
  control->stop.store(0, std::memory_order_relaxed);
  for (auto& c : control->completed) c.store(pack_completed(CompletedIteration{}), std::memory_order_relaxed);
  const pid_t engine_pid = getpid();
  for (int k = 1; k < parallel.threads; ++k) {
    const pid_t pid = fork();
    if (pid == 0) run_helper(k, engine_pid);
    if (pid < 0) break;  // no more processes: search with the helpers there are
    parallel.helper_pids[parallel.helpers_running++] = pid;
  }
}

void finish_helper_searches() {
  if (!eng.search.time_stopped) parallel.completed = parallel.current;
  if (parallel.helpers_running == 0) return;
  parallel.control->stop.store(1, std::memory_order_relaxed);
  reap_helpers();

  // A helper that completed a deeper iteration than the engine knows more.
  CompletedIteration best = parallel.completed;
  for (int k = 1; k < parallel.threads; ++k) {
    const CompletedIteration c = unpack_completed(parallel.control->completed[k].load(std::memory_order_relaxed));
    if (c.depth > best.depth && in_root_list(c.from, c.to)) best = c;
  }
  if (best.depth > parallel.completed.depth) {
    auto& ss = eng.stack;
    ss.best_from[0] = (uint8_t)best.from;
    ss.best_to[0] = (uint8_t)best.to;
    ss.bound[0] = best.value;
    eng.search.best_root_value = best.value;
    parallel.helper_moves_taken += 1;
  }
}
