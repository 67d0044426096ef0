// The console's own words of the command table: the menus ("help"), the
// game record ("savegames"), the info switch and the engine-against-itself
// series ("selfplay", "everplay" and their short forms). The xboard
// protocol's words are in xboard_commands.cpp.
#include "frontend/command_rows.h"

#include "engine_state.h"
#include "frontend/engine_turn.h"
#include "frontend/menus.h"
#include "frontend/records.h"
#include "output.h"
#include "trace.h"

namespace command_rows {

Then cmd_help() {
  main_menu();
  return Then::NextLine;
}

Then cmd_savegames() {
  open_game_record();
  return Then::NewCycle;
}

Then cmd_info() {
  if (eng.loop.info_mode == 1) {
    eng.loop.info_mode = 0;
    out("\nInfo is now OFF");
  } else {
    eng.loop.info_mode = 1;
    out("\nInfo is now ON");
  }
  return Then::NewCycle;
}

Then set_series_limit(int32_t limit) {
  eng.loop.series_ply_limit = limit;
  replace_word("everplay");
  return Then::GoOn;
}

Then cmd_e16() { return set_series_limit(16); }

Then cmd_e2() { return set_series_limit(2); }

Then cmd_e60() { return set_series_limit(60); }

Then word_to_savegames() {
  replace_word("savegames");
  return Then::GoOn;
}

Then word_to_everplay() {
  replace_word("everplay");
  return Then::GoOn;
}

Then word_to_selfplay() {
  replace_word("selfplay");
  return Then::GoOn;
}

Then cmd_selfplay() {
  eng.modes.PlayMode = PLAY_SELFPLAY;
  eng.loop.info_mode = -1;
  eng.loop.series_moves = 0;
  return Then::EngineMoves;
}

Then cmd_everplay() {
  eng.search.everplay_white_points = 0.0;
  eng.search.everplay_black_points = 0.0;
  eng.modes.PlayMode = PLAY_EVERPLAY;
  close_gameinfo_trace();
  eng.loop.info_mode = -1;
  eng.loop.series_moves = 0;
  return Then::EngineMoves;
}

}  // namespace command_rows
