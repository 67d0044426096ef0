// Piece activity (threats, coverage, mobility, centre) and king safety.
#include <algorithm>
#include <cstring>

#include "board/movegen.h"
#include "board/variants.h"
#include "engine_state.h"
#include "eval/evaluate.h"
#include "eval_fixture.h"
#include "settings.h"

namespace evaltest {
namespace {

using ActivityTest = EvalTest;

struct ActivityCase {
  const char* what;
  const char* text;
  int phase;
  int32_t threat_sum;
  int32_t mobility_sum;
};

TEST_F(ActivityTest, ThreatsAndMobility) {
  const ActivityCase cases[] = {
      // Knight h1 attacked by the g2 pawn, f2 and g3 its own pawns: no move, no escape.
      {"trapped knight", "7k/8/8/8/8/6P1/5Pp1/K6N/w", 10, -150, -6},
      // The same knight with g3 free: one escape, one move (4 x 1 - 6).
      {"knight with one escape", "7k/8/8/8/8/8/5Pp1/K6N/w", 10, -50, -2},
      // Bishop a1 through the d4 pawn to the undefended f6 rook: (5-4) x 3 + 3 + 5.
      // Mobility: bishop b2, c3 and the rook's square; the rook 14 squares.
      {"bishop through a pawn", "6k1/8/5r2/8/3p4/8/8/B6K/w", 10, 11, 3 - 14},
      // Rook behind its own pawn on the file, queen further up: no bonus there.
      {"rook behind own pawn", "3qk3/8/8/8/8/8/3P4/3RK3/w", 10, 0, 0},
      // Bishop behind its own pawn on a diagonal, undefended queen behind: 6 + 3 + 6.
      {"bishop behind own pawn", "k7/8/8/8/3q4/8/1P6/BK6/w", 10, 15, 0},
      // ... and the queen defended by the e5 pawn: 6.
      {"bishop behind own pawn, queen defended", "k7/8/8/4p3/3q4/8/1P6/BK6/w", 10, 6, 0},
      // Rook e1 attacks the queen with the king behind: (7 - 5) x 10 (king defended by the queen).
      {"skewer", "4k3/8/8/8/4q3/8/8/4R1K1/w", 10, 20, 0},
      // Rook e1 pins the e4 bishop to the undefended king: (7 - 5) x 10 + 10 + 7.
      {"pin by a rook", "4k3/8/8/8/4b3/8/8/4R1K1/w", 10, 37, 0},
      // Bishop b5 against the c6 knight (minor pieces equal, so a skewer):
      // (7 - 4) x 10 + 7 + 10 for the undefended king behind it.
      {"bishop against knight and king", "4k3/8/2n5/1B6/8/8/8/4K3/w", 10, 47, 0},
      // Rook a1 behind its own knight a4, undefended queen a8: (6 - 5) x 10 +
      // 10 + 6; the queen pins the knight to the undefended rook: -(10 + 5).
      {"discovered attack", "q3k3/8/8/8/N7/8/8/R3K3/w", 10, 26 - 15, 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SetUpText(c.text)) << c.what;
    eng.eval.phase = c.phase;
    piece_activity();
    EXPECT_EQ(eng.eval.threat_sum, c.threat_sum) << c.what;
    if (c.mobility_sum != 0) {
      EXPECT_EQ(eng.eval.mobility_sum, c.mobility_sum) << c.what;
    }
  }
}

TEST_F(ActivityTest, QueenDiscountByPhase) {
  // Queen a1 reaches exactly ten squares (a2-a4, b1-d1, b2-e5).
  const struct {
    int phase;
    int32_t mobility;
  } cases[] = {{10, 10 - 3}, {16, 10 - 1}, {20, 10}, {0, 10 - 6}};
  for (const auto& c : cases) {
    ASSERT_TRUE(SetUpText("7k/8/5P2/P7/8/8/8/Q3K3/w"));
    eng.eval.phase = c.phase;
    piece_activity();
    EXPECT_EQ(eng.eval.piece_mobility, 10);
    EXPECT_EQ(eng.eval.mobility_sum, c.mobility) << "phase " << c.phase;
  }
}

TEST_F(ActivityTest, ScoreScaledByPiecesNearEnemyKing) {
  // Trapped knight: threat -150, cover -9 - 290 / 15 = -28.
  const struct {
    int weight;
    int32_t score;
  } cases[] = {{5, -150 * 5 / 32 + -28 * 5 / 16}, {0, 0}, {32, -150 + -56}};
  for (const auto& c : cases) {
    ASSERT_TRUE(SetUpText("7k/8/8/8/8/6P1/5Pp1/K6N/w"));
    eng.settings.pieces_near_enemy_king = c.weight;
    eng.eval.phase = 10;
    eng.eval.centre_sum = 0;
    EXPECT_EQ(piece_activity(), c.score) << c.weight;
    EXPECT_EQ(eng.eval.cover_sum, -28);
    EXPECT_EQ(eng.eval.mobility_sum, -6);  // filled whatever the weight
    EXPECT_EQ(eng.eval.centre_sum, -6);    // knight h1
  }
}

TEST_F(ActivityTest, CoverageOfExposedPieces) {
  struct Case {
    const char* what;
    const char* text;
    int32_t cover_sum;
  };
  const Case cases[] = {
      // Rook a1 undefended, not attacked: -9.
      {"undefended", "7k/8/8/8/8/8/8/R6K/w", -9},
      // Rook d4 defended by the e3 pawn, attacked by the c6 knight: -6 - (505 - 290) / 15.
      {"defended, attacked by a cheaper piece", "7k/8/2n5/8/3R4/4P3/8/7K/w", -6 - 14 + 9},
      // Black's rook defended and attacked by a cheaper White piece counts for White.
      {"Black's exposed rook", "7k/8/4p3/3r4/8/2N5/8/7K/w", 6 + 14 - 9},
      // Bishop attacked by a knight: minor pieces are equal, only -6.
      {"bishop attacked by a knight", "7k/8/8/2n5/8/3B4/2P5/7K/w", -6 + 9},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SetUpText(c.text)) << c.what;
    eng.eval.phase = 10;
    piece_activity();
    EXPECT_EQ(eng.eval.cover_sum, c.cover_sum) << c.what;
  }
}

// The sums of one piece_activity call.
struct ActivitySums {
  int32_t threat, mobility, safe, cover, centre;
  bool operator==(const ActivitySums&) const = default;
};

ActivitySums ActivityOf(const char* text) {
  EXPECT_TRUE(SetUpText(text)) << text;
  eng.eval.phase = 10;
  eng.eval.centre_sum = 0;
  piece_activity();
  const EvalState& ev = eng.eval;
  return {ev.threat_sum, ev.mobility_sum, ev.safe_squares, ev.cover_sum, ev.centre_sum};
}

TEST_F(ActivityTest, LinesReadAtOnceAgreeWithTheWalk) {
  // Normal chess's direction lists are read from ray tables, other lists
  // square by square. The same steps in reverse order are no longer normal
  // chess's lists but move every piece alike: both ways must agree.
  const char* texts[] = {
      "r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1/w",
      "q3k3/8/8/8/N7/8/8/R3K3/w",                 // discovered attack
      "4k3/8/2n5/1B6/8/8/8/4K3/w",                // skewer of minor piece and king
      "k7/8/8/8/3q4/8/1P6/BK6/w",                 // bishop behind its own pawn
      "r3k2r/1b4bq/8/8/8/8/7B/R3K2R/w",           // sliders on edges and corners
      "7k/8/8/8/8/6P1/5Pp1/K6N/w",                // trapped knight
      "1r2r1k1/3q1ppp/p1n5/1p1Bp3/4P1b1/P1N2N2/1PQ2PPP/3RR1K1/b",
  };
  for (const char* t : texts) {
    const ActivitySums by_rays = ActivityOf(t);
    for (int row : {DIR_QUEEN, DIR_ROOK, DIR_BISHOP, DIR_KNIGHT}) {
      int8_t* dirs = eng.gen.DirectionList[row];
      int n = 1;
      while (dirs[n] != (int8_t)DIRECTION_END) ++n;
      std::reverse(dirs + 1, dirs + n);
    }
    EXPECT_TRUE(ActivityOf(t) == by_rays) << t;
    std::memcpy(eng.gen.DirectionList, DefaultDirectionList, sizeof eng.gen.DirectionList);
  }
}

struct KingSafetyCase {
  const char* what;
  const char* text;
  int variant;
  int32_t score;
};

TEST_F(ActivityTest, KingSafetyTables) {
  const KingSafetyCase cases[] = {
      {"initial position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w", 0, 0},
      // g1: f2 8, g2 18, h2 8, f2 diagonal 4, g1 8, three pawns 30; g8: -8.
      {"castled White king", "6k1/8/8/8/8/8/5PPP/6K1/w", 0, 76 - 8},
      {"castled Black king", "6k1/5ppp/8/8/8/8/8/6K1/w", 0, 8 - 76},
      // Third-rank shield pawns count as well.
      {"pawns on the third rank", "6k1/8/8/8/8/5PPP/8/6K1/w", 0, 8 + 30 - 8},
      // Kings e3 and e6 with bishops d4 and d5: the Black guard in front of
      // the king's flank counts on every rank (-4), White's only on ranks 1-2.
      {"front guard asymmetry", "8/8/4k3/3b4/3B4/4K3/8/8/w", 0, -4},
      {"shatranj", "6k1/8/8/8/8/8/5PPP/6K1/w", VARIANT_SHATRANJ, 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SetUpText(c.text)) << c.what;
    eng.variant.VariantId = (int8_t)c.variant;
    EXPECT_EQ(king_safety(), c.score) << c.what;
  }
}

TEST_F(ActivityTest, CastlingRightOfAKingAtHome) {
  ASSERT_TRUE(SetUpText("4k3/8/8/8/8/8/8/R3K3/w"));
  const int32_t with_right = king_safety();
  ASSERT_TRUE(SetUpText("4k3/8/8/8/8/8/8/S3K3/w"));
  EXPECT_EQ(with_right - king_safety(), 8);
}

}  // namespace
}  // namespace evaltest
