// Search state: the search's own working fields (counters, root search,
// driver, line printing). The per-ply stack and the values read below the
// search are in board/search_stack.h, the search's operations in search.h.
#pragma once
#include <cstdint>

#include "board/search_stack.h"

constexpr int FULL_WIDTH_SLACK = 2;    // full-width plies beyond twice the iteration depth
constexpr double DEEP_CHECK_INTERVAL = 50000;  // nodes between overrun checks at any ply
constexpr int32_t NO_PRESET_BOUND = 22222;   // `preset_root_bound`: none
constexpr int32_t NO_MATE_RECORD = 30888;    // mark for "no recorded mate"

// Results of the last descend.
constexpr int32_t DESCENT_NORMAL = 0;
constexpr int32_t DESCENT_CLOSED = 2;   // node closed at entry (table cut, stand pat)
constexpr int32_t DESCENT_KNOWN = 3;    // value known without search

struct SearchState {
  // ---- search-wide fields ----
  int8_t root_side = 1;             // side to move at ply 0 of the running search (+1/-1)
  double next_line_print = 0;       // node count of the next ztrace line in the every-30000-nodes mode
  int8_t selective_plies = 0;       // plies added beyond the iteration depth
  int32_t credit_unit = 0;          // credit paid per extension ply
  int8_t descent_status = 0;        // DESCENT_NORMAL / DESCENT_CLOSED / DESCENT_KNOWN

  // Statistics counters of the tree search (shown by the statistics report).
  double repetition_count = 0;      // in-search repetition draws
  double leaf_count = 0;            // nodes at the horizon
  double illegal_count = 0;         // pseudo-moves found illegal
  double cut_count = 0;             // cut-offs

  // ---- root search ----
  int32_t best_root_value = 0;      // bound[0] at the last new-best report
  int32_t preset_root_bound = NO_PRESET_BOUND;  // starting bound[0] of each iteration, or none
  int32_t mate_stop_iteration = -1; // iteration after which a found mate stops the loop; -1 none
  int32_t time_stopped = 0;         // 1 when the time rule stopped the search
  int32_t solution_found = 0;       // 1 when a test position's solution was found
  int32_t time_used_at_start = 0;   // percent of the move time used when iteration 1 began
  double next_time_check = 625;     // node count of the next time check at ply 1
  double next_deep_check = 0;       // node count of the next overrun check below ply 1
  double mate_horizon = 8;          // horizon of the current mate-search pass (8, 16, 24 ...)
  double mate_budget = 0;           // node budget of the mate search
  int8_t sel_depth_shown = 0;       // "sel.depth" shown by the statistics
  int32_t last_root_depth = 0;      // iteration depth recorded at the last root move (reports)
  uint8_t root_move_flag[SEARCH_LIST_SIZE] = {};  // experimental root-move flags (magic_number 21)
  // A mate found under a depth level, kept by the new-best report for the final one.
  int32_t mate_record_value = NO_MATE_RECORD;  // none; else the mate's value
  int8_t mate_record_from = 0;      // its move: from-square
  int8_t mate_record_to = 0;        // ... to-square (or promotion code)

  // ---- move computation driver ----
  int32_t always_cut_in_force = 0;  // effective always_cut_search of this computation
  double total_nodes = 0;           // nodes of all computations since start-up
  double everplay_white_points = 0; // "everplay" running points of White
  double everplay_black_points = 0; // ... and of Black

  // ---- ztrace line printing ----
  uint8_t printed_from[SEARCH_PLIES] = {};   // moves of the previously printed line
  uint8_t printed_to[SEARCH_PLIES] = {};
  int32_t printed_lines = 0;                 // lines printed (every tenth is printed in full)
};
