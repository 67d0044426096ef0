// Evaluations per second on a fixed set of positions. A benchmark, not a
// test: disabled by default, run with --gtest_also_run_disabled_tests.
#include <chrono>
#include <cstdio>

#include "engine_state.h"
#include "eval_fixture.h"
#include "board/search_stack.h"

namespace evaltest {
namespace {

using EvalSpeed = EvalTest;

TEST_F(EvalSpeed, DISABLED_EvaluationsPerSecond) {
  const char* texts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w",
      "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R/w",
      "r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1/w",
      "r1b2rk1/pp1nqppp/2pbpn2/3p4/2PP4/2NBPN2/PPQ2PPP/R1B2RK1/w",
      "2r3k1/5ppp/p3p3/1p1n4/3P4/P3BN2/1P3PPP/2R3K1/b",
      "8/5pk1/6p1/3P4/8/6P1/5PK1/8/w",
  };
  constexpr int ROUNDS = 200000;
  eng.stack.opening_factor = 8;
  double total_seconds = 0;
  long long total_evals = 0;
  int64_t checksum = 0;
  for (const char* t : texts) {
    ASSERT_TRUE(SetUpText(t));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ROUNDS; ++i) {
      eng.stack.node_count += 1;  // a new node each time: no cache hit
      checksum += evaluate_full();
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    total_seconds += spent.count();
    total_evals += ROUNDS;
    std::printf("%-70s %10.0f evals/s\n", t, ROUNDS / spent.count());
  }
  std::printf("all positions: %.0f evals/s (checksum %lld)\n", total_evals / total_seconds,
              (long long)checksum);
}

}  // namespace
}  // namespace evaltest
