#include "startup.h"

#include <cstdio>

#include "board/board.h"
#include "board/keys.h"
#include "board/variants.h"
#include "core.h"
#include "engine_state.h"
#include "frontend/command_loop.h"
#include "frontend/menus.h"
#include "frontend/records.h"
#include "frontend/reports.h"
#include "interrupt.h"
#include "output.h"
#include "board/search_stack.h"
#include "search/search_threads.h"
#include "settings.h"
#include "tables/tt.h"
#include "version.h"

namespace {

constexpr const char* SETTINGS_FILE = "zembrit.ini";
constexpr int32_t PIECE_VALUE_LIMIT = 2000;  // settings piece values above this are ignored

}  // namespace

const char* zembrit_version() { return ZEMBRIT_VERSION; }

void print_banner() {
  out("\n");
  out("\nWelcome to Z E M B R I T  1995-1998 and 2008-2009.\n");
  out("         a chess engine for chess and its variants\n");
  out("         version %s\n", ZEMBRIT_VERSION);
  out("\nZ E M B R I T plays chess & variants of chess\n");
  out("xboard/WinBoard protocol support [10-10-2009]\n");
  out("\n");
  out("type help for menu or\n");
  out("type exit or quit to terminate\n");
}

void apply_settings_piece_values() {
  const int32_t from_settings[5] = {
      eng.settings.pawn_piece_value, eng.settings.knight_piece_value, eng.settings.bishop_piece_value,
      eng.settings.rook_piece_value, eng.settings.queen_piece_value};
  for (int i = 0; i < 5; ++i) {
    int32_t value = from_settings[i];
    if (value < 0 || value > PIECE_VALUE_LIMIT) continue;
    eng.pos.PieceValue[2 + i] = value;
    eng.variant.PieceValueRestore[2 + i] = value;
  }
}

void prepare_engine_in_memory() {
  connect_search_hooks();
  eng.core.random_state = GenerateKeyTables();
  next_random();
  fill_line_step();
  SetUpNormalChess();
  eng.core.both_kings_value = 2 * eng.pos.PieceValue[King];
  apply_settings_piece_values();
  eng.modes.screen_info = 0;
  eng.modes.ztrace_depth = 0;
}

int run_zembrit() {
  eng.stack.null_state[0] = NULL_STATE_NORMAL;
  connect_search_hooks();

  // Unbuffered both ways: every character reaches the interface at once, and
  // reading takes no more input than the reading call consumes.
  std::setbuf(stdout, nullptr);
  std::setbuf(stdin, nullptr);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stdin, nullptr, _IONBF, 0);

  install_interrupt_handler();
  read_settings(SETTINGS_FILE);
  if (eng.settings.quiet_experiment != 0) eng.core.quiet_depth = eng.settings.depth_quiet;

  AllocateTableBlock();  // on failure it says so and switches the table off
  // The key tables come from generator state 1; one more step seeds the rest.
  eng.core.random_state = GenerateKeyTables();
  next_random();
  if (eng.settings.use_hashtables > 0) CheckTable();
  ClearTable();

  fill_line_step();
  eng.pos.EngineSide = White;
  SetUpNormalChess();
  eng.modes.PlayMode = PLAY_NORMAL;
  eng.core.both_kings_value = 2 * eng.pos.PieceValue[King];
  open_game_record();
  new_game();
  eng.modes.line_display_mode = 0;
  print_banner();
  apply_settings_piece_values();

  command_loop();

  close_game_record();  // writes the finished game's closing lines when open
  stop_helper_pool();
  ReleaseTableBlock();
  return 1;
}

void reset_engine_state() {
  // A static pristine copy avoids building a large temporary on the stack.
  // The table block is obtained once per run: keep it and empty its slots.
  const TableState kept = eng.tables;
  clear_engine_state();
  eng.tables.block = kept.block;
  eng.tables.block_bytes = kept.block_bytes;
  eng.tables.block_serial = kept.block_serial;
  eng.tables.slot_count = kept.slot_count;
  eng.tables.index_mask = kept.slot_count - 1;
  if (kept.block != nullptr) ClearTable();
  connect_search_hooks();
}
