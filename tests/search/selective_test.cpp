// The selective search's pieces: credits, the horizon cap, the check test at
// the horizon, the null-move conditions, move skipping, material draws and
// the leaf value.
#include "search_fixture.h"

#include "board/board.h"
#include "board/movegen.h"
#include "core.h"
#include "engine_state.h"
#include "search/search_internal.h"
#include "board/search_stack.h"
#include "search/search_state.h"
#include "settings.h"

using namespace search_detail;

namespace {

// Scores are from White's view, so one score gives the two sides opposite credits. The bands are
// not symmetric at the edge: 70 gives 0 but -70 already gives -3. Scores around 15000 and 30000 in
// size are banded by what is left after that offset: 30900 counts as 900 and gives 12, -30400
// counts as -400 and gives -9.
TEST_F(SearchTest, PreCreditFollowsTheScoreBands) {
  const struct { int32_t score; int32_t credit; } cases[] = {
      {800, 12},   {799, 9},    {400, 9},     {399, 6},    {150, 6},   {149, 3},
      {71, 3},     {70, 0},     {0, 0},       {-69, 0},    {-70, -3},  {-149, -3},
      {-150, -6},  {-400, -9},  {-800, -12},  {30002, 0},  {30900, 12}, {15150, 6},
      {-15150, -6}, {-30400, -9},
  };
  ASSERT_TRUE(SetUpText("4k3/8/8/8/8/8/8/4K3/w"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    for (int side : {White, Black}) {
      eng.pos.SideToMove = (int8_t)side;
      eng.gen.MoveScore[0][0] = c.score;
      eng.stack.move_index[0] = 0;
      // Cleared on each round, so that the check below sees what this one call contributes and not
      // a sum over the cases.
      eng.stack.credit[1] = 0;
      pre_credit(1);
      // A good move of either side raises the credit.
      EXPECT_EQ(eng.stack.credit[1], side * c.credit);
    }
  }
}

TEST_F(SearchTest, QueenPromotionEarnsCreditOnlyBeyondPlyThree) {
  ASSERT_TRUE(SetUpText("4k3/8/8/8/8/8/8/4K3/w"));
  eng.search.credit_unit = 100;
  eng.stack.horizon = 10;
  // With the horizon at ply 10, a quarter of the credit unit (100 / 4 = 25) comes on top at ply 9,
  // making 28, and two quarters at ply 10, making 2 + 50 = 52. The last row has another promotion
  // code, 119, and earns nothing even though its ply is deep enough.
  const struct { int ply; int to; int32_t credit; } cases[] = {
      {2, 116, 0}, {3, 116, 0}, {4, 116, 3}, {9, 116, 3 + 25}, {10, 116, 2 + 2 * 25}, {5, 119, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ply);
    eng.stack.credit[c.ply] = 0;
    promotion_credit(c.ply, 84, c.to);
    EXPECT_EQ(eng.stack.credit[c.ply], c.credit);
  }
}

TEST_F(SearchTest, ExtensionsNeverRaiseTheHorizonAbove48) {
  ASSERT_TRUE(SetUpText("4k3/8/8/8/8/8/8/4K3/w"));
  auto& s = eng.search;
  auto& ss = eng.stack;
  s.credit_unit = 10;
  // Twice the depth plus two is 50, well above the full-width limit of 40, so it is the cap on the
  // horizon that stops the extension here and not the full-width bound.
  ss.iteration_depth = 24;
  ss.full_width_limit = 40;
  ss.horizon = 46;
  ss.credit[5] = 1000;
  full_width_extension(5);
  EXPECT_EQ(ss.horizon, HORIZON_CAP);
  EXPECT_LT(ss.credit[5], 18);  // the rest of the credit was consumed
  ss.credit[6] = 1000;
  // Either flag would block the selective extension and leave the credit untouched, so both are
  // cleared. The horizon already stands at the cap: this call can add no ply, yet it must still
  // use up the credit down to less than one unit of 10.
  ss.in_check[6] = 0;
  ss.null_on_path[6] = 0;
  selective_extension(6);
  EXPECT_EQ(ss.horizon, HORIZON_CAP);
  EXPECT_LT(ss.credit[6], 10);
}

// Full-width plies may at most double the iteration's depth (plus two), or a
// small credit unit widens a shallow search towards ply 48.
TEST_F(SearchTest, FullWidthExtensionsStopAtTwiceTheIterationDepth) {
  ASSERT_TRUE(SetUpText("4k3/8/8/8/8/8/8/4K3/w"));
  auto& s = eng.search;
  auto& ss = eng.stack;
  s.credit_unit = 8;
  ss.iteration_depth = 2;
  ss.full_width_limit = 2;
  ss.horizon = 6;
  ss.credit[1] = 1000;
  full_width_extension(1);
  // The limit may grow from 2 to 6, and the horizon moves up by the same four plies, so the
  // selective region behind the full-width plies keeps its width.
  EXPECT_EQ(ss.full_width_limit, 2 * 2 + 2);
  EXPECT_EQ(ss.horizon, 6 + 4);
  EXPECT_LT(ss.credit[1], 16);  // the credit is spent all the same
}

TEST_F(SearchTest, NoSelectiveExtensionInCheckOrBelowANullMove) {
  ASSERT_TRUE(SetUpText("4k3/8/8/8/8/8/8/4K3/w"));
  auto& s = eng.search;
  auto& ss = eng.stack;
  s.credit_unit = 10;
  ss.horizon = 10;
  // Each variant sets one of the two flags and clears the other, which shows that either is enough
  // by itself. Unlike an extension stopped by the cap, a refused one keeps its credit of 100.
  for (int variant = 0; variant < 2; ++variant) {
    ss.credit[6] = 100;
    ss.in_check[6] = variant == 0;
    ss.null_on_path[6] = variant == 1;
    selective_extension(6);
    EXPECT_EQ(ss.horizon, 10);
    EXPECT_EQ(ss.credit[6], 100);
  }
}

TEST_F(SearchTest, CheckTestAtTheHorizonLooksAtTheMovedPieceOnly) {
  // No move is played: the piece on the square "to" is treated as if it had just arrived there.
  // White is the moving side and the black king the target.
  const struct { const char* text; const char* to; bool check; } cases[] = {
      {"8/8/8/3k4/4P3/8/8/4K3/w", "e4", true},     // pawn, forward diagonal
      {"8/8/8/8/4P3/3k4/8/4K3/w", "e4", false},    // pawn, backward diagonal
      {"8/8/8/5k2/8/4N3/8/4K3/w", "e3", true},     // knight leap
      {"8/8/8/8/8/4N3/8/k3K3/w", "e3", false},
      {"k7/8/8/8/8/8/8/R3K3/w", "a1", true},       // rook along the file
      {"k7/p7/8/8/8/8/8/R3K3/w", "a1", false},     // blocked
      {"7k/8/8/8/8/8/8/B3K3/w", "a1", true},       // bishop along the diagonal
      {"8/8/8/8/8/8/1k6/Q3K3/w", "a1", true},      // queen next to the king
      {"8/8/8/8/8/8/1k6/4K3/w", "e1", false},      // a king never checks
      {"8/8/8/8/8/8/8/k3K3/w", "e1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Google Test runs SetUp once per test, so a table of positions calls it again for each row to
    // start afresh.
    SetUp();
    ASSERT_TRUE(SetUpText(c.text));
    EXPECT_EQ(moved_piece_gives_check(Sq(c.to)), c.check);
  }
}

TEST_F(SearchTest, NullMoveConditions) {
  // Enough material for both sides (more than 800 beyond the king).
  const char* rich = "r2qk2r/8/8/8/8/8/8/R2QK2R/w";
  struct Case {
    const char* name;
    const char* text;
    int ply;
    int full_width;
    int iteration;
    bool in_check;
    bool after_null;
    bool made;
  };
  // The first row qualifies, and the rows after it each break one condition. A limit of 4 allows a
  // null move at ply 2 but not at ply 3. In the last row White has a queen and a rook, but Black's
  // bare king is enough to forbid it.
  const Case cases[] = {
      {"qualifies", rich, 2, 4, 4, false, false, true},
      {"too close to the full-width limit", rich, 3, 4, 4, false, false, false},
      {"in check", rich, 2, 4, 4, true, false, false},
      {"directly after a null move", rich, 2, 4, 4, false, true, false},
      {"mate search", rich, 2, 4, 0, false, false, false},
      {"little material", "4k3/8/8/8/8/8/8/R2QK3/w", 2, 4, 4, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ASSERT_TRUE(SetUpText(c.text));
    auto& ss = eng.stack;
    auto& m = eng.pos.MaterialSum;
    // The ply is entered without making moves, so the root's material sums are copied to it, as if
    // no capture had happened on the way.
    m[0][c.ply] = m[0][0];
    m[1][c.ply] = m[1][0];
    ss.full_width_limit = (int8_t)c.full_width;
    ss.horizon = (int8_t)(c.full_width + 2);
    ss.iteration_depth = (int8_t)c.iteration;
    ss.in_check[c.ply] = c.in_check;
    // The state one ply up is what tells the decision that the previous move was a null move.
    ss.null_state[c.ply - 1] = c.after_null ? NULL_STATE_PENDING : NULL_STATE_NORMAL;
    ss.null_state[c.ply] = NULL_STATE_NORMAL;
    null_move_decision(c.ply);
    EXPECT_EQ(ss.null_state[c.ply] == NULL_STATE_PENDING, c.made);
    // A null move is paid for with one full-width ply, 4 becoming 3. The pending state, the
    // lowered limit and the flag must change together, and a refusal must leave all three alone.
    EXPECT_EQ(ss.full_width_limit, c.made ? c.full_width - 1 : c.full_width);
    EXPECT_EQ(eng.pos.PlyState[c.ply].null_move_flag, c.made ? 1 : 0);
  }
}

TEST_F(SearchTest, NullMoveNodeIsNeverStalemate) {
  // After a null move the node's legal count can no longer reach 0.
  ASSERT_TRUE(SetUpText("r2qk2r/8/8/8/8/8/8/R2QK2R/w"));
  eng.stack.legal_count[0] = 5;
  // Equal from and to squares stand for the null move.
  descend(Sq("d1"), Sq("d1"), 1);
  EXPECT_EQ(eng.stack.legal_count[0], LEGAL_NEVER_MATE);
  EXPECT_EQ(eng.stack.null_on_path[1], 1);
  ascend();
}

TEST_F(SearchTest, StandPatSkipsLosingMovesButKeepsTheFirst) {
  auto& ss = eng.stack;
  ASSERT_TRUE(SetUpText("4k3/8/8/8/8/8/8/4K3/w"));
  ss.saved_full_width_limit[5] = 2;
  ss.standpat[5] = 1;
  eng.pos.SideToMove = White;
  // The threshold is half a hundred against the side to move: -50 is skipped for White and -49 is
  // kept. For Black the sign turns round, so +50 is skipped.
  eng.gen.MoveScore[5][1] = -50;
  eng.gen.MoveScore[5][2] = -49;
  bool late = false;
  EXPECT_TRUE(skip_move(5, 1, late));
  EXPECT_FALSE(skip_move(5, 2, late));
  EXPECT_FALSE(late);
  eng.pos.SideToMove = Black;
  eng.gen.MoveScore[5][1] = 50;
  EXPECT_TRUE(skip_move(5, 1, late));
  // Inside the full-width region, or without stand pat, nothing is skipped.
  ss.standpat[5] = 0;
  // The same move and score were skipped just above, so it is the cleared stand-pat flag that
  // keeps the move now.
  EXPECT_FALSE(skip_move(5, 1, late));
  // Late moves deep in the selective region are skipped whatever their score.
  ss.standpat[10] = 1;
  ss.saved_full_width_limit[10] = 2;
  eng.gen.MoveScore[10][4] = -500;  // good for Black
  EXPECT_TRUE(skip_move(10, 4, late));
  EXPECT_TRUE(late);
  // This value switches the late-move rule off. The score of -500 is good for Black, so the
  // losing-move rule does not skip the move either.
  eng.settings.magic_number = 46;
  late = false;
  EXPECT_FALSE(skip_move(10, 4, late));
}

TEST_F(SearchTest, MaterialDraws) {
  struct Case {
    const char* name;
    const char* text;
    int ply;
    bool capture;
    bool draw;
  };
  // The ply and the capture flag decide which rules are tried. A lone bishop draws at ply 1 but
  // not at ply 2 without a capture, while two knights and the wrong bishop count from ply 4. The
  // bishops on c1 and f1 stand on different colours and are no draw; those on c1 and d2 share one
  // and are.
  const Case cases[] = {
      {"bishop against bare king", "4k3/8/8/8/8/8/8/2B1K3/w", 1, false, true},
      {"bishop, not after a capture", "4k3/8/8/8/8/8/8/2B1K3/w", 2, false, false},
      {"two bishops on one colour", "4k3/8/8/8/8/8/8/2B1KB2/w", 2, true, false},
      {"two bishops on one colour", "4k3/8/8/8/8/8/3B4/2B1K3/w", 2, true, true},
      {"knight for Black", "4k1n1/8/8/8/8/8/8/4K3/w", 1, false, true},
      {"rook wins", "4k3/8/8/8/8/8/8/R3K3/w", 1, false, false},
      {"two knights from ply 4", "4k3/8/8/8/8/8/8/1N2KN2/w", 4, false, true},
      {"two knights before ply 4", "4k3/8/8/8/8/8/8/1N2KN2/w", 3, false, false},
      {"blocked pawn", "8/8/8/8/3k4/3P4/8/4K3/w", 2, false, true},
      {"pawn not blocked", "8/8/8/3k4/8/3P4/8/4K3/w", 2, false, false},
      // h8 is dark: a light-squared bishop cannot drive the king out.
      {"bishop of the wrong colour", "7k/8/8/8/7P/8/8/3BK3/w", 4, false, true},
      {"bishop of the wrong colour before ply 4", "7k/8/8/8/7P/8/8/3BK3/w", 3, false, false},
      {"bishop of the corner's colour", "7k/8/8/8/7P/8/8/2B1K3/w", 4, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ASSERT_TRUE(SetUpText(c.text));
    auto& m = eng.pos.MaterialSum;
    m[0][c.ply] = m[0][0];
    m[1][c.ply] = m[1][0];
    EXPECT_EQ(material_draw(c.ply, c.capture), c.draw);
  }
}

TEST_F(SearchTest, DeepLeavesAreValuedByMaterial) {
  // Beyond full_width_limit + 6 only material (with the drawish clamp) counts.
  ASSERT_TRUE(SetUpText("4k3/8/8/8/8/8/3P4/R3K3/w"));
  auto& ss = eng.stack;
  auto& m = eng.pos.MaterialSum;
  m[0][9] = m[0][0];
  m[1][9] = m[1][0];
  // The leaf is valued without descending to it, so the ply is set by hand and put back at the
  // end.
  eng.pos.Ply = 9;
  ss.full_width_limit = 2;
  ss.horizon = 20;
  ss.material_only[9] = 0;
  EXPECT_EQ(leaf_value(9), m[0][0] - m[1][0]);
  // The border is exact: with limit 2, ply 9 lies beyond 2 + 6 = 8, but with limit 3 it equals 9
  // and still gets the fuller evaluation.
  ss.full_width_limit = 3;
  EXPECT_NE(leaf_value(9), m[0][0] - m[1][0]);
  eng.pos.Ply = 0;
}

TEST_F(SearchTest, IterationTwoSearchesEveryReplyUnlessCutsAreForced) {
  const char* text = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R/w";
  // Indexed by the setting, then by depth - 2. Node counts serve as the evidence, since cutting
  // replies shows up as a smaller tree.
  double nodes[2][2];
  for (int always = 0; always < 2; ++always)
    for (int depth = 2; depth <= 3; ++depth) {
      SetUp();
      ASSERT_TRUE(SetUpText(text));
      eng.settings.always_cut_search = always;
      Compute(depth, 0);
      nodes[always][depth - 2] = eng.stack.node_count;
    }
  // Depth 2: iteration 2 is the last one, so it cuts either way.
  EXPECT_EQ(nodes[0][0], nodes[1][0]);
  // Depth 3: iteration 2 searches every reply without always_cut_search.
  EXPECT_GT(nodes[0][1], nodes[1][1]);
}

}  // namespace

namespace {

TEST_F(SearchTest, OpeningNoiseDependsOnTheHomePieces) {
  ASSERT_TRUE(SetUpText("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"));
  eng.settings.open_random_moves_weight = 8;
  const struct { int32_t x; int divisor; } cases[] = {{8, 4}, {7, 8}, {6, 8}, {5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    for (int32_t seed : {1, 12345, 987654321}) {
      // The generator is seeded twice: once to learn the number it will give, and again so that
      // descend draws that same number.
      eng.core.random_state = seed;
      const int32_t r = next_random();
      eng.core.random_state = seed;
      eng.stack.opening_factor = c.x;
      descend(Sq("e2"), Sq("e4"), 1);
      // The draw is centred to -6 to 6 before scaling. With factor 7 and a remainder of 12 this
      // gives 6 * 7 / 8 = 5. Multiplying comes first because 7 / 8 alone would be 0 in integers.
      // The weight of 8 over 8 changes nothing, and a factor of 5 gives no noise.
      const int32_t expected = c.divisor ? (r % 13 - 6) * c.x / c.divisor * 8 / 8 : 0;
      EXPECT_EQ(eng.stack.root_noise, expected);
      ascend();
    }
  }
}

}  // namespace
