// A computation in a position that a variant rule already calls lost (or
// nearly so) still ends with a legal move of its own root list, never with
// the move of an earlier computation.
#include "search_fixture.h"

#include "board/makemove.h"
#include "board/variants.h"
#include "search/search_hooks.h"

namespace {

// The legal moves of the position on the board: each pseudo-legal move of
// ply 0 made and probed for a king capture.
std::vector<std::pair<int, int>> LegalMoves() {
  std::vector<std::pair<int, int>> moves;
  AttackPass();
  MovePass();
  FinishNode();
  const int n = eng.gen.MoveCount[0];
  std::vector<std::pair<int, int>> generated;
  for (int i = 0; i < n; ++i) generated.emplace_back(eng.gen.MoveFrom[0][i], eng.gen.MoveTo[0][i]);
  eng.gen.KingCapture = 0;
  for (const auto& [from, to] : generated) {
    MakeMove(from, to);
    eng.pos.SideToMove = (int8_t)-eng.pos.SideToMove;
    if (!KingCaptureProbe()) moves.emplace_back(from, to);
    eng.gen.KingCapture = 0;
    TakeBackMove();
  }
  return moves;
}

TEST_F(SearchTest, PositionLostByAVariantRuleStillGetsALegalMove) {
  struct Case {
    const char* name;
    int variant;
    const char* text;
  };
  const Case cases[] = {
      // Shatranj: the side to move has a bare king and cannot bare the
      // other one; every root move is a loss beyond the mated value.
      {"shatranj, Black's bare king after e2-e3", VARIANT_SHATRANJ, "4k3/8/8/8/8/4P3/8/4K3/b"},
      {"shatranj, Black's bare king before a ferz and an alfil", VARIANT_SHATRANJ, "4k3/4Q1K1/8/5PB1/5P2/8/8/8/b"},
      {"shatranj, White's bare king among three ferzes", VARIANT_SHATRANJ, "8/8/8/1k6/1q2q3/1K1q4/8/8/w"},
      // Extinct: White's only knight is lost whatever White plays.
      {"extinct, the last knight cannot be saved", VARIANT_EXTINCT, "r2qkbn1/pp6/8/8/2p5/3p3R/2n3BP/N5QK/w"},
      // Knightmate and grid chess: few legal moves.
      {"knightmate, the royal knight's one escape", VARIANT_KNIGHTMATE, "u7/8/1M6/8/8/8/8/U7/b"},
      {"grid chess, a king that may only leave its block", VARIANT_GRIDCHESS, "6k1/8/8/8/8/8/8/R6K/b"},
  };
  for (const Case& c : cases) {
    for (int depth = 1; depth <= 4; ++depth) {
      SCOPED_TRACE(std::string(c.name) + ", depth " + std::to_string(depth));
      SetUp();
      // The search alone: no final report, whose announcement would mend
      // the move on its own.
      set_search_hooks(SearchHooks{});
      // A computation in another position first leaves its move behind.
      ASSERT_TRUE(SetUpText("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"));
      Compute(2, 0);
      SetUpVariant(c.variant);
      ASSERT_TRUE(SetUpText(c.text));
      const auto legal = LegalMoves();
      Compute(depth, 0);
      const std::pair<int, int> best(eng.stack.best_from[0], eng.stack.best_to[0]);
      if (legal.empty()) {
        EXPECT_EQ(eng.stack.move_count[0], 0);
        continue;
      }
      EXPECT_NE(std::find(legal.begin(), legal.end(), best), legal.end()) << "best move " << BestMove();
    }
  }
}

}  // namespace
