#include "search_driver.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "fast_search.h"
#include "goal_search.h"
#include "helpmate_search.h"
#include "solver_move_parts.h"
#include "solver_output.h"
#include "solver_state.h"
#include "work_split.h"

namespace plaxtrum {

namespace {

// The menus' line before each root move while nothing is found yet.
void print_progress(int index) {
  const PlyGroup& L = S.plies;
  const int s = L.from[0][index];
  const int code = L.to[0][index];
  const int moved = S.pos.board[s];
  const int t = real_to_square(s, code, moved > 0 ? 1 : -1);
  sout("\n");
  print_move(s, code, moved, S.pos.board[t] != kEmpty);
  sout(" %d / %d      moves so far: %8.0f", index + 1, L.move_count[0], S.search.node_count);
}

void run_exact(int depth, const std::vector<int>& path, const UnitWork&) { exact_unit_search(depth, path); }

constexpr UnitSearch kExactSearch{"exact", run_exact, false};
constexpr UnitSearch kFastSearch{"fast", fast_unit_search, true};
constexpr UnitSearch kGoalSearch{"goal-directed", goal_unit_search, true};

// One unit on the workers. Guarded by the driver's mutex, but for `stop`.
struct UnitState {
  double nodes = 0;     // of every run, ended or stopped
  int max_moves = 0;
  std::vector<FoundLine> solutions;
  int runs = 0;         // started so far
  int running = 0;
  bool solved = false;  // a run has ended and given the solutions
  std::atomic<bool> stop{false};
  bool reported() const { return solved && running == 0; }
};

class Workers {
 public:
  Workers(int depth, const UnitSearch& search, const std::vector<Unit>& units, NoMateTable* table)
      : depth_(depth), search_(search), units_(units), table_(table), states_(units.size()),
        snapshot_(std::make_unique<SolverState>(S)) {
    snapshot_->console = ConsoleGroup{};
    // Largest first, so that no big one starts last.
    order_.resize(units.size());
    for (size_t k = 0; k < order_.size(); k++) order_[k] = k;
    std::stable_sort(order_.begin(), order_.end(),
                     [&](size_t a, size_t b) { return units[a].size > units[b].size; });
  }

  // Runs the units on `count` threads; prints them in list order as they are
  // done.
  void run(int count) {
    std::vector<std::thread> threads;
    for (int w = 0; w < count; w++) threads.emplace_back([this] { work(); });
    SearchGroup& Q = S.search;
    for (size_t k = 0; k < units_.size(); k++) {
      if (units_[k].first_of_root() && !S.run.batch && Q.solution_count == 0) print_progress(units_[k].path[0]);
      UnitState& state = states_[k];
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return state.reported(); });
      }
      Q.node_count += state.nodes;
      S.plies.max_moves = std::max(S.plies.max_moves, state.max_moves);
      for (const FoundLine& line : state.solutions) emit_solution(line.text);
    }
    for (std::thread& thread : threads) thread.join();
  }

 private:
  const int depth_;
  const UnitSearch& search_;
  const std::vector<Unit>& units_;
  NoMateTable* const table_;
  std::vector<UnitState> states_;
  std::unique_ptr<SolverState> snapshot_;
  std::vector<size_t> order_;
  size_t next_ = 0;  // in order_
  std::mutex mutex_;
  std::condition_variable changed_;

  // The next unit to run and its turn: a unit not started yet, else (for a
  // search with a table) the running unit with the fewest runs, the
  // largest among them. Returns false when nothing is left to do.
  bool pick(size_t& unit, int& turn) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (next_ < order_.size()) {
      unit = order_[next_++];
    } else {
      if (!search_.uses_table) return false;
      size_t best = states_.size();
      for (size_t j = 0; j < order_.size(); j++) {
        const UnitState& state = states_[order_[j]];
        if (state.running > 0 && !state.solved && (best == states_.size() || state.runs < states_[best].runs))
          best = order_[j];
      }
      if (best == states_.size()) return false;
      unit = best;
    }
    UnitState& state = states_[unit];
    turn = state.runs++;
    state.running++;
    return true;
  }

  void work() {
    S = *snapshot_;
    std::vector<FoundLine> found;
    size_t unit;
    int turn;
    while (pick(unit, turn)) {
      UnitState& state = states_[unit];
      found.clear();
      S.search.node_count = 0;
      S.search.found = &found;
      search_.run(depth_, units_[unit].path, UnitWork{table_, turn, &state.stop});
      std::lock_guard<std::mutex> lock(mutex_);
      state.nodes += S.search.node_count;
      state.max_moves = std::max(state.max_moves, S.plies.max_moves);
      // A run that ended before any other has seen every line: its
      // solutions are the unit's (a stopped run comes after `solved`).
      if (!state.solved) {
        state.solved = true;
        state.stop.store(true, std::memory_order_relaxed);
        std::stable_sort(found.begin(), found.end(),
                         [](const FoundLine& a, const FoundLine& b) { return a.indices < b.indices; });
        state.solutions.swap(found);
      }
      state.running--;
      changed_.notify_all();
    }
  }
};

}  // namespace

int rotated_start(int turn, int p, int count) {
  // Spread by the golden ratio, differently at each ply, so that the runs
  // of one unit part early and at every level.
  const uint64_t mix = (uint64_t(turn) * 0x9E3779B97F4A7C15ULL) ^ (uint64_t(p) * 0xC2B2AE3D27D4EB4FULL);
  return static_cast<int>(((mix >> 32) * uint64_t(count)) >> 32);
}

int table_bits(int depth, long memory_mb) {
  const int wanted = depth <= 6 ? 20 : depth <= 9 ? 22 : 40;
  return std::min(wanted, NoMateTable::bits_for_megabytes(memory_mb));
}

bool root_in_part(int index) {
  const long count = S.plies.move_count[0];
  return index >= (S.run.part - 1) * count / S.run.parts && index < S.run.part * count / S.run.parts;
}

void search_root_moves_with(int depth, const UnitSearch& search) {
  S.search.search_name = search.name;
  S.search.fast_ran = &search != &kExactSearch;
  std::vector<int> roots;
  for (int i = 0; i < S.plies.move_count[0]; i++)
    if (root_in_part(i)) roots.push_back(i);
  const int plies = S.run.unit_plies ? std::max(1, std::min(S.run.unit_plies, depth - 2)) : unit_plies(depth);
  const std::vector<Unit> units = make_units(roots, plies, S.run.unit_plies ? plies : depth);
  std::unique_ptr<NoMateTable> table;
  // Where the system refuses the memory asked for, a smaller table does.
  for (int bits = table_bits(depth, S.run.memory_mb); search.uses_table && !table; bits--) {
    try {
      table = std::make_unique<NoMateTable>(bits);
    } catch (const std::bad_alloc&) {
      if (bits <= 10) throw;
    }
  }
  if (S.run.jobs > 1 && !units.empty()) {
    Workers(depth, search, units, table.get()).run(S.run.jobs);
  } else {
    for (const Unit& unit : units) {
      if (unit.first_of_root() && !S.run.batch && S.search.solution_count == 0) print_progress(unit.path[0]);
      search.run(depth, unit.path, UnitWork{table.get(), 0, nullptr});
    }
  }
  S.plies.ply = 0;
  S.plies.move_index[0] = 0;
}

void search_root_moves(int depth) {
  // The goal-directed search is the fast search's walk with cuts, so it
  // applies where the fast search does.
  const bool fast = S.run.fast && fast_search_applies();
  const UnitSearch& chosen = !fast ? kExactSearch : S.run.goal ? kGoalSearch : kFastSearch;
  search_root_moves_with(depth, S.run.unit_search ? *S.run.unit_search : chosen);
}

}  // namespace plaxtrum
