// Position keys: the two random key tables and the scratch key pair.
#pragma once
#include <cstdint>

struct KeyState {
};
