// The move computation driver: prepares the position and the limits, runs the
// optional mate search and the iterations, has the final report printed and
// restores what it changed. Also the command loop's quick one-ply search.
#include <cstdlib>

#include "board/board.h"
#include "board/keys.h"
#include "board/movegen.h"
#include "board/variants.h"
#include "clock.h"
#include "core.h"
#include "engine_state.h"
#include "eval/evaluate.h"
#include "modes.h"
#include "interrupt.h"
#include "output.h"
#include "search/search_internal.h"
#include "board/search_stack.h"
#include "search/search_state.h"
#include "search/search_threads.h"
#include "search/time_control.h"
#include "settings.h"
#include "tables/tt.h"

using namespace search_detail;

namespace {

// Black pieces still on their home squares of the back rank (0..8).
int32_t opening_factor() {
  const int8_t* b = eng.pos.Board;
  const int v = eng.variant.VariantId;
  int32_t x = 0;
  if (v == VARIANT_FISCHERANDOM || v == VARIANT_NOCASTLE || v == VARIANT_WILDCASTLE) {
    for (int sq = SQ_A8; sq <= SQ_H8; ++sq)
      if (b[sq] <= -Knight && b[sq] >= -Queen) ++x;
    return x;
  }
  static constexpr int8_t HOME[8] = {-Rook, -Knight, -Bishop, -Queen, -King, -Bishop, -Knight, -Rook};
  for (int i = 0; i < 8; ++i)
    if (b[SQ_A8 + i] == HOME[i]) ++x;
  return x;
}

// Each piece list sorted by square, highest first (empty slots last), so the
// generator's move order depends only on the position.
void sort_piece_lists() {
  for (auto& list : eng.pos.PieceLists) {
    for (int pass = 0; pass < PIECE_LIST_CAPACITY - 1; ++pass)
      for (int i = 0; i + 1 < PIECE_LIST_CAPACITY; ++i)
        if (list.square[i] < list.square[i + 1]) std::swap(list.square[i], list.square[i + 1]);
  }
}

bool timed_level() {
  const auto& lv = eng.level;
  return lv.seconds_per_move > 0 || lv.game_minutes > 0 || lv.control_moves > 0 || lv.increment_minutes > 0;
}

bool clock_level() {
  const auto& lv = eng.level;
  return lv.game_minutes > 0 || lv.control_moves > 0 || lv.increment_minutes > 0;
}


}  // namespace

// The opening factor of the position on the board, for the command loop.
int32_t opening_factor_of_position() { return opening_factor(); }

void compute_move() {
  auto& s = eng.search;
  auto& ss = eng.stack;
  auto& st = eng.settings;
  auto& lv = eng.level;
  auto& pos = eng.pos;

  // The statistics' selective depth and the mate record start afresh.
  s.sel_depth_shown = st.quiet_experiment == 0 ? 4 : 0;
  eng.search.mate_record_value = NO_MATE_RECORD;

  // Search state reset: attack templates, ply 0 and its keys, the root side.
  for (auto& b : eng.gen.BlockSquares) b = 0;
  for (int sq = 21; sq <= 98; ++sq) {
    eng.gen.AttackMapTemplate[0][sq] = NO_WHITE_ATTACKER;
    eng.gen.AttackMapTemplate[1][sq] = NO_BLACK_ATTACKER;
  }
  pos.Ply = 0;
  s.mate_stop_iteration = -1;
  // No best move yet: one left from another position must never be taken
  // for this one's (the root keeps a move of its own list, see iterate).
  ss.best_from[0] = ss.best_to[0] = 0;
  ComputeKeys();
  pos.PlyState[0].KeyA = eng.keys.ScratchKeyA;
  pos.PlyState[0].KeyB = eng.keys.ScratchKeyB;
  s.root_side = pos.SideToMove;

  // Statistics of the table and the tree search.
  ResetTableCounters();
  ss.StalemateCounter = s.repetition_count = s.leaf_count = s.illegal_count = s.cut_count = 0;

  // Piece lists in search order.
  sort_piece_lists();

  // The pawn structure reads the phase: take it from the root position
  // rather than from whatever evaluation ran last, so a search does not
  // depend on the searches before it.
  {
    const int32_t material = pos.MaterialSum[0][0] + pos.MaterialSum[1][0] - eng.core.both_kings_value;
    const int32_t phase = material / 812;
    eng.eval.phase = phase > 10 ? 10 : (phase < 0 ? 0 : phase);
  }
  ss.lazy_margin = std::abs(pawn_structure()) + 20;
  s.next_time_check = 625;
  s.next_deep_check = DEEP_CHECK_INTERVAL;
  s.time_used_at_start = 0;
  ss.opening_factor = opening_factor();

  // Level and time: a timed level gets its move time (and keeps the search
  // deep enough to use it), any other level none.
  lv.share_limit_cs = 0;
  if (lv.depth_level > 0) {
    lv.move_time = 0;
  } else if (timed_level()) {
    allocate();
    st.brute_force_depth = 48;
    st.check_search_depth = 0;
  } else {
    lv.move_time = 0;
  }
  const int32_t T = lv.move_time;

  s.time_stopped = 0;
  interrupt_begin_computation();  // a Ctrl-C at the console from now on stops it

  // The running score of an everplay series.
  if (eng.modes.PlayMode == PLAY_EVERPLAY) {
    const double w = s.everplay_white_points, b = s.everplay_black_points;
    out("\nEverplay score - white: %5.2f  black: %5.2f  (white %3.2f%%)", w, b, w * 100 / (b + w + 0.0001));
  }

  // Killers reset; the never-visited mark for the "max depth reached" count.
  for (int p = 0; p <= HORIZON_CAP; ++p) {
    for (int k = 0; k < 2; ++k) {
      ss.killer_count[p][k] = 0;
      ss.killer_to[p][k] = 99;
      ss.killer_from[p][k] = 0;
    }
    if (p >= 1) pos.PlyState[p].ep_square = 107;
  }
  for (auto& f : s.root_move_flag) f = 0;
  ss.override[0] = NO_OVERRIDE;

  // always_cut_search 2 cuts only in deep searches outside analysis.
  s.always_cut_in_force = st.always_cut_search;
  if (st.always_cut_search == 2)
    s.always_cut_in_force = (!eng.modes.analysis_mode && last_iteration() > 3) ? 0 : 1;

  // Clock: this computation starts now.
  const int32_t now = now_cs();
  lv.time_since_last = now - eng.clock.start_time;
  eng.clock.start_time = now;
  eng.clock.elapsed = 0;

  // Node counts, the ztrace line schedule, the per-ply null-move and
  // material-only marks.
  ss.node_count = 0;
  s.next_line_print = 30000;
  s.preset_root_bound = NO_PRESET_BOUND;
  for (int p = 0; p < SEARCH_PLIES; ++p) {
    ss.null_state[p] = NULL_STATE_NORMAL;
    ss.null_on_path[p] = 0;
    ss.material_only[p] = 0;
  }
  ss.credit[0] = 0;

  // Mate search first, over the forcing moves only, when it is switched on and
  // the move has a time budget.
  int first = 1;
  if (!ss.one_ply_running && st.mate_search_depth != 0 && iterative_in_force() && T >= 4) {
    eng.gen.QuiescenceMode = 1;
    s.selective_plies = 0;
    ss.iteration_depth = 0;
    ss.table_off = 1;
    ss.full_evaluation_off = 1;
    generate_ply_zero_list();  // in the mate search's form: forcing moves only
    eng.gen.QuiescenceMode = 0;
    if (ss.move_count[0] == 0) {
      ss.table_off = 0;
      ss.full_evaluation_off = 0;
    } else {
      first = 0;
      s.mate_horizon = 8;
      ss.mate_weight[0] = lv.speed_factor * 100.0 + 9000;
      s.mate_budget = (double)T * 50 * lv.speed_factor;
    }
  }

  // Root bound of the first iteration (the mate search's own rule when it runs).
  s.best_root_value = ss.bound[0];
  set_worst(first == 0);
  s.solution_found = 0;
  ss.bound[0] = ss.extreme[0] = ss.worst[0];

  // Without iterative deepening a timeless search goes straight to the last iteration.
  if (!iterative_in_force() && T <= 0) first = last_iteration();
  ss.iteration_depth = (int8_t)first;

  // Iterative deepening, then the final report of a position with moves.
  ss.move_count[0] = first == 0 ? ss.move_count[0] : 0;
  start_helper_searches();  // with more than one search thread
  iterate();
  finish_helper_searches();
  pos.Ply = 0;
  if (ss.move_count[0] > 0) report_computation();

  // A clock level allots its time anew for every move.
  if (clock_level()) lv.move_time = 0;

  // Totals; whatever the mate search switched off is on again.
  s.total_nodes += ss.node_count;
  ss.table_off = 0;
  ss.full_evaluation_off = 0;
}

void one_ply_search() {
  auto& s = eng.search;
  auto& ss = eng.stack;
  const int8_t selective = s.selective_plies;
  const int32_t screen = eng.modes.screen_info;
  const SearchLimits limits = eng.level;

  // one_ply_running stands for depth 1, no mate search, no iterations before
  // the last and no table (see last_iteration, iterative_in_force and
  // hashtables_in_force); the settings stay as they are.
  s.selective_plies = 1;
  eng.modes.screen_info = 0;
  static_cast<SearchLimits&>(eng.level) = SearchLimits{};
  ss.one_ply_running = 1;
  eng.pos.EngineSide = (int8_t)-eng.pos.EngineSide;

  compute_move();

  eng.pos.EngineSide = (int8_t)-eng.pos.EngineSide;
  ss.one_ply_running = 0;
  s.selective_plies = selective;
  eng.modes.screen_info = screen;
  static_cast<SearchLimits&>(eng.level) = limits;
}
