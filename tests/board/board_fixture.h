// Shared set-up for the board tests: a fresh engine state with key tables,
// a variant, and a position from its text.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "board/history.h"
#include "board/keys.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/variants.h"
#include "engine_state.h"
#include "startup.h"

inline void fresh_engine(int variant = VARIANT_NORMAL) {
  reset_engine_state();
  GenerateKeyTables();
  SetUpNormalChess();
  if (variant != VARIANT_NORMAL) SetUpVariant(variant);
}

// Sets up a position; returns SetUpPosition's verdict (1 = well formed).
inline int set_position(const char* text) {
  strncpy(eng.pos.PositionBuffer, text, POSITION_BUFFER_SIZE - 1);
  eng.pos.PositionBuffer[POSITION_BUFFER_SIZE - 1] = '\0';
  return SetUpPosition();
}

constexpr int sq(const char* name) { return 10 * (name[1] - '0' + 1) + (name[0] - 'a' + 1); }

// Runs the node protocol at the current ply and returns the moves as
// "e2e4" words (promotion codes as numbers after the from-square), in
// generation order.
inline std::string generated_moves() {
  AttackPass();
  MovePass();
  FinishNode();
  std::string words;
  const int ply = eng.pos.Ply;
  for (int i = 0; i < eng.gen.MoveCount[ply]; ++i) {
    const int from = eng.gen.MoveFrom[ply][i], to = eng.gen.MoveTo[ply][i];
    if (!words.empty()) words += ' ';
    words += SquareText(from);
    if (IsPromotionCode(to)) words += std::to_string(to);
    else words += SquareText(to);
  }
  return words;
}

inline int generated_count() {
  AttackPass();
  MovePass();
  FinishNode();
  return eng.gen.MoveCount[eng.pos.Ply];
}
