// UCI clocks on the engine's levels. The engine's allocation divides the time
// left by a number of moves, so each UCI form is given the level whose rule
// fits it: moves to go as a moves-in-minutes control whose next control is
// that many moves away, an increment of a second or more as the increment
// level, a clock alone (or with an increment under a second, which xboard's
// whole-second level also drops) as a game in minutes, a time per move as
// seconds per move. A hard limit on the wall clock, polled with the
// interrupt, keeps a move inside the time the interface allows whatever the
// rules of the level do at the last seconds.
#include "frontend/uci_clock.h"

#include <atomic>
#include <chrono>
#include <sstream>

#include "board/board.h"
#include "board/history.h"
#include "board/search_stack.h"
#include "engine_state.h"
#include "frontend/command_loop.h"
#include "frontend/uci_io.h"
#include "interrupt.h"
#include "search/search_state.h"
#include "search/time_control.h"
#include "settings.h"

namespace {

constexpr int MAX_SEARCH_DEPTH = 48;
constexpr int32_t NO_CLOCK = 1000000;  // the clock of a level without one (as "sd" and "analyze" set it)
constexpr long MOVE_OVERHEAD_MS = 30;  // the interface's share of a move: reading, writing, its own clock
constexpr double RATE_SLACK = 1.5;     // the next question may come this much later than the node rate says
constexpr double RATE_SAMPLE_NODES = 5000;  // nodes after which the node rate is taken as known

using Clock = std::chrono::steady_clock;

// Read by the stop source, which runs inside the search.
std::atomic<bool> armed{false};
Clock::time_point started;
long hard_limit_ms = 0;  // 0 = none
double node_limit = 0;   // 0 = none
bool until_stop = false; // an infinite search: the end of input ends it too
int depth_cap = 0;       // a depth given beside a clock or a node limit; 0 = none

int8_t saved_depth = 0;
int32_t saved_check_depth = 0;

bool stop_due() {
  if (!armed.load()) return false;
  if (uci_stop_requested()) return true;
  if (until_stop && uci_input_ended()) return true;
  if (node_limit > 0 && eng.stack.node_count >= node_limit) return true;
  if (depth_cap > 0 && eng.stack.iteration_depth > depth_cap) return true;
  if (hard_limit_ms > 0) {
    const double spent = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    if (spent >= hard_limit_ms) return true;
    // The search asks every DEEP_CHECK_INTERVAL nodes: stop at the last
    // question before the limit rather than at the first one after it (with
    // room for a node rate that drops, as it does in sharp positions).
    const double nodes = eng.stack.node_count;
    if (nodes >= RATE_SAMPLE_NODES && spent + RATE_SLACK * DEEP_CHECK_INTERVAL * spent / nodes >= hard_limit_ms)
      return true;
  }
  return false;
}

int clamp_depth(int d) { return d < 1 ? 1 : (d > MAX_SEARCH_DEPTH ? MAX_SEARCH_DEPTH : d); }

// The clock of the side to move as a level; returns the hard limit (ms).
long set_clock_level(long left_ms, long inc_ms, long movestogo) {
  LevelState& lv = eng.level;
  if (left_ms < 0) left_ms = 0;
  lv.clock = (int32_t)(left_ms / 10);
  const int32_t minutes = left_ms / 60000 > 0 ? (int32_t)(left_ms / 60000) : 1;
  if (movestogo > 0) {
    // The allocation counts the moves to the control from the moves played:
    // a control of (moves played + moves to go) leaves exactly movestogo.
    const int32_t played = eng.history.game_half_moves / 2;
    lv.control_moves = played + (int32_t)movestogo;
    lv.control_minutes = minutes;
  } else if (inc_ms >= 1000) {
    lv.increment_minutes = minutes;
    lv.increment_seconds = (int32_t)(inc_ms / 1000);
  } else {
    lv.game_minutes = minutes;
  }
  // Never more than a third of what is left (plus the increment that comes
  // back with the move), and never the last of it.
  long limit = left_ms / 3 + inc_ms;
  if (movestogo > 0 && left_ms * 2 / movestogo < limit) limit = left_ms * 2 / movestogo;
  if (limit > left_ms - MOVE_OVERHEAD_MS) limit = left_ms - MOVE_OVERHEAD_MS;
  return limit > 1 ? limit : 1;
}

}  // namespace

GoLimits parse_go(const std::string& arguments) {
  GoLimits g;
  std::istringstream words(arguments);
  std::string w;
  while (words >> w) {
    if (w == "infinite") g.infinite = true;
    else if (w == "ponder") g.ponder = true;
    else if (w == "wtime") words >> g.wtime;
    else if (w == "btime") words >> g.btime;
    else if (w == "winc") words >> g.winc;
    else if (w == "binc") words >> g.binc;
    else if (w == "movestogo") words >> g.movestogo;
    else if (w == "movetime") words >> g.movetime;
    else if (w == "depth") words >> g.depth;
    else if (w == "nodes") words >> g.nodes;
    else if (w == "perft") words >> g.perft;
    if (words.fail()) {  // a word without its number: the rest is not read
      words.clear();
      break;
    }
  }
  return g;
}

void uci_level_begin(const GoLimits& g) {
  Settings& st = eng.settings;
  LevelState& lv = eng.level;
  saved_depth = st.brute_force_depth;
  saved_check_depth = st.check_search_depth;
  level_reset();
  hard_limit_ms = 0;
  node_limit = g.nodes > 0 ? g.nodes : 0;
  until_stop = g.infinite || g.ponder;
  depth_cap = 0;
  const bool white = eng.pos.SideToMove > 0;
  const long left = white ? g.wtime : g.btime;
  const long inc = white ? g.winc : g.binc;

  if (g.infinite || g.ponder) {
    st.brute_force_depth = MAX_SEARCH_DEPTH;
    lv.clock = NO_CLOCK;
  } else if (g.movetime > 0) {
    // Whole seconds, as "st" has them, to the nearest; the hard limit holds
    // a rounded-up level to the interface's milliseconds.
    lv.seconds_per_move = g.movetime >= 1500 ? (int32_t)((g.movetime + 500) / 1000) : 1;
    lv.move_time = lv.seconds_per_move;
    lv.clock = NO_CLOCK;
    hard_limit_ms = g.movetime > 2 * MOVE_OVERHEAD_MS ? g.movetime - MOVE_OVERHEAD_MS : g.movetime / 2 + 1;
  } else if (left >= 0) {
    hard_limit_ms = set_clock_level(left, inc, g.movestogo);
  } else if (g.depth > 0) {
    // As "sd": that depth, no time.
    const int d = clamp_depth(g.depth);
    st.brute_force_depth = (int8_t)d;
    lv.clock = NO_CLOCK;
    lv.depth_level = (d - 2) / 2;
  } else if (node_limit > 0) {
    st.brute_force_depth = MAX_SEARCH_DEPTH;
    lv.clock = NO_CLOCK;
  } else {
    lv.clock = NO_CLOCK;  // a bare "go": the settings' depth, as at the console
  }
  // Beside a time the depth ends the search earlier.
  if (g.depth > 0 && !until_stop && (g.movetime > 0 || left >= 0)) depth_cap = clamp_depth(g.depth);
  started = Clock::now();
  set_stop_source(stop_due);
  armed.store(true);
}

void uci_level_end() {
  armed.store(false);
  set_stop_source(nullptr);
  eng.settings.brute_force_depth = saved_depth;
  eng.settings.check_search_depth = saved_check_depth;
  level_reset();
}

bool uci_waits_for_stop(const GoLimits& g) { return g.infinite || g.ponder; }
