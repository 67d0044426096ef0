// Move ordering: the ordering score of every generated move.
#pragma once
#include <cstdint>

struct OrderingState {
};
