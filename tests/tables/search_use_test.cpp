// The table, the exchange evaluation and the ordering inside real searches.
#include <cstring>

#include "board/board.h"
#include "board/keys.h"
#include "board/movegen.h"
#include "board/variants.h"
#include "core.h"
#include "engine_state.h"
#include "frontend/menus.h"
#include "output.h"
#include "search/search.h"
#include "board/search_stack.h"
#include "search/search_state.h"
#include "search/stored_line.h"
#include "settings.h"
#include "table_fixture.h"
#include "tables/tt.h"

namespace {

// Runs real searches from one middlegame position in table modes 1, 77 and 78 and reads the
// table's counters afterwards. SetUp readies the state, the keys and the table for each test;
// Search then loads the text, sets the depths and calls compute_move with its output captured. The
// test ends by replaying the stored line and comparing the position with a copy taken before it.
class SearchUseTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    reset_engine_state();
    eng.core.random_state = GenerateKeyTables();
    next_random();
    fill_line_step();
    SetUpNormalChess();
    eng.core.both_kings_value = 2 * eng.pos.PieceValue[King];
    eng.modes.screen_info = 0;
    eng.modes.ztrace_depth = 0;
    ASSERT_TRUE(AllocateTableBlock());
  }

  void Search(const char* text, int depth) {
    ASSERT_TRUE(SetUpText(text));
    eng.settings.brute_force_depth = (int8_t)depth;
    eng.search.selective_plies = 4;
    out_capture_begin();
    compute_move();
    out_capture_end();
  }
};

const char* const MIDDLEGAME = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R/w";

TEST_P(SearchUseTest, TableIsUsedAndTheLineReplays) {
  eng.settings.use_hashtables = GetParam();
  Search(MIDDLEGAME, 4);
  const TableState& t = eng.tables;
  EXPECT_GT(t.write_count, 0);
  EXPECT_GT(t.read_ok_count, 0);
  EXPECT_GT(t.preva_hit_count, 0);
  EXPECT_LE(t.read_ok_count, t.read_count);
  // Modes 77 and 78 let stored values settle nodes. Mode 1 takes moves alone from the table, so
  // both counters must stay at zero.
  if (GetParam() >= USE_TABLE_FULL) {
    // Transpositions inside one search: stored values close or settle nodes.
    EXPECT_GT(t.nofinal_cutoff_count + t.read_ok_final_count, 0);
  } else {
    EXPECT_EQ(t.nofinal_cutoff_count, 0);
    EXPECT_EQ(t.read_ok_final_count, 0);
  }
  int8_t board[BOARD_SIZE];
  std::memcpy(board, eng.pos.Board, sizeof board);
  const uint32_t key = eng.pos.PlyState[0].KeyA;
  out_capture_begin();
  FollowStoredLine(1);
  out_capture_end();
  EXPECT_EQ(eng.pos.Ply, 0);
  EXPECT_EQ(std::memcmp(board, eng.pos.Board, sizeof board), 0);
  EXPECT_EQ(eng.pos.PlyState[0].KeyA, key);
  // The replay puts each move of the line first in its ply's list, so the root list must now begin
  // with the best move.
  EXPECT_EQ(eng.gen.MoveFrom[0][0], eng.stack.best_from[0]);
}

INSTANTIATE_TEST_SUITE_P(Modes, SearchUseTest, ::testing::Values(1, 77, 78));

}  // namespace
