// The root search: iterative deepening over the tree search, the root move
// list carried from one iteration to the next, the stop rules, the budgeted
// mate search and the root-level steps of the search loop (time checks,
// illegal root moves, root move scores, the ztrace line).
#include <cstdlib>

#include "board/board.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "clock.h"
#include "engine_state.h"
#include "modes.h"
#include "interrupt.h"
#include "output.h"
#include "search/search_internal.h"
#include "board/search_stack.h"
#include "search/search_state.h"
#include "search/search_threads.h"
#include "search/time_control.h"
#include "settings.h"
#include "tables/ordering.h"
#include "trace.h"

namespace search_detail {

// Generates and orders the moves of ply 0 (both passes). An illegal set-up,
// where the side not to move stands in check, leaves an empty list.
void generate_ply_zero_list() {
  auto& ss = eng.stack;
  auto& g = eng.gen;
  ss.in_check[0] = (int8_t)AttackPass();
  MovePass();
  int n = g.MoveCount[0];
  if (g.KingCapture) {
    g.KingCapture = 0;
    n = 0;
    g.MoveCount[0] = 0;
  }
  FinishNode();
  ss.move_count[0] = n;
  ss.legal_count[0] = n;
  ss.move_index[0] = 0;
  if (n > 0) OrderMoves();
}

namespace {

constexpr int ALL_MOVES = 1 << 20;  // width "125": every move of the node
constexpr double MAX_CHECK_INTERVAL = 200000;  // nodes between time checks at ply 1, at most

bool mate_for_engine() {
  const int32_t v = eng.stack.bound[0];
  return eng.pos.EngineSide > 0 ? v > MATE_THRESHOLD : v < -MATE_THRESHOLD;
}

// Stops the pass between root moves like a stop by time.
bool stop_pass() {
  auto& s = eng.search;
  auto& ss = eng.stack;
  ss.bound[0] = s.best_root_value;
  ss.move_index[0] = MOVE_INDEX_CLOSED;
  s.time_stopped = 1;
  return false;
}

// In analysis a waiting line from the interface ends the search (a search
// never reads it; the command loop does).
bool analysis_input() {
  return eng.modes.analysis_mode && eng.stack.iteration_depth >= 2 && input_waits();
}

// The root list of ply 0 generated anew and ordered.
void generate_root_list() {
  generate_ply_zero_list();
  for (int i = 0; i < SEARCH_LIST_SIZE; ++i) eng.search.root_move_flag[i] = 0;
}

// Limits of the coming pass, kept inside the 52-ply stack.
void set_limits(int d) {
  auto& s = eng.search;
  auto& ss = eng.stack;
  int horizon = d == 0 ? (int)s.mate_horizon : d + s.selective_plies;
  if (horizon > HORIZON_CAP) horizon = HORIZON_CAP;
  if (horizon < 1) horizon = 1;
  ss.full_width_limit = (int8_t)(d > horizon ? horizon : d);
  ss.horizon = (int8_t)horizon;
  ss.saved_full_width_limit[0] = ss.full_width_limit;
  ss.saved_horizon[0] = ss.horizon;
}

// True when the move just made leaves the mover's king capturable.
bool leaves_king_capturable(int from, int to) {
  auto& pos = eng.pos;
  MakeMove(from, to);
  pos.SideToMove = (int8_t)-pos.SideToMove;
  const bool capturable = KingCaptureProbe() != 0;
  eng.gen.KingCapture = 0;
  TakeBackMove();
  return capturable;
}

bool best_move_in_root_list() {
  const auto& ss = eng.stack;
  const auto& g = eng.gen;
  for (int i = 0; i < ss.move_count[0]; ++i)
    if (g.MoveFrom[0][i] == ss.best_from[0] && g.MoveTo[0][i] == ss.best_to[0]) return true;
  return false;
}

// A computation ends with a move of its root list. The root's starting bound
// is the root side's mated value, which every real root value beats; but a
// variant rule can call the root position lost already (a shatranj king
// left bare that cannot bare the other, an extinct side whose every move
// loses its last piece of a kind), and then every root move scores beyond
// that bound and none becomes best. The root side's best-scored legal root
// move is taken then: the game goes on until the interface ends it.
void keep_a_root_move() {
  auto& ss = eng.stack;
  const auto& g = eng.gen;
  if (ss.move_count[0] <= 0 || best_move_in_root_list()) return;
  const int side = eng.search.root_side;
  int chosen = -1;
  for (int i = 0; i < ss.move_count[0]; ++i) {
    if (chosen >= 0 && ((int64_t)g.MoveScore[0][i] - g.MoveScore[0][chosen]) * side <= 0) continue;
    if (!leaves_king_capturable(g.MoveFrom[0][i], g.MoveTo[0][i])) chosen = i;
  }
  if (chosen < 0) return;
  ss.best_from[0] = g.MoveFrom[0][chosen];
  ss.best_to[0] = g.MoveTo[0][chosen];
}

bool console_shows_depth() {
  return !eng.modes.XboardMode && eng.modes.screen_info == 1 && !eng.stack.one_ply_running;
}

}  // namespace

int last_iteration() {
  int last = eng.stack.one_ply_running ? 1 : eng.settings.brute_force_depth;
  if (last > HORIZON_CAP) last = HORIZON_CAP;
  if (last < 1) last = 1;
  return last;
}

void set_worst(bool mate_search) {
  auto& s = eng.search;
  auto& ss = eng.stack;
  const int rs = s.root_side;
  const auto& m = eng.pos.MaterialSum;
  for (int p = 0; p < SEARCH_PLIES; ++p) {
    const bool white_to_move = ((p & 1) == 0) == (rs > 0);
    ss.worst[p] = white_to_move ? p - MATE_VALUE : MATE_VALUE - p;
    if (mate_search && (p & 1) == 0) ss.worst[p] = m[0][0] - m[1][0] + 30 * rs;
  }
}

int mate_width(double w) {
  if (w < 2) return 0;
  if (w < 1000) return 1;
  if (w < 1000000) return 2;
  if (w < 100000000) return 4;
  if (w < 900000000) return 8;
  return ALL_MOVES;
}

bool mate_search_closes(int p) {
  const auto& s = eng.search;
  const auto& ss = eng.stack;
  if (p > ss.horizon || ss.node_count > s.mate_budget) return true;
  if (p == 0) return false;
  const int w = mate_width(ss.mate_weight[p]);
  return ss.move_index[p] + (ss.move_count[p] - ss.legal_count[p]) >= w;
}

bool root_check_ply1() {
  auto& s = eng.search;
  auto& ss = eng.stack;
  const bool budget = eng.level.move_time > 0;
  if (!budget && !eng.modes.analysis_mode) return false;
  if (ss.node_count <= s.next_time_check) return false;
  // 1000 nodes per unit of the speed factor; the factor comes from parsing
  // position texts, which today's machines do far faster relative to
  // searching than the machines it was scaled on, so the interval is capped
  // to keep a check within a fraction of a second.
  const int factor = eng.level.speed_factor > 0 ? eng.level.speed_factor : 1;
  const double interval = 1000.0 * factor;
  s.next_time_check = ss.node_count + (interval < MAX_CHECK_INTERVAL ? interval : MAX_CHECK_INTERVAL);
  const bool out_of_time = budget && ss.iteration_depth >= 3 && percent_used() > 90;
  if (!out_of_time && !analysis_input()) return false;
  ss.bound[0] = s.best_root_value;
  ascend();  // the root check then ends the pass
  return true;
}

// A move held to the clock's share (time control) has used it up.
bool past_share_limit() {
  const auto& lv = eng.level;
  return lv.share_limit_cs > 0 && lv.move_time > 0 && now_cs() - eng.clock.start_time > lv.share_limit_cs;
}

// The ply-1 check cannot see a single subtree that outgrows the whole move
// budget (long check sequences under odd settings), and the first two
// iterations ignore the clock there. So every 50,000 nodes, at any ply, a
// search that has used up all of its time, analysis with a waiting line, or
// a search stopped by Ctrl-C at the console is abandoned: the moves below
// ply 1 are taken back without backing up their partial values, the root
// keeps its best move so far, and the root check ends the pass.
bool overrun_check() {
  auto& s = eng.search;
  auto& ss = eng.stack;
  if (ss.node_count <= s.next_deep_check) return false;
  s.next_deep_check = ss.node_count + DEEP_CHECK_INTERVAL;
  const bool budget = eng.level.move_time > 0;
  if (!(budget && (percent_used() > 100 || past_share_limit())) && !analysis_input() && !interrupt_stop_pending() &&
      !helper_completed_last_iteration())
    return false;
  while (eng.pos.Ply > 1) {
    TakeBackMove();
    const int e = eng.pos.Ply;
    ss.full_width_limit = ss.saved_full_width_limit[e];
    ss.horizon = ss.saved_horizon[e];
    ss.null_state[e] = NULL_STATE_NORMAL;
  }
  s.descent_status = DESCENT_NORMAL;
  s.time_stopped = 1;
  ss.bound[0] = s.best_root_value;
  ascend();  // the root check then ends the pass
  return true;
}

bool root_check_ply0() {
  auto& s = eng.search;
  auto& ss = eng.stack;
  const auto& lv = eng.level;
  if (s.time_stopped || past_share_limit()) return stop_pass();
  if (analysis_input() || interrupt_stop_pending()) return stop_pass();
  if (helper_completed_last_iteration()) return stop_pass();  // its result is the computation's
  if (lv.move_time <= 0 || ss.iteration_depth <= 2) return true;
  const int32_t u = percent_used();
  const double spent = eng.clock.elapsed;
  // A nearly spent clock; under the seconds-per-move level the clock holds
  // only the time of this move.
  if (lv.move_time == 1 && lv.seconds_per_move == 0) {
    const int32_t c = engine_clock_cs();
    if (lv.game_minutes > 0 || lv.increment_seconds == 1) {
      if (c < 800) return stop_pass();
      if (c < 1000 && spent > 20) return stop_pass();
      if (c >= 1000 && c < 2000 && spent > 30) return stop_pass();
    } else if (c < 200) {
      return stop_pass();
    }
  }
  if (u > 90) return stop_pass();
  if (ss.move_index[0] == 0 && u - s.time_used_at_start > 30) return stop_pass();
  return true;
}

void root_move_finished() {
  auto& s = eng.search;
  auto& ss = eng.stack;
  const int i = ss.move_index[0];
  if (eng.settings.magic_number == 21) {
    if (s.root_move_flag[i]) {
      if (ss.bound[1] <= 0) ss.bound[1] = 0;
      s.root_move_flag[i] = 0;
    } else if (ss.horizon_tag[1] != HORIZON_TAG) {
      s.root_move_flag[i] = 1;
    }
  }
  eng.gen.MoveScore[0][i] = ss.bound[1];
  s.last_root_depth = ss.iteration_depth;
  if (eng.modes.screen_info == 1 && !ss.one_ply_running) out(" %d", ss.bound[1]);
}

bool screen_trace(int p) {
  return p <= eng.modes.ztrace_depth && !eng.stack.one_ply_running;
}

bool file_trace(int p) {
  const int depth = eng.trace.search_trace_depth;
  return depth > 0 && p <= depth;
}

namespace {
bool node_column = false;  // the node count leads the line (every-30000-nodes mode)
}

void maybe_print_line(int p) {
  auto& s = eng.search;
  auto& ss = eng.stack;
  if (screen_trace(p)) {
    print_line();
    return;
  }
  if (eng.modes.ztrace_depth == -30000 && !ss.one_ply_running && ss.node_count >= s.next_line_print) {
    s.next_line_print = ss.node_count + 30000;
    node_column = true;
    print_line();
    node_column = false;
  }
}

}  // namespace search_detail

using namespace search_detail;

void remove_root_move(int index) {
  auto& s = eng.search;
  auto& ss = eng.stack;
  auto& g = eng.gen;
  const int n = ss.move_count[0];
  if (index < 0 || index >= n) return;
  for (int j = index; j < n; ++j) {  // entry n is the end mark
    g.MoveFrom[0][j] = g.MoveFrom[0][j + 1];
    g.MoveTo[0][j] = g.MoveTo[0][j + 1];
    g.MoveScore[0][j] = g.MoveScore[0][j + 1];
    if (j + 1 < SEARCH_LIST_SIZE) {
      ss.exchange_gain[0][j] = ss.exchange_gain[0][j + 1];
      s.root_move_flag[j] = s.root_move_flag[j + 1];
    }
  }
  ss.move_count[0] = n - 1;
  g.MoveCount[0] = n - 1;
}

void score_text(int32_t value) {
  if (value >= -MATE_THRESHOLD && value < MATE_THRESHOLD) {
    out(" score: %d", value);
  } else {
    out(" mate in %d", (MATE_VALUE - std::abs(value)) / 2 + 1);
  }
}

void print_line() {
  auto& s = eng.search;
  auto& ss = eng.stack;
  const auto& pos = eng.pos;
  const int p = pos.Ply;
  out("\n");
  if (node_column) out("%6.0f ", ss.node_count);
  const bool full = s.printed_lines % 10 == 0;
  for (int k = 0; k < p; ++k) {
    const int from = pos.move_from[k], to = pos.move_to[k];
    const bool same = s.printed_from[k] == from && s.printed_to[k] == to;
    s.printed_from[k] = (uint8_t)from;
    s.printed_to[k] = (uint8_t)to;
    if (same && !full && k != p - 1) {
      out("        ");
      continue;
    }
    const int moved = pos.moved_piece[k];
    const int code = moved < 0 ? -moved : moved;
    const char letter = code >= 0 && code < 8 ? pos.PieceLetters[code] : '?';
    const bool capture = pos.captured_piece[k] != Empty && pos.captured_piece[k] != OffBoard;
    const int real_to = RealToSquare(from, to, side_at(k));
    char from_text[3] = "??", to_text[3] = "??";
    if (from >= 21 && from <= 98) { from_text[0] = (char)('a' - 1 + pos.FileOf[from]); from_text[1] = (char)('0' + pos.RankOf[from]); }
    if (real_to >= 21 && real_to <= 98) { to_text[0] = (char)('a' - 1 + pos.FileOf[real_to]); to_text[1] = (char)('0' + pos.RankOf[real_to]); }
    char marker = ' ';
    int step = 0, piece = 0;
    const bool overridden = ss.override[k + 1] != NO_OVERRIDE;
    if (IsPromotionCode(to) && DecodePromotion(to, step, piece)) {
      marker = pos.PieceLetters[piece];
    } else if (ss.in_check[k + 1]) {
      marker = overridden ? '$' : '+';
    } else if (overridden) {
      marker = 's';
    }
    out("%c%s%c%s%c ", letter, from_text, capture ? 'x' : '-', to_text, marker);
  }
  for (int k = p; k < SEARCH_PLIES; ++k) s.printed_from[k] = s.printed_to[k] = 0;
  s.printed_lines += 1;
  score_text(ss.bound[p]);
  // Stepping through the lines of a traced search, the every-30000-nodes
  // lines included. Not under an interface: it cannot press a key, and the
  // pause would take its next command for one.
  if (eng.modes.line_display_mode == 1 && eng.settings.magic_number != 13 && !eng.modes.XboardMode) {
    key_pause();
    out("\n%s", eng.modes.marks);
  }
}

void search_pass() {
  auto& s = eng.search;
  auto& ss = eng.stack;
  auto& st = eng.settings;
  const int d = ss.iteration_depth;
  const int32_t T = eng.level.move_time;

  if (d == 1) s.time_used_at_start = percent_used();
  if (st.quiet_experiment && T > 0 && !(eng.modes.PlayMode == PLAY_EVERPLAY && eng.pos.EngineSide < 0)) {
    static constexpr double QUICK_NODES[6] = {0, 0, 500, 2500, 12500, 60000};
    if (d >= 2 && d <= 5 && ss.node_count < QUICK_NODES[d]) s.sel_depth_shown += 2;
  }
  // Kept within a million so that credit sums cannot overflow whatever the
  // setting holds.
  int64_t unit = (int64_t)st.selektiv_search_dynamic + (d == 1 ? 16 : (d == 2 || d == 0) ? 8 : 0);
  if (unit > 1000000) unit = 1000000;
  if (unit < -1000000) unit = -1000000;
  s.credit_unit = (int32_t)unit;
  if (T > 0 && st.magic_number != 8) s.selective_plies = 4;
  if (d == 0) {
    s.selective_plies = 0;
    set_limits(0);
  } else {
    set_limits(d);
    if (ss.lazy_margin > 5) ss.lazy_margin -= 5;
  }
  ss.move_index[0] = 0;
  s.printed_lines = 0;  // the first ztrace line of a pass is printed in full
  ss.null_state[0] = NULL_STATE_NORMAL;
  ss.credit[0] = 0;
  ss.material_only[0] = 0;
  ss.null_on_path[0] = 0;
  ss.standpat[0] = 0;

  // Reports.
  if (eng.trace.search_trace_depth > 0) {
    trace_stamp(eng.trace.search_trace);
    search_trace_write("Search to depth %d", d);
  }
  if (!eng.modes.XboardMode && !ss.one_ply_running && eng.modes.PlayMode != PLAY_EVERPLAY &&
      eng.trace.gameinfo_open) {
    trace_stamp(eng.trace.gameinfo);
    gameinfo_write("Search to depth %d", d);
  }
  if (console_shows_depth() || (eng.modes.ztrace_depth > 0 && !ss.one_ply_running)) {
    out("\n\n Search to depth %d", d);
    out("\n    plus a %d ply extended selektive search", s.selective_plies);
    if (st.selektiv_search_dynamic < 80) out(" (plus dynamic quiet move extension)");
  }
  // An interface takes every line of four numbers as the engine's latest
  // evaluation; this one names no move and no score yet, so it is for the
  // console only.
  if (eng.modes.post_mode && !eng.modes.XboardMode && !ss.one_ply_running && s.root_side == eng.pos.EngineSide) {
    now_cs();
    out("\n%d %d %d %d ", d, 0, (int)eng.clock.elapsed, (int)ss.node_count);
  }

  search_loop();
  unwind_to_root();  // the loop returns at the root; nothing is left made
}

void run_iteration() {
  auto& s = eng.search;
  auto& ss = eng.stack;
  const int d = ss.iteration_depth;
  const bool mate_search = d == 0;
  s.best_root_value = ss.bound[0];
  set_worst(mate_search);
  ss.bound[0] = s.preset_root_bound != NO_PRESET_BOUND ? s.preset_root_bound : ss.worst[0];
  ss.extreme[0] = ss.worst[0];
  search_pass();

  if (mate_search) {
    const int32_t T = eng.level.move_time;
    const int factor = eng.level.speed_factor;
    for (;;) {
      now_cs();
      const int32_t spent = (int32_t)eng.clock.elapsed;  // whole centiseconds
      if (ss.horizon >= HORIZON_CAP || mate_for_engine() || interrupt_stop_pending()) break;
      if (T > 0 ? T * 20 / (spent + 1) <= 3 : s.mate_budget / (ss.node_count + 1) <= 3) break;
      if (T > 0 && (s.mate_horizon == 8 || s.mate_horizon == 16)) {
        if (spent <= 20)
          s.mate_budget = (double)T * factor * 50;
        else {
          const double by_rate = (double)((T * 2000 / 100) / (spent + 1)) * ss.node_count;
          s.mate_budget = by_rate > factor * 500.0 ? by_rate : factor * 500.0;
        }
      }
      s.mate_horizon += 8;
      search_pass();
    }
    const int mode = eng.modes.PlayMode;
    const bool show = mode != PLAY_SELFPLAY && mode != PLAY_EVERPLAY && !ss.one_ply_running &&
                      (eng.modes.XboardMode || eng.modes.screen_info == 1);
    if (show) {
      int reached = HORIZON_CAP;
      for (int p = 1; p <= HORIZON_CAP; ++p)
        if (eng.pos.PlyState[p].ep_square == 107) {
          reached = p - 1;
          break;
        }
      out(" max depth reached = %d halfmoves.", reached);
      out("\nnodes: %8.0f;  max: %8.0f ", ss.node_count, s.mate_budget);
      if (s.preset_root_bound != NO_PRESET_BOUND && !mate_for_engine()) {
        out("\n Something good was found...: ");
        PrintMoveText(ss.best_from[0], ss.best_to[0]);
        score_text(ss.bound[0]);
      }
      out("\n End of mate-search...");
    }
    return;
  }

  ss.full_evaluation_off = 0;
  const auto& sol = eng.pos.SolutionMove;
  const int best_from = ss.best_from[0];
  if (eng.modes.test_run == 1 && eng.modes.stop_when_solved && d >= 2 && sol.mark == '!' &&
      sol.to != 0 && best_from == sol.from && RealToSquare(best_from, ss.best_to[0], RootSide()) == sol.to)
    s.solution_found = 1;
}

void iterate() {
  auto& s = eng.search;
  auto& ss = eng.stack;
  // iteration_depth is the loop's iteration number: after the loop it is the
  // first iteration that did not run (the final report shows it minus one).
  const bool mate_search_first = ss.iteration_depth == 0;
  for (int d = ss.iteration_depth;; ++d) {
    ss.iteration_depth = (int8_t)d;
    if (d > last_iteration()) break;
    // A mate for the engine ends the loop one iteration after its report; a
    // mate found by the mate search, whose passes set no stop iteration, ends
    // it at once. (Before any report bound[0] holds the root side's mated
    // value, which is no mate found for the engine.)
    if (mate_for_engine() && s.mate_stop_iteration < d && (s.mate_stop_iteration != -1 || mate_search_first))
      break;
    // Stopped by the time rule, or a test position's solution found.
    if (s.time_stopped || s.solution_found) break;
    // A single legal move needs no deeper search.
    if (d >= 3 && ss.move_count[0] == 1) break;
    // Fresh root list at iteration 1 (after the mate search) or when not iterative.
    if (d == 1 || !iterative_in_force()) {
      eng.gen.QuiescenceMode = 0;
      ss.table_off = 0;
      set_limits(d);
      generate_root_list();
    }
    // No legal move: nothing to search.
    if (ss.move_count[0] == 0) break;
    run_iteration();
    // With helpers: an iteration a helper has completed already is not
    // searched again; the loop goes on after the deepest one.
    d = adopt_helper_iterations(d);
  }
  keep_a_root_move();
}
