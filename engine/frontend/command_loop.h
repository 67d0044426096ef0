// Command loop and xboard protocol: play mode and the command-loop flags.
#pragma once
#include <cstdint>

struct LoopState {
};
