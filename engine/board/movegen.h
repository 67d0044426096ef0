// Move generation: per-ply move lists, attack maps, check information, direction lists.
#pragma once
#include <cstdint>

struct MoveGenState {
};
