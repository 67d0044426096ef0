// Pawn structure: pawn procedures, passed-pawn bonus sequence, rooks on
// files, weighting, statistics and the lazy margin.
#include "engine_state.h"
#include "eval/evaluate.h"
#include "eval_fixture.h"
#include "board/search_stack.h"
#include "settings.h"

namespace evaltest {
namespace {

using PawnTest = EvalTest;

// Pawn score D (weight 8) of a position at a forced phase.
int32_t PawnD(const char* text, int phase) {
  EXPECT_TRUE(SetUpText(text)) << text;
  eng.eval.phase = phase;
  eng.settings.pawn_structure_weight = 8;
  return pawn_structure();
}

TEST_F(PawnTest, ScoresAtPhaseTen) {
  struct Case {
    const char* what;
    const char* text;
    int32_t d;
  };
  // A lone isolated pawn on its second rank at phase 10: square table -10,
  // undefended and unattacked -5, isolated -20, mild backward -10, passed +40.
  const Case cases[] = {
      {"lone e2 pawn", "7k/8/8/8/8/8/4P3/K7/w", -5},
      {"lone e7 pawn of Black", "k7/4p3/8/8/8/8/8/7K/w", 5},
      // Passed-pawn bonuses 40, 13, 4, 1 for the side's first four passed pawns.
      {"one passed pawn", "8/7k/8/7K/8/8/P7/8/w", -45 + 40},
      {"two passed pawns", "8/7k/8/7K/8/8/P1P5/8/w", -90 + 40 + 13},
      {"three passed pawns", "8/7k/8/7K/8/8/P1P1P3/8/w", -135 + 40 + 13 + 4},
      {"four passed pawns", "8/7k/8/7K/8/8/P1P1P1P1/8/w", -180 + 40 + 13 + 4 + 1},
      // Each side starts its sequence at 40.
      {"both sides two passed pawns", "8/p1p4k/8/8/8/8/P1P4K/8/w", 0},
      // A rook on a file without pawns: four empty squares above, two below.
      {"open-file rook", "4k3/8/8/8/8/4R3/8/K7/w", 20 + 4 * 6},
      {"open-file rook of Black", "k7/8/4r3/8/8/8/8/4K3/w", -(20 + 4 * 6)},
  };
  for (const auto& c : cases) EXPECT_EQ(PawnD(c.text, 10), c.d) << c.what;
}

// Middlegame structures that meet every pawn term at once (doubled, isolated,
// backward, overextended, attacked by pawns with and without a neighbour in
// front, passed), and placements with pawns on their last rank, which are
// scored square by square. The values were read from the square-by-square
// scoring of every pawn.
TEST_F(PawnTest, MixedStructures) {
  const struct {
    const char* text;
    int phase;
    int32_t d;
  } cases[] = {
      {"r3k2r/pp3p1p/2p3p1/3pP3/3P1P2/2P5/PP4PP/R3K2R/w", 8, 66},
      {"4k3/p4ppp/1p6/2pPp3/2P1P3/1P6/P4PPP/4K3/b", 6, 147},
      {"2k5/ppp3pp/8/3P4/2p1p3/4P3/PP3PPP/6K1/w", 9, 113},
      {"4k3/1pp2ppp/8/3pP3/1PP5/P7/5PPP/4K3/w", 4, -36},
      {"6k1/5ppp/8/PpP5/8/8/5PPP/6K1/w", 2, 133},
      {"P5k1/5pp1/8/8/8/8/5PPP/6Kp/w", 7, 96},
      {"4k3/8/8/4p3/3P4/2P5/8/4K3/w", 5, 120},
      {"4k3/3p4/2p5/3P4/4P3/8/8/4K3/b", 5, 33},
  };
  for (const auto& c : cases) EXPECT_EQ(PawnD(c.text, c.phase), c.d) << c.text;
}

TEST_F(PawnTest, HalfOpenFileRook) {
  // Adding a White rook on e1 to a Black pawn on e7 (no White pawn on e): 10
  // for the half-open file, 8 for the rook on the file of the (mildly)
  // backward pawn. The knight on e3 keeps the rook from attacking the pawn.
  const int32_t without = PawnD("k7/4p3/8/8/8/4N3/8/7K/w", 10);
  EXPECT_EQ(PawnD("k7/4p3/8/8/8/4N3/8/4R2K/w", 10) - without, 10 + 8);
}

TEST_F(PawnTest, WeightingTruncatesTowardZero) {
  const struct {
    int weight;
    int32_t score;
  } cases[] = {{8, -5}, {6, -3}, {16, -10}, {1, 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(SetUpText("7k/8/8/8/8/8/4P3/K7/w"));
    eng.eval.phase = 10;
    eng.settings.pawn_structure_weight = c.weight;
    EXPECT_EQ(pawn_structure(), c.score) << c.weight;
  }
}

TEST_F(PawnTest, WeightZeroSkipsTheTerm) {
  eng.settings.pawn_structure_weight = 0;
  Eval("7k/8/8/8/8/8/4P3/K7/w");
  EXPECT_EQ(eng.eval.pawn_evaluations, 0.0);
  EXPECT_EQ(Part(&EvalCheckpoints::cp_pawn), 0);
}

TEST_F(PawnTest, StatisticsAndLazyMargin) {
  ASSERT_TRUE(SetUpText("8/7k/8/7K/8/8/P1P1P1P1/8/w"));
  eng.eval.phase = 10;
  eng.settings.pawn_structure_weight = 8;
  EXPECT_EQ(pawn_structure(), -122);
  EXPECT_EQ(eng.stack.lazy_margin, 122);  // raised from 0
  EXPECT_EQ(eng.eval.pawn_limit_exceeded, 1.0);
  EXPECT_EQ(eng.eval.pawn_score_max, 122);
  pawn_structure();  // not above the margin any more
  EXPECT_EQ(eng.eval.pawn_limit_exceeded, 1.0);
  EXPECT_EQ(eng.eval.pawn_evaluations, 2.0);
  ASSERT_TRUE(SetUpText("7k/8/8/8/8/8/4P3/K7/w"));
  pawn_structure();
  EXPECT_EQ(eng.stack.lazy_margin, 122);
  EXPECT_EQ(eng.eval.pawn_score_max, 122);
}

TEST_F(PawnTest, SevereBackwardRooksCountedOnceForWhiteEachForBlack) {
  // White d2 is backward, its front square attacked by the e4 pawn, and two
  // Black rooks stand on the d-file; the mirror gives Black the same pawn.
  const char* text = "3r3k/3r4/8/8/4p3/8/3P4/7K/w";
  const int32_t d = PawnD(text, 10);
  const int32_t mirrored = PawnD(MirrorText(text).c_str(), 10);
  EXPECT_EQ(d + mirrored, 10);
}

TEST_F(PawnTest, PassedPawnsLateInTheGame) {
  struct Case {
    const char* what;
    const char* text;
    int phase;
    int32_t d;
  };
  // Lone pawn, kings in the far corners, phase 4 (M = 6).
  const Case cases[] = {
      // e6: table 4 x 23 / 6 = 15; undefended -9; isolated -20; mild backward -10;
      // passed: 40 + 30 x 6 x 6 / 10 = 108; rank 6: 18 + 14 + 14; kings: own a1
      // (4 + 5) x 36 / 10 = 14 + 18 = -32, Black h8 (2 + 3) x 36 / 10 = 7 + 10 = +17.
      {"e6 at phase 4", "7k/8/4P3/8/8/8/8/K7/w", 4, 15 - 9 - 20 - 10 + 40 + 108 + 46 - 14 - 18 + 7 + 10},
      {"e3 of Black at phase 4", "k7/8/8/8/8/4p3/8/7K/w", 4, -(15 - 9 - 20 - 10 + 40 + 108 + 46 - 14 - 18 + 7 + 10)},
  };
  for (const auto& c : cases) EXPECT_EQ(PawnD(c.text, c.phase), c.d) << c.what;
}

// A pawn storm: pawns on the a-c files with the enemy king on the a-c files
// and the own king on the f-h files (or the other way round) earn
// (8R - 24) x P / 10 for their rank R from home. Each case differs from its
// quiet twin only in a king standing on the e-file instead.
TEST_F(PawnTest, PawnStormAgainstTheOtherWing) {
  struct Case {
    const char* what;
    const char* storm;
    const char* quiet;
    int32_t difference;
  };
  const Case cases[] = {
      {"white b3", "1k6/8/8/8/8/1P6/8/6K1/w", "4k3/8/8/8/8/1P6/8/6K1/w", 0},
      {"white b4", "1k6/8/8/8/1P6/8/8/6K1/w", "4k3/8/8/8/1P6/8/8/6K1/w", 8},
      {"white b5", "1k6/8/8/1P6/8/8/8/6K1/w", "4k3/8/8/1P6/8/8/8/6K1/w", 16},
      {"white g5 against the h-side", "6k1/8/8/6P1/8/8/8/1K6/w", "6k1/8/8/6P1/8/8/8/4K3/w", 16},
      {"white b2 and c4", "1k6/8/8/8/2P5/8/1P6/6K1/w", "4k3/8/8/8/2P5/8/1P6/6K1/w", -8 + 8},
      {"black b5", "6k1/8/8/1p6/8/8/8/1K6/w", "6k1/8/8/1p6/8/8/8/4K3/w", -8},
      {"black g4 against the h-side", "1k6/8/8/8/6p1/8/8/6K1/w", "4k3/8/8/8/6p1/8/8/6K1/w", -16},
  };
  for (const auto& c : cases) EXPECT_EQ(PawnD(c.storm, 10) - PawnD(c.quiet, 10), c.difference) << c.what;
}

}  // namespace
}  // namespace evaltest
