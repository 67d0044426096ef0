// The special options menu in the engine itself, standard input from a
// scratch file: a piece value changed there counts at once in the material
// of the position on the board.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/board.h"
#include "engine_state.h"
#include "frontend/menus.h"
#include "output.h"
#include "process_harness.h"
#include "startup.h"

namespace {

int board_material(int colour) {
  int sum = 0;
  for (int sq = 21; sq <= 98; ++sq) {
    const int code = eng.pos.Board[sq];
    if (code != OffBoard && code != Empty && ColourIndex(code) == colour)
      sum += eng.pos.PieceValue[code > 0 ? code : -code];
  }
  return sum;
}

TEST(SpecialOptions, NewPieceValuesCountInThePositionOnTheBoard) {
  reset_engine_state();
  prepare_engine_in_memory();
  std::snprintf(eng.pos.PositionBuffer, POSITION_BUFFER_SIZE, "%s", "4k3/8/8/3nn3/8/8/3Q4/4K3/w");
  ASSERT_EQ(SetUpPosition(), 1);
  const std::string dir = make_scratch_dir("special_options");
  write_file(dir, "input.txt", "4\n1200\n5\n0\nX\n");  // queen 1200, knight 0, back
  ASSERT_NE(std::freopen((dir + "/input.txt").c_str(), "r", stdin), nullptr);
  out_capture_begin();
  special_options_menu();
  out_capture_end();
  std::freopen("/dev/null", "r", stdin);
  ASSERT_EQ(eng.pos.PieceValue[Queen], 1200);
  ASSERT_EQ(eng.pos.PieceValue[Knight], 0);
  for (int colour = 0; colour < 2; ++colour) EXPECT_EQ(eng.pos.MaterialSum[colour][0], board_material(colour));
}

}  // namespace
