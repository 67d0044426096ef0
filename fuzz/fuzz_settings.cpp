// Fuzz target: the settings file reader. The input is written as the
// settings file and read as start-up reads it; afterwards the start-up steps
// that use the settings run, the variant the file selects is set up as "new"
// would, and a shallow search runs under the settings read (with the depths
// cut and the nodes limited so that every input stays fast).
#include <algorithm>

#include "board/board.h"
#include "board/variants.h"
#include "core.h"
#include "engine_state.h"
#include "frontend/menus.h"
#include "fuzz_support.h"
#include "search_limit.h"
#include "search/search.h"
#include "settings.h"

namespace {
constexpr const char* FILE_NAME = "zembrit.ini";
constexpr double NODES_PER_COMPUTATION = 400;
const fuzz::ScratchDir* scratch = nullptr;

// The variant a selected flag sets up, in the order "new" tries them.
int selected_variant() {
  const VariantState& v = eng.variant;
  const struct { int32_t flag; int id; } order[] = {
      {v.variant_nightrider, VARIANT_NIGHTRIDER},       {v.variant_chancellor, VARIANT_CHANCELLOR},
      {v.variant_archbishop, VARIANT_ARCHBISHOP},       {v.variant_knight_as_wazir, VARIANT_KNIGHT_AS_WAZIR},
      {v.variant_knight_as_ferz, VARIANT_KNIGHT_AS_FERZ}, {v.variant_knight_as_zembrit, VARIANT_KNIGHT_AS_ZEMBRIT},
      {v.variant_knight_as_alfil, VARIANT_KNIGHT_AS_ALFIL}, {v.variant_extinct, VARIANT_EXTINCT},
      {v.variant_gridchess, VARIANT_GRIDCHESS},         {v.variant_rooksquare, VARIANT_ROOKSQUARE},
      {v.variant_knightmate, VARIANT_KNIGHTMATE},       {v.variant_shatranj, VARIANT_SHATRANJ},
      {v.variant_fischerandom, VARIANT_FISCHERANDOM},   {v.variant_nocastle, VARIANT_NOCASTLE},
      {v.variant_wildcastle, VARIANT_WILDCASTLE},
  };
  for (const auto& entry : order)
    if (entry.flag != 0) return entry.id;
  return VARIANT_NORMAL;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::silence_stdout();
  scratch = new fuzz::ScratchDir("settings");
  fuzz::limit_search_nodes(NODES_PER_COMPUTATION);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto inside = scratch->visit();
  reset_engine_state();
  if (!fuzz::write_file(FILE_NAME, data, size)) return 0;
  read_settings(FILE_NAME);
  // What start-up does with the values read, and the variant "new" sets up.
  if (eng.settings.quiet_experiment != 0) eng.core.quiet_depth = eng.settings.depth_quiet;
  fuzz::prepare_engine(selected_variant());
  for (int i = 2; i <= 6; ++i)
    if (eng.pos.PieceValue[i] < 0 || eng.pos.PieceValue[i] > 2000) fuzz::fail("piece value outside 0..2000");

  // Each input stays fast: only the depths are cut, every weight and switch
  // keeps the value read. The transposition table block is not obtained here.
  Settings& st = eng.settings;
  st.brute_force_depth = (int8_t)std::clamp<int>(st.brute_force_depth, -2, 2);
  st.check_search_depth = std::clamp(st.check_search_depth, -2, 2);
  st.mate_search_depth = std::clamp(st.mate_search_depth, -2, 2);
  eng.core.quiet_depth = std::clamp(eng.core.quiet_depth, -2, 2);
  st.use_hashtables = 0;
  eng.modes.screen_info = 0;
  compute_move();
  if (eng.pos.Ply != 0) fuzz::fail("ply not 0 after a computation");
  return 0;
}
