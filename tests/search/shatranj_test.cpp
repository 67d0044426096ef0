// Shatranj's bare-king rule in the search: a side whose king stands alone
// loses unless its next move bares the other king as well.
#include "board/variants.h"
#include "search_fixture.h"

TEST_F(SearchTest, ShatranjBaringTheLastPieceWins) {
  // Rook takes the alfil on a8; the black king cannot take back, and White
  // keeps rook and knight.
  SetUpVariant(VARIANT_SHATRANJ);
  ASSERT_TRUE(SetUpText("b6k/8/8/8/8/8/8/R3K1N1/w"));
  Compute(2, 0);
  EXPECT_EQ(BestMove(), "a1-a8");
  EXPECT_GT(eng.stack.bound[0], MATE_THRESHOLD);
}

TEST_F(SearchTest, ShatranjBareKingThatBaresBackIsNoLoss) {
  // Rook takes the alfil on a8 and the black king takes the rook: both kings
  // are bare, which is no win for White, so White keeps its rook instead.
  SetUpVariant(VARIANT_SHATRANJ);
  ASSERT_TRUE(SetUpText("bk6/8/8/8/8/8/8/R3K3/w"));
  Compute(2, 0);
  EXPECT_NE(BestMove(), "a1-a8");
  EXPECT_LT(eng.stack.bound[0], MATE_THRESHOLD);
  EXPECT_GT(eng.stack.bound[0], 0);
}
