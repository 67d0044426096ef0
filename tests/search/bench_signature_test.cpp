// The bench tool's node totals at depths 3, 4 and its default 5 are the
// search's signature: they must not change unless the search is meant to change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "process_harness.h"

namespace {

// Node totals by depth argument ("" is the default depth 5).
struct Signature {
  const char* depth;
  const char* total;
};
constexpr Signature SIGNATURES[] = {
    {"3", "326448 nodes "},
    {"4", "1528218 nodes "},
    {"", "5275966 nodes "},
};

void PrintTo(const Signature& s, std::ostream* os) { *os << "depth '" << s.depth << "'"; }

std::string BenchPath() {
  std::string path = ZEMBRIT_BIN;
  return path.substr(0, path.rfind('/') + 1) + "zembrit-bench";
}

// One run per depth, so that each has the whole time limit (slow builds).
class BenchSignature : public ::testing::TestWithParam<Signature> {};

TEST_P(BenchSignature, TotalIsPinned) {
  const Signature& sig = GetParam();
  const std::string bench = BenchPath();
  struct stat info;
  ASSERT_EQ(stat(bench.c_str(), &info), 0) << "build the zembrit-bench target first: " << bench;
  const std::string command = "exec '" + bench + "' " + sig.depth + "\n";
  const ProcessResult result = run_program("/bin/sh", make_scratch_dir("bench"), command, 600);
  ASSERT_EQ(result.exit_status, 0) << result.output;
  const std::string& text = result.output;
  const size_t last = text.rfind('\n', text.size() - 2);
  const std::string last_line = text.substr(last == std::string::npos ? 0 : last + 1);
  EXPECT_EQ(last_line.rfind(sig.total, 0), 0u) << last_line;
  // One line per position before the total.
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 23u);
}

INSTANTIATE_TEST_SUITE_P(Depths, BenchSignature, ::testing::ValuesIn(SIGNATURES),
                         [](const ::testing::TestParamInfo<Signature>& info) {
                           return std::string(*info.param.depth ? "Depth" : "DefaultDepth") + info.param.depth;
                         });

TEST(BenchTool, RejectsABadDepth) {
  for (const char* arg : {"0", "49", "x"}) {
    const ProcessResult result = run_program("/bin/sh", make_scratch_dir("bench_bad"),
                                             "exec '" + BenchPath() + "' " + arg + "\n", 30);
    EXPECT_EQ(result.exit_status, 2) << arg;
  }
}

}  // namespace
