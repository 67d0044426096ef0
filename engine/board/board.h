// The position: board, piece lists, king squares, side to move, piece values, material, per-ply state, position text buffer.
#pragma once
#include <cstdint>

struct PositionState {
};
