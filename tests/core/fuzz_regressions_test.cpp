// Inputs that fuzzing found to crash, hang or overflow the engine, replayed
// the way the fuzz targets ran them (fuzz/). Each case must now run clean,
// also under the sanitizers. The same inputs are kept in the fuzz corpora
// (fuzz/corpus/<target>/regression-*).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "board/keys.h"
#include "board/movegen.h"
#include "board/variants.h"
#include "core.h"
#include "engine_state.h"
#include "eval/evaluate.h"
#include "frontend/menus.h"
#include "output.h"
#include "process_harness.h"
#include "search/search.h"
#include "board/search_stack.h"
#include "search/search_state.h"
#include "search/time_control.h"
#include "settings.h"
#include "startup.h"

namespace {

// The engine as start-up leaves it, with the settings read from `settings`
// (the same preparation as the settings fuzz target).
void start_with_settings(const std::string& settings) {
  reset_engine_state();
  const std::string dir = make_scratch_dir("fuzz_regressions");
  write_file(dir, "zembrit.ini", settings);
  out_capture_begin();
  read_settings((dir + "/zembrit.ini").c_str());
  out_capture_end();
  if (eng.settings.quiet_experiment != 0) eng.core.quiet_depth = eng.settings.depth_quiet;
  eng.core.random_state = GenerateKeyTables();
  next_random();
  fill_line_step();
  eng.pos.EngineSide = White;
  SetUpNormalChess();
  eng.core.both_kings_value = 2 * eng.pos.PieceValue[King];
  apply_settings_piece_values();
  eng.modes.screen_info = 0;
  eng.modes.ztrace_depth = 0;
  eng.level.speed_factor = 1;
}

void set_position(const char* text) {
  std::memset(eng.pos.PositionBuffer, 0, sizeof eng.pos.PositionBuffer);
  std::strncpy(eng.pos.PositionBuffer, text, sizeof eng.pos.PositionBuffer - 1);
  SetUpPosition();
}

// Computes a move at depth 2 and returns the root score.
int32_t compute_at_depth_two() {
  eng.settings.brute_force_depth = 2;
  eng.settings.mate_search_depth = 0;
  out_capture_begin();
  compute_move();
  out_capture_end();
  EXPECT_EQ(eng.pos.Ply, 0);
  return eng.stack.bound[0];
}

// Evaluation weights read from the settings file may be any 32-bit value;
// weighted terms overflowed 32 bits (king safety first).
TEST(FuzzRegressions, HugeEvaluationWeightsDoNotOverflow) {
  const char* cases[] = {
      "*selektiv_search_dynamic 0\n*mobility_weight -2\034147483648\n*king_safety_weight 214748641\n",
      "*mobility_weight 2147483647\n*centre_weight 2147483647\n*open_weight 2147483647\n",
      "*king_safety_weight -2147483648\n*pawn_structure_weight 2147483647\n*bishop_pair -2147483648\n",
      "*king_in_centre 2147483647\n*pieces_near_enemy_king -2147483648\n",
  };
  for (const char* settings : cases) {
    SCOPED_TRACE(settings);
    start_with_settings(settings);
    set_position("r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R/w");
    const int32_t score = compute_at_depth_two();
    EXPECT_LE(score, 30000);
    EXPECT_GE(score, -30000);
  }
}

// A weight beyond the limit counts as the limit itself.
TEST(FuzzRegressions, WeightsBeyondTheLimitActAsTheLimit) {
  const char* position = "r3k2r/pp3ppp/2n1b3/3p4/3P4/2N1B3/PP3PPP/R3K2R/w";
  const char* keys[] = {"mobility_weight", "king_safety_weight", "pawn_structure_weight", "centre_weight"};
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    start_with_settings(std::string("*") + key + " 1000\n");
    set_position(position);
    const int32_t at_limit = compute_at_depth_two();
    start_with_settings(std::string("*") + key + " 2000000000\n");
    set_position(position);
    EXPECT_EQ(compute_at_depth_two(), at_limit);
  }
}

// Nightrider, selektiv_search_dynamic 0 and a pawn worth 999 (with five
// bystander entries as the fuzzer found them): every capture earned enough
// credit for another full-width ply, so a depth-2 computation widened its
// tree towards ply 48 and never ended. Full-width extensions now stop at
// twice the iteration depth (plus two).
const std::string SEARCH_NEVER_ENDS = "/fuzz/corpus/settings/regression-search-never-ends";

TEST(FuzzRegressions, HostileSearchSettingsStillEndTheComputation) {
  start_with_settings(read_file(std::string(ZB_SOURCE_DIR) + SEARCH_NEVER_ENDS));
  set_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w");
  SetUpVariant(VARIANT_NIGHTRIDER);
  set_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w");
  compute_at_depth_two();
}

// Under a clock the same settings grow endless check sequences below one
// ply-1 move in the nightrider game, where the clock was looked at only
// between ply-1 moves and not at all in the first two iterations. A search
// that has used its whole budget is now abandoned at any ply, keeping the
// best root move found so far.
TEST(FuzzRegressions, HostileSearchSettingsUnderAClockStillMove) {
  start_with_settings(read_file(std::string(ZB_SOURCE_DIR) + SEARCH_NEVER_ENDS));
  SetUpVariant(VARIANT_NIGHTRIDER);
  set_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w");
  eng.level.seconds_per_move = 1;
  out_capture_begin();
  compute_move();
  const std::string report = out_capture_end();
  EXPECT_EQ(eng.pos.Ply, 0);
  EXPECT_EQ(eng.search.time_stopped, 1) << report;
  // Which move is played depends on how far the first iteration came on
  // this machine; without a finished root move the front end plays the
  // first root move.
}

// Grid chess, a lenient text without a white king, White to move with the
// black king en prise (fuzz/corpus/position_text/regression-king-capture-walked):
// the position-text target made the king capture, which the engine never
// does (a king is in no piece list), and evaluated with the attack maps the
// walk left behind, reading a piece value out of its table. The engine's
// root list of such a position is empty, and its evaluation after the
// passes of ply 0 reads sound maps.
TEST(FuzzRegressions, APositionWithACapturableKingHasNoMoves) {
  start_with_settings("");
  SetUpVariant(VARIANT_GRIDCHESS);
  set_position("61/2q2pp/1r6/1p4N1/5Q1P/4Rp2/4k1/2q2pp/1r6/1p4N1/5Q1P/4Rp2/4P2/4RR/8");
  out_capture_begin();
  one_ply_search();
  out_capture_end();
  EXPECT_EQ(eng.gen.MoveFrom[0][0], MOVE_LIST_END);
  AttackPass();
  EXPECT_EQ(MovePass(), 0);
  FinishNode();
  eng.gen.KingCapture = 0;
  for (int sq = 21; sq <= 98; ++sq) {
    if (eng.pos.Board[sq] == OffBoard) continue;
    EXPECT_LE(eng.gen.AttackMap[1][sq], -Pawn) << sq;  // Black's map holds Black's codes
  }
  const int32_t score = evaluate_full();
  EXPECT_GT(score, -100000);
  EXPECT_LT(score, 100000);
}

}  // namespace
