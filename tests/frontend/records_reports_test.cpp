// In-process tests of the records (clocks, time line, record files) and the
// report texts with fixed data.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "engine_state.h"
#include "frontend/engine_turn.h"
#include "frontend/records.h"
#include "frontend/reports.h"
#include "output.h"
#include "process_harness.h"
#include "search/search.h"
#include "search/search_state.h"
#include "search/time_control.h"
#include "startup.h"
#include "trace.h"

namespace {

// Runs each test in its own scratch folder with fresh engine state, since the
// record files are written into the working folder.
class Records : public ::testing::Test {
 protected:
  // The old working folder is saved before the change of folder, because TearDown needs it to
  // return. The ASSERTs stop the test early if either step fails, so no record files land in the
  // wrong place.
  void SetUp() override {
    reset_engine_state();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = make_scratch_dir(std::string("Records.") + info->name());
    ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  // Record files are closed while the scratch folder is still current. A failed return is only
  // reported, so the engine state is still reset for the next test.
  void TearDown() override {
    close_record_files();
    if (chdir(previous_) != 0) ADD_FAILURE() << "cannot return to " << previous_;
    reset_engine_state();
  }
  std::string dir_;
  char previous_[4096] = {};
};

TEST_F(Records, ClockChargesFollowTheRangeRule) {
  struct Case {
    int side;
    double centiseconds;
    double white, black;  // seconds after the charge
    bool marked;          // out of range: mark 3 and " {midnight-30!?} "
  } cases[] = {
      {+1, 500, 5.0, 0.0, false},    {-1, 400000, 0.0, 30.0, true}, {+1, -1, -0.01, 0.0, false},
      {+1, -2, 30.0, 0.0, true},     {-1, 360000, 0.0, 3600.0, false}, {-1, 360001, 0.0, 30.0, true},
  };
  for (const Case& c : cases) {
    reset_engine_state();
    // The record is closed and opened anew for each case. The third case expects no midnight
    // remark although the second wrote one, so opening must start an empty file.
    close_record_files();
    open_game_record();
    eng.pos.EngineSide = (int8_t)c.side;
    charge_clock(c.centiseconds);
    EXPECT_DOUBLE_EQ(eng.level.white_clock, c.white) << c.centiseconds;
    EXPECT_DOUBLE_EQ(eng.level.black_clock, c.black) << c.centiseconds;
    EXPECT_EQ(eng.trace.TraceMarks[3], c.marked ? '3' : '.') << c.centiseconds;
    close_record_files();
    std::string record = read_file(dir_ + "/games.txt");
    EXPECT_EQ(record.find(" {midnight-30!?} ") != std::string::npos, c.marked) << record;
  }
}

// Clocks are padded to six characters with two decimals, so 123.456 shows as 123.46. The marks
// fill indexes 0 to 18, and index 19 must keep the end of the string.
TEST_F(Records, TimeLineShowsBothClocksAndTheMarks) {
  eng.level.white_clock = 5;
  eng.level.black_clock = 123.456;
  set_trace_mark(7, '7');
  set_trace_mark(0, 'x');   // position 0 is never written
  set_trace_mark(19, 'x');  // beyond the marks: ignored
  out_capture_begin();
  print_time_line();
  EXPECT_EQ(out_capture_end(), "\ntime: white:  5.00 black:123.46 .......7...........");
  EXPECT_EQ(std::strlen(eng.trace.TraceMarks), 19u);
}

TEST_F(Records, GameRecordStartsWithItsHeaderAndIsOpenedOnce) {
  open_game_record();
  // A second open must neither empty the file nor repeat the header.
  open_game_record();
  record_write(" e2e4 ");
  close_record_files();
  EXPECT_EQ(read_file(dir_ + "/games.txt"), "\n\n\n[Event \"x\"]\n e2e4 ");
}

TEST_F(Records, AFileThatCannotBeCreatedIsSkipped) {
  // Directories in the place of the files make them impossible to create.
  ASSERT_EQ(mkdir("games.txt", 0755), 0);
  ASSERT_EQ(mkdir("gameinfo.trc", 0755), 0);
  open_game_record();
  EXPECT_EQ(eng.records.game_record_open, 0);
  record_write("nothing %d", 1);
  open_gameinfo_trace();
  gameinfo_write("nothing %d", 2);
  close_gameinfo_trace();
  eng.pos.EngineSide = 1;
  // 400000 is out of range and would add the midnight remark; with no open record the clock must
  // still get its 30 seconds.
  charge_clock(400000);  // writes to the record only when it is open
  EXPECT_DOUBLE_EQ(eng.level.white_clock, 30.0);
}

TEST_F(Records, GameInfoTraceIsNotWrittenOnceClosed) {
  open_gameinfo_trace();
  gameinfo_write("first");
  close_gameinfo_trace();
  gameinfo_write("second");
  close_gameinfo_trace();
  EXPECT_EQ(read_file(dir_ + "/gameinfo.trc"), "first");
}

// The distance is (30000 - |value|) / 2 + 1, rounded down: 29950 gives 50 / 2 + 1 = 26. The limits
// differ by sign: 29900 already counts as mate, while -29900 is still a plain score.
TEST(Reports, ScoreTextShowsMateDistances) {
  struct Case {
    int32_t value;
    const char* text;
  } cases[] = {
      {29950, " mate in 26"}, {29900, " mate in 51"},  {-29901, " mate in 50"},
      {-29900, " score: -29900"}, {0, " score: 0"},   {29899, " score: 29899"},
      {-30000, " mate in 1"},
  };
  for (const Case& c : cases) {
    out_capture_begin();
    score_text(c.value);
    EXPECT_EQ(out_capture_end(), c.text) << c.value;
  }
}

// White gets 0.5 + score / 600, held between 0 and 1, and black the rest: 150 gives 0.75 and 0.25,
// and 5000 counts like 300.
TEST(EngineTurn, EverplayGamesAreWorthOnePoint) {
  struct Case {
    int32_t score;
    double white, black;
  } cases[] = {
      {300, 1.0, 0.0}, {5000, 1.0, 0.0}, {0, 0.5, 0.5}, {-300, 0.0, 1.0}, {150, 0.75, 0.25}, {-150, 0.25, 0.75},
  };
  for (const Case& c : cases) {
    reset_engine_state();
    score_everplay_game(c.score);
    EXPECT_DOUBLE_EQ(eng.search.everplay_white_points, c.white) << c.score;
    EXPECT_DOUBLE_EQ(eng.search.everplay_black_points, c.black) << c.score;
  }
  // No fixture cleans up here, so the last case's points are cleared for later tests in the same
  // process.
  reset_engine_state();
}

}  // namespace
