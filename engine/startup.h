// Start-up of the engine: the program run, the in-memory start-up of tools
// and tests, and the reset of the whole engine state.
#pragma once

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

// Puts every field back to its built-in value (tests call this before each
// case). The transposition table block, if obtained, is kept and cleared.
void reset_engine_state();
