// Exchange values of single squares.
#include "tables/see.h"

#include <cstdlib>
#include <random>
#include <vector>

#include "board/board.h"
#include "board/movegen.h"
#include "engine_state.h"
#include "output.h"
#include "table_fixture.h"
#include "tables/piece_squares.h"

namespace {

// One exchange to evaluate. The side letter that ends the position does not decide who captures:
// the first capture belongs to the opponent of the piece on the square, so the attacked white
// knight on d4 is scored for Black. The expected value is what that side gains in the fixture's
// piece values, and 0 when capturing does not pay.
struct ExchangeCase {
  const char* what;
  const char* position;
  const char* square;
  int expected;
};

// Each value follows from the pieces captured in order, folded from the last one back. With the
// queen behind the bishop, 100, 320 and 320 fall on d5: the last is worth 320, the one before it
// 320 - 320 = 0, and White keeps 100 - 0 = 100.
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

// The exchange worked out the plain way: eleven queues filled by walking
// the board square by square, and stages that scan every front.
int32_t QueueByQueueExchange(int square) {
  const int8_t* board = eng.pos.Board;
  const int32_t* value = eng.pos.PieceValue;
  const int target = board[square];
  if (target == Empty || target == OffBoard) return 0;
  // Piece codes carry the colour in their sign, but PieceValue is indexed by the bare kind. Moving
  // the sign onto the value lets one queue entry hold both: 500 is a white rook, -500 a black one.
  const auto signed_value = [&](int code) { return code > 0 ? value[code] : -value[-code]; };
  std::vector<int32_t> queue[10];  // 0..7 the rays, 8 White's knights, 9 Black's
  for (int step : {-21, -19, -12, -8, 8, 12, 19, 21}) {
    const int code = board[square + step];
    if (std::abs(code) == Knight) queue[code > 0 ? 8 : 9].push_back(signed_value(code));
  }
  // The order matters: rays 0 to 3 run along ranks and files, 4 to 7 along diagonals. The tests on
  // r below choose between rook and bishop, and admit pawns, by this split alone.
  const int steps[8] = {-1, 10, 1, -10, 9, 11, -9, -11};
  for (int r = 0; r < 8; ++r) {
    int sq = square + steps[r];
    // A king counts only next to the target and closes its ray, so a rook behind it never joins
    // the exchange.
    if (std::abs(board[sq]) == King) {
      queue[r].push_back(signed_value(board[sq]));
      continue;
    }
    if (r >= 4 && std::abs(board[sq]) == Pawn) {
      // A white pawn captures upwards and so must stand below the target, on a negative step; a
      // black pawn needs a positive one. From d5 (64) the step to e4 (55) is -9, so a white pawn
      // there attacks. A pawn of the wrong colour blocks the whole ray.
      if ((board[sq] == Pawn) != (steps[r] < 0)) continue;  // a pawn that does not attack
      queue[r].push_back(signed_value(board[sq]));
      // Step past the attacking pawn, so that a bishop or queen lined up behind it enters the same
      // queue after it.
      sq += steps[r];
    }
    for (;; sq += steps[r]) {
      const int code = board[sq];
      if (code == Empty) continue;
      const int kind = std::abs(code);
      if (code == OffBoard || (kind != Queen && kind != (r < 4 ? Rook : Bishop))) break;
      queue[r].push_back(signed_value(code));
    }
  }
  size_t front[10] = {};
  // Finds the cheapest piece a side can use now, or -1. Only the front of each queue counts, so a
  // piece of the other colour standing there hides those behind it. Equal values keep the queue
  // looked at first, because the comparison is strict.
  const auto choose = [&](int side) {
    int best = -1;
    for (int q : {side > 0 ? 8 : 9, 0, 1, 2, 3, 4, 5, 6, 7}) {
      if (front[q] >= queue[q].size() || (queue[q][front[q]] > 0) != (side > 0)) continue;
      if (best < 0 || std::abs(queue[q][front[q]]) < std::abs(queue[best][front[best]])) best = q;
    }
    return best;
  };
  const int first = target > 0 ? Black : White;
  std::vector<int32_t> captured;
  int32_t standing = value[std::abs(target)];
  for (;;) {
    // Both sides choose before either piece leaves its queue. With rooks on c4 (white), c5 (white)
    // and c6 (black) against c3, Black has no front piece at this point, so the exchange ends
    // after one capture and yields 300.
    const int first_choice = choose(first), second_choice = choose(-first);
    if (first_choice < 0) break;
    captured.push_back(standing);
    standing = std::abs(queue[first_choice][front[first_choice]++]);
    if (second_choice < 0) break;
    captured.push_back(standing);
    standing = std::abs(queue[second_choice][front[second_choice]++]);
  }
  int32_t v = 0;
  // Working backwards lets each side decline a losing capture, hence the floor at 0. A knight
  // taken by a pawn that is retaken gives 300, 100: first 100 - 0 = 100, then 300 - 100 = 200.
  for (auto c = captured.rbegin(); c != captured.rend(); ++c) v = std::max(0, *c - v);
  return v;
}

// Crowded random boards, many with batteries and x-rays, against the plain
// way, on every occupied square.
TEST_F(TablesTest, ExchangeValueMatchesTheQueueByQueueWayOnRandomBoards) {
  ASSERT_TRUE(SetUpText("8/8/8/8/8/8/8/8/w"));
  std::mt19937 random(19);
  // Rook, queen and bishop appear twice, so sliders make up six of the nine choices and several
  // often share a line. The boards need not be legal: pawns may stand on the last ranks and kings
  // may be missing or numerous.
  const int8_t codes[] = {Pawn, Knight, Bishop, Rook, Queen, King, Rook, Queen, Bishop};
  for (int round = 0; round < 4000; ++round) {
    for (int rank = 1; rank <= 8; ++rank)
      for (int file = 1; file <= 8; ++file) {
        const unsigned roll = random() % 100;
        const int code = roll < 45 ? Empty : codes[random() % 9] * (random() % 2 ? 1 : -1);
        eng.pos.Board[10 * (rank + 1) + file] = (int8_t)code;
      }
    for (int sq = 21; sq <= 98; ++sq) {
      // The run from 21 (a1) to 98 (h8) crosses the border columns, which are skipped. Empty
      // squares are compared too; both ways must give 0 there.
      if (eng.pos.Board[sq] == OffBoard) continue;
      ASSERT_EQ(ExchangeValue(sq), QueueByQueueExchange(sq)) << "round " << round << " square " << sq;
    }
  }
}

// Both readers of the piece squares give the same sets, and each set is
// what its name says.
TEST_F(TablesTest, PieceSquareReadersAgree) {
  ASSERT_TRUE(SetUpText("8/8/8/8/8/8/8/8/w"));
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    PieceSquares expected;
    for (int b = 0; b < 64; ++b) {
      const int code = (int)(random() % 15) - 7;  // -7..7: 0 and 1 stand for empty
      const int8_t cell = (int8_t)(code == 0 || code == 1 ? Empty : code);
      eng.pos.Board[square_sets::SQUARE_OF[b]] = cell;
      const uint64_t bit = uint64_t{1} << b;
      const int kind = std::abs(cell);
      // Separate tests rather than a chain, since the sets overlap: a queen belongs to both
      // straight and diagonal, while a pawn shows up in occupied alone.
      if (cell != Empty) expected.occupied |= bit;
      if (kind == Rook || kind == Queen) expected.straight |= bit;
      if (kind == Bishop || kind == Queen) expected.diagonal |= bit;
      if (kind == Knight) expected.knights |= bit;
      if (kind == King) expected.kings |= bit;
    }
    std::vector<PieceSquares> read = {ReadPieceSquaresNarrow(eng.pos.Board), ReadPieceSquares(eng.pos.Board)};
    // Called only when reported as available; otherwise the round compares the other two readers.
    if (WidePieceSquaresAvailable()) read.push_back(ReadPieceSquaresWide(eng.pos.Board));
    for (const PieceSquares& ps : read) {
      ASSERT_EQ(ps.occupied, expected.occupied) << round;
      ASSERT_EQ(ps.straight, expected.straight) << round;
      ASSERT_EQ(ps.diagonal, expected.diagonal) << round;
      ASSERT_EQ(ps.knights, expected.knights) << round;
      ASSERT_EQ(ps.kings, expected.kings) << round;
    }
  }
}

TEST_F(TablesTest, ExchangeValueOutsideTheBoardIsZero) {
  ASSERT_TRUE(SetUpText("8/8/8/8/8/8/8/8/w"));
  // Numbers such as 29 and 30 lie in the border between h1 (28) and a2 (31). -5 would index before
  // the array, so the square has to be rejected before the board is read.
  for (int sq : {0, 10, 20, 29, 30, 99, 119, -5, 500}) EXPECT_EQ(ExchangeValue(sq), 0) << sq;
}

TEST_F(TablesTest, ExchangeValueUsesNormalMovesInVariants) {
  // A knight list turned into a slider (nightrider) or extended by other steps
  // does not change the knight ring of the exchange.
  ASSERT_TRUE(SetUpText("8/8/8/3p4/8/8/8/1N6/w"));
  // The knight on b1 (22) is two equal jumps of 21 away from d5 (64), by way of c3 (43). A sliding
  // knight would therefore win the pawn for 100; an ordinary one does not reach it, hence 0.
  eng.gen.DirectionList[DIR_KNIGHT][0] = SLIDER_KIND;
  EXPECT_EQ(ExchangeValue(Sq("d5")), 0);
}

TEST_F(TablesTest, ExchangeListingShowsEveryPiece) {
  ASSERT_TRUE(SetUpText("8/8/8/3p4/4P3/8/8/8/w"));
  out_capture_begin();
  ExchangeListing();
  // The two pawns attack each other and neither is defended, so both score 100. Entries come in
  // ascending square number: e4 is 55, d5 is 64.
  EXPECT_EQ(out_capture_end(), "\n ** SEE 100  e4 100 ** \n ** SEE 100  d5 100 ** \n");
}

}  // namespace
