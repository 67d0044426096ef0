// Helper searches: without a shared table they change nothing the engine
// searches or prints; with one the move still comes from the root list; the
// same helper processes serve every computation until the number of threads
// changes, and none is left after that; and a short game at two threads plays
// every move once (the ThreadSanitizer build runs this file, make tsan).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <regex>
#include <vector>

#include "process_harness.h"
#include "search/search_threads.h"
#include "search_fixture.h"
#include "tables/tt.h"

namespace {

constexpr const char* MIDDLE_GAME = "r3rbk1/ppq2pp1/2p3P1/8/2n3P1/2N5/PPP2P2/1KQR3R/w";

// True when no child process of the test is left (running or unreaped).
bool NoChildLeft() {
  errno = 0;
  return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

std::vector<int32_t> HelperPids() {
  return std::vector<int32_t>(parallel.helper_pids + 1, parallel.helper_pids + 1 + parallel.pool_size);
}

bool InRootList(int from, int to) {
  for (int i = 0; i < eng.stack.move_count[0]; ++i)
    if (eng.gen.MoveFrom[0][i] == from && eng.gen.MoveTo[0][i] == to) return true;
  return false;
}

// A report with its lines' times taken out: the thinking lines' third
// figure, the time= and N/S= fields, and the lines that only show speed.
std::string WithoutTimes(const std::string& report) {
  static const std::regex thinking("\n(-?[0-9]+ -?[0-9]+) [0-9]+ ");
  static const std::regex fields(" time=[0-9.]+| N/S=[0-9]+|speedfactor[^\n]*");
  return std::regex_replace(std::regex_replace(report, thinking, "\n$1 T "), fields, "");
}

class ParallelSearch : public SearchTest {
 protected:
  void TearDown() override {
    set_search_threads(1);
    // Back to the start-up table for the tests after this one.
    ReleaseTableBlock();
    ASSERT_TRUE(AllocateTableBlock());
  }
};

// The built-in settings use no table: helpers share nothing with the engine,
// whose search and output must be exactly the one-thread ones.
TEST_F(ParallelSearch, WithoutATableHelpersChangeNothing) {
  struct Result {
    std::string output, move;
    int32_t value;
    double nodes;
  };
  auto run = [&](int threads) {
    set_search_threads(threads);
    EXPECT_TRUE(SetUpText(MIDDLE_GAME));
    const std::string output = Compute(4, 4);
    return Result{output, BestMove(), eng.stack.bound[0], eng.stack.node_count};
  };
  const Result one = run(1);
  for (int threads : {2, 4}) {
    const Result many = run(threads);
    EXPECT_EQ(many.move, one.move) << threads;
    EXPECT_EQ(many.value, one.value);
    EXPECT_EQ(many.nodes, one.nodes);
    // The same report, times aside: no helper printed.
    EXPECT_EQ(WithoutTimes(many.output), WithoutTimes(one.output));
    EXPECT_EQ(parallel.pool_size, threads - 1);
  }
  set_search_threads(1);
  EXPECT_TRUE(NoChildLeft());
}

TEST_F(ParallelSearch, WithASharedTableTheMoveIsARootMoveAndHelpersAreReused) {
  ASSERT_TRUE(AllocateTableBlock());
  eng.settings.use_hashtables = USE_TABLE_FULL;
  set_search_threads(3);
  std::vector<int32_t> first_pool;
  for (int depth : {1, 3, 6, 2}) {
    ClearTable();
    ASSERT_TRUE(SetUpText(MIDDLE_GAME));
    Compute(depth, 4);
    EXPECT_TRUE(InRootList(eng.stack.best_from[0], eng.stack.best_to[0])) << depth;
    if (first_pool.empty()) first_pool = HelperPids();
    EXPECT_EQ(HelperPids(), first_pool) << depth;
  }
  EXPECT_EQ(first_pool.size(), 2u);
  // A new table block is one the pool does not share: a new pool serves it.
  ASSERT_TRUE(set_table_megabytes(8));
  ASSERT_TRUE(SetUpText(MIDDLE_GAME));
  Compute(3, 4);
  EXPECT_TRUE(InRootList(eng.stack.best_from[0], eng.stack.best_to[0]));
  EXPECT_EQ(parallel.pool_size, 2);
  EXPECT_NE(HelperPids(), first_pool);
  // One thread again: no helper is left.
  set_search_threads(1);
  EXPECT_TRUE(NoChildLeft());
}

TEST(ParallelSearchPacking, ACompletedIterationSurvivesItsWord) {
  for (const CompletedIteration c : {CompletedIteration{}, CompletedIteration{48, 98, 131, -29999},
                                     CompletedIteration{0, 21, 31, 30000}}) {
    const CompletedIteration back = unpack_completed(pack_completed(c));
    EXPECT_EQ(back.depth, c.depth);
    EXPECT_EQ(back.from, c.from);
    EXPECT_EQ(back.to, c.to);
    EXPECT_EQ(back.value, c.value);
  }
}

// A short timed game against itself at two threads with the shipped table:
// one announcement per "go", the record holds exactly those moves, and the
// program (with its helpers) ends cleanly.
TEST(ParallelGame, TwoThreadsPlayAShortGame) {
  const std::string dir = make_scratch_dir("parallel_game");
  write_file(dir, "zembrit.ini", "*use_hashtables 77\n");
  std::string input = "xboard\nprotover 2\nnew\nmemory 16\ncores 2\npost\nst 1\n";
  constexpr int MOVES = 6;
  for (int i = 0; i < MOVES; ++i) input += "go\n";
  const ProcessResult r = run_program(ZEMBRIT_BIN, dir, input, 300);
  EXPECT_EQ(r.exit_status, 1) << r.output;  // the end of input
  std::regex move_line("\nmove ([a-h][1-8][a-h][1-8][qrbn]?)");
  std::string moves;
  int count = 0;
  for (std::sregex_iterator it(r.output.begin(), r.output.end(), move_line), end; it != end; ++it, ++count)
    moves += (*it)[1].str() + "  ";
  EXPECT_EQ(count, MOVES) << r.output;
  EXPECT_NE(read_file(dir + "/games.txt").find(moves), std::string::npos) << moves;
  EXPECT_EQ(r.output.find("ThreadSanitizer"), std::string::npos) << r.output;
}

}  // namespace
