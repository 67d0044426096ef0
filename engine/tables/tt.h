// Transposition table: the slot block, flag bytes, index mask and statistics.
#pragma once
#include <cstdint>

struct TableState {
};
