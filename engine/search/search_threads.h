// Searching on several cores: helper searches beside the engine's own.
//
// A helper is a process forked from the engine just before iterative
// deepening starts, so it begins with an exact copy of everything the search
// reads: the position, the game history, the move lists, the stack, the
// ordering and evaluation state, the settings and the level. It runs the same
// iterative deepening on the same root, silently, and shares only two things
// with the engine: the transposition table (mapped shared, tables/tt.h) and
// the control block below (mapped shared before the first fork). The engine
// alone reads input, keeps time, reports and announces; once its own search
// ends it raises the stop flag, waits for every helper to exit and then takes
// the move of a helper that completed a deeper iteration than itself, if any.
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
  std::atomic<int32_t> stop{0};                           // 1: helpers exit at once
  std::atomic<uint64_t> completed[MAX_SEARCH_THREADS]{};  // per helper, a packed CompletedIteration
};

// The parallel search's own state (search_threads.cpp).
struct ParallelState {
  int32_t threads = 1;                  // searches per computation ("cores N"); 1 = no helpers
  int32_t helper_number = 0;            // 0 in the engine; k in helper k
  HelperControl* control = nullptr;     // shared mapping, made once
  int32_t helper_pids[MAX_SEARCH_THREADS] = {};
  int32_t helpers_running = 0;
  // The root's progress as the new-best reports show it.
  CompletedIteration current;           // best of the running iteration so far
  CompletedIteration completed;         // the last completed iteration
  int32_t helper_moves_taken = 0;       // moves taken from a helper in this run (statistics)
};
extern ParallelState parallel;

// The protocol's `cores N` (and the console's): N searches from the next
// computation on; values below 1 count as 1, above MAX_SEARCH_THREADS as the
// maximum.
void set_search_threads(int n);

// Set by a helper: the engine's stop flag, polled at every node.
extern const std::atomic<int32_t>* helper_stop_flag;
[[noreturn]] void helper_exit();
inline void poll_helper_stop() {
  const std::atomic<int32_t>* flag = helper_stop_flag;
  if (flag != nullptr && flag->load(std::memory_order_relaxed) != 0) helper_exit();
}

// The driver, around iterative deepening: forks the helpers (each runs
// iterate() in its own process and never returns here) ...
void start_helper_searches();
// ... and stops and reaps them, then plays a deeper helper's move.
void finish_helper_searches();
// A new best root move was reported (after the front end's report).
void note_new_best_root_move();

// Packing of a CompletedIteration into one word, and back.
uint64_t pack_completed(const CompletedIteration& c);
CompletedIteration unpack_completed(uint64_t word);
