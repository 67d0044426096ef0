// Evaluation driver: drawish flags and clamp, applicability, cache, material
// and horizon gain, the smaller terms and their weights, diagnostic values.
#include "board/board.h"
#include "board/variants.h"
#include "engine_state.h"
#include "eval/evaluate.h"
#include "eval_fixture.h"
#include "board/search_stack.h"
#include "settings.h"

namespace evaltest {
namespace {

using DriverTest = EvalTest;

TEST(EvalLabels, CheckpointLabelsInSummingOrder) {
  const char* expected[EVAL_CHECKPOINT_COUNT] = {"mat", "opn", "rnd", "saf", "bhp", "nearK", "pin/cov",
                                                 "mob", "cen", "rook", "3paw", "exch", "pawn", "king"};
  for (int i = 0; i < EVAL_CHECKPOINT_COUNT; ++i) EXPECT_STREQ(CHECKPOINT_LABELS[i].label, expected[i]);
}

struct DrawishCase {
  const char* text;
  int white_cannot_win;
  int black_cannot_win;
};

TEST_F(DriverTest, DrawishFlagsFollowMaterial) {
  const DrawishCase cases[] = {
      {"4k3/8/8/8/8/8/8/4K3/w", 1, 1},             // kings alone
      {"4k3/8/8/8/8/8/8/2B1K3/w", 1, 1},           // one bishop
      {"4k3/8/8/8/8/8/8/3NK3/w", 1, 1},            // one knight
      {"4k3/8/8/8/8/4B3/8/2B1K3/w", 1, 1},         // two bishops on dark squares
      {"4k3/8/8/8/8/8/8/2B1KB2/w", 0, 1},          // bishops on both colours
      {"4k3/8/8/8/8/8/8/2BNK3/w", 0, 1},           // bishop and knight
      {"4k3/8/8/8/8/8/8/1NN1K1N1/w", 0, 1},        // three knights
      {"4k3/8/8/8/8/8/4P3/4K3/w", 0, 1},           // a pawn
      {"4k3/8/8/8/8/8/8/R3K3/w", 0, 1},            // a rook
      {"2b1kb2/8/8/8/8/8/8/4K3/w", 1, 0},          // Black: bishops on both colours
      {"2b1k3/8/4b3/8/8/8/8/4K3/w", 1, 1},         // Black: two light-squared bishops
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SetUpText(c.text)) << c.text;
    set_drawish_flags();
    EXPECT_EQ(eng.eval.white_cannot_win, c.white_cannot_win) << c.text;
    EXPECT_EQ(eng.eval.black_cannot_win, c.black_cannot_win) << c.text;
  }
}

TEST_F(DriverTest, NoDrawishFlagsWhileAVariantIsActive) {
  ASSERT_TRUE(SetUpText("4k3/8/8/8/8/8/8/4K3/w"));
  eng.variant.VariantActive = 1;
  set_drawish_flags();
  EXPECT_EQ(eng.eval.white_cannot_win, 0);
  EXPECT_EQ(eng.eval.black_cannot_win, 0);
}

TEST_F(DriverTest, KingsAloneScoreTheDrawScore) {
  for (int draw : {0, 15, -20}) {
    eng.stack.draw_score = draw;
    EXPECT_EQ(Eval("4k3/8/8/8/8/8/8/K7/w"), draw) << draw;
    EXPECT_EQ(eng.eval.running_value, draw);
    EXPECT_EQ(eng.eval.eval_cache_value, draw);
  }
}

// Puts the position of ply 0 at ply p, as if p moves had been made.
void MoveToPly(int p) {
  eng.pos.Ply = (int8_t)p;
  eng.pos.MaterialSum[0][p] = eng.pos.MaterialSum[0][0];
  eng.pos.MaterialSum[1][p] = eng.pos.MaterialSum[1][0];
  eng.pos.PlyState[p] = eng.pos.PlyState[0];
}

TEST_F(DriverTest, TwoKnightsCannotWinOnlyFromPlyFour) {
  eng.stack.full_width_limit = 10;
  eng.stack.horizon = 20;
  for (int p = 0; p <= 6; ++p) {
    ASSERT_TRUE(SetUpText("4k3/8/8/8/8/8/8/1N2K1N1/w"));
    MoveToPly(p);
    eng.stack.node_count += 1;
    const int32_t v = evaluate_full();
    EXPECT_EQ(eng.eval.white_cannot_win, p > 3 ? 1 : 0) << "ply " << p;
    if (p > 3) {
      EXPECT_EQ(v, 0) << "ply " << p;
    } else {
      EXPECT_GT(v, 300) << "ply " << p;
    }
  }
}

TEST_F(DriverTest, MaterialOnlyValuesStillClamped) {
  struct Case {
    const char* text;
    int full_evaluation;
    int material_only;
    int ply_beyond;
    int32_t expected;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/R3K3/w", 0, 0, 0, 505},  // full_evaluation 0: the material difference
      {"4k3/8/8/8/8/8/8/3NK3/w", 0, 0, 0, 0},    // ... clamped: one knight cannot win
      {"4k3/8/8/8/8/8/8/R3K3/w", 1, 1, 0, 505},  // material_only at this ply
      {"4k3/8/8/8/8/8/8/R3K3/w", 1, 0, 1, 505},  // beyond full_width_limit + 6
      {"r3k3/8/8/8/8/8/8/3NK3/w", 0, 0, 0, -215},
  };
  for (const auto& c : cases) {
    eng.settings.full_evaluation = c.full_evaluation;
    eng.stack.material_only[0] = (int8_t)c.material_only;
    eng.stack.full_width_limit = c.ply_beyond ? -7 : 0;
    EXPECT_EQ(Eval(c.text), c.expected) << c.text;
    EXPECT_EQ(eng.eval.checkpoints.cp_mat, c.expected == 0 ? 290 : c.expected) << c.text;
  }
}

TEST_F(DriverTest, HorizonGainAddedToTotalNotToMaterial) {
  ASSERT_TRUE(SetUpText("4k3/8/8/8/8/8/8/R3K3/w"));
  MoveToPly(1);
  eng.settings.full_evaluation = 0;
  eng.stack.horizon = 1;
  eng.stack.move_index[0] = 2;
  eng.stack.exchange_gain[0][2] = -100;
  eng.stack.node_count += 1;
  EXPECT_EQ(evaluate_full(), 405);
  EXPECT_EQ(eng.eval.checkpoints.cp_mat, 505);
  eng.stack.horizon = 2;  // not at the horizon: no gain
  eng.stack.node_count += 1;
  EXPECT_EQ(evaluate_full(), 505);
}

TEST_F(DriverTest, CacheReusedOnlyWithMagicNumberNine) {
  for (int magic : {9, 1}) {
    eng.settings.magic_number = magic;
    ASSERT_TRUE(SetUpText("4k3/8/8/8/8/8/8/R3K3/w"));
    const int32_t first = evaluate_full();
    ASSERT_TRUE(SetUpText("4k3/8/8/8/8/8/8/Q3K3/w"));  // same node count
    const int32_t second = evaluate_full();
    if (magic == 9) {
      EXPECT_EQ(second, first);
    } else {
      EXPECT_NE(second, first);
    }
    EXPECT_EQ(eng.eval.eval_cache_nodes, eng.stack.node_count);
  }
}

TEST_F(DriverTest, BishopPairByPawnCount) {
  struct Case {
    const char* text;
    int32_t part;
  };
  const Case cases[] = {
      {"4k3/pppppppp/8/8/8/8/PP6/2B1KB2/w", 40},          // ten pawns: full bonus
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/2B1KB2/w", 21},     // sixteen: 40 x 7 / 13
      {"4k3/8/8/8/8/8/8/2B1KB2/w", 9},                    // none: 40 x 3 / 13
      {"2b1kb2/pppppppp/8/8/8/8/PP6/4K3/w", -40},         // Black's pair
      {"2b1kb2/pppppppp/8/8/8/8/PP6/2B1KB2/w", 0},        // both pairs
      {"4k3/pppppppp/8/8/8/8/PP6/2B1K3/w", 0},            // one bishop
  };
  for (const auto& c : cases) {
    Eval(c.text);
    EXPECT_EQ(Part(&EvalCheckpoints::cp_bhp), c.part) << c.text;
  }
}

// Runs the terms of evaluate_node for the position with the phase forced.
int32_t NodeAtPhase(const char* text, int phase) {
  EXPECT_TRUE(SetUpText(text)) << text;
  set_drawish_flags();
  const int32_t w = eng.pos.MaterialSum[0][0], b = eng.pos.MaterialSum[1][0];
  eng.eval.phase = phase;
  eng.eval.checkpoints.cp_mat = w - b;
  eng.eval.running_value = w - b;
  eng.eval.centre_sum = 0;
  return evaluate_node(b, w);
}

TEST_F(DriverTest, PhaseGatesKingSafetyAndQueenSortie) {
  struct Case {
    const char* text;
    int phase;
    int32_t EvalCheckpoints::*term;
    int32_t part;
  };
  const Case cases[] = {
      // King safety S = 68: phase x (0 + 2 x 6 + 0) x 68 / 160.
      {"6k1/8/8/8/8/8/5PPP/6K1/w", 3, &EvalCheckpoints::cp_saf, 0},
      {"6k1/8/8/8/8/8/5PPP/6K1/w", 4, &EvalCheckpoints::cp_saf, 20},
      {"6k1/8/8/8/8/8/5PPP/6K1/w", 10, &EvalCheckpoints::cp_saf, 51},
      // Queen sortie: Black's on rank 8 +1 x phase, White's on rank 4 -4 x phase.
      {"3qk3/8/8/8/3Q4/8/8/4K3/w", 4, &EvalCheckpoints::cp_exch, 0},
      {"3qk3/8/8/8/3Q4/8/8/4K3/w", 5, &EvalCheckpoints::cp_exch, -15},
      {"3qk3/8/8/8/3Q4/8/8/4K3/w", 10, &EvalCheckpoints::cp_exch, -30},
  };
  for (const auto& c : cases) {
    NodeAtPhase(c.text, c.phase);
    EXPECT_EQ(Part(c.term), c.part) << c.text << " phase " << c.phase;
  }
}

TEST_F(DriverTest, KingCentralisationChangesSignAtPhaseSeven) {
  // White king a1 (c = 3 on file and rank), Black king e5 (c = 0): -2 x 3 x G / 100.
  const struct {
    int phase;
    int32_t part;
  } cases[] = {{0, -36}, {4, -36}, {5, -24}, {6, -12}, {7, 0}, {8, 12}, {10, 36}};
  eng.settings.king_in_corner = 0;
  for (const auto& c : cases) {
    NodeAtPhase("8/8/8/4k3/8/8/8/K7/w", c.phase);
    EXPECT_EQ(Part(&EvalCheckpoints::cp_king), c.part) << "phase " << c.phase;
  }
}

TEST_F(DriverTest, PiecesAgainstPawnsClamped) {
  struct Case {
    const char* text;
    int32_t part;
  };
  const Case cases[] = {
      {"4k3/ppp5/8/8/8/8/8/3NK3/w", 34},         // F = -10 + 300 = 290: 3 x 290 / 25
      {"4k3/ppppp3/8/8/8/8/8/2B1K2R/w", 80},     // F = 815 clamped to 400: 5 x 400 / 25
      {"3nk3/8/8/8/8/8/PPP5/4K3/w", -34},        // Black's knight against three pawns
      {"3nk3/p7/8/8/8/8/8/4K2R/w", 8},           // F = 115 + 100 = 215: 1 x 215 / 25
      {"4k3/p7/8/8/8/8/PP6/4K3/w", 0},           // F = 0
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w", 0},
  };
  for (const auto& c : cases) {
    Eval(c.text);
    EXPECT_EQ(Part(&EvalCheckpoints::cp_3paw), c.part) << c.text;
  }
}

TEST_F(DriverTest, EndgameRulesAndBareSide) {
  struct Case {
    const char* text;
    int variant_active;
    int32_t part;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/2BNK3/w", 0, 125 - 250},   // knight and bishop against a bare king
      {"2bnk3/8/8/8/8/8/8/4K3/w", 0, -125 + 250},  // mirrored
      {"2b1k3/8/8/8/8/8/8/R3K3/w", 0, -200},       // rook against bishop
      {"3nk3/8/8/8/8/8/8/R3K3/w", 0, -200},        // rook against knight
      {"r3k3/8/8/8/8/8/8/2B1K3/w", 0, 200},        // mirrored
      {"r3k3/8/8/8/8/8/8/R1B1K3/w", 0, 125 - 200}, // rook and minor against rook
      {"r3k3/8/8/8/8/8/8/RNR1K3/w", 0, 125 - 200}, // rooks and one minor
      {"r1b1k3/8/8/8/8/8/8/R3K3/w", 0, -125 + 200},
      {"4k3/p7/8/8/8/8/PP6/4K3/w", 0, 70},         // more pawns, nothing else
      {"4k3/pp6/8/8/8/8/P7/4K3/w", 0, -70},
      {"4k3/p7/8/8/8/8/P7/4K3/w", 0, 0},
      {"2b1k3/8/8/8/8/8/8/R3K3/w", 1, 0},          // no endgame rules in a variant
  };
  eng.settings.king_in_centre = 0;
  eng.settings.king_in_corner = 0;
  for (const auto& c : cases) {
    eng.variant.VariantActive = c.variant_active;
    Eval(c.text);
    EXPECT_EQ(Part(&EvalCheckpoints::cp_king), c.part) << c.text;
  }
}

TEST_F(DriverTest, CornerDrivesTheLosingKing) {
  eng.settings.king_in_centre = 0;
  // Black king e5: 3 x (25 + 25); kings 4 ranks apart: -16; bare side +125.
  Eval("8/8/8/4k3/8/8/8/4K2Q/w");
  EXPECT_EQ(Part(&EvalCheckpoints::cp_king), 150 - 16 + 125);
  // Black ahead, White king b2: 4 x (3 + 3) - 3 x (4 + 4); bare side -125.
  Eval("8/8/8/4k3/4q3/8/1K6/8/w");
  EXPECT_EQ(Part(&EvalCheckpoints::cp_king), 24 - 24 - 125);
}

TEST_F(DriverTest, ConnectedRooks) {
  struct Case {
    const char* text;
    int placement;
    int32_t part;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R/w", 1, 0},     // the king stands between them
      {"4k3/8/8/8/8/8/8/R4RK1/w", 1, 25},    // first rank
      {"4k3/8/8/8/8/8/R7/R3K3/w", 1, 25},    // same file
      {"4k3/RR6/8/8/8/8/8/4K3/w", 1, 50},    // seventh rank, Black king on the eighth
      {"8/RR6/8/8/4k3/8/8/4K3/w", 1, 25},    // seventh rank, king elsewhere
      {"4k3/8/8/8/RR6/8/8/4K3/w", 1, 10},    // any other rank
      {"r4rk1/8/8/8/8/8/8/4K3/w", 1, -25},   // Black, eighth rank
      {"4k3/8/8/8/8/8/rr6/4K3/w", 1, -50},   // Black, second rank, White king on the first
      {"4k3/8/8/8/8/8/8/R4RK1/w", 0, 0},     // switched off
  };
  for (const auto& c : cases) {
    eng.settings.rooks_placement = c.placement;
    Eval(c.text);
    EXPECT_EQ(Part(&EvalCheckpoints::cp_rook), c.part) << c.text;
  }
}

TEST_F(DriverTest, KingTropism) {
  struct Case {
    const char* text;
    int weight;
    int variant;
    int32_t part;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/Q3K3/w", 5, 0, 5 * (24 - 3 * 11) / 8},   // queen a1, distance 11 to e8
      {"4k3/8/8/8/8/8/8/R3K3/w", 5, 0, 5 * (16 - 2 * 11) / 8},
      {"4k3/8/8/8/8/8/8/2B1K3/w", 5, 0, 5 * (8 - 9) / 8},
      {"4k3/8/8/8/8/8/8/N3K3/w", 5, 0, 5 * (32 - 4 * 11) / 8},
      {"4k3/8/8/8/8/8/8/N3K3/w", 5, VARIANT_NIGHTRIDER, 0},      // knights left out
      {"n3k3/8/8/8/8/8/8/4K3/w", 5, 0, -5 * (32 - 4 * 11) / 8},  // Black's knight a8 to e1
      {"4k3/8/8/8/8/8/8/Q3K3/w", 0, 0, 0},
  };
  for (const auto& c : cases) {
    eng.settings.pieces_near_enemy_king = c.weight;
    eng.variant.VariantId = (int8_t)c.variant;
    Eval(c.text);
    EXPECT_EQ(Part(&EvalCheckpoints::cp_nearK), c.part) << c.text;
  }
}

TEST_F(DriverTest, NoiseOnlyInTheOpeningWithItsSwitch) {
  eng.stack.root_noise = 7;
  const struct {
    int factor, weight;
    int32_t part;
  } cases[] = {{8, 16, 7}, {3, 1, 7}, {2, 16, 0}, {8, 0, 0}};
  for (const auto& c : cases) {
    eng.stack.opening_factor = c.factor;
    eng.settings.open_random_moves_weight = c.weight;
    Eval("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w");
    EXPECT_EQ(Part(&EvalCheckpoints::cp_rnd), c.part) << c.factor << " " << c.weight;
  }
}

TEST_F(DriverTest, LazyPawnSkipWithMagicNumberFour) {
  // A White pawn structure term that is not zero, evaluated at ply 1.
  const char* text = "4k3/8/8/8/8/8/4P3/4K3/b";
  struct Case {
    int magic;
    int side;
    int32_t bound;
    bool skipped;
  };
  const Case cases[] = {
      {1, Black, -20000, false},  // no lazy test without magic_number 4
      {4, White, -20000, true},   // far above Black's bound
      {4, White, 20000, false},
      {4, Black, 20000, true},    // far below White's bound
      {4, Black, -20000, false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SetUpText(text));
    MoveToPly(1);
    eng.pos.SideToMove = (int8_t)c.side;
    eng.stack.horizon = 10;
    eng.stack.bound[0] = c.bound;
    eng.stack.lazy_margin = 50;
    eng.settings.magic_number = c.magic;
    eng.stack.node_count += 1;
    evaluate_full();
    const double evaluations = eng.eval.pawn_evaluations;
    EXPECT_EQ(evaluations, c.skipped ? 0.0 : 1.0) << c.magic << " " << c.side << " " << c.bound;
    if (c.skipped) {
      EXPECT_EQ(Part(&EvalCheckpoints::cp_pawn), 0);
    }
    eng.eval.pawn_evaluations = 0;
  }
}

TEST_F(DriverTest, DiagnosticValuesReplaceTheResult) {
  const char* text = "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R/w";
  eng.stack.opening_factor = 8;
  eng.settings.open_random_moves_weight = 8;
  eng.stack.root_noise = 3;
  Eval(text);
  const EvalCheckpoints cp = eng.eval.checkpoints;
  const int32_t base = cp.cp_mat + (cp.cp_rnd - cp.cp_opn);
  const struct {
    int magic;
    int32_t expected;
  } cases[] = {
      {100, cp.cp_mob - cp.cp_pincov},        {101, base},
      {102, cp.cp_opn},                       {103, base + cp.cp_saf - cp.cp_rnd},
      {104, base + cp.cp_mob - cp.cp_pincov}, {105, base + cp.cp_cen - cp.cp_mob},
      {106, base + cp.cp_bhp - cp.cp_saf},    {107, base + cp.cp_nearK - cp.cp_bhp},
      {108, base + cp.cp_rook - cp.cp_cen},   {109, base + cp.cp_3paw - cp.cp_rook},
      {110, base + cp.cp_exch - cp.cp_3paw},  {111, base + cp.cp_pawn - cp.cp_exch},
      {112, base + cp.cp_king - cp.cp_pawn},  {113, base + cp.cp_pincov - cp.cp_nearK},
  };
  for (const auto& c : cases) {
    eng.settings.magic_number = c.magic;
    EXPECT_EQ(Eval(text), c.expected) << c.magic;
  }
  // The mobility share alone is not the material difference.
  EXPECT_NE(cp.cp_mob - cp.cp_pincov, 0);
}

TEST_F(DriverTest, DiagnosticAfterMaterialOnlyUsesLastCheckpoints) {
  Eval("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R/w");
  const EvalCheckpoints before = eng.eval.checkpoints;
  eng.settings.magic_number = 101;
  eng.settings.full_evaluation = 0;
  EXPECT_EQ(Eval("4k3/8/8/8/8/8/8/R3K3/w"), 505 + before.cp_rnd - before.cp_opn);
  EXPECT_EQ(eng.eval.checkpoints.cp_opn, before.cp_opn);
}

TEST_F(DriverTest, EvaluateNodeMatchesEvaluateFull) {
  const char* texts[] = {
      "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R/w",
      "2r3k1/5ppp/p3p3/1p1n4/3P4/P3BN2/1P3PPP/2R3K1/b",
      "8/5pk1/6p1/3P4/8/6P1/5PK1/8/w",
  };
  for (const char* t : texts) {
    const int32_t full = Eval(t);
    const EvalCheckpoints cp = eng.eval.checkpoints;
    const int phase = eng.eval.phase;
    const int32_t node = NodeAtPhase(t, phase);
    EXPECT_EQ(node, full) << t;
    EXPECT_EQ(eng.eval.checkpoints.cp_king, cp.cp_king) << t;
  }
}

}  // namespace
}  // namespace evaltest
