#include "startup.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include "engine_state.h"
#include "output.h"

namespace {

constexpr const char* kSettingsFile = "zembrit.ini";
constexpr const char* kVersion = "2.62 KW";
constexpr int32_t kPieceValueLimit = 2000;  // settings piece values above this are ignored

extern "C" void on_interrupt(int) {
  // An interface sends SIGINT to stop thinking; the engine ignores it.
  std::signal(SIGINT, on_interrupt);
}

}  // namespace

int32_t next_random() {
  // Schrage's method keeps 16807 * state inside 32 bits.
  int32_t state = eng.core.random_state;
  int32_t high = state / 127773;
  int32_t low = state % 127773;
  state = 16807 * low - 2836 * high;
  if (state < 0) state += 2147483647;
  eng.core.random_state = state;
  return state;
}

void fill_line_step() {
  int8_t* step = eng.core.LineStep;
  std::memset(step, 0, LINE_STEP_SIZE);
  for (int n = 1; n <= 7; ++n) {
    step[n] = 1;
    step[9 * n] = 9;
    step[10 * n] = 10;
    step[11 * n] = 11;
  }
}

const char* zembrit_version() { return kVersion; }

void install_interrupt_handler() { std::signal(SIGINT, on_interrupt); }

void print_banner() {
  out("\n");
  out("\nWelcome to Z E M B R I T  1995-1998 and 2008-2009.\n");
  out("         a chess engine for chess and its variants\n");
  out("         version %s\n", kVersion);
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
    if (value < 0 || value > kPieceValueLimit) continue;
    eng.pos.PieceValue[2 + i] = value;
    eng.variant.PieceValueRestore[2 + i] = value;
  }
}

void prepare_engine_in_memory() {
  eng.core.random_state = GenerateKeyTables();
  next_random();
  fill_line_step();
  SetUpNormalChess();
  eng.core.both_kings_value = 2 * eng.pos.PieceValue[King];
  apply_settings_piece_values();
  eng.menus.screen_info = 0;
  eng.menus.ztrace_depth = 0;
}

int run_zembrit() {
  eng.search.null_state[0] = NULL_STATE_NORMAL;

  // Unbuffered both ways: every character reaches the interface at once, and
  // reading takes no more input than the reading call consumes.
  std::setbuf(stdout, nullptr);
  std::setbuf(stdin, nullptr);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stdin, nullptr, _IONBF, 0);

  install_interrupt_handler();
  read_settings(kSettingsFile);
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
  eng.loop.PlayMode = PLAY_NORMAL;
  eng.core.both_kings_value = 2 * eng.pos.PieceValue[King];
  open_game_record();
  new_game();
  eng.loop.line_display_mode = 0;
  print_banner();
  apply_settings_piece_values();

  command_loop();

  close_game_record();  // writes the finished game's closing lines when open
  ReleaseTableBlock();
  return 1;
}
