// The evaluation tests fill the attack maps themselves; this checks that
// they fill them exactly as the node protocol of move generation does, so the
// cases describe what the evaluation sees in a search.
#include "board/board.h"
#include "board/movegen.h"
#include "engine_state.h"
#include "eval_fixture.h"

namespace evaltest {
namespace {

using FixtureMaps = EvalTest;

TEST_F(FixtureMaps, SameAsMoveGeneration) {
  const char* texts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w",
      "r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1/w",
      "2r3k1/5ppp/p3p3/1p1n4/3P4/P3BN2/1P3PPP/2R3K1/b",
      "q3k3/8/8/8/N7/8/8/R3K3/w",
      "7k/8/8/8/8/6P1/5Pp1/K6N/w",
  };
  for (const char* t : texts) {
    ASSERT_TRUE(SetUpText(t));
    int8_t filled[2][BOARD_SIZE];
    std::memcpy(filled, eng.gen.AttackMap, sizeof filled);
    AttackPass();
    ASSERT_EQ(MovePass(), 1) << t;
    FinishNode();
    for (int colour = 0; colour < 2; ++colour)
      for (int sq = 21; sq <= 98; ++sq)
        if (eng.pos.Board[sq] != OffBoard) {
          EXPECT_EQ(filled[colour][sq], eng.gen.AttackMap[colour][sq]) << t << " colour " << colour << " square " << sq;
        }
  }
}

}  // namespace
}  // namespace evaltest
