// Exhaustive helpmate search: every line of a given number of plies is tried;
// a line is a solution when its last move passes the user's filters, gives
// check, and leaves the opponent without a legal reply.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "solver_board.h"

namespace plaxtrum {

constexpr int kNone = 10;          // "no filter": square 10 is border, code 10 no piece
constexpr int kAnyAllowance = 99;
constexpr long kDefaultMemoryMb = 512, kMaxMemoryMb = 65536;

struct SolveSettings {
  int8_t first_depth = 3, last_depth = 3, depth_step = 1;
  int8_t mating_piece = kNone;     // piece that must give mate
  int8_t captured_piece = kNone;   // piece the mate must capture; 0 = none
  int8_t content_square = kNone, content_code = kNone;
  int8_t mating_track_square = kNone, mating_allowance = kAnyAllowance;
  int8_t mated_track_square = kNone, mated_allowance = kAnyAllowance;
  int8_t pause_every = 10;
};

struct UnitSearch;

// How a solve runs. The menus start with the exhaustive walk on one job;
// the command line and the special options choose otherwise.
struct RunOptions {
  bool fast = false;         // the fast search (same solutions, its own node counts)
  bool goal = false;         // with `fast`: the goal-directed search, its walk with cuts
  int jobs = 1;              // worker threads over the root moves
  int part = 1, parts = 1;   // search only this share of the root moves (see root_in_part)
  bool batch = false;        // command line: no progress lines, no pauses, the search line
  bool show_max_moves = true;
  long memory_mb = kDefaultMemoryMb;  // for the table of the fast and goal-directed searches
  int unit_plies = 0;        // the units' path length (work_split.h); 0: by the depth
  const UnitSearch* unit_search = nullptr;  // a search of one's own in place of these
};

// A solution line and the move indices of its plies, which order the lines
// as the exhaustive walk prints them.
struct FoundLine {
  std::string text;
  std::vector<uint16_t> indices;
};

struct SearchGroup {
  int depth = 0;
  int mating_side = 1;
  double node_count = 0;           // calls of make_move
  // The fast searches' node count by ply of the move (one job only: the
  // workers of a many-job search keep their own).
  double ply_nodes[kPlies] = {};
  int32_t solution_count = 0;      // for the whole solve
  int32_t last_solve_solutions = 0;
  int solution_lines = 0;          // printed since the last pause
  int cont = 0;                    // 1 when the last move passed every test
  // make_move lists the replies only at plies up to this one; deeper, where
  // no list is walked, they are only counted (for max_moves).
  int listed_plies = kPlies;
  long start_time = 0, end_time = 0;  // hundredths of a second
  bool wall_clock = false;         // times are wall-clock (many jobs), not processor time
  // A worker of a many-job search collects its solution lines here (the
  // main thread prints them in root order); nullptr prints at once.
  std::vector<FoundLine>* found = nullptr;
  bool fast_lists = false;         // generation skips what only max_moves needs
  bool fast_ran = false;           // the last depth ran the fast or goal-directed search
  const char* search_name = "exact";  // the last depth's search, as the statistics name it
};

void solve();
void search(int depth);

// The exhaustive walk of one unit (work_split.h) from ply 0 up to `depth`:
// the path's moves, then every line below them, back at ply 0 when done.
void exact_unit_search(int depth, const std::vector<int>& path);

// Prints one solution line (the moves and "#"): counts it, pauses every
// pause_every lines; or, in a worker, hands it to S.search.found.
void emit_solution(const std::string& line);
// The moves of plies 0 to depth - 1 as one solution line.
std::string solution_text(int depth);

// Clocks in hundredths of a second.
long wall_hundredths();
void flip_filter_colours();
void speed_test();

// Processor time in hundredths of a second.
long clock_hundredths();

}  // namespace plaxtrum
