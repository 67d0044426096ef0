// plaxtrum's batch command line run as a program: solutions and statistics,
// exit statuses, refused input, and that help and refusals touch no file.
#include <gtest/gtest.h>

#include <filesystem>

#include "command_support.h"
#include "process_harness.h"

namespace {

const std::string kProblemFour = "8/8/8/8/8/1B2KN1k/8/8/b";

CommandResult plaxtrum(std::vector<std::string> args, const std::string& dir = ".") {
  args.insert(args.begin(), PLAXTRUM_BIN);
  return run_command(args, dir);
}

TEST(PlaxtrumCommandLine, SolvesAndPrintsSolutionsThenStatistics) {
  for (const char* mode : {"--exact", "--jobs"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> args = {"--solve", kProblemFour, "--plies", "4", mode};
    if (std::string(mode) == "--jobs") args.push_back("3");
    const CommandResult r = plaxtrum(args);
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = lines_of(r.output);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "iteration: 4");
    EXPECT_EQ(lines[1], "Kh3-g4  Ke3-f2  Kg4-h3  Bb3-e6  #");
    EXPECT_EQ(lines[2], "Kh3-g2  Bb3-e6  Kg2-f1  Be6-h3  #");
    EXPECT_EQ(lines[3].rfind("moves searched (incl. illegal moves etc.) : ", 0), 0u);
    EXPECT_EQ(lines.back(), "  solutions found : 2 ");
  }
  // The exact search's node count is the menus' own.
  EXPECT_NE(plaxtrum({"--solve", kProblemFour, "--plies", "4", "--exact"}).output.find(
                "moves searched (incl. illegal moves etc.) :     7346;"),
            std::string::npos);
  EXPECT_NE(plaxtrum({"--solve", kProblemFour, "--plies", "4", "--exact", "--jobs", "1"}).output.find(
                "\n search: exact, 1 job, processor time\n"),
            std::string::npos);
}

// A set-up where the side not to move stands in check is left to the
// exhaustive search, and the statistics say so.
TEST(PlaxtrumCommandLine, IllegalSetUpRunsTheExhaustiveSearch) {
  const std::vector<std::string> args = {"--solve", "4k3/8/8/8/8/8/8/4R1K1/w", "--plies", "3", "--jobs", "2"};
  const CommandResult asked_fast = plaxtrum(args);
  std::vector<std::string> exact_args = args;
  exact_args.push_back("--exact");
  const CommandResult exact = plaxtrum(exact_args);
  EXPECT_EQ(steady_lines(asked_fast.output), steady_lines(exact.output));
  EXPECT_NE(asked_fast.output.find("\n search: exact, 2 jobs, "), std::string::npos);
}

TEST(PlaxtrumCommandLine, MaxMovesOnlyWhenAsked) {
  const CommandResult plain = plaxtrum({"--solve", kProblemFour, "--plies", "4"});
  EXPECT_EQ(plain.output.find("max. number of moves"), std::string::npos);
  const CommandResult asked = plaxtrum({"--solve", kProblemFour, "--plies", "4", "--max-moves"});
  EXPECT_NE(asked.output.find("  solutions found : 2    (max. number of moves found in a position : "),
            std::string::npos);
  EXPECT_NE(asked.output.find(" search: exact, "), std::string::npos);
}

TEST(PlaxtrumCommandLine, ExitStatusAndReasons) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string first_line;  // "" when not checked
    bool usage;              // the usage follows the first line
  } cases[] = {
      {{"--solve", kProblemFour, "--plies", "2"}, 1, "iteration: 2", false},
      {{"--solve", kProblemFour, "--plies", "4", "--min-plies", "5"}, 1, "  solutions found : 0 ", false},
      {{"--bogus"}, 2, "plaxtrum: unknown option '--bogus'", true},
      {{"--solve", kProblemFour}, 2, "plaxtrum: --plies is needed with --solve", true},
      {{"--plies", "4"}, 2, "plaxtrum: give either --solve or --file", true},
      {{"--solve", kProblemFour, "--plies"}, 2, "plaxtrum: --plies needs a value", true},
      {{"--solve", kProblemFour, "--plies", "33"}, 2, "plaxtrum: depths 1 to 32 only", false},
      {{"--solve", kProblemFour, "--plies", "4x"}, 2, "plaxtrum: depths 1 to 32 only", false},
      {{"--solve", kProblemFour, "--plies", "4", "--jobs", "0"}, 2, "plaxtrum: jobs 1 to 256 only", false},
      {{"--solve", kProblemFour, "--plies", "4", "--memory", "0"}, 2, "plaxtrum: --memory takes 1 to 65536 (megabytes)",
       false},
      {{"--solve", kProblemFour, "--plies", "4", "--memory", "65537"}, 2,
       "plaxtrum: --memory takes 1 to 65536 (megabytes)", false},
      {{"--solve", kProblemFour, "--plies", "4", "--memory", "64M"}, 2,
       "plaxtrum: --memory takes 1 to 65536 (megabytes)", false},
      {{"--solve", kProblemFour, "--plies", "4", "--memory"}, 2, "plaxtrum: --memory needs a value", true},
      {{"--solve", kProblemFour, "--plies", "4", "--memory", "1"}, 0, "iteration: 4", false},
      {{"--solve", kProblemFour, "--plies", "4", "--memory", "65536"}, 0, "iteration: 4", false},
      {{"--solve", kProblemFour, "--plies", "4", "--part", "5/4"}, 2,
       "plaxtrum: --part takes K/N with 1 <= K <= N <= 1000", false},
      {{"--solve", kProblemFour, "--plies", "4", "--mating-piece", "9"}, 2, "plaxtrum: no such piece: 9", false},
      {{"--solve", kProblemFour, "--plies", "4", "--content", "i9=0"}, 2, "plaxtrum: a1 to h8 only: i9", false},
      {{"--solve", kProblemFour, "--plies", "4", "--mating-track", "e4=100"}, 2, "plaxtrum: 0 to 99 only", false},
      {{"--solve", "8/8/8/8/8/8/8/8/w", "--plies", "4"}, 2, "plaxtrum: each side needs a king", false},
      {{"--solve", "8/8/8/8/8/1B2KN1k/8/8x/b", "--plies", "4"}, 2,
       "plaxtrum: a character that is no piece letter, digit or '/'", false},
      {{"--solve", std::string(300, '8'), "--plies", "4"}, 2,
       "plaxtrum: the text is longer than 255 characters", false},
      {{"--file", "no-such-file"}, 2, "plaxtrum: cannot read no-such-file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandResult r = plaxtrum(c.args);
    EXPECT_EQ(r.status, c.status);
    const std::vector<std::string> lines = lines_of(r.output);
    ASSERT_FALSE(lines.empty());
    if (c.first_line.rfind("  solutions", 0) == 0) {
      EXPECT_EQ(lines.back(), c.first_line);
    } else {
      EXPECT_EQ(lines[0], c.first_line);
    }
    if (c.status == 2) {
      EXPECT_EQ(lines.size() > 1, c.usage) << r.output;
    }
    if (c.usage) {
      EXPECT_EQ(lines[1].rfind("usage: plaxtrum", 0), 0u);
    }
  }
}

TEST(PlaxtrumCommandLine, HelpAndRefusalsTouchNoFiles) {
  const std::string dir = make_scratch_dir("plaxtrum_cli");
  const CommandResult help = plaxtrum({"--help"}, dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("usage: plaxtrum", 0), 0u);
  EXPECT_NE(help.output.find("--part K/N"), std::string::npos);
  EXPECT_EQ(plaxtrum({"--solve", kProblemFour, "--plies", "4", "--frobnicate"}, dir).status, 2);
  EXPECT_EQ(plaxtrum({"--file", "missing.txt"}, dir).status, 2);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST(PlaxtrumCommandLine, FileOfProblems) {
  const std::string dir = make_scratch_dir("plaxtrum_file");
  write_file(dir, "problems.txt",
             "# built-in problem 4, a filter, a bad line, the nightrider\n"
             "8/8/8/8/8/1B2KN1k/8/8/b 4\n"
             "\n"
             "8/2KBkprN/8/8/8/8/8/8/b 4 --content g6=N\n"
             "8/8/8/8/8/8/8/8 b 4\n"
             "8/2n3n1/4N3/4N3/4K3/8/4p3/4k3/b 4 --nightrider\n");
  const CommandResult r = plaxtrum({"--file", "problems.txt", "--jobs", "2"}, dir);
  EXPECT_EQ(r.status, 2);  // one line is bad
  EXPECT_EQ(solution_lines(r.output), (std::vector<std::string>{
                                          "problem 1: 8/8/8/8/8/1B2KN1k/8/8/b 4",
                                          "Kh3-g4  Ke3-f2  Kg4-h3  Bb3-e6  #",
                                          "Kh3-g2  Bb3-e6  Kg2-f1  Be6-h3  #",
                                          "problem 2: 8/2KBkprN/8/8/8/8/8/8/b 4 --content g6=N",
                                          " f7-f6  Nh7-f8  Rg7-f7  Nf8-g6  #",
                                          "problem 3: 8/8/8/8/8/8/8/8 b 4",
                                          "problem 4: 8/2n3n1/4N3/4N3/4K3/8/4p3/4k3/b 4 --nightrider",
                                          "Nc7-f1  Ne6-a8  Ng7-d1  Ne5-d3  #",
                                      }));
  EXPECT_NE(r.output.find("plaxtrum: problems.txt:5: each side needs a king\n"), std::string::npos);
}

}  // namespace
