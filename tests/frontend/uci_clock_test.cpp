// The UCI clock against the xboard level: for the same control and the same
// time left, a UCI "go" gives the move the same budget (seconds, and the
// share of a second the clock leaves) as xboard's "level"/"st" and "time".
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "board/board.h"
#include "board/history.h"
#include "board/search_stack.h"
#include "engine_state.h"
#include "frontend/command_loop.h"
#include "frontend/uci_clock.h"
#include "output.h"
#include "process_harness.h"
#include "search/time_control.h"
#include "startup.h"

namespace {

struct ClockCase {
  const char* name;
  const char* xboard_level;  // "level ..." or "st ..."
  long left_ms;              // the engine's clock (xboard's "time" in centiseconds)
  int moves_played;          // full moves of the game so far
  GoLimits uci;              // the same control as a UCI interface sends it (wtime/btime filled in)
};

GoLimits clock_go(long inc_ms, long movestogo) {
  GoLimits g;
  g.winc = g.binc = inc_ms;
  g.movestogo = movestogo;
  return g;
}

GoLimits movetime_go(long ms) {
  GoLimits g;
  g.movetime = ms;
  return g;
}

const ClockCase CASES[] = {
    {"FortyInOneAtTheStart", "level 40 1 0", 60000, 0, clock_go(0, 40)},
    {"FortyInOneMidControl", "level 40 1 0", 59000, 22, clock_go(0, 18)},
    {"FortyInOneLastMoves", "level 40 1 0", 2500, 38, clock_go(0, 2)},
    {"FortyInOneSecondControl", "level 40 1 0", 45000, 47, clock_go(0, 33)},
    {"OnePlusHundredthAtTheStart", "level 0 1 0", 60000, 0, clock_go(10, 0)},
    {"OnePlusHundredthLow", "level 0 1 0", 4200, 60, clock_go(10, 0)},
    {"TwoPlusOne", "level 0 2 1", 90000, 12, clock_go(1000, 0)},
    {"TwoPlusOneLow", "level 0 2 1", 9000, 70, clock_go(1000, 0)},
    {"TenSecondsPerMove", "st 10", 1000, 5, movetime_go(10000)},
    {"ThreeSecondsPerMove", "st 3", 300, 5, movetime_go(3000)},
};

class UciClock : public ::testing::TestWithParam<ClockCase> {
 protected:
  void SetUp() override {
    reset_engine_state();
    dir_ = make_scratch_dir(std::string("UciClock.") + GetParam().name);
    ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    snprintf(eng.pos.PositionBuffer, sizeof eng.pos.PositionBuffer, "%s",
             "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R/w");
    SetUpPosition();
    eng.modes.XboardMode = 1;
    eng.stack.opening_factor = 0;
  }
  void TearDown() override {
    if (chdir(previous_) != 0) ADD_FAILURE() << "cannot return to " << previous_;
    reset_engine_state();
  }
  void played(int full_moves) { eng.history.game_half_moves = 2 * full_moves; }
  std::string dir_;
  char previous_[4096] = {};
};

struct Budget {
  int32_t seconds;
  int32_t share_cs;
};

Budget allocated() {
  allocate();
  return {eng.level.move_time, eng.level.share_limit_cs};
}

TEST_P(UciClock, SameBudgetAsXboardAtTheSameControl) {
  const ClockCase& c = GetParam();
  played(c.moves_played);
  out_capture_begin();
  dispatch_line((std::string(c.xboard_level) + "\n").c_str());
  dispatch_line(("time " + std::to_string(c.left_ms / 10) + "\n").c_str());
  out_capture_end();
  const Budget xboard = allocated();

  level_reset();
  GoLimits go = c.uci;
  go.wtime = go.btime = c.left_ms;
  uci_level_begin(go);
  const Budget uci = allocated();
  uci_level_end();

  EXPECT_EQ(uci.seconds, xboard.seconds);
  EXPECT_EQ(uci.share_cs, xboard.share_cs);
}

INSTANTIATE_TEST_SUITE_P(Controls, UciClock, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<ClockCase>& info) { return info.param.name; });

}  // namespace
