// Positions a position text allows but a game never reaches (no kings, pawns
// on the first or last rank, crowded corners), under every variant's rule
// tables: the evaluation must stay on the board (the sanitizer build checks
// every read) and keep the phase in 0..10.
#include "board/variants.h"
#include "engine_state.h"
#include "eval/evaluate.h"
#include "eval_fixture.h"
#include "board/search_stack.h"
#include "settings.h"

namespace evaltest {
namespace {

using OddPositions = EvalTest;

TEST_F(OddPositions, EvaluatedSafelyUnderEveryVariant) {
  const char* texts[] = {
      "8/8/8/8/8/8/8/8/w",                                 // empty board
      "8/8/8/8/8/8/8/4K3/w",                               // one king only
      "P6P/pppppppp/8/8/8/8/PPPPPPPP/p6p/w",               // pawns on the edge ranks
      "RNBQKBNR/8/8/8/8/8/8/rnbqkbnr/w",                   // armies swapped
      "qqqqkqqq/8/8/8/8/8/8/QQQQKQQQ/w",                   // more queens than lists evaluate
      "k7/8/8/8/8/8/8/7K/w",
      "nbrqkrbn/pppppppp/8/8/8/8/PPPPPPPP/NBRQKRBN/b",
  };
  const int variants[] = {VARIANT_NORMAL,         VARIANT_KNIGHTMATE,       VARIANT_CHANCELLOR,
                          VARIANT_ARCHBISHOP,     VARIANT_NIGHTRIDER,       VARIANT_KNIGHT_AS_WAZIR,
                          VARIANT_KNIGHT_AS_FERZ, VARIANT_KNIGHT_AS_ZEMBRIT, VARIANT_KNIGHT_AS_ALFIL,
                          VARIANT_GRIDCHESS,      VARIANT_SHATRANJ,         VARIANT_ROOKSQUARE,
                          VARIANT_EXTINCT};
  eng.stack.opening_factor = 8;
  eng.settings.magic_number = 4;
  for (int variant : variants) {
    if (variant == VARIANT_NORMAL) SetUpNormalChess();
    else SetUpVariant(variant);
    for (const char* t : texts) {
      const int32_t v = Eval(t);
      EXPECT_GE(eng.eval.phase, 0) << t << " variant " << variant;
      EXPECT_LE(eng.eval.phase, 10) << t << " variant " << variant;
      EXPECT_LT(v < 0 ? -v : v, 30000) << t << " variant " << variant;
    }
  }
}

}  // namespace
}  // namespace evaltest
