// Exchange values of single squares.
#include "tables/see.h"

#include "board/board.h"
#include "board/movegen.h"
#include "engine_state.h"
#include "output.h"
#include "table_fixture.h"

namespace {

struct ExchangeCase {
  const char* what;
  const char* position;
  const char* square;
  int expected;
};

const ExchangeCase EXCHANGE_CASES[] = {
    {"pawn taken by a pawn", "8/8/8/3p4/4P3/8/8/8/w", "d5", 100},
    {"pawn defended by a pawn", "8/8/2p5/3p4/4P3/8/8/8/w", "d5", 0},
    {"knight taken by a pawn, pawn recaptures", "8/8/2p5/3n4/4P3/8/8/8/w", "d5", 200},
    {"queen taken by a rook, pawn recaptures", "8/8/4p3/3q4/8/8/8/3R4/w", "d5", 700},
    {"queen joins through the bishop's line", "8/8/2b5/3p4/8/1B6/Q7/8/w", "d5", 100},
    {"two rooks against two rooks", "3r4/3r4/8/3p4/8/8/3R4/3R4/w", "d5", 0},
    {"piece behind the capturer does not answer", "2q5/8/8/8/2Q5/2n5/8/8/w", "c3", 300},
    {"added defender makes the capture lose", "2q5/8/8/8/2Qp4/2n5/8/8/w", "c3", 0},
    {"empty square", "8/8/8/8/4P3/8/8/8/w", "d5", 0},
    {"white pawn above the target does not attack", "8/8/4P3/3p4/8/8/8/8/w", "d5", 0},
    {"black pawn below the target does not defend", "8/8/8/3p4/4P3/2p5/8/8/w", "d5", 100},
    {"white piece attacked: black captures first", "8/8/8/4p3/3N4/2P5/8/8/w", "d4", 200},
    {"king captures an undefended pawn", "8/8/8/3p4/3K4/8/8/8/w", "d5", 100},
    {"king never captures into a defence", "3r4/8/8/3p4/3K4/8/8/8/w", "d5", 0},
    {"rook behind a king stays out", "8/8/8/3p4/3K4/8/8/3R4/w", "d5", 100},
    {"knight ring", "8/8/8/3p4/8/4N3/8/8/w", "d5", 100},
    {"cheapest attacker first", "8/8/8/3q4/8/4N3/8/3R4/w", "d5", 1200},
    {"bishop defended by a pawn, knight attacks", "8/8/8/8/1p6/2b5/8/3N4/w", "c3", 20},
    // A defender two places behind the capturer, with no other defender at
    // the start of the stage, does not take part.
    {"defender two places behind the capturer", "8/8/2r5/2R5/2R5/2n5/8/8/w", "c3", 300},
    {"pawn stops a rook ray", "3r4/8/8/3p4/3P4/8/8/3R4/w", "d5", 0},
};

void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.what; }

class ExchangeValueTest : public TablesTest, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(ExchangeValueTest, Value) {
  const ExchangeCase& c = GetParam();
  ASSERT_TRUE(SetUpText(c.position)) << c.position;
  int8_t before[BOARD_SIZE];
  std::memcpy(before, eng.pos.Board, sizeof before);
  EXPECT_EQ(ExchangeValue(Sq(c.square)), c.expected) << c.what;
  EXPECT_EQ(std::memcmp(before, eng.pos.Board, sizeof before), 0) << "the board is only read";
}

INSTANTIATE_TEST_SUITE_P(Cases, ExchangeValueTest, ::testing::ValuesIn(EXCHANGE_CASES));

TEST_F(TablesTest, ExchangeValueOutsideTheBoardIsZero) {
  ASSERT_TRUE(SetUpText("8/8/8/8/8/8/8/8/w"));
  for (int sq : {0, 10, 20, 29, 30, 99, 119, -5, 500}) EXPECT_EQ(ExchangeValue(sq), 0) << sq;
}

TEST_F(TablesTest, ExchangeValueUsesNormalMovesInVariants) {
  // A knight list turned into a slider (nightrider) or extended by other steps
  // does not change the knight ring of the exchange.
  ASSERT_TRUE(SetUpText("8/8/8/3p4/8/8/8/1N6/w"));
  eng.gen.DirectionList[DIR_KNIGHT][0] = SLIDER_KIND;
  EXPECT_EQ(ExchangeValue(Sq("d5")), 0);
}

TEST_F(TablesTest, ExchangeListingShowsEveryPiece) {
  ASSERT_TRUE(SetUpText("8/8/8/3p4/4P3/8/8/8/w"));
  out_capture_begin();
  ExchangeListing();
  EXPECT_EQ(out_capture_end(), "\n ** SEE 100  e4 100 ** \n ** SEE 100  d5 100 ** \n");
}

}  // namespace
