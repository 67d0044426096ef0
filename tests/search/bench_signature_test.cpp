// The bench tool's node total at its default depth is the search's signature:
// it must not change unless the search is meant to change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "process_harness.h"

namespace {

constexpr const char* kSignature = "5275966 nodes ";

std::string BenchPath() {
  std::string path = ZEMBRIT_BIN;
  return path.substr(0, path.rfind('/') + 1) + "zembrit-bench";
}

TEST(BenchSignature, DefaultDepthTotalIsPinned) {
  const std::string bench = BenchPath();
  struct stat info;
  ASSERT_EQ(stat(bench.c_str(), &info), 0) << "build the zembrit-bench target first: " << bench;
  const ProcessResult result = run_program(bench, make_scratch_dir("bench"), "", 600);
  ASSERT_EQ(result.exit_status, 0) << result.output;
  const std::string& text = result.output;
  const size_t last = text.rfind('\n', text.size() - 2);
  const std::string last_line = text.substr(last == std::string::npos ? 0 : last + 1);
  EXPECT_EQ(last_line.rfind(kSignature, 0), 0u) << last_line;
  // One line per position before the total.
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 23u);
}

TEST(BenchSignature, RejectsABadDepth) {
  for (const char* arg : {"0", "49", "x"}) {
    const ProcessResult result = run_program("/bin/sh", make_scratch_dir("bench_bad"),
                                             "exec '" + BenchPath() + "' " + arg + "\n", 30);
    EXPECT_EQ(result.exit_status, 2) << arg;
  }
}

}  // namespace
