// Game records, traces and the players' clocks.
#pragma once
#include <cstdint>

struct RecordState {
};
