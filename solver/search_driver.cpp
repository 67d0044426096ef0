#include "search_driver.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fast_search.h"
#include "goal_search.h"
#include "helpmate_search.h"
#include "solver_attacks.h"
#include "solver_move_parts.h"
#include "solver_output.h"
#include "solver_state.h"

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

// A piece of work: a root move's subtree, or for deep fast searches a
// smaller subtree named by its path of move indices (see fast_unit_plies).
struct Unit {
  std::vector<int> path;
  double size = 0;  // a rough measure of its subtree, for the order of the work
  bool first_of_root() const {
    for (size_t q = 1; q < path.size(); q++)
      if (path[q] != 0) return false;
    return true;
  }
};

// Searches one unit from ply 0 of this thread's state.
void search_unit(const Unit& unit, int depth, bool fast, NoMateTable* table) {
  if (fast && S.run.goal) {
    goal_unit_search(depth, unit.path, *table);
  } else if (fast) {
    fast_unit_search(depth, unit.path, *table);
  } else {
    S.plies.move_index[0] = unit.path[0];
    exact_root_search(depth);
  }
}

// Plays move `index` of ply p on the board without the search's tests;
// true when it leaves the mover's king safe.
bool play_plain(int p, int index) {
  PlyGroup& L = S.plies;
  L.move_index[p] = index;
  const int side = S.pos.side;
  const Move mv = read_move(p, side);
  play_on_board(mv, p, side, true, L.mating_track[p], L.mating_allowance[p]);
  L.made[p] = true;
  L.ply = p + 1;
  toggle_side();
  const int king = side > 0 ? L.white_king[p + 1] : L.black_king[p + 1];
  return !attacks_square(-side, king);
}

// Appends the units below `path` (its moves played up to ply p, the list of
// ply p generated) for paths of `plies` moves; each unit's size is the
// number of moves after its path, summed one ply further for single-move
// paths.
void add_units(int p, int plies, std::vector<int>& path, std::vector<Unit>& units) {
  PlyGroup& L = S.plies;
  for (int j = 0; j < L.move_count[p]; j++) {
    path.push_back(j);
    const bool legal = play_plain(p, j);
    if (legal) generate_moves(attacked_squares(-S.pos.side));
    if (legal && p + 1 < plies && L.move_count[p + 1] > 0) {
      add_units(p + 1, plies, path, units);
    } else {
      units.push_back({path, legal ? static_cast<double>(L.move_count[p + 1]) : 0});
    }
    take_back();
    path.pop_back();
  }
}

// The units of the given root moves. Leaves the state, max_moves included,
// as it was.
std::vector<Unit> make_units(const std::vector<int>& roots, int plies) {
  PlyGroup& L = S.plies;
  const int saved_max = L.max_moves;
  const bool saved_lists = S.search.fast_lists;
  S.search.fast_lists = true;
  std::vector<Unit> units;
  std::vector<int> path;
  for (int root : roots) {
    path.assign(1, root);
    const bool legal = play_plain(0, root);
    if (legal) generate_moves(attacked_squares(-S.pos.side));
    if (legal && plies > 1 && L.move_count[1] > 0) {
      add_units(1, plies, path, units);
    } else {
      // A whole root move: its size is the positions two plies below it.
      Unit unit{path};
      for (int j = 0; legal && j < L.move_count[1]; j++) {
        if (play_plain(1, j)) unit.size += count_moves(S.pos.side, attacked_squares(-S.pos.side));
        take_back();
      }
      units.push_back(unit);
    }
    take_back();
  }
  L.move_index[0] = 0;
  L.max_moves = saved_max;
  S.search.fast_lists = saved_lists;
  return units;
}

// What a worker found in one unit.
struct UnitResult {
  double nodes = 0;
  int max_moves = 0;
  std::vector<std::string> solutions;
  bool done = false;
};

void search_on_workers(int depth, bool fast, const std::vector<Unit>& units) {
  // Largest first, so that no big one starts last.
  std::vector<size_t> order(units.size());
  for (size_t k = 0; k < order.size(); k++) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return units[a].size > units[b].size; });

  auto snapshot = std::make_unique<SolverState>(S);
  snapshot->console = ConsoleGroup{};
  std::vector<UnitResult> results(units.size());
  std::atomic<size_t> next{0};
  std::mutex mutex;
  std::condition_variable finished;

  auto work = [&] {
    S = *snapshot;
    std::unique_ptr<NoMateTable> table;
    if (fast) table = std::make_unique<NoMateTable>(fast_table_bits(depth));
    for (size_t k; (k = next++) < order.size();) {
      UnitResult& result = results[order[k]];
      S.search.node_count = 0;
      S.search.found = &result.solutions;
      search_unit(units[order[k]], depth, fast, table.get());
      result.nodes = S.search.node_count;
      result.max_moves = S.plies.max_moves;
      std::lock_guard<std::mutex> lock(mutex);
      result.done = true;
      finished.notify_all();
    }
  };
  const int count = std::min<int>(S.run.jobs, static_cast<int>(units.size()));
  std::vector<std::thread> workers;
  for (int w = 0; w < count; w++) workers.emplace_back(work);

  // Units are reported in list order as soon as each is done.
  SearchGroup& Q = S.search;
  for (size_t k = 0; k < units.size(); k++) {
    if (units[k].first_of_root() && !S.run.batch && Q.solution_count == 0) print_progress(units[k].path[0]);
    UnitResult& result = results[k];
    {
      std::unique_lock<std::mutex> lock(mutex);
      finished.wait(lock, [&] { return result.done; });
    }
    Q.node_count += result.nodes;
    S.plies.max_moves = std::max(S.plies.max_moves, result.max_moves);
    for (const std::string& line : result.solutions) emit_solution(line);
  }
  for (std::thread& worker : workers) worker.join();
}

}  // namespace

bool root_in_part(int index) {
  const long count = S.plies.move_count[0];
  return index >= (S.run.part - 1) * count / S.run.parts && index < S.run.part * count / S.run.parts;
}

void search_root_moves(int depth) {
  const bool fast = S.run.fast && fast_search_applies();
  S.search.fast_ran = fast;
  std::vector<int> roots;
  for (int i = 0; i < S.plies.move_count[0]; i++)
    if (root_in_part(i)) roots.push_back(i);
  const int plies = fast ? fast_unit_plies(depth) : 1;
  if (S.run.jobs > 1 && !roots.empty()) {
    search_on_workers(depth, fast, make_units(roots, plies));
  } else {
    std::vector<Unit> units;
    if (plies > 1) units = make_units(roots, plies);
    else
      for (int root : roots) units.push_back({{root}});
    std::unique_ptr<NoMateTable> table;
    if (fast) table = std::make_unique<NoMateTable>(fast_table_bits(depth));
    for (const Unit& unit : units) {
      if (unit.first_of_root() && !S.run.batch && S.search.solution_count == 0) print_progress(unit.path[0]);
      search_unit(unit, depth, fast, table.get());
    }
  }
  S.plies.ply = 0;
  S.plies.move_index[0] = 0;
}

}  // namespace plaxtrum
