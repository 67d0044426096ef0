// The rows of the command table: what a row decides, the command word it
// reads, and the actions of the xboard protocol's words (xboard_commands.cpp)
// and of the console's own words (console_commands.cpp). The table, in the
// order its rows are tried, and the loop that runs it are in command_loop.cpp.
#pragma once

namespace command_rows {

// What a row of the command table decides.
enum class Then {
  NextLine,     // read the next line at once
  NewCycle,     // continue at the top of the cycle
  GoOn,         // the (possibly replaced) word goes on through the following rows
  EngineMoves,  // the engine-turn routine takes over
};

// The command word, kept in the position buffer (the set-up commands read
// it from there); whether it is `w`; a word that replaces it for the rows
// that follow.
char* word();
bool word_is(const char* w);
void replace_word(const char* w);
// Text of the line after the command word and its blank (may be empty).
const char* line_argument(int skip);
// True for a word of the table or one the loop tests before it.
bool in_command_table(const char* w);

// The xboard protocol's words and the opponent's move in coordinates.
Then cmd_new();
Then cmd_setboard();
Then cmd_variant();
Then cmd_protover();
Then cmd_ping();
Then cmd_draw();
Then ignored();
Then cmd_force();
Then cmd_cores();
Then cmd_memory();
Then cmd_sd();
Then cmd_st();
Then cmd_time();
Then cmd_level();
Then cmd_analyze();
Then cmd_post();
Then cmd_nopost();
Then cmd_told();
Then cmd_ics();
Then cmd_xboard();
Then any_word_charges_clock();
Then opponent_move();

// The console's own words: the menus, the game record, the info switch and
// the engine-against-itself series.
Then cmd_help();
Then cmd_savegames();
Then cmd_info();
Then cmd_e16();
Then cmd_e2();
Then cmd_e60();
Then word_to_savegames();
Then word_to_everplay();
Then word_to_selfplay();
Then cmd_selfplay();
Then cmd_everplay();

}  // namespace command_rows
