// The test-position runner in the engine itself: standard input comes from a
// scratch file, the output is captured, and the test files lie in a scratch
// working folder. The searches are shallow fixed-depth searches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine_state.h"
#include "frontend/menus.h"
#include "frontend/records.h"
#include "frontend/test_runner.h"
#include "output.h"
#include "process_harness.h"
#include "search/search_state.h"
#include "settings.h"
#include "startup.h"
#include "tables/tt.h"
#include "trace.h"

namespace {

// Mate in one by Ra8 with the black king shut in by its own pawns.
constexpr const char* BACK_RANK = "6k1/5ppp/8/8/8/8/8/R5K1/w";

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    prepare_engine_in_memory();
    eng.settings.brute_force_depth = 2;
    eng.settings.mate_search_depth = 0;
    eng.search.selective_plies = 0;
    dir_ = make_scratch_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    home_ = here;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }

  void TearDown() override {
    std::freopen("/dev/null", "r", stdin);
    close_record_files();
    EXPECT_EQ(chdir(home_.c_str()), 0);
  }

  // Runs the runner with `input` as standard input; returns its output.
  std::string Run(const std::string& input) {
    write_file(dir_, "input.txt", input);
    EXPECT_NE(std::freopen("input.txt", "r", stdin), nullptr);
    out_capture_begin();
    run_test_file();
    return out_capture_end();
  }

  std::string dir_, home_;
};

// The summary's marks line: the given marks, then '.' up to 50 characters.
std::string MarksLine(const std::string& head) {
  std::string marks(50, '.');
  marks.replace(0, head.size(), head);
  marks.insert(0, 1, '\n');
  marks.push_back('\n');
  return marks;
}

// Counts the occurrences of `piece` in `text`.
int Count(const std::string& text, const std::string& piece) {
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Four positions around two comment lines: a move to find, the move to avoid
// played, no solution, and a move to avoid not played.
std::string FourPositions() {
  const std::string p = BACK_RANK;
  return "# back-rank mates\n" + p + " Ra1-a8+!\n" + p + " Ra1-a8?\n# no suffix next\n" + p + "\n" +
         p + " Ra1-a2?\n";
}

struct RunCase {
  const char* name;
  const char* input;      // typed: file name, position number, options, pause keys
  const char* marks;      // marks of the summary before the '.'s
  int solved, unsolved;   // the runner's own totals
  int pauses;             // "Press any key" lines
  bool computing_line;    // "Computing a move now....." printed (pause mode)
};

TEST_F(RunnerTest, PositionChoiceSkipModeAndPauses) {
  const RunCase cases[] = {
      {"all", "b\n0\n0\n0\n0\n0\nk", "+-?+", 2, 1, 1, false},
      {"all with pauses", "b\n0\n1\n0\n0\n0\nabcdefgh" "k", "+-?+", 2, 1, 9, true},
      {"third position only", "b\n3\n0\n0\n0\nab", "..?", 0, 1, 2, true},
      {"skip two", "b\n-2\n0\n0\n0\n0\nk", "?+", 1, 1, 1, false},
      {"skip beyond the file", "b\n-9\n0\n0\n0\n0\nk", "", 0, 0, 1, false},
      {"position beyond the file", "b\n7\n0\n0\n0\n", "", 0, 0, 0, false},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir_, "badmoves.epd", FourPositions());
    eng.modes.ztrace_depth = 7;
    const std::string text = Run(c.input);
    EXPECT_NE(text.find(MarksLine(c.marks)), std::string::npos) << text;
    const std::string totals = "     " + std::to_string(c.solved) + " positions solved\n 0 positions wrong solution  |  " +
                               std::to_string(c.unsolved) + " positions unsolved/without a solution\n";
    EXPECT_NE(text.find(totals), std::string::npos) << text;
    EXPECT_EQ(Count(text, "\n Press any key to continue...\n"), c.pauses);
    EXPECT_EQ(text.find("\nComputing a move now.....\n") != std::string::npos, c.computing_line);
    EXPECT_EQ(eng.modes.test_run, 0);
    EXPECT_EQ(eng.modes.ztrace_depth, 7);  // given back
  }
}

TEST_F(RunnerTest, EndLineStopsTheFileAfterThePositionsBeforeIt) {
  write_file(dir_, "badmoves.epd",
             std::string(BACK_RANK) + " Ra1-a8+!\n" + BACK_RANK + " Ra1-a8?\n#x\n" + BACK_RANK + "\n");
  const std::string text = Run("b\n0\n0\n0\n0\n0\n");
  EXPECT_NE(text.find(MarksLine("+-")), std::string::npos) << text;
  EXPECT_NE(text.find("     1 positions solved"), std::string::npos);
  EXPECT_EQ(eng.menus.position_number, 2);
}

TEST_F(RunnerTest, FiftyPositionsAtMost) {
  std::string file;
  for (int i = 0; i < 52; ++i) file += std::string(BACK_RANK) + " Ra1-a8+!\n";
  write_file(dir_, "matesrch.epd", file);
  const std::string text = Run("m\n0\n0\n0\n0\n0\n");
  EXPECT_NE(text.find("\n" + std::string(50, '+') + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    50 positions solved"), std::string::npos);
  EXPECT_EQ(eng.menus.position_number, 50);
}

TEST_F(RunnerTest, TypedFileLeavesPlusAndMinusToTheReport) {
  write_file(dir_, "wac.epd", FourPositions());
  const std::string text = Run("wac.epd\n0\n0\n0\n0\n0\n");
  EXPECT_EQ(eng.menus.user_file, 1);
  EXPECT_STREQ(eng.menus.test_file_name, "wac.epd");
  // The final report is the one that writes '+' and '-' for a typed file.
  EXPECT_EQ(eng.modes.marks[2], '?');
  EXPECT_NE(text.find("     2 positions solved"), std::string::npos) << text;
}

TEST_F(RunnerTest, OfferedShortNames) {
  const std::pair<const char*, const char*> names[] = {
      {"b", "badmoves.epd"}, {"bt", "bt2630.epd"}, {"c", "Colditz.epd"},  {"e", "endgmate.epd"},
      {"i", "insufmat.epd"}, {"rb", "rookbish.epd"}, {"l", "Varkel1.epd"}, {"m", "matesrch.epd"},
      {"t", "timetest.epd"}};
  for (const auto& [typed, file] : names) {
    const std::string text = Run(std::string(typed) + "\n");
    EXPECT_STREQ(eng.menus.test_file_name, file);
    EXPECT_EQ(eng.menus.user_file, 0);
    EXPECT_NE(text.find("\n? Bad OPEN of file..."), std::string::npos);
  }
}

TEST_F(RunnerTest, MissingFileKeepsTheRunSettingsOff) {
  eng.settings.open_random_moves_weight = 8;
  eng.modes.ztrace_depth = 1;
  const std::string text = Run("nothere.epd\n");
  EXPECT_NE(text.find("Bad OPEN of file..."), std::string::npos);
  EXPECT_EQ(eng.settings.open_random_moves_weight, 8);
  EXPECT_EQ(eng.modes.ztrace_depth, -30000);
  EXPECT_EQ(eng.modes.test_run, 0);
}

TEST_F(RunnerTest, EndOfInputAnywhereInTheDialogueReturns) {
  write_file(dir_, "badmoves.epd", FourPositions());
  const char* inputs[] = {"", "b\n", "b\n0\n", "b\n0\n0\n", "b\n0\n0\n3\n", "b\n0\n0\n3\n0\n",
                          "b\n0\n0\n0\n0\n", "b\n0\n1\n0\n0\n0\n", "b\n2\n0\n0\n0\na"};
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    eng.modes.screen_info = 1;
    eng.modes.ztrace_depth = 5;
    Run(input);
    EXPECT_EQ(eng.modes.test_run, 0);
    EXPECT_EQ(eng.modes.screen_info, 1);
    EXPECT_EQ(eng.modes.ztrace_depth, 5);
    EXPECT_EQ(eng.trace.search_trace_depth, 0);
  }
}

TEST_F(RunnerTest, SearchTraceEndsWithItsEndLine) {
  write_file(dir_, "badmoves.epd", FourPositions());
  Run("b\n1\n3\n1\n0\n0\n0\nab");
  EXPECT_EQ(eng.tables.print_hash_trace, 1);
  EXPECT_EQ(eng.trace.search_trace_depth, 0);
  close_record_files();
  const std::string trace = read_file(dir_ + "/zembrit.trc");
  EXPECT_EQ(trace.rfind(std::string(BACK_RANK) + " Ra1-a8+!", 0), 0u) << trace;
  EXPECT_NE(trace.find(" sec.   End of Disc-ztrace\n"), std::string::npos) << trace;
}

TEST_F(RunnerTest, MagicNumber44ListsTheExchanges) {
  write_file(dir_, "badmoves.epd", FourPositions());
  eng.settings.magic_number = 44;
  const std::string text = Run("b\n1\n0\n0\n0\nab");
  // The white rook on a1 of the first position, protected by its king.
  EXPECT_NE(text.find(" ** SEE 505  a1 0 ** \n"), std::string::npos) << text;
}

}  // namespace
