// Opening development patterns, and the colour mirror of the whole evaluation.
#include "engine_state.h"
#include "eval/evaluate.h"
#include "eval_fixture.h"
#include "board/search_stack.h"
#include "settings.h"

namespace evaltest {
namespace {

using OpeningTest = EvalTest;

int32_t PatternSum(const char* text) {
  EXPECT_TRUE(SetUpText(text)) << text;
  return opening_pattern_sum();
}

TEST_F(OpeningTest, PatternSums) {
  struct Case {
    const char* what;
    const char* text;
    int32_t d;
  };
  const Case cases[] = {
      {"initial position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w", 0},
      // Rows 5 (+10) and 25 (+8) now hold, row 16 (-30) no longer.
      {"1.e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR/b", 48},
      // Row 12 (+33), and row 35 (-2: rook h1 with g1 occupied) no longer holds.
      {"1.Nf3", "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R/b", 33 + 2},
      {"Black queen b5 leaves the home zone", "rnb1kbnr/pppppppp/8/1q6/8/8/PPPPPPPP/RNBQKBNR/w", 8},
      {"Black queen a5 stays in it", "rnb1kbnr/pppppppp/8/q7/8/8/PPPPPPPP/RNBQKBNR/w", 0},
      // White: 10 + 8 + 30 + 33 + 17 + 2 (row 35 gone) - 1 (row 38, knight c6);
      // Black: 10 + 8 + 30 + 23 + 2 (row 34 gone).
      {"Ruy Lopez", "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R/b", 99 - 73},
  };
  for (const auto& c : cases) EXPECT_EQ(PatternSum(c.text), c.d) << c.what;
}

TEST_F(OpeningTest, ScaledByOpeningFactorAndWeight) {
  const char* after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR/b";
  const struct {
    int factor, weight;
    int32_t part;
  } cases[] = {{8, 3, 18}, {3, 3, 6}, {8, 0, 0}, {2, 3, 0}};
  for (const auto& c : cases) {
    eng.stack.opening_factor = c.factor;
    eng.settings.open_weight = c.weight;
    Eval(after_e4);
    EXPECT_EQ(Part(&EvalCheckpoints::cp_opn), c.part) << c.factor << " " << c.weight;
  }
}

TEST_F(OpeningTest, BlackPatternsMirrorWhitePatterns) {
  const char* texts[] = {
      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR/b",
      "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R/b",
      "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R/w",
      "rnbqkb1r/ppp2ppp/4pn2/3p2B1/2PP4/2N5/PP2PPPP/R2QKBNR/b",
      "rnbqk2r/ppppppbp/5np1/8/2PP4/2N5/PP2PPPP/R1BQKBNR/w",
      "r1bq1rk1/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1/b",
      "rnbqkbnr/ppp2ppp/8/3pp3/3PP3/8/PPP2PPP/RNBQKBNR/w",
      "rn1qkbnr/pbpppppp/1p6/8/8/1P6/PBPPPPPP/RN1QKBNR/w",
      "rnbqkbnr/pppppp1p/8/6p1/7P/8/PPPPPPP1/RNBQKBNR/w",
      "r3kbnr/pppqpppp/2n5/1B1p4/3P2b1/4PN2/PPP2PPP/RNBQK2R/w",
  };
  for (const char* t : texts) {
    const int32_t d = PatternSum(t);
    EXPECT_EQ(PatternSum(MirrorText(t).c_str()), -d) << t;
  }
}

// Positions that avoid the deliberate asymmetries of the evaluation: every
// king on its first two ranks (the front-guard test), no lead of a rook or
// more (the corner drive towards h8), no backward pawn with two enemy rooks
// on its file, at most one passed pawn per side and two pieces of a kind.
TEST_F(OpeningTest, ColourMirrorNegatesEveryCheckpoint) {
  const char* texts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w",
      "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R/w",
      "r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1/w",
      "2r3k1/5ppp/p3p3/1p1n4/3P4/P3BN2/1P3PPP/2R3K1/b",
      "8/5pk1/6p1/3P4/8/6P1/5PK1/8/w",
      "4k3/4r3/8/8/4q3/8/4R3/4Q1K1/w",
      "r1b2rk1/pp1nqppp/2pbpn2/3p4/2PP4/2NBPN2/PPQ2PPP/R1B2RK1/w",
      "6k1/pp3ppp/2p5/3b4/3B4/2P5/PP3PPP/6K1/b",
      "r4rk1/1b2qppp/p2p1n2/1p2p3/4P3/1BN2Q2/PPP2PPP/R4RK1/w",
      "3r2k1/p4ppp/1p6/2pN4/2P5/1P6/P4PPP/3R2K1/w",
  };
  eng.stack.opening_factor = 8;
  for (const char* t : texts) {
    const int32_t v = Eval(t);
    const EvalCheckpoints cp = eng.eval.checkpoints;
    const std::string mirror = MirrorText(t);
    const int32_t mv = Eval(mirror.c_str());
    EXPECT_EQ(mv, -v) << t;
    for (const auto& label : CHECKPOINT_LABELS)
      EXPECT_EQ(eng.eval.checkpoints.*label.field, -(cp.*label.field)) << t << " " << label.label;
  }
}

}  // namespace
}  // namespace evaltest
