// The check of a position before "setboard" or the console's own entry
// takes it: the layout of the text, and the position under the rules of the
// variant in force.
#include "board/position_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board_fixture.h"

namespace {

TEST(PositionLayout, EightRanksOfEightSquaresAndASideLetter) {
  const struct {
    const char* text;
    PositionFault fault;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w", PositionFault::None},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b", PositionFault::None},
      {"7k/n7/8/8/4Rp2/8/8/7K/w Re4-e8+!", PositionFault::None},  // a solution may follow
      {"8/8/8/8/8/8/8/8/b", PositionFault::None},                 // the layout alone
      {"44/8/8/8/8/8/8/8/w", PositionFault::None},
      {"8/8/8/8 w", PositionFault::BoardField},
      {"8/8/8/8/8/8/8/7 w", PositionFault::BoardField},    // a short rank
      {"8/8/8/8/8/8/8/K8 w", PositionFault::BoardField},   // nine squares
      {"8//8/8/8/8/8/8/8 w", PositionFault::BoardField},   // an empty rank
      {"8 8 8 8 8 8 8 8 w", PositionFault::BoardField},
      {"8/8/8/8/8/8/8/9 w", PositionFault::BoardField},
      {"8/8/8/8/8/8/8/4X3 w", PositionFault::BoardField},
      {"garbage", PositionFault::BoardField},
      {"", PositionFault::BoardField},
      // Padding with '0' pushes the side letter past what the set-up reads.
      {"8/8/8/8/8/8/8/0000000000000000000000000000000000000000000000000000000000000000000000008 w",
       PositionFault::BoardField},
      {"8/8/8/8/8/8/8/8", PositionFault::SideLetter},
      {"8/8/8/8/8/8/8/8/", PositionFault::SideLetter},
      {"8/8/8/8/8/8/8/8 x", PositionFault::SideLetter},
      {"8/8/8/8/8/8/8/8 W", PositionFault::SideLetter},
      {"8/8/8/8/8/8/8/8 wb", PositionFault::SideLetter},
      {"8/8/8/8/8/8/8/8/8/w", PositionFault::SideLetter},  // a ninth rank
  };
  for (const auto& c : cases) EXPECT_EQ(CheckPositionLayout(c.text), c.fault) << '"' << c.text << '"';
}

TEST(PlayablePosition, KingsPawnsAndCheckUnderTheVariantsRules) {
  const struct {
    int variant;
    const char* text;
    PositionFault fault;
  } cases[] = {
      {VARIANT_NORMAL, "4k3/8/8/8/8/8/8/4K3/w", PositionFault::None},
      {VARIANT_NORMAL, "4k3/8/8/8/8/8/8/4R2K/b", PositionFault::None},  // check to the side to move
      {VARIANT_NORMAL, "4k3/8/8/8/8/8/8/4R2K/w", PositionFault::SideNotToMoveInCheck},
      // In double check (rook a1, bishop a3) the king alone may move; the
      // rook on h8 still takes the king on h3.
      {VARIANT_NORMAL, "7R/8/8/8/8/b6k/8/r1K5/w", PositionFault::SideNotToMoveInCheck},
      {VARIANT_NORMAL, "7R/8/8/8/8/b5k1/8/r1K5/w", PositionFault::None},
      {VARIANT_NORMAL, "4k3/8/8/8/8/8/8/8/w", PositionFault::Kings},
      {VARIANT_NORMAL, "4k3/8/8/8/8/8/8/K6K/w", PositionFault::Kings},
      {VARIANT_NORMAL, "4k2k/8/8/8/8/8/8/4K3/w", PositionFault::Kings},
      {VARIANT_NORMAL, "4k2P/8/8/8/8/8/8/4K3/b", PositionFault::PawnOnEdge},
      {VARIANT_NORMAL, "4k3/8/8/8/8/8/8/p3K3/w", PositionFault::PawnOnEdge},
      // Knightmate: the royal pieces (U) move as knights.
      {VARIANT_NORMAL, "8/8/8/8/8/5u2/8/4U3/w", PositionFault::None},
      {VARIANT_KNIGHTMATE, "8/8/8/8/8/5u2/8/4U3/w", PositionFault::SideNotToMoveInCheck},
      {VARIANT_KNIGHTMATE, "rmbqubmr/pppppppp/8/8/8/8/PPPPPPPP/RMBQUBMR/w", PositionFault::None},
      // Chancellor: the queen piece adds the knight's leaps.
      {VARIANT_NORMAL, "8/8/8/8/8/4k3/8/3Q3K/w", PositionFault::None},
      {VARIANT_CHANCELLOR, "8/8/8/8/8/4k3/8/3Q3K/w", PositionFault::SideNotToMoveInCheck},
      // Extinction chess keeps its kings.
      {VARIANT_EXTINCT, "4k3/8/8/8/8/8/8/8/w", PositionFault::Kings},
  };
  for (const auto& c : cases) {
    fresh_engine(c.variant);
    ASSERT_EQ(set_position(c.text), 1) << c.text;
    EXPECT_EQ(CheckPlayablePosition(), c.fault) << c.variant << " " << c.text;
  }
}

struct Kept {
  int8_t board[BOARD_SIZE];
  uint32_t key_a, history_key;
  int32_t history_length, half_moves;
  int8_t side;
  char backup[POSITION_BUFFER_SIZE];
};

Kept kept() {
  Kept k{};
  std::memcpy(k.board, eng.pos.Board, sizeof k.board);
  k.key_a = eng.pos.PlyState[0].KeyA;
  k.history_key = eng.history.HistoryKeyA[eng.history.history_length];
  k.history_length = eng.history.history_length;
  k.half_moves = eng.history.game_half_moves;
  k.side = eng.pos.SideToMove;
  std::memcpy(k.backup, eng.pos.PositionBackup, sizeof k.backup);
  return k;
}

TEST(CheckedSetUp, ARefusedPositionLeavesTheGameAsItWas) {
  fresh_engine();
  ASSERT_EQ(set_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"), 1);
  // One move played and committed, as the command loop does.
  generated_moves();
  MakeMove(sq("e2"), sq("e4"));
  CommitMove();
  const Kept before = kept();
  for (const char* text : {"4k3/8/8/8/8/8/8/4R2K w", "K6K/8/8/8/8/8/8/k7 w", "8/8/8/8 w", "4k3/8/8/8/8/8/8/4K2P w"}) {
    std::snprintf(eng.pos.PositionBuffer, POSITION_BUFFER_SIZE, "%s", text);
    EXPECT_NE(SetUpCheckedPosition("-", nullptr), PositionFault::None) << text;
    const Kept after = kept();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << text;
  }
  std::snprintf(eng.pos.PositionBuffer, POSITION_BUFFER_SIZE, "%s", "4k3/8/8/8/8/8/8/R3K3 b");
  EXPECT_EQ(SetUpCheckedPosition("Q", nullptr), PositionFault::None);
  EXPECT_EQ(eng.pos.Board[sq("a1")], Rook);
  EXPECT_EQ(eng.pos.SideToMove, Black);
  EXPECT_EQ(eng.pos.PlyState[0].castle_white_queenside, 1);
  EXPECT_EQ(eng.history.game_half_moves, 0);
}

}  // namespace
