// Evaluation driver: checkpoints of the running evaluation and its caches.
#pragma once
#include <cstdint>

struct EvalState {
};
