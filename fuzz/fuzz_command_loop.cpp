// Fuzz target: the command loop fed a whole session of lines, as an
// interface or a person at the console would type them (protocol words,
// moves, set-up texts, the menus behind "help" and the test runner they
// start). The engine is brought to the state its start-up leaves, then the
// loop runs until the input ends. Searches stay shallow and
// short (see engine_session.h); the transposition table block is obtained once, as
// start-up does, and used through its first 4096 slots only, because new
// games, analysis and the test runner clear it and a full clear of 2^19
// slots would dominate every input.
#include "board/board.h"
#include "engine_session.h"
#include "engine_state.h"
#include "frontend/command_loop.h"
#include "frontend/menus.h"
#include "frontend/records.h"
#include "fuzz_support.h"
#include "tables/tt.h"

namespace {

// A small test file under one of the runner's offered short names ("m"), so
// that sessions through the menus reach a real run.
constexpr const char TEST_FILE[] =
    "# mate searches\n"
    "7k/n7/8/8/4Rp2/8/8/7K/w Re4-e8+!\n"
    "6k1/5ppp/8/8/8/8/8/R5K1/w Ra1-a8#!\n"
    "#x end\n"
    "8/8/8/8/8/8/8/8/w\n";

// Moves computed without a read between: a few of a series or a game the
// engine plays against itself; beyond them the session counts as a runaway.
constexpr int COMPUTATIONS_PER_READ = 6;

const fuzz::ScratchDir* scratch = nullptr;
constexpr uint32_t TABLE_MASK = 4095;

void start_up() {
  // reset_engine_state would clear the whole block: keep it aside meanwhile.
  PackedSlot* const block = eng.tables.block;
  eng.tables.block = nullptr;
  fuzz::fresh_engine();
  eng.tables.block = block;
  eng.tables.index_mask = TABLE_MASK;
  ClearTable();
  eng.modes.screen_info = 1;  // start-up's own value; the loop saves it
  eng.modes.ztrace_depth = -30000;
  read_settings("zembrit.ini");  // none in the scratch folder: the built-in values
  open_game_record();
  new_game();
  eng.modes.line_display_mode = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::silence_stdout();
  fuzz::quiet_stdin();
  scratch = new fuzz::ScratchDir("command-loop");
  const auto inside = scratch->visit();
  fuzz::write_file("matesrch.epd", reinterpret_cast<const uint8_t*>(TEST_FILE), sizeof TEST_FILE - 1);
  AllocateTableBlock();  // kept for every input (see start_up)
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto inside = scratch->visit();
  start_up();
  const fuzz::SessionEnd end = fuzz::run_engine_session(data, size, command_loop, COMPUTATIONS_PER_READ);
  if (end == fuzz::SessionEnd::Returned) close_game_record();
  close_record_files();
  if (end == fuzz::SessionEnd::Returned) {
    // At the end of input the loop waits between moves: the game's position
    // must be whole, whatever the session did to it.
    if (eng.pos.Ply != 0) fuzz::fail("ply not 0 after the loop returned");
    fuzz::check_position(false);
  }
  return 0;
}
