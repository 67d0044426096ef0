// Shatranj's bare-king rule in the search: a side whose king stands alone
// loses unless its next move bares the other king as well.
#include "board/variants.h"
#include "search_fixture.h"

TEST_F(SearchTest, ShatranjBareKing) {
  struct Case {
    const char* name;
    const char* text;
    bool capture_wins;  // a1xa8 takes Black's last piece and wins
  };
  const Case cases[] = {
      // The black king cannot take back; White keeps rook and knight.
      {"baring the last piece wins", "b6k/8/8/8/8/8/8/R3K1N1/w", true},
      // The black king takes the rook: two bare kings are no win for White,
      // who keeps the rook instead.
      {"a king that bares back draws", "bk6/8/8/8/8/8/8/R3K3/w", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    SetUpVariant(VARIANT_SHATRANJ);
    ASSERT_TRUE(SetUpText(c.text));
    Compute(2, 0);
    EXPECT_EQ(BestMove() == "a1-a8", c.capture_wins);
    EXPECT_EQ(eng.stack.bound[0] > MATE_THRESHOLD, c.capture_wins);
    EXPECT_GT(eng.stack.bound[0], 0);
  }
}
