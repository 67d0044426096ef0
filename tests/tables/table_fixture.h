// Shared set-up for the table, exchange and ordering tests: a fresh engine
// state with the built-in piece values and a position from a position text.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "board/board.h"
#include "board/keys.h"
#include "core.h"
#include "engine_state.h"
#include "startup.h"

// Square from file letter and rank digit, e.g. Sq("e4") = 55.
inline int Sq(const char* name) { return 10 * (name[1] - '0' + 1) + (name[0] - 'a' + 1); }

// Sets up the position text on a fresh state; returns false when rejected.
inline bool SetUpText(const char* text) {
  std::memset(eng.pos.PositionBuffer, 0, sizeof eng.pos.PositionBuffer);
  std::strncpy(eng.pos.PositionBuffer, text, sizeof eng.pos.PositionBuffer - 1);
  return SetUpPosition() == 1;
}

class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    const int32_t values[8] = {0, 0, 100, 300, 320, 500, 1200, 6666};
    std::memcpy(eng.pos.PieceValue, values, sizeof values);
    fill_line_step();
    GenerateKeyTables();
    eng.core.both_kings_value = 2 * values[7];
  }
};
