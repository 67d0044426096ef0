// Chess variants: flags from the settings, the variant in force and its set-ups.
#pragma once
#include <cstdint>

struct VariantState {
  // 1 while a variant with rules beyond castling is in force (also set by the
  // settings reader for a selected variant; the normal-chess set-up clears it).
  int32_t VariantActive = 0;
};
