#include "helpmate_search.h"

#include <chrono>
#include <ctime>
#include <utility>

#include "search_driver.h"

#include "solver_output.h"
#include "solver_state.h"
#include "work_split.h"

namespace plaxtrum {

long clock_hundredths() {
  return static_cast<long>(std::clock() / (CLOCKS_PER_SEC / 100));
}

long wall_hundredths() {
  using namespace std::chrono;
  return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() / 10);
}

std::string solution_text(int depth) {
  const PlyGroup& L = S.plies;
  std::string line;
  std::string* saved = S.console.capture;
  capture_output(&line);
  for (int p = 0; p < depth; p++) {
    const int index = L.move_index[p];
    print_move(L.from[p][index], L.to[p][index], L.moved_piece[p], L.captured_piece[p] != kEmpty);
  }
  sout("#");
  capture_output(saved);
  return line;
}

void emit_solution(const std::string& line) {
  SearchGroup& Q = S.search;
  if (Q.found) {
    std::vector<uint16_t> indices(Q.depth);
    for (int p = 0; p < Q.depth; p++) indices[p] = static_cast<uint16_t>(S.plies.move_index[p]);
    Q.found->push_back({line, std::move(indices)});
    return;
  }
  Q.solution_count++;
  if (!S.run.batch && ++Q.solution_lines > S.settings.pause_every) {
    Q.solution_lines = 1;
    wait_for_return();
  }
  sout("\n%s", line.c_str());
}

namespace {

// Each search starts the tracked squares and allowances afresh at ply 0.
void start_filter_state() {
  PlyGroup& L = S.plies;
  const SolveSettings& C = S.settings;
  L.mating_track[0] = static_cast<uint8_t>(C.mating_track_square);
  L.mating_allowance[0] = C.mating_allowance;
  L.mated_track[0] = static_cast<uint8_t>(C.mated_track_square);
  L.mated_allowance[0] = C.mated_allowance;
  L.legal_reply[0] = 0;
  L.move_index[0] = 0;
}

void print_statistics() {
  SearchGroup& Q = S.search;
  Q.end_time = Q.wall_clock ? wall_hundredths() : clock_hundredths();
  long elapsed = Q.end_time - Q.start_time;
  if (elapsed == 0) elapsed = 1;
  sout("\nmoves searched (incl. illegal moves etc.) : %8.0f;      ", Q.node_count);
  sout("\n %8.2f sec.", elapsed / 100.0);
  sout("\n %8.0f nodes/sec.", Q.node_count / (elapsed / 100.0));
  // Any run but the menus' own (one job, the exhaustive walk) says
  // which search ran.
  const RunOptions& R = S.run;
  if (R.fast || R.batch || R.jobs > 1) {
    sout("\n search: %s, %d job%s", Q.search_name, R.jobs, R.jobs == 1 ? "" : "s");
    if (R.parts > 1) sout(", part %d/%d", R.part, R.parts);
    sout(", %s time", Q.wall_clock ? "wall-clock" : "processor");
  }
}

int8_t mirror_square(int sq) { return static_cast<int8_t>(2 * file_of(sq) - sq + 110); }

}  // namespace

namespace {

// The exhaustive walk of the move at move_index[base] and every line below
// it, up to `depth`; back at ply `base` (its move_index advanced) when done.
void exact_walk(int depth, int base) {
  SearchGroup& Q = S.search;
  PlyGroup& L = S.plies;
  for (;;) {
    make_move();
    // Beyond the depth the replies are only tried, never walked.
    if (Q.cont && L.ply <= depth) {
      if (L.move_count[L.ply] == 0) goto list_used_up;
      continue;  // descend
    }
  take_back_move:
    take_back();
    if (L.ply == base) return;
    // A mating candidate with a legal reply is refuted.
    if (L.ply == depth && L.legal_reply[depth]) goto take_back_move;
    if (L.move_index[L.ply] < L.move_count[L.ply]) continue;
  list_used_up:
    if (L.ply == depth && !L.legal_reply[depth]) emit_solution(solution_text(depth));
    goto take_back_move;
  }
}

}  // namespace

void exact_unit_search(int depth, const std::vector<int>& path) {
  SearchGroup& Q = S.search;
  PlyGroup& L = S.plies;
  const int last = static_cast<int>(path.size()) - 1;
  const int counted = Unit::first_counted_ply(path);
  int made = 0;
  // The path's moves up to its last one, made as the walk makes them; a
  // move that the walk would not go on from (a filter's allowance used up)
  // ends the unit.
  bool goes_on = true;
  for (int p = 0; p < last && goes_on; p++) {
    L.move_index[p] = path[p];
    make_move();
    made++;
    if (p < counted) Q.node_count -= 1;
    goes_on = Q.cont && L.move_count[p + 1] > 0;
  }
  if (goes_on) {
    L.move_index[last] = path[last];
    exact_walk(depth, last);
  }
  while (made-- > 0) take_back();
}

void search(int depth) {
  SearchGroup& Q = S.search;
  PlyGroup& L = S.plies;
  Q.wall_clock = S.run.jobs > 1;
  Q.start_time = Q.wall_clock ? wall_hundredths() : clock_hundredths();
  Q.node_count = 0;
  for (double& nodes : Q.ply_nodes) nodes = 0;
  Q.solution_lines = 0;
  Q.depth = depth;
  Q.mating_side = depth % 2 == 1 ? S.pos.side : -S.pos.side;
  start_filter_state();
  Q.listed_plies = depth;
  Q.fast_ran = S.run.fast;
  // The search that runs (search_root_moves names it) when there are root moves.
  Q.search_name = !S.run.fast ? "exact" : S.run.goal ? "goal-directed" : "fast";
  if (L.move_count[0] > 0 && depth >= 1 && depth <= kMaxDepth) search_root_moves(depth);
  Q.listed_plies = kPlies;
  print_statistics();
  L.move_index[0] = 0;
}

void flip_filter_colours() {
  SolveSettings& C = S.settings;
  if (C.mating_piece != kNone) C.mating_piece = static_cast<int8_t>(-C.mating_piece);
  if (C.captured_piece != kNone && C.captured_piece != 0)
    C.captured_piece = static_cast<int8_t>(-C.captured_piece);
  if (C.mating_track_square != kNone) C.mating_track_square = mirror_square(C.mating_track_square);
  if (C.mated_track_square != kNone) C.mated_track_square = mirror_square(C.mated_track_square);
  if (C.content_square != kNone) {
    C.content_square = mirror_square(C.content_square);
    C.content_code = static_cast<int8_t>(-C.content_code);
  }
}

void solve() {
  SolveSettings& C = S.settings;
  SearchGroup& Q = S.search;
  // The user types piece kinds; give them the colours of the first depth.
  const int first_mating_side = C.first_depth % 2 == 1 ? S.pos.side : -S.pos.side;
  if (C.mating_piece != kNone) {
    int kind = C.mating_piece < 0 ? -C.mating_piece : C.mating_piece;
    C.mating_piece = static_cast<int8_t>(first_mating_side < 0 ? -kind : kind);
  }
  if (C.captured_piece != kNone && C.captured_piece != 0) {
    int kind = C.captured_piece < 0 ? -C.captured_piece : C.captured_piece;
    C.captured_piece = static_cast<int8_t>(first_mating_side > 0 ? -kind : kind);
  }
  int flipped = 1;
  const int step = C.depth_step >= 1 ? C.depth_step : 1;  // the menu only accepts 1 or 2
  for (int k = C.first_depth; k <= C.last_depth && Q.solution_count == 0; k += step) {
    sout("\niteration: %d", k);
    // The menus show the filter codes of each length; the command line's
    // output holds only solutions and statistics.
    if (!S.run.batch) {
      if (C.mating_piece != kNone) sout("\nmovemating_piece   %d", C.mating_piece);
      if (C.captured_piece != kNone) sout("\nmatecaptured_piece   %d", C.captured_piece);
    }
    search(k);
    if (step % 2 == 1) {
      flip_filter_colours();
      flipped = -flipped;
    }
  }
  sout("\n  solutions found : %d ", Q.solution_count);
  Q.last_solve_solutions = Q.solution_count;
  Q.solution_count = 0;
  if (flipped == -1) flip_filter_colours();
  if (S.run.show_max_moves) {
    if (Q.fast_ran) sout("   (max. number of moves: not counted by the %s search)", Q.search_name);
    else sout("   (max. number of moves found in a position : %d)", S.plies.max_moves);
  }
  if (!S.run.batch) wait_for_return();
}

void speed_test() {
  SearchGroup& Q = S.search;
  PlyGroup& L = S.plies;
  sout("\nNår du nu trykker RETURN løber programmet   ");
  sout("\nalle varianter i 3 ply igennem.             ");
  sout("\nPå min gamle PC tog det 3,96 sek. svarende  ");
  sout("\ntil 2425 nodes/sec. (i udgangsstillingen)   ");
  wait_for_return();
  Q.start_time = clock_hundredths();
  Q.node_count = 0;
  start_filter_state();
  Q.listed_plies = 2;  // the walk descends from plies 0 to 2
  if (L.move_count[0] > 0) {
    for (;;) {
      make_move();
      if (L.ply <= 2 && Q.cont && L.move_count[L.ply] > 0) continue;
      do take_back();
      while (L.ply > 0 && L.move_index[L.ply] >= L.move_count[L.ply]);
      if (L.ply == 0 && L.move_index[0] >= L.move_count[0]) break;
    }
  }
  Q.listed_plies = kPlies;
  print_statistics();
  sout("\n max antal træk : %d ", L.max_moves);
  L.move_index[0] = 0;
  wait_for_return();
}

}  // namespace plaxtrum
