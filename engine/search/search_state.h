// Search state: the per-ply search stack, counters, limits of the current line.
#pragma once
#include <cstdint>

struct SearchState {
};
