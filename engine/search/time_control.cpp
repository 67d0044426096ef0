// Time measurement, the time budget of one move and the machine speed test.
#include "search/time_control.h"

#include <algorithm>
#include <cstring>

#include "board/board.h"
#include "board/history.h"
#include "board/keys.h"
#include "board/movegen.h"
#include "clock.h"
#include "core.h"
#include "engine_state.h"
#include "frontend/loop_state.h"
#include "frontend/records.h"
#include "output.h"
#include "search/search_internal.h"
#include "search/search_stack.h"
#include "settings.h"
#include "trace.h"

int32_t percent_used() {
  const double used = now_cs() - eng.clock.start_time;
  return (int32_t)(used / (eng.level.move_time + 1));
}

namespace {

// Longest budget of one move (a day); keeps every product of the time rules
// inside 32 bits whatever the level says.
constexpr int64_t MAX_MOVE_SECONDS = 86400;

// Percent of the seconds-per-move level a move may use (centiseconds per
// second of the level).
constexpr int64_t SPM_LIMIT_PERCENT = 90;
// Centiseconds kept back from that share for seeing the stop and sending the move.
constexpr int64_t SPM_STOP_MARGIN_CS = 20;

// Least time a move held to the clock's share gets, centiseconds.
constexpr int64_t LEAST_SHARE_CS = 5;

// Phase of the root position without the cap at 10.
int32_t allocation_phase() {
  const auto& pos = eng.pos;
  return (pos.MaterialSum[0][0] + pos.MaterialSum[1][0] - eng.core.both_kings_value) / 812;
}

// Divisor of the game-minutes level by phase.
int32_t game_divisor(int32_t phase) {
  if (phase <= 5) return 30;
  if (phase >= 7 && phase <= 9) return 24;
  return 27;
}

// Divisor of the increment level by phase.
int32_t increment_divisor(int32_t phase) {
  if (phase <= 5) return 30;
  if (phase >= 7 && phase <= 9) return 18;
  return 24;
}

bool timed_clock_level() {
  const auto& lv = eng.level;
  return lv.control_moves > 0 || lv.increment_minutes > 0 || lv.game_minutes > 0;
}

// Whole seconds the engine has left. An interface reports them with "time";
// a console game has no such report, so there the engine keeps its own clock:
// the level's time minus what the records charged to the engine's side in
// this game (plus the time of every completed moves-in-minutes control).
int32_t seconds_left() {
  const auto& lv = eng.level;
  if (lv.clock != 0 || eng.loop.XboardMode) return lv.clock / 100;
  const double charged = eng.pos.EngineSide > 0 ? eng.records.white_clock : eng.records.black_clock;
  double budget = 0;
  if (lv.control_moves > 0) {
    const int controls_done = (eng.history.game_half_moves / 2) / lv.control_moves;
    budget = 60.0 * lv.control_minutes * (controls_done + 1);
  }
  if (lv.increment_minutes > 0)
    budget = 60.0 * lv.increment_minutes + (double)lv.increment_seconds * (eng.history.game_half_moves / 2);
  if (lv.game_minutes > 0) budget = 60.0 * lv.game_minutes;
  const double left = budget - charged;
  return left > 0 ? (int32_t)left : 0;
}

}  // namespace

int32_t search_detail::engine_clock_cs() { return eng.level.clock != 0 || eng.loop.XboardMode ? eng.level.clock : seconds_left() * 100; }

void allocate() {
  auto& lv = eng.level;
  const int32_t phase = allocation_phase();
  const int64_t s = seconds_left();
  int64_t R = 0, D = 0;  // 64 bits: a hostile increment must not overflow

  // Later rules override earlier ones when several level fields are set.
  if (lv.control_moves > 0) {
    const int64_t m = lv.control_moves;
    R = s;
    D = m - ((eng.history.game_half_moves / 2) % m) + 2;
  }
  if (lv.increment_minutes > 0) {
    const int64_t i = lv.increment_seconds;
    if (s < 3 * i + 10) {
      R = s;
      D = 4;
    } else {
      D = increment_divisor(phase);
      R = s + i * D;
    }
  }
  if (lv.game_minutes > 0) {
    R = s;
    D = game_divisor(phase);
  }

  int64_t T = 0;
  if (lv.seconds_per_move != 0)
    T = lv.seconds_per_move;
  else if (D > 0)
    T = R / D;
  // A clock level with little time left would give T = 0, which means "no
  // budget" and a search to iteration 48; one second (with the clock rules of
  // the root search) is the least a timed move gets.
  // Whole seconds cannot express a share under one second, and one second a
  // move (more with the time rules' margins) loses on time at, say, 40
  // moves in 30 seconds; so the move is also held to the clock's share.
  lv.share_limit_cs = 0;
  if (lv.seconds_per_move == 0 && timed_clock_level() && T < 1) {
    T = 1;
    const int64_t share = D > 0 ? search_detail::engine_clock_cs() / D : 0;
    lv.share_limit_cs = (int32_t)std::clamp<int64_t>(share, LEAST_SHARE_CS, 100);
  }
  if (T > MAX_MOVE_SECONDS) T = MAX_MOVE_SECONDS;
  lv.disp_allotted = (int32_t)T;

  // Opening: 7 home pieces give 7/12 of the time, 8 give half.
  const int32_t X = eng.stack.opening_factor;
  if (X > 6 && T > 1) {
    T = (14 - X) * T / 12;
    if (T < 2) T = 2;
  }
  if (lv.seconds_per_move > 0) T = T * eng.settings.adjust_time / 100;
  if (T < 0) T = 0;
  if (T > MAX_MOVE_SECONDS) T = MAX_MOVE_SECONDS;
  lv.move_time = (int32_t)T;

  // The seconds-per-move level: every move within that many seconds. The
  // root search's percentage rules count T + 1 seconds, more than the level
  // allows for a few seconds a move (their 90 % of 1 or 3 seconds a move is
  // 1.8 or 3.6 seconds), so the move is also held to 90 % of the
  // level's own seconds, less the time a stop takes to be seen (the clock is
  // read every few tens of thousands of nodes) and the move to be passed on.
  // The clock the interface reports under this level holds one move's time,
  // not the game's, so the root search's rules for a nearly spent clock do
  // not apply to it.
  if (lv.seconds_per_move > 0)
    lv.share_limit_cs = (int32_t)(SPM_LIMIT_PERCENT * std::min<int64_t>(lv.seconds_per_move, MAX_MOVE_SECONDS) -
                                  SPM_STOP_MARGIN_CS);

  lv.disp_divisor = (int32_t)D;
  lv.disp_phase = phase;
  lv.disp_phase_divisor = (int32_t)(phase * 1000 + D);
  lv.disp_adjusted = (int32_t)T;
  lv.disp_time_left = (double)R;
  lv.disp_moves_left = (int32_t)D;
  lv.disp_black_material = eng.pos.MaterialSum[1][0];
  lv.disp_white_material = eng.pos.MaterialSum[0][0];
  lv.disp_both_kings = eng.core.both_kings_value;
  lv.disp_hard_limit = T < 2 ? 1 : (int32_t)(T * 14 / 10);
}

void speed_test() {
  auto& lv = eng.level;
  if (lv.speed_factor >= 1) return;
  out("running PC-speedtest...");
  // Parsing replaces the position, its lists and the game history; the test
  // must leave the game as it was, so everything the set-up touches is kept.
  static PositionState saved_pos;
  static HistoryState saved_history;
  static MoveGenState saved_gen;
  static KeyState saved_keys;
  saved_pos = eng.pos;
  saved_history = eng.history;
  saved_gen = eng.gen;
  saved_keys = eng.keys;
  const int32_t saved_trace_depth = eng.trace.search_trace_depth;
  eng.trace.search_trace_depth = 0;  // no trace lines from the parses

  const int32_t start = now_cs();
  for (int i = 0; i < 112000; ++i) {
    std::memcpy(eng.pos.PositionBuffer, saved_pos.PositionBackup, sizeof eng.pos.PositionBuffer);
    SetUpPosition();
  }
  double seconds = (now_cs() - start) / 100.0;
  if (seconds == 0) seconds = 0.01;

  eng.trace.search_trace_depth = saved_trace_depth;
  eng.pos = saved_pos;
  eng.history = saved_history;
  eng.gen = saved_gen;
  eng.keys = saved_keys;

  lv.speed_test_seconds = seconds;
  if (seconds > 0) {
    lv.speed_factor = (int32_t)(500 / seconds);
    out("\nPC-timetest:%5.2f ", seconds);
    out("\nPC-speedfactor: %d ", lv.speed_factor);
  } else {
    lv.speed_factor = 500;
    out("\n\n\n\nPC-timetest failed - leave Zembrit and restart.\n");
  }
}
