// Searching on several cores: helper searches beside the engine's own.
//
// Helpers are processes forked from the engine at the first computation that
// asks for them and kept for every computation after it; a new pool replaces
// them only when the number of searches or the table block changes, or when
// one of them died or did not stop in time. Each computation hands the
// helpers its root: just before iterative deepening the engine saves its
// whole state (the position, the game history, the move lists, the stack,
// the ordering and evaluation state, the settings and the level) into a
// mapping shared with them and wakes them; each loads it and runs the same
// iterative deepening on the same root, silently. Besides that mapping the
// helpers share only the transposition table (tables/tt.h) and the control
// block below. The engine alone reads input, keeps time, reports and
// announces; once its own search ends it raises the stop flag, waits until
// every helper has gone back to waiting and then takes the move of a helper
// that completed a deeper iteration than itself, if any.
//
// A helper never prints, never writes a trace or record file, never reads
// input (its standard streams point at /dev/null, its output and traces are
// silenced, its input and key hooks are cut), and ends with _exit, so it
// flushes none of the engine's open files. It dies with the engine.
#pragma once
#include <atomic>
#include <cstdint>

constexpr int MAX_SEARCH_THREADS = 64;  // the engine's own search and 63 helpers at most

// The result a helper publishes after each completed iteration, packed in one
// word so the engine never reads half of it.
struct CompletedIteration {
  int32_t depth = -1;  // iteration depth; -1 none completed
  int32_t from = 0;    // best move of that iteration
  int32_t to = 0;
  int32_t value = 0;   // its value (White's view)
};

// Shared between the engine and its helpers.
struct HelperControl {
  std::atomic<uint32_t> computation{0};                   // raised to start one (helpers wait on it)
  std::atomic<int32_t> stop{0};                           // 1: helpers leave the computation at once
  std::atomic<int32_t> last_completed{0};                 // 1: a helper completed the last iteration
  std::atomic<uint32_t> done[MAX_SEARCH_THREADS]{};       // per helper, the last computation it left
  std::atomic<uint64_t> completed[MAX_SEARCH_THREADS]{};  // per helper, a packed CompletedIteration
};

// The parallel search's own state (search_threads.cpp).
struct ParallelState {
  int32_t threads = 1;                  // searches per computation ("cores N"); 1 = no helpers
  int32_t helper_number = 0;            // 0 in the engine; k in helper k
  HelperControl* control = nullptr;     // shared mapping, made once
  unsigned char* root_state = nullptr;  // shared mapping: the state a computation starts from
  // The pool: helpers 1..pool_size with their process ids, and the table
  // block they were forked with (they share only that one).
  int32_t helper_pids[MAX_SEARCH_THREADS] = {};
  int32_t pool_size = 0;
  const void* pool_block = nullptr;
  uint32_t pool_block_serial = 0;
  bool helpers_searching = false;       // the running computation woke the pool
  // The root's progress as the new-best reports show it.
  CompletedIteration current;           // best of the running iteration so far
  CompletedIteration completed;         // the last completed iteration
  int32_t helper_moves_taken = 0;       // moves taken from a helper in this run (statistics)
  int32_t iterations_adopted = 0;       // iterations the engine took from helpers instead of searching
};
extern ParallelState parallel;

// The protocol's `cores N` (and the console's): N searches from the next
// computation on; values below 1 count as 1, above MAX_SEARCH_THREADS as the
// maximum. A changed number ends the pool (the next computation forks anew).
void set_search_threads(int n);
// Ends every helper process and reaps it (also at the engine's end).
void stop_helper_pool();

// Set in a helper: the engine's stop flag, polled at every node. A raised
// flag unwinds the helper's search back to its waiting loop.
extern const std::atomic<int32_t>* helper_stop_flag;
[[noreturn]] void leave_helper_search();
inline void poll_helper_stop() {
  const std::atomic<int32_t>* flag = helper_stop_flag;
  if (flag != nullptr && flag->load(std::memory_order_relaxed) != 0) leave_helper_search();
}
// In the engine, with a table in force: a helper has completed the
// computation's last iteration, so the engine's own search may stop (the
// helper's result is at hand and is the one played).
bool helper_completed_last_iteration();

// In the engine, after its iteration d: when a helper has completed a deeper
// iteration (with a move of the root list), its result becomes the engine's
// (best move, value) and the iteration to go on from; otherwise d. With one
// thread, or when the engine's own search has stopped, always d.
int adopt_helper_iterations(int d);

// The driver, around iterative deepening: hands the root to the helpers
// (forking the pool first when there is none) ...
void start_helper_searches();
// ... and stops them, then plays a deeper helper's move.
void finish_helper_searches();
// A new best root move was reported (after the front end's report).
void note_new_best_root_move();

// Packing of a CompletedIteration into one word, and back.
uint64_t pack_completed(const CompletedIteration& c);
CompletedIteration unpack_completed(uint64_t word);
