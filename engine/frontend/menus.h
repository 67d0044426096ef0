// Console menus and the test-position runner.
#pragma once
#include <cstdint>

struct MenuState {
};
