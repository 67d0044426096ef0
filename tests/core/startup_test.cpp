// Start-up pieces that run inside the process: generator, LineStep, banner,
// piece values from the settings, interrupt handler, state reset.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "board/board.h"
#include "board/variants.h"
#include "core.h"
#include "engine_state.h"
#include "interrupt.h"
#include "output.h"
#include "settings.h"
#include "startup.h"

namespace {

// Every test works on the one global eng, so SetUp resets it first; a test may then overwrite
// fields without undoing them.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override { reset_engine_state(); }
};

TEST_F(Startup, GeneratorIsTheMinimalStandard) {
  // Published values of the minimal standard generator from seed 1.
  EXPECT_EQ(eng.core.random_state, 1);
  EXPECT_EQ(next_random(), 16807);
  EXPECT_EQ(next_random(), 282475249);
  EXPECT_EQ(next_random(), 1622650073);
  EXPECT_EQ(next_random(), 984943658);
  EXPECT_EQ(eng.core.random_state, 984943658);

  // The four draws above have moved the state on. Going back to seed 1 makes the loop's last value
  // the 10000th of the sequence, a published check value.
  reset_engine_state();
  int32_t value = 0;
  for (int i = 0; i < 10000; ++i) value = next_random();
  EXPECT_EQ(value, 1043618065);
}

TEST_F(Startup, GeneratorStaysInRangeNearTheModulus) {
  // Schrage's negative intermediate result is folded back into 1..2^31-2.
  const int32_t seeds[] = {2147483646, 2147483645, 127773, 127772, 1};
  // 127773 is 2147483647 / 16807 rounded down, so the seeds sit on both sides of the fold. With
  // 127773 the Schrage difference is 0 - 2836, and adding the modulus gives 2147480811; with
  // 127772 it is already positive.
  for (int32_t seed : seeds) {
    eng.core.random_state = seed;
    int32_t value = next_random();
    EXPECT_GT(value, 0) << seed;
    EXPECT_LT(value, 2147483647) << seed;
    // The product is taken in 64 bits because 16807 times a seed near the modulus does not fit in
    // 32.
    EXPECT_EQ(value, int32_t((int64_t(seed) * 16807) % 2147483647)) << seed;
  }
}

void expect_line_step() {
  for (int diff = 0; diff < LINE_STEP_SIZE; ++diff) {
    // The rules never compete: 1 to 7 lie below the smallest diagonal step, and no two of 9, 10
    // and 11 share a multiple within seven steps. So 63 = 7 x 9 gives 9, 70 gives 10, while 8 and
    // 72 = 8 x 9 stay 0.
    int expected = 0;
    if (diff >= 1 && diff <= 7) expected = 1;
    for (int step : {9, 10, 11})
      if (diff % step == 0 && diff / step >= 1 && diff / step <= 7) expected = step;
    EXPECT_EQ(eng.core.LineStep[diff], expected) << diff;
  }
}

TEST_F(Startup, LineStep) {
  // The reset state already holds the table; filling gives the same.
  expect_line_step();
  // Both entries should hold 10. One is cleared and one set to a wrong non-zero step, so the fill
  // has to overwrite whatever it finds.
  eng.core.LineStep[20] = 0;
  eng.core.LineStep[40] = 7;
  fill_line_step();
  expect_line_step();
}

TEST_F(Startup, BothKingsValueIsTwiceTheKing) {
  EXPECT_EQ(eng.core.both_kings_value, 2 * eng.pos.PieceValue[King]);
}

TEST_F(Startup, Banner) {
  out_capture_begin();
  print_banner();
  const std::string banner = out_capture_end();
  const std::string head =
      "\n"
      "\nWelcome to Z E M B R I T  1995-1998 and 2008-2009.\n"
      "         ";
  const std::string middle =
      "\n"
      "         version 2.62 KW\n"
      "\nZ E M B R I T plays chess & variants of chess\n";
  const std::string tail =
      " [10-10-2009]\n"
      "\n"
      "type help for menu or\n"
      "type exit or quit to terminate\n";
  ASSERT_EQ(banner.substr(0, head.size()), head);
  size_t mid = banner.find(middle, head.size());
  // Must stop the test here, since the substr calls below use mid as an offset.
  ASSERT_NE(mid, std::string::npos);
  // The author line is one line of its own.
  EXPECT_EQ(banner.substr(head.size(), mid - head.size()).find('\n'), std::string::npos);
  // Guards the unsigned subtraction below, which would wrap on a banner shorter than the tail.
  ASSERT_GE(banner.size(), tail.size());
  EXPECT_EQ(banner.substr(banner.size() - tail.size()), tail);
  // The credit line is one line between the two.
  std::string credit = banner.substr(mid + middle.size(), banner.size() - tail.size() - mid - middle.size());
  EXPECT_FALSE(credit.empty());
  EXPECT_EQ(credit.find('\n'), std::string::npos);
}

// The cases put the accepted range at 0 to 2000, both ends included. A value outside it is not
// clamped: the piece keeps its earlier value in both tables.
TEST_F(Startup, PieceValuesFromSettingsWithinRange) {
  const struct {
    int32_t Settings::*field;
    int piece;
    int32_t value;
    bool accepted;
  } cases[] = {
      {&Settings::pawn_piece_value, 2, 0, true},        {&Settings::knight_piece_value, 3, 2000, true},
      {&Settings::bishop_piece_value, 4, 2001, false},  {&Settings::rook_piece_value, 5, -1, false},
      {&Settings::queen_piece_value, 6, 2500, false},   {&Settings::queen_piece_value, 6, 975, true},
  };
  for (const auto& c : cases) {
    // Without a fresh reset the queen's 975 case would start from what the previous cases left
    // behind.
    reset_engine_state();
    const int32_t before = eng.pos.PieceValue[c.piece];
    const int32_t restore_before = eng.variant.PieceValueRestore[c.piece];
    eng.settings.*c.field = c.value;
    apply_settings_piece_values();
    EXPECT_EQ(eng.pos.PieceValue[c.piece], c.accepted ? c.value : before) << c.piece << " " << c.value;
    EXPECT_EQ(eng.variant.PieceValueRestore[c.piece], c.accepted ? c.value : restore_before);
    EXPECT_EQ(eng.pos.PieceValue[King], 6666);
  }
}

TEST_F(Startup, DefaultSettingsPieceValuesReplaceTheBuiltInOnes) {
  apply_settings_piece_values();
  const int32_t expected[8] = {0, 0, 100, 290, 310, 505, 1050, 6666};
  for (int piece = 0; piece < 8; ++piece) {
    EXPECT_EQ(eng.pos.PieceValue[piece], expected[piece]) << piece;
    EXPECT_EQ(eng.variant.PieceValueRestore[piece], expected[piece]) << piece;
  }
}

TEST_F(Startup, InterruptIsIgnoredRepeatedly) {
  // Has to come before the first raise, as the default action of SIGINT ends the whole test
  // process.
  install_interrupt_handler();
  // The handler must still be in place after it has run once.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(std::raise(SIGINT), 0);
  SUCCEED();
  // The signal setting belongs to the process, so the handler would otherwise stay active for
  // later tests.
  std::signal(SIGINT, SIG_DFL);
}

TEST_F(Startup, ResetRestoresBuiltInValues) {
  eng.core.random_state = 12345;
  eng.core.LineStep[9] = 3;
  eng.core.both_kings_value = 7;
  eng.settings.brute_force_depth = 3;
  eng.settings.use_hashtables = 77;
  reset_engine_state();
  EXPECT_EQ(eng.core.random_state, 1);
  EXPECT_EQ(eng.core.LineStep[9], 9);
  // Twice the king's 6666.
  EXPECT_EQ(eng.core.both_kings_value, 13332);
  EXPECT_EQ(eng.settings.brute_force_depth, 8);
  EXPECT_EQ(eng.settings.use_hashtables, 0);
}

}  // namespace
