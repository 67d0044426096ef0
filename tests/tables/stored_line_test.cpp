// Replay of the stored line after a search.
#include <string>

#include "board/board.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "engine_state.h"
#include "frontend/loop_state.h"
#include "output.h"
#include "board/search_stack.h"
#include "search/stored_line.h"
#include "settings.h"
#include "table_fixture.h"
#include "tables/tt.h"

namespace {

class StoredLineTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    ASSERT_TRUE(AllocateTableBlock());
    eng.settings.use_hashtables = 77;
    eng.stack.iteration_depth = 4;
    ASSERT_TRUE(SetUpText("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"));
    AttackPass();
    MovePass();
    FinishNode();
  }

  // Stores each move of the line for the position it is played from
  // (starting at the position on the board), then takes the line back.
  void StoreLine(const std::vector<const char*>& moves) {
    for (const char* m : moves) {
      StoreEntry(eng.pos.Ply, Sq(m), Sq(m + 2), 0, STORE_NORMAL);
      MakeMove(Sq(m), Sq(m + 2));
      eng.pos.SideToMove = (int8_t)-eng.pos.SideToMove;
    }
    while (eng.pos.Ply > 0) TakeBackMove();
  }

  void SetBest(const char* m) {
    eng.stack.best_from[0] = (uint8_t)Sq(m);
    eng.stack.best_to[0] = (uint8_t)Sq(m + 2);
  }
};

TEST_F(StoredLineTest, ReplaysTheLineAndTakesItBack) {
  int8_t board[BOARD_SIZE];
  std::memcpy(board, eng.pos.Board, sizeof board);
  const PositionState before = eng.pos;
  StoreLine({"g1f3", "g8f6", "b1c3", "b8c6"});
  SetBest("g1f3");
  eng.gen.MoveFrom[4][0] = 77;  // untouched: the line ends after ply 4

  out_capture_begin();
  FollowStoredLine(1);
  EXPECT_EQ(out_capture_end(), "NN");

  EXPECT_EQ(eng.pos.Ply, 0);
  EXPECT_EQ(eng.pos.SideToMove, White);
  EXPECT_EQ(std::memcmp(board, eng.pos.Board, sizeof board), 0);
  EXPECT_EQ(eng.pos.PlyState[0].KeyA, before.PlyState[0].KeyA);
  EXPECT_EQ(eng.pos.MaterialSum[0][0], before.MaterialSum[0][0]);
  // Each move of the line is the first entry of its ply's list.
  const char* line[] = {"g1f3", "g8f6", "b1c3", "b8c6"};
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(eng.gen.MoveFrom[p][0], Sq(line[p])) << p;
    EXPECT_EQ(eng.gen.MoveTo[p][0], Sq(line[p] + 2)) << p;
  }
  for (int p = 1; p < 4; ++p) EXPECT_EQ(eng.stack.move_index[p], 0);
  EXPECT_EQ(eng.gen.MoveFrom[4][0], 77);
}

TEST_F(StoredLineTest, NoLettersInXboardMode) {
  StoreLine({"g1f3", "g8f6"});
  SetBest("g1f3");
  eng.modes.XboardMode = 1;
  out_capture_begin();
  FollowStoredLine(1);
  EXPECT_EQ(out_capture_end(), "");
  EXPECT_EQ(eng.gen.MoveFrom[1][0], Sq("g8"));
}

TEST_F(StoredLineTest, UnknownBestMoveStops) {
  SetBest("e2e5");
  const uint8_t first = eng.gen.MoveFrom[0][0];
  out_capture_begin();
  FollowStoredLine(1);
  EXPECT_EQ(out_capture_end(), "\nLooooooooooop! find-move-index\n\n");
  EXPECT_EQ(eng.gen.MoveFrom[0][0], first);
  EXPECT_EQ(eng.pos.Ply, 0);
}

TEST_F(StoredLineTest, StopsAtPly13) {
  // Knights out and back: the start position recurs every four plies.
  StoreLine({"g1f3", "g8f6", "f3g1", "f6g8"});
  SetBest("g1f3");
  eng.gen.MoveFrom[13][0] = 77;
  FollowStoredLine(0);
  EXPECT_EQ(eng.gen.MoveFrom[12][0], Sq("g1"));  // the move from ply 12 to 13
  EXPECT_EQ(eng.gen.MoveFrom[13][0], 77);
  EXPECT_EQ(eng.pos.Ply, 0);
}

TEST_F(StoredLineTest, StopsAtAnEntryWithoutAMoveOrAPromotion) {
  StoreLine({"g1f3"});
  MakeMove(Sq("g1"), Sq("f3"));
  eng.pos.SideToMove = Black;
  for (int to : {(int)TABLE_NO_MOVE, 116}) {
    ClearTable();
    // The entry of the position after g1-f3 holds no playable move.
    StoreEntry(1, to == 116 ? Sq("g7") : (int)TABLE_NO_MOVE, to == 116 ? 116 : 0, 0, STORE_NORMAL);
    TakeBackMove();
    SetBest("g1f3");
    eng.gen.MoveFrom[1][0] = 77;
    FollowStoredLine(0);
    EXPECT_EQ(eng.gen.MoveFrom[1][0], 77) << to;
    EXPECT_EQ(eng.pos.Ply, 0);
    MakeMove(Sq("g1"), Sq("f3"));
    eng.pos.SideToMove = Black;
  }
  TakeBackMove();
}

TEST_F(StoredLineTest, IgnoresAMoveThatDoesNotFitThePosition) {
  // An entry whose move starts on an empty square (as after a key collision).
  StoreLine({"g1f3"});
  MakeMove(Sq("g1"), Sq("f3"));
  eng.pos.SideToMove = Black;
  StoreEntry(1, Sq("e5"), Sq("e4"), 0, STORE_NORMAL);
  TakeBackMove();
  SetBest("g1f3");
  eng.gen.MoveFrom[1][0] = 77;
  FollowStoredLine(0);
  EXPECT_EQ(eng.gen.MoveFrom[1][0], 77);
}

// A move that passes the quick fit test (a black rook to an empty square) but
// that the position does not have (the a7 pawn blocks it), as a slot written
// by another search process could hold: the line stops before it.
TEST_F(StoredLineTest, IgnoresAMoveThePositionDoesNotHave) {
  StoreLine({"g1f3"});
  MakeMove(Sq("g1"), Sq("f3"));
  eng.pos.SideToMove = Black;
  StoreEntry(1, Sq("a8"), Sq("a6"), 0, STORE_NORMAL);
  TakeBackMove();
  eng.pos.SideToMove = White;
  SetBest("g1f3");
  eng.gen.MoveFrom[1][0] = 77;
  FollowStoredLine(0);
  EXPECT_EQ(eng.gen.MoveFrom[1][0], 77);
  EXPECT_EQ(eng.pos.Ply, 0);
  EXPECT_EQ(eng.pos.Board[Sq("a8")], -Rook);
}

}  // namespace
