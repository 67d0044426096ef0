// Start-up of the engine and the small tables it fills once: the random generator, LineStep, both_kings_value.
#pragma once
#include <cstdint>

struct StartupState {
};
