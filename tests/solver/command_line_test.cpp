// plaxtrum's batch command line run as a program: solutions and statistics,
// exit statuses, refused input, and that help and refusals touch no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "command_support.h"
#include "process_harness.h"

namespace {

// Runs the solver binary through a shell and judges it by exit status and printed text alone, so
// no case depends on another. Arguments go through a helper to run_command, and the text that
// comes back is cut into lines or filtered by lines_of, steady_lines or solution_lines. Refusals
// can be matched in that same text because standard error is merged into it. The statuses expected
// are 0 for help or a solve with solutions, 1 for a solve without any, and 2 for a refused request
// or a bad line in a file.
const std::string kProblemFour = "8/8/8/8/8/1B2KN1k/8/8/b";

// The list is taken by value, so putting the program's path in front leaves the caller's own list
// as it was.
CommandResult plaxtrum(std::vector<std::string> args, const std::string& dir = ".") {
  args.insert(args.begin(), PLAXTRUM_BIN);
  return run_command(args, dir);
}

TEST(PlaxtrumCommandLine, SolvesAndPrintsSolutionsThenStatistics) {
  // Both modes have to print the same two solutions in the same order; --jobs takes a value, so 3
  // is added for it.
  for (const char* mode : {"--exact", "--jobs"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> args = {"--solve", kProblemFour, "--plies", "4", mode};
    if (std::string(mode) == "--jobs") args.push_back("3");
    const CommandResult r = plaxtrum(args);
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = lines_of(r.output);
    // Stops before the fixed indexes below could run past a short output.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "iteration: 4");
    EXPECT_EQ(lines[1], "Kh3-g4  Ke3-f2  Kg4-h3  Bb3-e6  #");
    EXPECT_EQ(lines[2], "Kh3-g2  Bb3-e6  Kg2-f1  Be6-h3  #");
    // rfind from position 0 is a prefix test. The count after the label is left out because it
    // depends on the search used.
    EXPECT_EQ(lines[3].rfind("moves searched (incl. illegal moves etc.) : ", 0), 0u);
    EXPECT_EQ(lines.back(), "  solutions found : 2 ");
  }
  // The exact search's node count is the menus' own.
  EXPECT_NE(plaxtrum({"--solve", kProblemFour, "--plies", "4", "--exact"}).output.find(
                "moves searched (incl. illegal moves etc.) :     7346;"),
            std::string::npos);
  // One job is timed by processor time; the newlines at both ends pin the whole line.
  EXPECT_NE(plaxtrum({"--solve", kProblemFour, "--plies", "4", "--exact", "--jobs", "1"}).output.find(
                "\n search: exact, 1 job, processor time\n"),
            std::string::npos);
}

// Positions the lenient reading of the menus would set up in some form of
// its own, or whose lines would begin with a king capture: each is refused
// with exit 2 and one line naming the fault, before anything is searched.
struct BadPosition {
  std::string text;
  std::string reason;
};
const BadPosition kBadPositions[] = {
    {"K6K/8/8/8/8/8/8/k7/b", "more than one white king"},
    {"4k3/8/8/8/8/8/8/4RK2/w", "the side not to move is in check"},
    {"4k3/8/8/8/8/8/8/4K1r1/b", "the side not to move is in check"},
    {"7k/p5pp/8/8/8/8/8/3R2K1", "the side to move is missing: w or b after rank 1"},
    {"7k/p5pp/8/8/8/8/8/3R2K1/", "the side to move is missing: w or b after rank 1"},
    {"7k/p5pp/8/8/8/8/8/3R2K1/x", "the side to move must be w or b"},
    {"7k/p5pp/8/8/8/8/8/3R2K1/B", "the side to move must be w or b"},
    {"7k/p5pp/8/8/8/8/8/3R2K1/ b", "the side to move must be w or b"},
    {"7k/p5pp/8/8/8/8/3R2K1/b", "rank 1 has fewer than eight squares"},
    {"7k/p5pp/8/8/8/8/8/3R1K/b", "rank 1 has fewer than eight squares"},
    {"7k/p5p/8/8/8/8/8/3R2K1/b", "rank 7 has fewer than eight squares"},
    {"7k/p5pp/8/8/8/8/8/3R2K1/bxyz", "text after the side to move"},
    {"7k/p5pp/8/8/8/8/8/3R2K1/b/8", "text after the side to move"},
    {"7k/p5pp/8/8/8/8/8/3R2K1 b Rd1-d8", "text after the side to move"},
    {"7k/p5pp/8/8/8/8/8/8/3R2K1/b", "more than eight ranks"},
    {"7k/p5pp/8/8/8/8/8/3R2KP/b", "a pawn on the first or last rank"},
    {"6pk/p5pp/8/8/8/8/8/3R2K1/b", "a pawn on the first or last rank"},
};

TEST(PlaxtrumCommandLine, RefusesPositionsItCannotSolveSoundly) {
  for (const BadPosition& bad : kBadPositions) {
    SCOPED_TRACE(bad.text);
    const CommandResult r = plaxtrum({"--solve", bad.text, "--plies", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "plaxtrum: " + bad.reason + "\n");
  }
  // The two forms of the side letter, after a '/' or a blank.
  for (const char* good : {"7k/p5pp/8/8/8/8/8/3R2K1/w", "7k/p5pp/8/8/8/8/8/3R2K1 w"}) {
    SCOPED_TRACE(good);
    const CommandResult r = plaxtrum({"--solve", good, "--plies", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(solution_lines(r.output), std::vector<std::string>{"Rd1-d8  #"});
  }
}

// In a file each bad problem line gets its reason, and the lines after it
// are solved as if it were not there.
TEST(PlaxtrumCommandLine, BadProblemLinesLeaveTheOthersSolved) {
  const std::string dir = make_scratch_dir("plaxtrum_bad_lines");
  std::string file;
  for (const BadPosition& bad : kBadPositions)
    if (bad.text.find(' ') == std::string::npos) file += bad.text + " 1\n" + kProblemFour + " 4\n";
  write_file(dir, "problems.txt", file);
  const CommandResult r = plaxtrum({"--file", "problems.txt", "--jobs", "2"}, dir);
  EXPECT_EQ(r.status, 2);
  const std::vector<std::string> lines = lines_of(r.output);
  int line_number = 1, solved = 0;
  for (const BadPosition& bad : kBadPositions) {
    if (bad.text.find(' ') != std::string::npos) continue;
    const std::string refusal = "plaxtrum: problems.txt:" + std::to_string(line_number) + ": " + bad.reason;
    EXPECT_NE(std::find(lines.begin(), lines.end(), refusal), lines.end()) << refusal;
    line_number += 2;
  }
  for (const std::string& line : lines) solved += line == "  solutions found : 2 ";
  EXPECT_EQ(solved, (line_number - 1) / 2);
}

TEST(PlaxtrumCommandLine, MaxMovesOnlyWhenAsked) {
  const CommandResult plain = plaxtrum({"--solve", kProblemFour, "--plies", "4"});
  EXPECT_EQ(plain.output.find("max. number of moves"), std::string::npos);
  const CommandResult asked = plaxtrum({"--solve", kProblemFour, "--plies", "4", "--max-moves"});
  EXPECT_NE(asked.output.find("  solutions found : 2    (max. number of moves found in a position : "),
            std::string::npos);
  // Nothing here passed --exact: asking for the maximum is enough to bring in the exhaustive
  // search.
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
      {{"--solve", kProblemFour, "--plies", "4", "--min-plies", "5"}, 2, "plaxtrum: --min-plies 5 is above --plies 4",
       false},
      {{"--solve", kProblemFour, "--plies", "4", "--mating-track", "e4=0"}, 2,
       "plaxtrum: --mating-track: no piece on e4", false},
      {{"--solve", kProblemFour, "--plies", "4", "--mated-track", "h2=9"}, 2,
       "plaxtrum: --mated-track: no piece on h2", false},
      {{"--solve", kProblemFour, "--plies", "4", "--captured-piece", "K"}, 2, "plaxtrum: a mate never captures a king",
       false},
      {{"--version"}, 0, "plaxtrum 1.0 KW", false},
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
  // The helper the help names is installed beside plaxtrum, not in tools/.
  EXPECT_EQ(help.output.find("tools/"), std::string::npos);
  const CommandResult version = plaxtrum({"--version"}, dir);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "plaxtrum 1.0 KW\n");
  EXPECT_EQ(plaxtrum({"--solve", kProblemFour, "--plies", "4", "--frobnicate"}, dir).status, 2);
  EXPECT_EQ(plaxtrum({"--file", "missing.txt"}, dir).status, 2);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// A --file argument that holds no problem is bad input, not "a solution
// found".
TEST(PlaxtrumCommandLine, FileWithoutProblemsIsRefused) {
  const std::string dir = make_scratch_dir("plaxtrum_no_problems");
  write_file(dir, "empty.txt", "");
  write_file(dir, "comments.txt", "# a note\n\n   \n");
  std::filesystem::create_directory(dir + "/folder");
  const struct { const char* file; std::string line; } cases[] = {
      {"folder", "plaxtrum: folder is a folder, not a file of problems"},
      {"empty.txt", "plaxtrum: empty.txt holds no problem line (POSITION PLIES [options])"},
      {"comments.txt", "plaxtrum: comments.txt holds no problem line (POSITION PLIES [options])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const CommandResult r = plaxtrum({"--file", c.file}, dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, c.line + "\n");
  }
  // A file's plies below the command line's --min-plies: that line only.
  write_file(dir, "short.txt", kProblemFour + " 2\n" + kProblemFour + " 4\n");
  const CommandResult r = plaxtrum({"--file", "short.txt", "--min-plies", "3"}, dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("\nplaxtrum: short.txt:1: --min-plies 3 is above --plies 2\n"), std::string::npos);
  EXPECT_NE(r.output.find("\n  solutions found : 2 \n"), std::string::npos);
}

// The output holds solutions and statistics only: the filter codes the
// menus print before each length stay out of it.
TEST(PlaxtrumCommandLine, FilteredOutputHasNoFilterCodeLines) {
  const CommandResult r = plaxtrum({"--solve", "7K/8/3P3k/7b/6p1/8/3p4/8/b", "--plies", "6", "--mating-piece", "N",
                                    "--captured-piece", "0"});
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> lines = steady_lines(r.output);
  ASSERT_EQ(lines.size(), 4u) << r.output;
  EXPECT_EQ(lines[0], "iteration: 6");
  EXPECT_EQ(lines[1], " d2-d1R  d6-d7  Rd1-d6   d7-d8N Rd6-g6  Nd8-f7  #");
  EXPECT_EQ(lines[2].rfind("moves searched (incl. illegal moves etc.) : ", 0), 0u);
  EXPECT_EQ(lines[3], "  solutions found : 1 ");
}

// The README's --solve examples solve what their notes say: an h#n has only
// solutions of 2n plies (Black starts, White mates), and as many as noted.
TEST(PlaxtrumCommandLine, ReadmeExamplesSolveWhatTheySay) {
  std::ifstream readme(std::string(ZB_SOURCE_DIR) + "/README.md");
  const std::regex example(R"(^    build/plaxtrum (--solve .*?)\s*(?:# (.*))?$)");
  const std::regex helpmate(R"(h#(\d+))"), count(R"((\d+) solutions)");
  int examples = 0;
  std::smatch m, note;
  for (std::string line; std::getline(readme, line);) {
    if (!std::regex_match(line, m, example)) continue;
    SCOPED_TRACE(line);
    examples++;
    const std::string comment = m[2].str();
    const CommandResult r = run_command({"sh", "-c", std::string(PLAXTRUM_BIN) + " " + m[1].str()});
    EXPECT_EQ(r.status, 0) << r.output;
    const std::vector<std::string> solutions = solution_lines(r.output);
    ASSERT_FALSE(solutions.empty());
    ASSERT_TRUE(std::regex_search(comment, note, helpmate)) << "the note names no h#n";
    const size_t plies = 2 * std::stoul(note[1].str());
    std::vector<std::string> other_lengths;
    for (const std::string& solution : solutions) {
      std::istringstream words(solution);
      size_t moves = 0;
      for (std::string word; words >> word;) moves += word != "#";
      if (moves != plies) other_lengths.push_back(solution);
    }
    EXPECT_TRUE(other_lengths.empty()) << other_lengths.size() << " not of " << plies << " plies, e.g. "
                                       << other_lengths[0];
    if (std::regex_search(comment, note, count)) {
      EXPECT_EQ(solutions.size(), std::stoul(note[1].str()));
    }
  }
  EXPECT_GE(examples, 3);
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
  // The bad entry shows as a header with no solution under it, and problem 4 is still solved after
  // it. That mate leaves no knight on g6, so the filter given for problem 2 ended with its own
  // line.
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
