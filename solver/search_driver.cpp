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

// Searches root move `index` from ply 0 of this thread's state.
void search_root(int index, int depth, bool fast, NoMateTable* table) {
  S.plies.move_index[0] = index;
  if (fast) fast_root_search(depth, *table);
  else exact_root_search(depth);
}

// A rough size of each root move's subtree for the order of the work: the
// number of positions two plies below it (moves of the side to move after
// each legal reply). Leaves the state, max_moves included, as it was.
std::vector<double> root_sizes() {
  PlyGroup& L = S.plies;
  const int saved_max = L.max_moves;
  const bool saved_lists = S.search.fast_lists;
  S.search.fast_lists = true;
  std::vector<double> sizes(L.move_count[0], 0);
  auto play = [&](int p, int index) {
    L.move_index[p] = index;
    const int side = S.pos.side;
    const Move mv = read_move(p, side);
    play_on_board(mv, p, side, true, L.mating_track[p], L.mating_allowance[p]);
    L.made[p] = true;
    L.ply = p + 1;
    toggle_side();
    const int king = side > 0 ? L.white_king[p + 1] : L.black_king[p + 1];
    return !attacks_square(-side, king);  // the move was legal
  };
  for (int i = 0; i < L.move_count[0]; i++) {
    if (play(0, i)) {
      generate_moves(attacked_squares(-S.pos.side));
      for (int j = 0; j < L.move_count[1]; j++) {
        if (play(1, j)) sizes[i] += count_moves(S.pos.side, attacked_squares(-S.pos.side));
        take_back();
      }
    }
    take_back();
  }
  L.move_index[0] = 0;
  L.max_moves = saved_max;
  S.search.fast_lists = saved_lists;
  return sizes;
}

// What a worker found below one root move.
struct RootResult {
  double nodes = 0;
  int max_moves = 0;
  std::vector<std::string> solutions;
  bool done = false;
};

void search_on_workers(int depth, bool fast, const std::vector<int>& roots) {
  // Largest subtrees first, so that no big one starts last.
  const std::vector<double> sizes = root_sizes();
  std::vector<int> order = roots;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sizes[a] > sizes[b]; });

  auto snapshot = std::make_unique<SolverState>(S);
  snapshot->console = ConsoleGroup{};
  std::vector<RootResult> results(S.plies.move_count[0]);
  std::atomic<size_t> next{0};
  std::mutex mutex;
  std::condition_variable finished;

  auto work = [&] {
    S = *snapshot;
    std::unique_ptr<NoMateTable> table;
    if (fast) table = std::make_unique<NoMateTable>();
    for (size_t k; (k = next++) < order.size();) {
      const int index = order[k];
      RootResult& result = results[index];
      S.search.node_count = 0;
      S.search.found = &result.solutions;
      search_root(index, depth, fast, table.get());
      result.nodes = S.search.node_count;
      result.max_moves = S.plies.max_moves;
      std::lock_guard<std::mutex> lock(mutex);
      result.done = true;
      finished.notify_all();
    }
  };
  const int count = std::min<int>(S.run.jobs, static_cast<int>(roots.size()));
  std::vector<std::thread> workers;
  for (int w = 0; w < count; w++) workers.emplace_back(work);

  // Root moves are reported in list order as soon as each is done.
  SearchGroup& Q = S.search;
  for (int index : roots) {
    if (!S.run.batch && Q.solution_count == 0) print_progress(index);
    RootResult& result = results[index];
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
  std::vector<int> roots;
  for (int i = 0; i < S.plies.move_count[0]; i++)
    if (root_in_part(i)) roots.push_back(i);
  if (S.run.jobs > 1 && roots.size() > 1) {
    search_on_workers(depth, fast, roots);
  } else {
    std::unique_ptr<NoMateTable> table;
    if (fast) table = std::make_unique<NoMateTable>();
    for (int index : roots) {
      if (!S.run.batch && S.search.solution_count == 0) print_progress(index);
      search_root(index, depth, fast, table.get());
    }
  }
  S.plies.ply = 0;
  S.plies.move_index[0] = 0;
}

}  // namespace plaxtrum
