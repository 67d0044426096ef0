// Start-up of the engine and the small tables it fills once: the random generator, LineStep, both_kings_value.
#pragma once
#include <cstdint>

// Size of LineStep: index 77 (= 7 x 11) is the largest square difference along a line.
constexpr int LINE_STEP_SIZE = 78;

struct StartupState {
  // Park-Miller minimal standard generator state, 1..2147483646. Drawn by the
  // key generation and the search's opening noise; reseeded per committed move
  // and per new game.
  int32_t random_state = 1;
  // Step along a line for a positive square difference 0..77: 1, 9, 10 or 11
  // when the difference is a multiple (up to 7x) of it, else 0. Start-up fills
  // it again (fill_line_step); the initializer lets a reset state work alone.
  int8_t LineStep[LINE_STEP_SIZE] = {
      0, 1, 1, 1, 1, 1, 1, 1, 0, 9, 10, 11, 0, 0, 0, 0, 0, 0, 9, 0, 10, 0, 11, 0, 0, 0,
      0, 9, 0, 0, 10, 0, 0, 11, 0, 0, 9, 0, 0, 0, 10, 0, 0, 0, 11, 9, 0, 0, 0, 0, 10, 0,
      0, 0, 9, 11, 0, 0, 0, 0, 10, 0, 0, 9, 0, 0, 11, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 11};
  // 2 x PieceValue of the king (2 x 6666; no variant changes the king):
  // subtracted from the two MaterialSums wherever material without kings is
  // wanted. Start-up sets it again from PieceValue.
  int32_t both_kings_value = 13332;
  // Quiet-position depth in force (plies): from depth_quiet at start-up when
  // quiet_experiment is on; the console menu may change it.
  int32_t quiet_depth = 0;
};

// Advances the engine's generator one step (16807 x state mod 2^31 - 1,
// Schrage's method) and returns the new state.
int32_t next_random();

// Fills eng.core.LineStep.
void fill_line_step();

// Installs the interrupt handler, which ignores SIGINT and reinstalls itself.
// The command loop calls this again before reading every command.
void install_interrupt_handler();

// The version text shown by the banner and by --version ("2.62 KW").
const char* zembrit_version();

// Prints the welcome banner.
void print_banner();

// Copies the five piece values of the settings that lie in 0..2000 into
// PieceValue and its restore copy; values outside that range are ignored.
void apply_settings_piece_values();

// The in-memory part of start-up, for tools and tests that run the engine
// without settings file, table block, records or console: key tables and the
// generator state, LineStep, normal chess, both_kings_value, the piece values
// of the settings in force. The search's screen output is switched off.
void prepare_engine_in_memory();

// The whole program run: start-up, command loop, shutdown. Returns the exit
// status at end of input (1); "exit"/"quit" end the process with 0 directly.
int run_zembrit();
