// Search state: the per-ply search stack, counters, limits of the current line.
#pragma once
#include <cstdint>

// Sizes of the search's per-ply arrays. They equal MAX_PLY and
// MAX_MOVES_PER_PLY of the board headers (checked in search_loop.cpp); kept
// here so this header stands on its own.
constexpr int SEARCH_PLIES = 52;       // plies 0..51
constexpr int SEARCH_LIST_SIZE = 256;  // move-list entries per ply
constexpr int HORIZON_CAP = 48;        // the horizon is never raised above this ply
constexpr int FULL_WIDTH_SLACK = 2;    // full-width plies beyond twice the iteration depth
constexpr double kDeepCheckInterval = 50000;  // nodes between overrun checks at any ply

// Values (White's point of view).
constexpr int32_t MATE_VALUE = 30000;        // 30000 - p: White mates at ply p
constexpr int32_t MATE_THRESHOLD = 29900;    // beyond +-29900 is a mate score
constexpr int32_t NO_OVERRIDE = 30111;       // no-value marker of `override`
constexpr int32_t HORIZON_TAG = 23456;       // value came from a stand-pat at the full-width limit
constexpr int32_t NO_PRESET_BOUND = 22222;   // `preset_root_bound`: none
constexpr int32_t NO_MATE_RECORD = 30888;    // mark for "no recorded mate"

// Markers of the per-ply counters. They lie above any real move count, so a
// crowded hand-made position (more than 110 moves) cannot be mistaken for them.
constexpr int32_t MOVE_INDEX_CLOSED = 1125;     // `move_index`: node closed
constexpr int32_t LEGAL_NOT_GENERATED = 1111;   // `legal_count` before generation
constexpr int32_t LEGAL_NEVER_MATE = 1123;      // `legal_count`: never score as mate/stalemate
constexpr int32_t NULL_STATE_NORMAL = 99;       // `null_state`: no null move pending
constexpr int32_t NULL_STATE_PENDING = -1;      // `null_state`: next descent is a null move

// Results of the last descend.
constexpr int32_t DESCENT_NORMAL = 0;
constexpr int32_t DESCENT_CLOSED = 2;   // node closed at entry (table cut, stand pat)
constexpr int32_t DESCENT_KNOWN = 3;    // value known without search

struct SearchState {
  // ---- SearchStack: one entry per ply (0 = root) ----
  int32_t bound[SEARCH_PLIES] = {};          // best value so far for the side to move at p; bound[0] is the RootScore
  int32_t extreme[SEARCH_PLIES] = {};        // running min (Black to move) / max (White) of the children's values
  int32_t override[SEARCH_PLIES] = {};       // NO_OVERRIDE unless an experimental switch stores a value
  int32_t worst[SEARCH_PLIES] = {};          // mated value for the side to move at p (set per iteration)
  int32_t move_index[SEARCH_PLIES] = {};     // index of the move being searched; MOVE_INDEX_CLOSED closes the node
  int32_t move_count[SEARCH_PLIES] = {};     // generated moves; 0 until expanded
  int32_t legal_count[SEARCH_PLIES] = {};    // moves not yet found illegal; LEGAL_NOT_GENERATED / LEGAL_NEVER_MATE
  int8_t in_check[SEARCH_PLIES] = {};        // 1 if the side to move at p is in check
  int8_t null_state[SEARCH_PLIES] = {};      // NULL_STATE_NORMAL, or NULL_STATE_PENDING
  int32_t null_on_path[SEARCH_PLIES] = {};   // 1 if a null move lies on the line root..p
  uint8_t best_from[SEARCH_PLIES] = {};      // move that produced bound[p]: from-square
  uint8_t best_to[SEARCH_PLIES] = {};        // ... to-square (or promotion code)
  int32_t credit[SEARCH_PLIES] = {};         // selective credit, inherited on descend
  int8_t saved_full_width_limit[SEARCH_PLIES] = {};  // limits of node p after its own extensions
  int8_t saved_horizon[SEARCH_PLIES] = {};
  int8_t standpat[SEARCH_PLIES] = {};        // 1 if a stand-pat value was computed at p
  int8_t material_only[SEARCH_PLIES] = {};   // 1 forces the material-only leaf value below p (inherited)
  int32_t horizon_tag[SEARCH_PLIES] = {};    // HORIZON_TAG when the value came from a stand-pat at the full-width limit
  double mate_weight[SEARCH_PLIES] = {};     // budget weight of the node in the mate search

  // Killer moves per ply (read by move ordering, updated at every cut):
  // two slots, each from/to (list bytes, a promotion as its code) and a counter.
  uint8_t killer_from[SEARCH_PLIES][2] = {};  // 0 after reset
  uint8_t killer_to[SEARCH_PLIES][2] = {};    // 99 after reset
  int32_t killer_count[SEARCH_PLIES][2] = {}; // 0 after reset

  // Exchange gain per move-list entry, White's view (written by move ordering
  // at ply horizon-1, swapped with its move by the selection step, read by the
  // leaf value at the horizon). Kept per ply so swaps elsewhere cannot touch it.
  int32_t exchange_gain[SEARCH_PLIES][SEARCH_LIST_SIZE] = {};

  // ---- search-wide fields ----
  int32_t parent_ply = -1;          // parent-ply marker: Ply - 1 during a search, -1 at rest
  int8_t root_side = 1;             // side to move at ply 0 of the running search (+1/-1)
  double next_line_print = 0;       // node count of the next ztrace line in the every-30000-nodes mode
  int8_t iteration_depth = 0;       // depth of the current iteration; 0 = mate search
  int8_t selective_plies = 0;       // plies added beyond the iteration depth
  int8_t full_width_limit = 0;      // end of the full-width region (also the line's nominal depth)
  int8_t horizon = 0;               // leaf ply, never above HORIZON_CAP
  int32_t credit_unit = 0;          // credit paid per extension ply
  double node_count = 0;            // nodes visited (+1 per descend)
  int8_t descent_status = 0;        // DESCENT_NORMAL / DESCENT_CLOSED / DESCENT_KNOWN
  int32_t root_noise = 0;           // random offset of the current root move (evaluation noise term)
  int32_t draw_score = 0;           // value of every draw (console menu may change it)

  // Statistics counters of the tree search (shown by the statistics report).
  double StalemateCounter = 0;      // stalemates seen; also enables under-promotions in generation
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

  // ---- move computation driver ----
  int32_t opening_factor = 0;       // X, 0..8: Black pieces still on their home back-rank squares
  int32_t lazy_margin = 0;          // |pawn structure of the root| + 20, lowered per pass
  int32_t always_cut_in_force = 0;  // effective always_cut_search of this computation
  double total_nodes = 0;           // nodes of all computations since start-up
  double everplay_white_points = 0; // "everplay" running points of White
  double everplay_black_points = 0; // ... and of Black
  int32_t one_ply_running = 0;      // 1 while the command loop's quiet one-ply search runs
  int32_t last_leaf_value = 0;      // value of the last leaf (cleared per computation)
  int32_t saved_full_evaluation = 1;         // full_evaluation before the computation
  int32_t saved_use_hashtables = 0;          // use_hashtables before the mate search changed it
  int32_t saved_selektiv_search_initiative = 0;  // ... and selektiv_search_initiative
  int32_t saved_check_search_depth = 0;      // check_search_depth saved around a pass

  // ---- ztrace line printing ----
  uint8_t printed_from[SEARCH_PLIES] = {};   // moves of the previously printed line
  uint8_t printed_to[SEARCH_PLIES] = {};
  int32_t printed_lines = 0;                 // lines printed (every tenth is printed in full)
};

// ---- tree search (non-recursive) ----
// Runs the search from the root node of the current iteration until the root
// list is exhausted or the root search stops it.
void search_loop();
// Plays from-to (from == to: null move) and opens the node below it.
// mode 0 searches, mode 1 only makes the move.
void descend(int from, int to, int mode);
// Takes the last move back and chooses the next move at the node above.
void ascend();
// Called at child ply p when node p-1 is refuted.
void cut();
// Ascends until Ply is 0.
void unwind_to_root();
// The root value the generator reads (bound[0]).
int32_t RootScore();

// ---- root search and iterative deepening ----
void iterate();                   // the iteration loop of one computation
void run_iteration();             // one iteration (or the mate-search passes)
void search_pass();               // per-pass set-up, then search_loop
void print_line();                // the ztrace line of the current search line
void remove_root_move(int index); // deletes entry index of the root list
// Prints " score: %d" or " mate in %d" for a value (White's view).
void score_text(int32_t value);

// ---- move computation driver ----
void compute_move();              // computes the engine's move for the position on the board
void one_ply_search();            // the command loop's quick search of the legal moves
int32_t opening_factor_of_position();  // X of the position on the board (the command loop reads it)
