// Time allocation: the divisor and budget of each level kind, the opening
// shortening, the seconds-per-move scaling, and the clock readings.
#include "board/board.h"
#include "board/history.h"
#include "clock.h"
#include "engine_state.h"
#include "frontend/loop_state.h"
#include "frontend/records.h"
#include "search/search_internal.h"
#include "search/search_stack.h"
#include "search/time_control.h"
#include "search_fixture.h"
#include "settings.h"

namespace {

struct AllocationCase {
  const char* name;
  SearchLimits level;       // level fields and clock
  int half_moves;           // half-moves played in the game
  int opening_factor;       // X
  int adjust_time;          // percent
  int32_t divisor;          // expected D (0 when seconds_per_move decides)
  int32_t move_time;        // expected T
  int32_t share_cs = 0;     // expected hold to the clock's share or the level's seconds (0: none)
};

SearchLimits Level(int spm, int game, int moves, int minutes, int inc_min, int inc_sec, int clock_cs) {
  SearchLimits l;
  l.seconds_per_move = spm;
  l.game_minutes = game;
  l.control_moves = moves;
  l.control_minutes = minutes;
  l.increment_minutes = inc_min;
  l.increment_seconds = inc_sec;
  l.clock = clock_cs;
  return l;
}

// Start position: phase 10 (8120 without kings with the settings' values).
const AllocationCase CASES[] = {
    // 40 moves in 5 minutes after 30 full moves: D = 40 - 30 + 2 = 12.
    {"moves in minutes", Level(0, 0, 40, 5, 0, 0, 30000), 60, 0, 100, 12, 25},
    // Increment level with fewer than 3i + 10 seconds left: D = 4, R = s.
    {"increment, little time", Level(0, 0, 0, 0, 2, 12, 4000), 20, 0, 100, 4, 10},
    // Increment level with time: D = 24 at phase 10, R = s + i * D.
    {"increment, time left", Level(0, 0, 0, 0, 2, 12, 12000), 20, 0, 100, 24, (120 + 12 * 24) / 24},
    // Game in minutes at phase 10: D = 27.
    {"game in minutes", Level(0, 5, 0, 0, 0, 0, 27000), 10, 0, 100, 27, 10},
    // X = 8 halves the budget. A seconds-per-move move is also held to 90 %
    // of the level's seconds, less 20 centiseconds (the percentage rules
    // count T + 1 seconds).
    {"opening halves", Level(10, 0, 0, 0, 0, 0, 0), 0, 8, 100, 0, 5, 880},
    // X = 7 gives 7/12.
    {"opening 7/12", Level(12, 0, 0, 0, 0, 0, 0), 0, 7, 100, 0, 7, 1060},
    // A 1-second budget is never shortened.
    {"one second kept", Level(1, 0, 0, 0, 0, 0, 0), 0, 8, 100, 0, 1, 70},
    // "st 1" with the one second the interface's clock shows for the move.
    {"one second a move", Level(1, 0, 0, 0, 0, 0, 100), 30, 0, 100, 0, 1, 70},
    // A shortened budget is at least 2 seconds.
    {"shortened at least 2", Level(3, 0, 0, 0, 0, 0, 0), 0, 8, 100, 0, 2, 250},
    {"three seconds a move", Level(3, 0, 0, 0, 0, 0, 300), 30, 0, 100, 0, 3, 250},
    // adjust_time scales the seconds-per-move level; the move stays within
    // the level's own seconds.
    {"adjust time", Level(10, 0, 0, 0, 0, 0, 0), 0, 0, 150, 0, 15, 880},
    // Nearly no time left on a clock level still gives a one-second budget
    // (0 would mean no budget at all).
    // The move is then also held to the clock's share: 300 cs / 27.
    {"clock almost out", Level(0, 5, 0, 0, 0, 0, 300), 80, 0, 100, 27, 1, 11},
    // 40 moves in 30 seconds: 3000 cs / 42 a move, not a whole second.
    {"moves in seconds", Level(0, 0, 40, 1, 0, 0, 3000), 0, 0, 100, 42, 1, 71},
    // Hostile levels stay inside the arithmetic: a day at most.
    {"huge increment", Level(0, 0, 0, 0, 1, 2000000000, 1000000), 0, 0, 100, 4, 2500},
    {"huge seconds per move", Level(2000000000, 0, 0, 0, 0, 0, 0), 0, 0, 300, 0, 86400, 86400 * 90 - 20},
    {"negative clock", Level(0, 5, 0, 0, 0, 0, -5000), 0, 0, 100, 27, 1, 5},
};

TEST_F(SearchTest, AllocationFollowsTheLevelTable) {
  for (const auto& c : CASES) {
    SCOPED_TRACE(c.name);
    SetUp();
    ASSERT_TRUE(SetUpText("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"));
    eng.loop.XboardMode = 1;  // the clock comes from the interface
    static_cast<SearchLimits&>(eng.level) = c.level;
    eng.history.game_half_moves = c.half_moves;
    eng.stack.opening_factor = c.opening_factor;
    eng.settings.adjust_time = c.adjust_time;
    allocate();
    if (c.divisor) {
      EXPECT_EQ(eng.level.disp_divisor, c.divisor);
    }
    EXPECT_EQ(eng.level.move_time, c.move_time);
    EXPECT_EQ(eng.level.share_limit_cs, c.share_cs);
  }
}

// The root's stop rules between root moves. A clock level with a nearly
// spent clock stops at once; the seconds-per-move level's clock shows only
// the move's own time, so there the move runs until its limit, which lies
// within the level's seconds (the elapsed time is set, not waited for).
TEST_F(SearchTest, RootStopRulesFollowTheLevelsClock) {
  struct Case {
    const char* name;
    SearchLimits level;
    int32_t elapsed_cs;  // of this computation
    bool goes_on;        // root_check_ply0's answer
  } cases[] = {
      {"st 1, at the start", Level(1, 0, 0, 0, 0, 0, 100), 0, true},
      {"st 1, without a clock", Level(1, 0, 0, 0, 0, 0, 0), 0, true},
      {"st 1, within its limit", Level(1, 0, 0, 0, 0, 0, 100), 60, true},
      {"st 1, past its limit", Level(1, 0, 0, 0, 0, 0, 100), 75, false},
      {"st 3, past its limit", Level(3, 0, 0, 0, 0, 0, 300), 255, false},
      {"game in minutes, 5 s left", Level(0, 5, 0, 0, 0, 0, 500), 0, false},
      {"moves in minutes, 1.5 s left", Level(0, 0, 40, 1, 0, 0, 150), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ASSERT_TRUE(SetUpText("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R/w"));
    eng.loop.XboardMode = 1;
    static_cast<SearchLimits&>(eng.level) = c.level;
    eng.history.game_half_moves = 30;
    allocate();
    eng.stack.iteration_depth = 3;
    eng.stack.move_index[0] = 1;  // not the pass's first root move
    eng.clock.start_time = now_cs() - c.elapsed_cs;
    EXPECT_EQ(search_detail::root_check_ply0(), c.goes_on);
    EXPECT_EQ(eng.search.time_stopped, c.goes_on ? 0 : 1);
  }
}

TEST_F(SearchTest, ConsoleGameKeepsItsOwnClock) {
  // Without an interface the engine's clock is the level's time minus what
  // the records charged to the engine's side.
  ASSERT_TRUE(SetUpText("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"));
  eng.loop.XboardMode = 0;
  eng.level.game_minutes = 5;
  eng.records.white_clock = 60;  // one minute used
  allocate();
  EXPECT_EQ(eng.level.move_time, 240 / 27);
}

TEST_F(SearchTest, PercentUsedCountsCentisecondsPerSecondOfBudget) {
  eng.level.move_time = 9;
  eng.clock.start_time = now_cs() - 500;  // five seconds ago
  const int32_t u = percent_used();
  EXPECT_GE(u, 50);
  EXPECT_LE(u, 55);
  EXPECT_GE(eng.clock.elapsed, 500);
}

TEST_F(SearchTest, ClockIsMonotonicInCentiseconds) {
  const int32_t a = now_cs();
  const int32_t b = now_cs();
  EXPECT_LE(a, b);
  EXPECT_GE(a, 0);
}

TEST_F(SearchTest, SpeedTestMeasuresOnceAndKeepsThePosition) {
  ASSERT_TRUE(SetUpText("r3k2r/8/8/8/8/8/8/R3K2R/w"));
  descend(Sq("e1"), Sq("g1"), 1);
  CommitMove();
  const int length = eng.history.history_length;
  const uint32_t key = eng.pos.PlyState[0].KeyA;
  out_capture_begin();
  speed_test();
  const std::string text = out_capture_end();
  EXPECT_GE(eng.level.speed_factor, 1);
  EXPECT_NE(text.find("PC-speedfactor: "), std::string::npos);
  EXPECT_EQ(eng.pos.Board[Sq("g1")], King);
  EXPECT_EQ(eng.history.history_length, length);
  EXPECT_EQ(eng.pos.PlyState[0].KeyA, key);
  // A second call does nothing.
  const int32_t factor = eng.level.speed_factor;
  out_capture_begin();
  speed_test();
  EXPECT_EQ(out_capture_end(), "");
  EXPECT_EQ(eng.level.speed_factor, factor);
}

}  // namespace
