// Helper searches in a pool of forked processes (see search_threads.h).
#include "search/search_threads.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <new>
#include <thread>

#include "board/movegen.h"
#include "engine_state.h"
#include "output.h"
#include "search/search.h"
#include "search/search_hooks.h"
#include "search/search_internal.h"
#include "board/search_stack.h"
#include "search/search_state.h"
#include "tables/tt.h"
#include "trace.h"

ParallelState parallel;
const std::atomic<int32_t>* helper_stop_flag = nullptr;

namespace {

// A helper that has not left its computation this long after the stop flag
// went up is taken for hung: the pool is ended and forked anew next time.
constexpr auto HELPER_GRACE = std::chrono::seconds(2);

// Thrown by a helper's poll of the stop flag, caught in its waiting loop.
struct HelperStopped {};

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

// The control block and the root state's buffer, shared with every helper
// forked after they are made.
bool shared_mappings() {
  if (parallel.control == nullptr) {
    void* p = mmap(nullptr, sizeof(HelperControl), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    parallel.control = new (p) HelperControl;
  }
  if (parallel.root_state == nullptr) {
    void* p = mmap(nullptr, engine_state_bytes(), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    parallel.root_state = static_cast<unsigned char*>(p);
  }
  return true;
}

// Futex on a word of the shared mapping (not process-private: the waiters
// are other processes).
void wait_while_equal(std::atomic<uint32_t>& word, uint32_t value) {
  static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT, value, nullptr, nullptr, 0);
}
void wake_all(std::atomic<uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE, MAX_SEARCH_THREADS, nullptr, nullptr, 0);
}

// A helper's one computation: the engine's root state loaded over its own,
// then the engine's iterative deepening until it ends or the stop flag rises.
void serve_computation(int number) {
  HelperControl& control = *parallel.control;
  load_engine_state(parallel.root_state);
  eng.trace.gameinfo = nullptr;      // the engine's files stay the engine's:
  eng.trace.search_trace = nullptr;  // dropped, never flushed or closed here
  eng.tables.helper_mark = SLOT_BY_HELPER;
  parallel.current = CompletedIteration{};
  parallel.completed = CompletedIteration{};
  try {
    helper_iterate(number);
    if (!eng.search.time_stopped) parallel.completed = parallel.current;
    control.completed[number].store(pack_completed(parallel.completed), std::memory_order_relaxed);
    if (parallel.completed.depth >= search_detail::last_iteration()) control.last_completed.store(1, std::memory_order_relaxed);
  } catch (const HelperStopped&) {
    // What the helper completed before the stop is published already.
  }
}

// The helper's side of the fork: cut every way out, then serve computations
// until the engine ends the pool.
[[noreturn]] void run_helper(int number, pid_t engine_pid, uint32_t seen) {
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
  eng.trace.gameinfo = nullptr;
  eng.trace.search_trace = nullptr;
  SearchHooks hooks = search_hooks();
  hooks.input_waiting = no_input_waits;  // the engine decides when input stops a search
  hooks.key_pause = nullptr;
  hooks.final_report = nullptr;
  set_search_hooks(hooks);
  parallel.helper_number = number;
  parallel.pool_size = 0;
  HelperControl& control = *parallel.control;
  helper_stop_flag = &control.stop;
  for (;;) {
    uint32_t now = control.computation.load(std::memory_order_acquire);
    while (now == seen) {
      wait_while_equal(control.computation, seen);
      if (getppid() != engine_pid) _exit(0);
      now = control.computation.load(std::memory_order_acquire);
    }
    seen = now;
    serve_computation(number);
    control.done[number].store(seen, std::memory_order_release);
  }
}

// The root list holds from-to (a move from another process is checked
// before it is played).
bool in_root_list(int from, int to) {
  const int n = eng.stack.move_count[0];
  for (int i = 0; i < n && i < MOVE_LIST_SLOTS; ++i)
    if (eng.gen.MoveFrom[0][i] == from && eng.gen.MoveTo[0][i] == to) return true;
  return false;
}

// True while every helper of the pool is alive.
bool pool_alive() {
  for (int k = 1; k <= parallel.pool_size; ++k) {
    int status = 0;
    if (waitpid(parallel.helper_pids[k], &status, WNOHANG) != 0) return false;
  }
  return true;
}

// A pool of n helpers, forked with the table block now in use, unless the
// one there is still that pool.
bool ensure_pool(int n) {
  const TableState& t = eng.tables;
  if (parallel.pool_size == n && parallel.pool_block == t.block && parallel.pool_block_serial == t.block_serial &&
      pool_alive())
    return true;
  stop_helper_pool();
  if (!shared_mappings()) return false;
  HelperControl& control = *parallel.control;
  const uint32_t seen = control.computation.load(std::memory_order_relaxed);
  const pid_t engine_pid = getpid();
  for (int k = 1; k <= n; ++k) {
    control.done[k].store(seen, std::memory_order_relaxed);
    const pid_t pid = fork();
    if (pid == 0) run_helper(k, engine_pid, seen);
    if (pid < 0) break;  // no more processes: search with the helpers there are
    parallel.helper_pids[k] = pid;
    parallel.pool_size = k;
  }
  parallel.pool_block = t.block;
  parallel.pool_block_serial = t.block_serial;
  return parallel.pool_size > 0;
}

// Waits until every helper has left the running computation; false when one
// did not within the grace time.
bool helpers_back() {
  const HelperControl& control = *parallel.control;
  const uint32_t running = control.computation.load(std::memory_order_relaxed);
  const auto deadline = std::chrono::steady_clock::now() + HELPER_GRACE;
  for (int k = 1; k <= parallel.pool_size; ++k) {
    while (control.done[k].load(std::memory_order_acquire) != running) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  }
  return true;
}

}  // namespace

void set_search_threads(int n) {
  if (n < 1) n = 1;
  if (n > MAX_SEARCH_THREADS) n = MAX_SEARCH_THREADS;
  if (n != parallel.threads) stop_helper_pool();
  parallel.threads = n;
}

void stop_helper_pool() {
  if (parallel.helper_number != 0) return;  // only the engine owns the pool
  for (int k = 1; k <= parallel.pool_size; ++k) kill(parallel.helper_pids[k], SIGKILL);
  for (int k = 1; k <= parallel.pool_size; ++k) {
    int status = 0;
    waitpid(parallel.helper_pids[k], &status, 0);
  }
  parallel.pool_size = 0;
  parallel.pool_block = nullptr;
}

void leave_helper_search() { throw HelperStopped{}; }

// Only with a table in force: without one the helpers share nothing and the
// engine's search stays exactly its one-thread search.
bool helper_completed_last_iteration() {
  return parallel.helpers_searching && hashtables_in_force() > 0 &&
         parallel.control->last_completed.load(std::memory_order_relaxed) != 0;
}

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
    if (parallel.helper_number > 0) {
      parallel.control->completed[parallel.helper_number].store(pack_completed(cur), std::memory_order_relaxed);
      if (cur.depth >= search_detail::last_iteration()) parallel.control->last_completed.store(1, std::memory_order_relaxed);
    }
  }
  cur.depth = ss.iteration_depth;
  cur.from = ss.best_from[0];
  cur.to = ss.best_to[0];
  cur.value = ss.bound[0];
}

int adopt_helper_iterations(int d) {
  if (!parallel.helpers_searching || hashtables_in_force() <= 0) return d;
  auto& s = eng.search;
  if (s.time_stopped || s.solution_found) return d;
  CompletedIteration best;
  for (int k = 1; k <= parallel.pool_size; ++k) {
    const CompletedIteration c = unpack_completed(parallel.control->completed[k].load(std::memory_order_relaxed));
    if (c.depth > best.depth && in_root_list(c.from, c.to)) best = c;
  }
  if (best.depth <= d) return d;
  auto& ss = eng.stack;
  ss.best_from[0] = (uint8_t)best.from;
  ss.best_to[0] = (uint8_t)best.to;
  ss.bound[0] = best.value;
  s.best_root_value = best.value;
  parallel.current = best;  // the engine's completed iteration from now on
  parallel.completed = best;
  parallel.iterations_adopted += best.depth - d;
  return best.depth;
}

void start_helper_searches() {
  parallel.current = CompletedIteration{};
  parallel.completed = CompletedIteration{};
  parallel.helpers_searching = false;
  if (parallel.threads <= 1 || eng.stack.one_ply_running || parallel.helper_number != 0) return;
  if (!ensure_pool(parallel.threads - 1)) return;
  HelperControl& control = *parallel.control;
  control.stop.store(0, std::memory_order_relaxed);
  control.last_completed.store(0, std::memory_order_relaxed);
  for (auto& c : control.completed) c.store(pack_completed(CompletedIteration{}), std::memory_order_relaxed);
  save_engine_state(parallel.root_state);
  control.computation.fetch_add(1, std::memory_order_release);
  wake_all(control.computation);
  parallel.helpers_searching = true;
}

void finish_helper_searches() {
  if (!eng.search.time_stopped) parallel.completed = parallel.current;
  if (!parallel.helpers_searching) return;
  parallel.helpers_searching = false;
  HelperControl& control = *parallel.control;
  control.stop.store(1, std::memory_order_relaxed);
  if (!helpers_back()) stop_helper_pool();  // hung: a fresh pool next time

  // A helper that completed a deeper iteration than the engine knows more.
  CompletedIteration best = parallel.completed;
  for (int k = 1; k < parallel.threads; ++k) {
    const CompletedIteration c = unpack_completed(control.completed[k].load(std::memory_order_relaxed));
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
