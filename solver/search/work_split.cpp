#include "work_split.h"

#include <algorithm>

#include "solver_attacks.h"
#include "solver_move_parts.h"
#include "solver_state.h"

namespace plaxtrum {

namespace {

constexpr int kDeepestPath = 8;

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

// The positions two plies below the current one (ply p, its list made).
double positions_two_plies_below(int p) {
  double count = 0;
  for (int j = 0; j < S.plies.move_count[p]; j++) {
    if (play_plain(p, j)) count += count_moves(S.pos.side, attacked_squares(-S.pos.side));
    take_back();
  }
  return count;
}

// Appends the units below the current position (ply p, its list made) for
// paths that go on to `plies` moves.
void add_units(int p, int plies, std::vector<int>& path, std::vector<Unit>& units) {
  PlyGroup& L = S.plies;
  for (int j = 0; j < L.move_count[p]; j++) {
    path.push_back(j);
    const bool legal = play_plain(p, j);
    if (legal) generate_moves(attacked_squares(-S.pos.side));
    const bool replies = legal && L.move_count[p + 1] > 0;
    if (replies && p + 1 < plies) add_units(p + 1, plies, path, units);
    else units.push_back({path, replies ? positions_two_plies_below(p + 1) : 0});
    take_back();
    path.pop_back();
  }
}

// The children of a unit, one ply further, each with its size. The unit's
// path must be legal and leave replies (its size is not 0).
std::vector<Unit> children_of(const Unit& unit) {
  PlyGroup& L = S.plies;
  const int length = static_cast<int>(unit.path.size());
  for (int p = 0; p < length; p++) {
    play_plain(p, unit.path[p]);
    generate_moves(attacked_squares(-S.pos.side));
  }
  std::vector<Unit> children;
  std::vector<int> path = unit.path;
  for (int j = 0; j < L.move_count[length]; j++) {
    path.push_back(j);
    const bool legal = play_plain(length, j);
    if (legal) generate_moves(attacked_squares(-S.pos.side));
    const bool replies = legal && L.move_count[length + 1] > 0;
    children.push_back({path, replies ? positions_two_plies_below(length + 1) : 0});
    take_back();
    path.pop_back();
  }
  for (int p = 0; p < length; p++) take_back();
  return children;
}

// Splits the units that are a large share of all into their children, as
// long as some are and their paths may grow. A size counts positions a
// fixed number of plies below the path, so when some units are measured a
// ply deeper, the others' sizes grow by the split ones' mean branching.
void split_large_units(std::vector<Unit>& units, int max_plies) {
  constexpr double kLargeShare = 1.0 / 128;
  constexpr size_t kMostUnits = 1 << 15;
  for (;;) {
    double total = 0;
    for (const Unit& unit : units) total += unit.size;
    const auto large = [&](const Unit& unit) {
      return unit.size > total * kLargeShare && static_cast<int>(unit.path.size()) < max_plies;
    };
    std::vector<Unit> next;
    std::vector<bool> kept;  // not split this round
    double split_before = 0, split_after = 0;
    for (const Unit& unit : units) {
      if (!large(unit)) {
        next.push_back(unit);
        kept.push_back(true);
        continue;
      }
      split_before += unit.size;
      for (Unit& child : children_of(unit)) {
        split_after += child.size;
        next.push_back(std::move(child));
        kept.push_back(false);
      }
    }
    if (split_before == 0 || next.size() > kMostUnits) return;
    const double branching = split_after / split_before;
    for (size_t k = 0; k < next.size(); k++)
      if (kept[k]) next[k].size *= branching;
    units.swap(next);
  }
}

}  // namespace

int Unit::first_counted_ply(const std::vector<int>& path) {
  int from = static_cast<int>(path.size()) - 1;
  while (from > 0 && path[from] == 0) from--;
  return from;
}

int unit_plies(int depth) {
  const int wanted = depth >= 11 ? 3 : depth >= 8 ? 2 : 1;
  return wanted <= depth - 2 ? wanted : 1;
}

std::vector<Unit> make_units(const std::vector<int>& roots, int plies, int depth) {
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
    const bool replies = legal && L.move_count[1] > 0;
    if (replies && plies > 1) add_units(1, plies, path, units);
    else units.push_back({path, replies ? positions_two_plies_below(1) : 0});
    take_back();
  }
  split_large_units(units, std::max(plies, std::min(depth - 2, kDeepestPath)));
  L.move_index[0] = 0;
  L.max_moves = saved_max;
  S.search.fast_lists = saved_lists;
  return units;
}

}  // namespace plaxtrum
