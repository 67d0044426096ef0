#include "work_split.h"

#include "solver_attacks.h"
#include "solver_move_parts.h"
#include "solver_state.h"

namespace plaxtrum {

namespace {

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
    const bool replies = legal && L.move_count[1] > 0;
    if (replies && plies > 1) add_units(1, plies, path, units);
    else units.push_back({path, replies ? positions_two_plies_below(1) : 0});
    take_back();
  }
  L.move_index[0] = 0;
  L.max_moves = saved_max;
  S.search.fast_lists = saved_lists;
  return units;
}

}  // namespace plaxtrum
