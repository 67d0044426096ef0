// A move is computed (or the search is skipped) for any position a text can
// set up, in every variant, under every kind of level and with extreme
// settings, without leaving the per-ply arrays (run these under the
// sanitizers).
#include "search_fixture.h"

#include "board/board.h"
#include "board/movegen.h"
#include "board/variants.h"
#include "clock.h"
#include "engine_state.h"
#include "frontend/loop_state.h"
#include "board/search_stack.h"
#include "search/time_control.h"
#include "settings.h"

namespace {

// True when the computed move is one of the root list's moves.
bool BestMoveInRootList() {
  for (int i = 0; i < eng.stack.move_count[0]; ++i)
    if (eng.gen.MoveFrom[0][i] == eng.stack.best_from[0] && eng.gen.MoveTo[0][i] == eng.stack.best_to[0])
      return true;
  return false;
}

TEST_F(SearchTest, HostileSetUpsAreSearchedSafely) {
  const char* positions[] = {
      "8/8/8/8/8/8/8/8/w",                          // empty board
      "4k3/8/8/8/8/8/8/R7/w",                       // no white king
      "4k3/8/8/8/8/8/8/R7/b",                       // Black cannot capture a missing king
      "R7/8/8/8/8/8/8/4K3/w",                       // no kings at all on one side
      "PPPPPPPP/8/8/4k3/8/8/8/4K2p/w",              // pawns on their last ranks
      "pppppppp/8/8/4k3/8/8/8/PPPPKPPP/b",          // pawns on the wrong last ranks
      "QQQQQQQQ/QQ6/8/2k5/8/8/8/4K3/w",             // ten queens: many moves per ply
      "QQQQQQQQ/QQQQQQQQ/8/8/8/2k5/8/4K3/w",        // more pieces than a list holds
      "4k3/4R3/8/8/8/8/8/4K3/w",                    // the side not to move is in check
      "K6K/8/8/8/8/8/8/k6k/w",                      // two kings each
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/b",  // start position, Black to move
  };
  for (const char* text : positions) {
    SCOPED_TRACE(text);
    SetUp();
    if (!SetUpText(text)) continue;  // a rejected text leaves nothing to search
    Compute(3, 4);
    EXPECT_EQ(eng.pos.Ply, 0);
    if (eng.stack.move_count[0] > 0) {
      EXPECT_TRUE(BestMoveInRootList());
    }
  }
}

TEST_F(SearchTest, ExtremeDepthSettingsStayInsideTheStack) {
  const struct { const char* name; const char* text; int depth; int selective; int dynamic; } cases[] = {
      {"depth beyond the stack", "4k3/8/8/8/8/8/8/4K3/w", 100, 0, 100},
      {"negative depth", "4k3/8/8/8/8/8/4P3/4K3/w", -3, 0, 100},
      {"selective plies beyond the stack", "4k3/8/8/8/8/8/4P3/4K3/w", 2, 120, 100},
      {"negative selective plies", "4k3/8/8/8/8/8/4P3/4K3/w", 3, -10, 100},
      {"non-positive credit unit", "r3k3/8/8/8/8/8/8/R3K3/w", 3, 4, -300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ASSERT_TRUE(SetUpText(c.text));
    eng.settings.selektiv_search_dynamic = c.dynamic;
    Compute(c.depth, c.selective);
    EXPECT_EQ(eng.pos.Ply, 0);
    EXPECT_LE(eng.stack.horizon, HORIZON_CAP);
    EXPECT_TRUE(BestMoveInRootList());
  }
}

TEST_F(SearchTest, EveryVariantComputesAMove) {
  const int variants[] = {VARIANT_NORMAL,        VARIANT_KNIGHTMATE,        VARIANT_CHANCELLOR,
                          VARIANT_ARCHBISHOP,    VARIANT_NIGHTRIDER,        VARIANT_KNIGHT_AS_WAZIR,
                          VARIANT_KNIGHT_AS_FERZ, VARIANT_KNIGHT_AS_ZEMBRIT, VARIANT_KNIGHT_AS_ALFIL,
                          VARIANT_GRIDCHESS,     VARIANT_SHATRANJ,          VARIANT_FISCHERANDOM,
                          VARIANT_NOCASTLE,      VARIANT_WILDCASTLE,        VARIANT_ROOKSQUARE,
                          VARIANT_EXTINCT};
  for (int v : variants) {
    SCOPED_TRACE(v);
    SetUp();
    SetUpVariant(v);
    ASSERT_TRUE(SetUpText(VariantStartText(v)));
    Compute(3, 2);
    EXPECT_GT(eng.stack.move_count[0], 0);
    EXPECT_TRUE(BestMoveInRootList());
  }
}

TEST_F(SearchTest, VariantEndingsAreKnownValues) {
  // Rooksquare: a white piece reaching a8 wins at once.
  SetUpVariant(VARIANT_ROOKSQUARE);
  ASSERT_TRUE(SetUpText("7k/8/8/8/8/8/8/R3K3/w"));
  Compute(2, 0);
  EXPECT_EQ(BestMove(), "a1-a8");
  EXPECT_GT(eng.stack.bound[0], MATE_THRESHOLD);
}

TEST_F(SearchTest, EveryLevelKindComputesAMove) {
  struct Case {
    const char* name;
    SearchLimits level;
  };
  auto level = [](int spm, int game, int moves, int minutes, int inc_min, int inc_sec) {
    SearchLimits l;
    l.seconds_per_move = spm;
    l.game_minutes = game;
    l.control_moves = moves;
    l.control_minutes = minutes;
    l.increment_minutes = inc_min;
    l.increment_seconds = inc_sec;
    l.clock = 500;  // five seconds left
    return l;
  };
  const Case cases[] = {
      {"seconds per move", level(1, 0, 0, 0, 0, 0)},
      {"game in minutes", level(0, 5, 0, 0, 0, 0)},
      {"moves in minutes", level(0, 0, 40, 5, 0, 0)},
      {"increment", level(0, 0, 0, 0, 1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ASSERT_TRUE(SetUpText("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R/w"));
    eng.modes.XboardMode = 1;
    eng.level.speed_factor = 500;
    static_cast<SearchLimits&>(eng.level) = c.level;
    Compute(8, 0);
    EXPECT_TRUE(BestMoveInRootList());
    EXPECT_LE(eng.clock.elapsed, 300);  // about a second, never the whole clock
    EXPECT_EQ(eng.settings.brute_force_depth, 48);
  }
}

TEST_F(SearchTest, MateSearchRunsBeforeTheIterationsWithABudget) {
  ASSERT_TRUE(SetUpText("Q7/8/8/8/4B3/2K5/b7/k7/w"));
  eng.modes.XboardMode = 1;
  eng.level.speed_factor = 500;
  eng.level.seconds_per_move = 4;
  eng.settings.mate_search_depth = 3;
  eng.settings.use_hashtables = 0;
  const std::string text = Compute(8, 0);
  EXPECT_NE(text.find("End of mate-search"), std::string::npos);
  EXPECT_EQ(BestMove(), "e4-b1");
  EXPECT_EQ(eng.stack.bound[0], 29997);
  // The settings the mate search changed are back.
  EXPECT_EQ(eng.settings.full_evaluation, 1);
  EXPECT_EQ(eng.settings.use_hashtables, 0);
  EXPECT_EQ(eng.gen.QuiescenceMode, 0);
}

}  // namespace
