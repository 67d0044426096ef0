// Level and clocks: search limits, time measurement, speed factor.
#pragma once
#include <cstdint>

struct LevelState {
};
