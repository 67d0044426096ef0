// The square sets an evaluation reads from the sets the board and move
// generation keep must be those of the board and both attack maps read
// square by square; so must the lines read by table lookup and the lines
// walked square by square.
#include <random>

#include "eval/eval_bits.h"
#include "eval_fixture.h"

namespace evaltest {
namespace {

using namespace eval_detail;

// The sets read square by square, as their comments define them.
BoardSets SquareBySquare() {
  BoardSets b{};
  for (int bit = 0; bit < 64; ++bit) {
    const int sq = SQUARE_OF[bit];
    const SquareSet one = SquareSet{1} << bit;
    const int code = eng.pos.Board[sq];
    if (code >= Pawn) b.pieces[0] |= one;
    if (code <= -Pawn) b.pieces[1] |= one;
    if (code == Pawn) b.pawns[0] |= one;
    if (code == -Pawn) b.pawns[1] |= one;
    for (int colour = 0; colour < 2; ++colour) {
      const int map = eng.gen.AttackMap[colour][sq];
      const int least = colour == 0 ? map : -map;  // the attacker's absolute code, 8 none
      if (least == NO_WHITE_ATTACKER) continue;
      b.attacked[colour] |= one;
      if (least == Pawn) b.pawn_least[colour] |= one;
      if (least >= Rook) b.rook_least[colour] |= one;
      if (least >= Queen) b.queen_least[colour] |= one;
    }
  }
  b.occupied = b.pieces[0] | b.pieces[1];
  return b;
}

void ExpectSameSets(const BoardSets& got, const BoardSets& want, const char* reading) {
  EXPECT_EQ(got.occupied, want.occupied) << reading;
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(got.pieces[c], want.pieces[c]) << reading << " colour " << c;
    EXPECT_EQ(got.pawns[c], want.pawns[c]) << reading << " colour " << c;
    EXPECT_EQ(got.attacked[c], want.attacked[c]) << reading << " colour " << c;
    EXPECT_EQ(got.pawn_least[c], want.pawn_least[c]) << reading << " colour " << c;
    EXPECT_EQ(got.rook_least[c], want.rook_least[c]) << reading << " colour " << c;
    EXPECT_EQ(got.queen_least[c], want.queen_least[c]) << reading << " colour " << c;
  }
}

void ExpectReadingAgrees() { ExpectSameSets(read_board_sets(), SquareBySquare(), "kept sets"); }

using BoardSetsReading = EvalTest;

TEST_F(BoardSetsReading, PositionsWithTheirAttackMaps) {
  const char* texts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w",
      "r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1/w",
      "1Q5K/8/8/8/8/8/8/k5q1/b",        // pieces in the corners a1 and h8
      "8/8/8/8/8/8/8/K6k/w",            // kings only
  };
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    ASSERT_TRUE(SetUpText(t));
    ExpectReadingAgrees();
  }
}

// Every code a board square or a map entry can hold, on every square.
TEST_F(BoardSetsReading, ArbitraryBoardsAndMaps) {
  std::mt19937 random(19);
  const int8_t board_codes[] = {Empty, Pawn, Knight, Bishop, Rook, Queen, King, -Pawn, -Knight, -Bishop, -Rook, -Queen, -King};
  for (int round = 0; round < 200; ++round) {
    for (int bit = 0; bit < 64; ++bit) {
      const int sq = SQUARE_OF[bit];
      eng.pos.Board[sq] = board_codes[random() % std::size(board_codes)];
      eng.gen.AttackMap[0][sq] = (int8_t)(Pawn + random() % 7);     // 2..7, or 8 none
      eng.gen.AttackMap[1][sq] = (int8_t)-(Pawn + random() % 7);  // -2..-7, or -8 none
    }
    // As the set-up and the square-by-square generation passes keep them.
    IndexBoardSets();
    AttackSetsFromMap(0);
    AttackSetsFromMap(1);
    ExpectReadingAgrees();
    if (HasFailure()) return;
  }
}

// The squares of a line through `from` up to and including the first
// occupied square each way, walked on the mailbox board.
SquareSet WalkedLine(int from, int line, SquareSet occupied) {
  SquareSet reach = 0;
  for (int step : {LINE_STEPS[line], -LINE_STEPS[line]})
    for (int sq = SQUARE_OF[from] + step; BIT_OF[sq] >= 0; sq += step) {
      reach |= SquareSet{1} << BIT_OF[sq];
      if (occupied >> BIT_OF[sq] & 1) break;
    }
  return reach;
}

TEST(LineReach, EveryLineOfEverySquareAsWalked) {
  std::mt19937_64 random(19);
  for (int round = 0; round < 300; ++round) {
    // Sparse and dense boards alike.
    SquareSet occupied = random() & random();
    if (round % 3 == 0) occupied |= random();
    for (int from = 0; from < 64; ++from) {
      SCOPED_TRACE(from);
      EXPECT_EQ(line_reach<0>(from, occupied), WalkedLine(from, 0, occupied));
      EXPECT_EQ(line_reach<1>(from, occupied), WalkedLine(from, 1, occupied));
      EXPECT_EQ(line_reach<2>(from, occupied), WalkedLine(from, 2, occupied));
      EXPECT_EQ(line_reach<3>(from, occupied), WalkedLine(from, 3, occupied));
    }
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace evaltest
