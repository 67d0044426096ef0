// Game history: keys of the game's positions, move lookup and the draw rules.
#pragma once
#include <cstdint>

struct HistoryState {
};
