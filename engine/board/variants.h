// Chess variants: flags from the settings, the variant in force and its set-ups.
#pragma once
#include <cstdint>

struct VariantState {
};
