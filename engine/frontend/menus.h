// Console menus and the test-position runner.
#pragma once
#include <cstdint>

struct MenuState {
  int32_t screen_info = 1;       // 1 = the search prints its information lines on screen
  int32_t ztrace_depth = -30000; // plies traced on screen; -30000 = a line every 30000 nodes
};

// The console main menu, opened by "help" in the command loop.
void main_menu();
