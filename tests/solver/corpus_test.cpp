// The helpmate corpus (tests/solver/corpus/): every problem gives the same
// solution list, in the same order, from the exhaustive search on one and on
// several jobs, from the fast and the goal-directed searches on every job
// count, and from each search split into four parts and merged. The
// exhaustive search's figures are checked against those noted in the corpus
// above each problem, and its whole output is the same on every job count
// and split; so are the fast and goal-directed searches', but for their node
// figures on several jobs or parts (their threads share one table).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "command_support.h"

namespace {

const std::string kCorpus = std::string(ZB_SOURCE_DIR) + "/tests/solver/corpus/";
const std::string kSplit = std::string(ZB_SOURCE_DIR) + "/tools/plaxtrum-split";

CommandResult plaxtrum(const std::string& file, std::vector<std::string> args) {
  args.insert(args.begin(), {PLAXTRUM_BIN, "--file", kCorpus + file});
  return run_command(args);
}

// The figures noted above each problem: "# ...: N solutions; nodes A B ..."
// (the exhaustive search's node count of each length tried).
std::vector<std::string> noted_figures(const std::string& file) {
  std::ifstream in(kCorpus + file);
  std::vector<std::string> figures;
  const std::regex note(R"(^#.*: (\d+) solutions?; nodes ([\d ]+)$)");
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_match(line, m, note)) figures.push_back(m[1].str() + "; " + m[2].str());
  return figures;
}

// The same figures read from an exhaustive run's output.
std::vector<std::string> run_figures(const std::string& output) {
  std::vector<std::string> figures;
  std::string nodes;
  const std::regex searched(R"(^moves searched \(incl\. illegal moves etc\.\) : *(\d+);.*)");
  const std::regex found(R"(^  solutions found : (\d+) .*)");
  std::smatch m;
  for (const std::string& line : lines_of(output)) {
    if (std::regex_match(line, m, searched)) {
      if (!nodes.empty()) nodes.push_back(' ');
      nodes += m[1].str();
    }
    if (std::regex_match(line, m, found)) {
      figures.push_back(m[1].str() + "; " + nodes);
      nodes.clear();
    }
  }
  return figures;
}

void check_every_mode(const std::string& file) {
  const CommandResult exact = plaxtrum(file, {"--exact", "--jobs", "1"});
  ASSERT_EQ(exact.status, 0) << exact.output;  // every problem has a solution
  EXPECT_EQ(run_figures(exact.output), noted_figures(file));
  const std::vector<std::string> solutions = solution_lines(exact.output);
  for (const char* jobs : {"3", "4", "8"}) {
    SCOPED_TRACE(jobs);
    EXPECT_EQ(steady_lines(plaxtrum(file, {"--exact", "--jobs", jobs}).output), steady_lines(exact.output));
  }

  const CommandResult fast = plaxtrum(file, {"--fast", "--jobs", "1"});
  EXPECT_EQ(fast.status, 0);
  EXPECT_EQ(solution_lines(fast.output), solutions);
  EXPECT_EQ(lines_but_node_figures(fast.output), lines_but_node_figures(exact.output));
  // One job walks the units in order: its node figure is the same each time.
  EXPECT_EQ(steady_lines(plaxtrum(file, {"--fast", "--jobs", "1"}).output), steady_lines(fast.output));
  for (const char* jobs : {"2", "3", "8"}) {
    SCOPED_TRACE(jobs);
    EXPECT_EQ(lines_but_node_figures(plaxtrum(file, {"--fast", "--jobs", jobs}).output),
              lines_but_node_figures(fast.output));
  }

  // The goal-directed search (the default): the exhaustive walk's output
  // but for the node figures, and its own figures on any job count.
  const CommandResult goal = plaxtrum(file, {"--jobs", "1"});
  EXPECT_EQ(goal.status, 0);
  EXPECT_EQ(lines_but_node_figures(goal.output), lines_but_node_figures(exact.output));
  EXPECT_NE(goal.output.find("\n search: goal-directed, 1 job, "), std::string::npos);
  EXPECT_EQ(steady_lines(plaxtrum(file, {"--jobs", "1"}).output), steady_lines(goal.output));
  for (const char* jobs : {"2", "3", "8"}) {
    SCOPED_TRACE(jobs);
    EXPECT_EQ(lines_but_node_figures(plaxtrum(file, {"--jobs", jobs}).output), lines_but_node_figures(goal.output));
  }
}

TEST(PlaxtrumCorpus, EverySearchAndJobCountFindsTheSameSolutions) { check_every_mode("helpmates.txt"); }

// Promotions, en passant, castling, discovered and double checks, pins and
// guarded flights, where the goal-directed cuts could go wrong.
TEST(PlaxtrumCorpus, TrapsForTheGoalDirectedSearch) { check_every_mode("traps.txt"); }

// Problems of seven and eight plies with up to a few million nodes: slow
// under the sanitizers, so they run in optimised builds only.
TEST(PlaxtrumCorpus, DeeperProblemsInOptimisedBuilds) {
#ifdef NDEBUG
  check_every_mode("deeper.txt");
#else
  GTEST_SKIP() << "the deeper corpus runs in optimised (Release) builds only";
#endif
}

TEST(PlaxtrumCorpus, FourPartsMergeIntoTheSingleRun) {
  if (run_command({"sh", "-c", "command -v parallel"}).status != 0)
    GTEST_SKIP() << "GNU parallel is not installed (Debian package 'parallel'): the split is not tested";
  const CommandResult walk = run_command({PLAXTRUM_BIN, "--file", kCorpus + "helpmates.txt", "--exact"});
  for (const char* search : {"--jobs", "--fast", "--exact"}) {
    SCOPED_TRACE(search);
    std::vector<std::string> options = {"--file", kCorpus + "helpmates.txt", "--jobs", "2"};
    if (std::string(search) != "--jobs") options.push_back(search);
    std::vector<std::string> split = {kSplit, "--parts", "4", "--plaxtrum", PLAXTRUM_BIN};
    split.insert(split.end(), options.begin(), options.end());
    const CommandResult merged = run_command(split);
    options.insert(options.begin(), PLAXTRUM_BIN);
    const CommandResult single = run_command(options);
    EXPECT_EQ(merged.status, single.status);
    if (std::string(search) == "--exact") EXPECT_EQ(steady_lines(merged.output), steady_lines(single.output));
    else EXPECT_EQ(lines_but_node_figures(merged.output), lines_but_node_figures(single.output));
    EXPECT_FALSE(solution_lines(single.output).empty());
    EXPECT_EQ(solution_lines(merged.output), solution_lines(walk.output));
  }
}

}  // namespace
