// Values the tree search gives: mates found at a fixed depth, stalemate and
// repetition values, the selective search's check test at the horizon.
#include "board/board.h"
#include "board/history.h"
#include "board/movegen.h"
#include "engine_state.h"
#include "frontend/menus.h"
#include "board/search_stack.h"
#include "search/search_state.h"
#include "search_fixture.h"

namespace {

struct MateCase {
  const char* name;
  const char* text;
  int depth;
  int selective;
  const char* move;
  int32_t value;  // White's view
};

// The console's mate positions, each at the depth where it is first found.
const MateCase MATES[] = {
    {"mate in 2 by Bb1", "Q7/8/8/8/4B3/2K5/b7/k7/w", 3, 0, "e4-b1", 29997},
    {"mate in 3 by Nh6", "3B1rk1/1B2bNpp/1pP2p2/pp5n/5n1r/RQP3Pq/R4P1P/6K1/w", 5, 0, "f7-h6", 29995},
    {"d6-d7 mates in 2", "k7/8/1K1P4/8/8/8/8/8/w", 3, 0, "d6-d7", 29997},
    {"d5-d6 mates in 3", "k7/8/1K6/3P4/8/8/8/8/w", 5, 0, "d5-d6", 29995},
    {"Black mates by Qc6", "K2R4/8/k6q/8/8/8/8/8/b", 3, 0, "h6-c6", -29997},
};

TEST_F(SearchTest, FindsTheMatesOfThePositionsList) {
  for (const auto& c : MATES) {
    SCOPED_TRACE(c.name);
    SetUp();
    ASSERT_TRUE(SetUpText(c.text));
    Compute(c.depth, c.selective);
    EXPECT_EQ(BestMove(), c.move);
    EXPECT_EQ(eng.stack.bound[0], c.value);
  }
}

TEST_F(SearchTest, CheckAtTheHorizonIsGeneratedSoTheMateIsSeen) {
  // With one full-width ply and no selective plies the horizon is ply 1:
  // Rh8 is a checking move there, so its node is generated and the mate seen.
  ASSERT_TRUE(SetUpText("k7/8/1K6/8/8/8/8/7R/w"));
  Compute(1, 0);
  EXPECT_EQ(BestMove(), "h1-h8");
  EXPECT_EQ(eng.stack.bound[0], 29999);
}

TEST_F(SearchTest, CheckSearchFindsTheSkewer) {
  // Re8+ Kg7 Re7+ wins the knight on a7; the selective plies find it.
  ASSERT_TRUE(SetUpText("7k/n7/8/8/4Rp2/8/8/7K/w"));
  Compute(2, 4);
  EXPECT_EQ(BestMove(), "e4-e8");
  EXPECT_GT(eng.stack.bound[0], 250);
}

TEST_F(SearchTest, StalemateInsideTheTreeScoresDrawScorePlusSeven) {
  // Rd6 pins the queen: its only safe answer, Qxd6, stalemates White.
  struct { int32_t draw; } cases[] = {{0}, {40}, {-25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    SetUp();
    ASSERT_TRUE(SetUpText("K2R4/8/k6q/8/8/8/8/8/w"));
    eng.stack.draw_score = c.draw;
    Compute(3, 0);
    EXPECT_EQ(BestMove(), "d8-d6");
    EXPECT_EQ(eng.stack.bound[0], c.draw + 7);
    EXPECT_GT(eng.stack.StalemateCounter, 0);
  }
}

TEST_F(SearchTest, RepetitionScoresTheDrawScore) {
  // White saves the lost ending by perpetual check with Rg7+.
  for (int32_t draw : {0, 30}) {
    SCOPED_TRACE(draw);
    SetUp();
    ASSERT_TRUE(SetUpText("8/4bK1k/npp4p/3p4/4p3/5nR1/8/8/w"));
    eng.stack.draw_score = draw;
    Compute(4, 2);
    EXPECT_EQ(BestMove(), "g3-g7");
    EXPECT_EQ(eng.stack.bound[0], draw);
    EXPECT_GT(eng.search.repetition_count, 0);
  }
}

TEST_F(SearchTest, RepetitionOfAGamePositionIsADraw) {
  // The position after White's move occurred earlier in the game: one earlier
  // occurrence is enough inside the search.
  ASSERT_TRUE(SetUpText("7k/8/8/8/8/8/8/KR6/w"));
  // Ka1-a2, Kh8-h7, Ka2-a1, Kh7-h8, each committed to the game.
  const int line[4][2] = {{Sq("a1"), Sq("a2")}, {Sq("h8"), Sq("h7")}, {Sq("a2"), Sq("a1")}, {Sq("h7"), Sq("h8")}};
  for (const auto& m : line) {
    descend(m[0], m[1], 1);
    CommitMove();
  }
  eng.stack.draw_score = 55;
  // At depth 1 the root moves are leaves; Ka1-a2 repeats the position after
  // the first move of the game, so its value is the draw score.
  Compute(1, 0);
  bool found = false;
  for (int i = 0; i < eng.stack.move_count[0]; ++i)
    if (eng.gen.MoveFrom[0][i] == Sq("a1") && eng.gen.MoveTo[0][i] == Sq("a2")) {
      EXPECT_EQ(eng.gen.MoveScore[0][i], 55);
      found = true;
    } else {
      EXPECT_NE(eng.gen.MoveScore[0][i], 55) << i;
    }
  EXPECT_TRUE(found);
  EXPECT_GT(eng.search.repetition_count, 0);
}

TEST_F(SearchTest, FiftyMoveRuleScoresTheDrawScore) {
  ASSERT_TRUE(SetUpText("7k/8/8/8/8/8/8/K6R/w"));
  eng.pos.PlyState[0].halfmove_clock = 99;
  eng.stack.draw_score = -12;
  Compute(2, 0);
  // Every quiet root move reaches 100 reversible half-moves.
  for (int i = 0; i < eng.stack.move_count[0]; ++i)
    EXPECT_EQ(eng.gen.MoveScore[0][i], -12) << i;
}

}  // namespace

namespace {

TEST_F(SearchTest, ZtraceLinesRepeatNoMoveOfThePreviousLine) {
  ASSERT_TRUE(SetUpText("k7/8/1K1P4/8/8/8/8/8/w"));
  eng.modes.ztrace_depth = 3;
  const std::string text = Compute(3, 0);
  // Each move takes eight columns (a promotion shows its piece); a move
  // printed on the line before at the same ply is left blank, except at the
  // last ply of the line and on the first line of a pass.
  EXPECT_NE(text.find("\n d6-d7  Ka8-b8   d7-d8Q "), std::string::npos) << text;
  EXPECT_NE(text.find("\n        Ka8-b8  "), std::string::npos) << text;
  EXPECT_NE(text.find(" Cut "), std::string::npos);
}

TEST_F(SearchTest, ZtraceEvery30000NodesLeadsWithTheNodeCount) {
  ASSERT_TRUE(SetUpText("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R/w"));
  eng.modes.ztrace_depth = -30000;
  const std::string text = Compute(5, 2);
  ASSERT_GT(eng.stack.node_count, 60000);
  // A node-count column is six characters, right-aligned, then a blank.
  auto node_column = [&](size_t at) {
    if (at + 7 >= text.size() || text[at + 7] != ' ') return false;
    bool digits = false;
    for (size_t i = at + 1; i <= at + 6; ++i) {
      if (isdigit((unsigned char)text[i])) digits = true;
      else if (text[i] != ' ' || digits) return false;
    }
    return digits;
  };
  size_t lines = 0;
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    if (node_column(at)) ++lines;
  EXPECT_GE(lines, 2u);
  EXPECT_LE(lines, (size_t)(eng.stack.node_count / 30000) + 1);
}

}  // namespace
