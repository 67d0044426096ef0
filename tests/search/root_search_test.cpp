// Root search and driver: stop rules of the iteration loop, illegal root
// moves, the one-ply search, levels, the mate search and the opening factor.
#include "search_fixture.h"

#include "board/board.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "engine_state.h"
#include "frontend/loop_state.h"
#include "frontend/menus.h"
#include "search/search_hooks.h"
#include "board/search_stack.h"
#include "search/search_state.h"
#include "search/time_control.h"
#include "settings.h"

namespace {

// Every root move left in the list is legal: making it does not leave the
// mover's king capturable.
void ExpectRootListLegal() {
  const int n = eng.stack.move_count[0];
  for (int i = 0; i < n; ++i) {
    const int from = eng.gen.MoveFrom[0][i], to = eng.gen.MoveTo[0][i];
    MakeMove(from, to);
    eng.pos.SideToMove = (int8_t)-eng.pos.SideToMove;
    AttackPass();
    MovePass();
    EXPECT_EQ(eng.gen.KingCapture, 0) << "root move " << from << "-" << to;
    TakeBackMove();
  }
}

TEST_F(SearchTest, SingleLegalMoveStopsAfterIterationTwo) {
  // White is in check from the rook on h3 and has one answer.
  ASSERT_TRUE(SetUpText("3r2bk/5p1p/4p3/8/1PP5/1PK4r/1Q6/B3b3/w"));
  Compute(6, 0);
  EXPECT_EQ(eng.stack.move_count[0], 1);
  EXPECT_EQ(eng.search.last_root_depth, 2);
  EXPECT_EQ(eng.stack.iteration_depth, 3);  // the iteration that did not run
}

TEST_F(SearchTest, FixedDepthRunsEveryIteration) {
  ASSERT_TRUE(SetUpText("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"));
  Compute(4, 0);
  EXPECT_EQ(eng.search.last_root_depth, 4);
  EXPECT_EQ(eng.stack.iteration_depth, 5);
  EXPECT_EQ(eng.search.time_stopped, 0);
  EXPECT_EQ(eng.stack.move_count[0], 20);
}

TEST_F(SearchTest, MateForTheEngineEndsTheLoopOneIterationLater) {
  // Mate in 2 is first seen in iteration 3; the loop stops after iteration 4.
  ASSERT_TRUE(SetUpText("Q7/8/8/8/4B3/2K5/b7/k7/w"));
  Compute(8, 0);
  EXPECT_EQ(eng.stack.bound[0], 29997);
  EXPECT_EQ(eng.search.mate_stop_iteration, 4);
  EXPECT_EQ(eng.search.last_root_depth, 4);
  EXPECT_EQ(eng.stack.iteration_depth, 5);
}

TEST_F(SearchTest, MateUnderADepthLevelRunsAllIterations) {
  ASSERT_TRUE(SetUpText("Q7/8/8/8/4B3/2K5/b7/k7/w"));
  eng.level.depth_level = 3;  // mate in 3 level: no early stop
  Compute(5, 1);
  EXPECT_EQ(eng.search.mate_stop_iteration, -1);
  EXPECT_EQ(eng.search.last_root_depth, 5);
  EXPECT_EQ(BestMove(), "e4-b1");
}

// What a new-best report sees of the settings and of what is in force.
int32_t seen_setting = -1, seen_in_force = -1;
void record_full_evaluation() {
  seen_setting = eng.settings.full_evaluation;
  seen_in_force = full_evaluation_in_force();
}

TEST_F(SearchTest, MateFoundByTheMateSearchEndsTheLoopAtOnce) {
  // Re8 mates: the mate search sees it, and no normal iteration follows.
  ASSERT_TRUE(SetUpText("6k1/5ppp/8/8/8/8/8/R3R1K1/w"));
  eng.modes.XboardMode = 1;
  eng.level.speed_factor = 500;
  eng.level.seconds_per_move = 4;
  eng.settings.mate_search_depth = 3;
  SearchHooks hooks;
  hooks.new_best = record_full_evaluation;
  set_search_hooks(hooks);
  const std::string text = Compute(8, 0);
  // The mate search uses material-only leaves without touching the setting.
  EXPECT_EQ(seen_setting, 1);
  EXPECT_EQ(seen_in_force, 0);
  EXPECT_EQ(eng.stack.full_evaluation_off, 0);
  EXPECT_EQ(eng.stack.table_off, 0);
  EXPECT_NE(text.find("End of mate-search"), std::string::npos);
  EXPECT_EQ(BestMove(), "e1-e8");
  EXPECT_EQ(eng.stack.bound[0], 29999);
  EXPECT_EQ(eng.search.last_root_depth, 0);  // only the mate search ran
  EXPECT_EQ(eng.stack.iteration_depth, 1);
  EXPECT_EQ(eng.settings.full_evaluation, 1);
  EXPECT_EQ(eng.gen.QuiescenceMode, 0);
}

TEST_F(SearchTest, DepthLevelIgnoresEveryTimeRule) {
  // A seconds-per-move field beside a depth level gives no budget.
  ASSERT_TRUE(SetUpText("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"));
  eng.level.depth_level = 1;
  eng.level.seconds_per_move = 1;
  eng.level.clock = 1;
  Compute(4, 0);
  EXPECT_EQ(eng.level.move_time, 0);
  EXPECT_EQ(eng.search.time_stopped, 0);
  EXPECT_EQ(eng.search.last_root_depth, 4);
}

TEST_F(SearchTest, IllegalRootMovesAreRemoved) {
  // The white knight on e2 is pinned; the king may not step into the rook's file.
  const struct { const char* text; int depth; int selective; int halfmoves; } cases[] = {
      {"4r2k/8/8/8/8/8/4N3/4K3/w", 1, 0, 0},   // root moves are quiet leaves
      {"4r2k/8/8/8/8/8/4N3/4K3/w", 1, 1, 0},   // root moves may stand pat
      {"4r2k/8/8/8/8/8/4N3/4K3/w", 3, 0, 0},
      {"4r2k/8/8/8/8/8/4N3/4K3/w", 3, 0, 99},  // every quiet root move is a 50-move draw
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth * 1000 + c.selective * 100 + c.halfmoves);
    SetUp();
    ASSERT_TRUE(SetUpText(c.text));
    eng.pos.PlyState[0].halfmove_clock = (uint8_t)c.halfmoves;
    Compute(c.depth, c.selective);
    ExpectRootListLegal();
    EXPECT_EQ(eng.stack.move_count[0], 4);  // Kd1, Kf1, Kd2, Kf2
  }
}

TEST_F(SearchTest, OnePlySearchLeavesTheLegalMovesAndRestoresTheLevel) {
  ASSERT_TRUE(SetUpText("4r2k/8/8/8/8/8/4N3/4K3/w"));
  eng.level.game_minutes = 5;
  eng.level.clock = 12345;
  eng.settings.brute_force_depth = 7;
  eng.search.selective_plies = 3;
  eng.settings.use_hashtables = 0;
  eng.modes.screen_info = 1;
  const int8_t engine_side = eng.pos.EngineSide;
  out_capture_begin();
  one_ply_search();
  const std::string text = out_capture_end();
  ExpectRootListLegal();
  EXPECT_EQ(eng.stack.move_count[0], 4);
  EXPECT_EQ(eng.level.game_minutes, 5);
  EXPECT_EQ(eng.level.clock, 12345);
  EXPECT_EQ(eng.settings.brute_force_depth, 7);
  EXPECT_EQ(eng.search.selective_plies, 3);
  EXPECT_EQ(eng.modes.screen_info, 1);
  EXPECT_EQ(eng.pos.EngineSide, engine_side);
  EXPECT_EQ(eng.stack.one_ply_running, 0);
  EXPECT_EQ(text.find("Search to depth"), std::string::npos);
}

TEST_F(SearchTest, NoLegalMoveMeansNoSearch) {
  const char* positions[] = {
      "k7/1R6/1K6/8/8/8/8/8/b",  // stalemate
      "k7/1Q6/1K6/8/8/8/8/8/b",  // checkmate
  };
  for (const char* text : positions) {
    SCOPED_TRACE(text);
    SetUp();
    ASSERT_TRUE(SetUpText(text));
    Compute(3, 0);
    EXPECT_EQ(eng.stack.move_count[0], 0);
    EXPECT_EQ(eng.stack.node_count, 0);
  }
}

TEST_F(SearchTest, OpeningFactorCountsBlackHomePieces) {
  const struct { const char* text; int32_t x; } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w", 8},
      {"r1bqkb1r/pppppppp/2n2n2/8/8/8/PPPPPPPP/RNBQKBNR/w", 6},
      {"4k3/8/8/8/8/8/8/4K3/w", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetUp();
    ASSERT_TRUE(SetUpText(c.text));
    Compute(1, 0);
    EXPECT_EQ(eng.stack.opening_factor, c.x);
  }
}

TEST_F(SearchTest, ComputationsAreRepeatable) {
  // The piece lists are sorted before each computation, so the same position
  // gives the same tree whatever order its lists had.
  ASSERT_TRUE(SetUpText("r3k2r/ppp2ppp/2n1bn2/3pp3/3PP3/2N1BN2/PPP2PPP/R3K2R/w"));
  Compute(3, 2);
  const double nodes = eng.stack.node_count;
  const std::string move = BestMove();
  // Play and take back a capture so that list orders change.
  descend(Sq("d4"), Sq("e5"), 1);
  ascend();
  Compute(3, 2);
  EXPECT_EQ(eng.stack.node_count, nodes);
  EXPECT_EQ(BestMove(), move);
}

}  // namespace

namespace {

TEST_F(SearchTest, QuietRootMovesAtTheHorizonAreLeaves) {
  // Depth 1 without selective plies: the twenty root moves are quiet leaves,
  // never expanded. Ng1-f3 and Nb1-c3 have equal ordering scores; the driver
  // sorts the knight list highest square first and the selection keeps list
  // order among equal scores, so Ng1-f3 is searched first.
  ASSERT_TRUE(SetUpText("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"));
  eng.modes.ztrace_depth = 1;
  const std::string text = Compute(1, 0);
  EXPECT_EQ(eng.stack.node_count, 20);
  EXPECT_EQ(eng.search.leaf_count, 20);
  const size_t g1f3 = text.find("\nNg1-f3 "), b1c3 = text.find("\nNb1-c3 ");
  ASSERT_NE(g1f3, std::string::npos);
  ASSERT_NE(b1c3, std::string::npos);
  EXPECT_LT(g1f3, b1c3);
}

TEST_F(SearchTest, MateSearchNeedsFourSeconds) {
  // A single legal move: the search itself ends after iteration 2 at once.
  ASSERT_TRUE(SetUpText("3r2bk/5p1p/4p3/8/1PP5/1PK4r/1Q6/B3b3/w"));
  eng.modes.XboardMode = 1;
  eng.level.speed_factor = 500;
  eng.level.seconds_per_move = 3;
  const std::string text = Compute(8, 0);
  EXPECT_EQ(text.find("End of mate-search"), std::string::npos);
  EXPECT_EQ(eng.search.last_root_depth, 2);
}

TEST_F(SearchTest, EverplayScoreLineBeforeEachComputation) {
  ASSERT_TRUE(SetUpText("4k3/8/8/8/8/8/4P3/4K3/w"));
  eng.modes.PlayMode = PLAY_EVERPLAY;
  std::string text = Compute(1, 0);
  EXPECT_EQ(text.rfind("\nEverplay score - white:  0.00  black:  0.00  (white 0.00%)", 0), 0u) << text;
  eng.search.everplay_white_points = 3;
  eng.search.everplay_black_points = 1;
  text = Compute(1, 0);
  EXPECT_EQ(text.rfind("\nEverplay score - white:  3.00  black:  1.00  (white 75.00%)", 0), 0u) << text;
}

TEST_F(SearchTest, AutomaticCutInIterationTwo) {
  const struct { int setting; int analysing; int depth; int32_t in_force; } cases[] = {
      {2, 0, 5, 0}, {2, 1, 5, 1}, {2, 0, 3, 1}, {0, 0, 5, 0}, {1, 1, 5, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting * 100 + c.analysing * 10 + c.depth);
    SetUp();
    ASSERT_TRUE(SetUpText("4k3/8/8/8/8/8/4P3/4K3/w"));
    eng.settings.always_cut_search = c.setting;
    eng.modes.analysis_mode = c.analysing;
    Compute(c.depth, 0);
    EXPECT_EQ(eng.search.always_cut_in_force, c.in_force);
  }
}

}  // namespace
