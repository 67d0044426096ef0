// Tunable parameters read from zembrit.ini, with their built-in defaults.
#pragma once
#include <cstdint>

struct Settings {
};
