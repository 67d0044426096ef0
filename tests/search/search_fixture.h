// Shared set-up for the search tests: the engine as start-up leaves it (keys,
// piece values from the built-in settings, normal chess), quiet reports, and
// helpers to set up a position and run a fixed-depth computation.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "board/movegen.h"
#include "engine_state.h"
#include "output.h"
#include "search/search.h"
#include "board/search_stack.h"
#include "search/search_state.h"
#include "settings.h"
#include "startup.h"

// Square from file letter and rank digit, e.g. Sq("e4") = 55.
inline int Sq(const char* name) { return 10 * (name[1] - '0' + 1) + (name[0] - 'a' + 1); }

// "e2-e4" style text of the computed move (from and real to-square only).
inline std::string BestMove() {
  const int from = eng.stack.best_from[0];
  const int to = RealToSquare(from, eng.stack.best_to[0], RootSide());
  auto name = [](int sq) {
    std::string s;
    s += (char)('a' - 1 + (sq - 10) % 10);
    s += (char)('0' + (sq - 10) / 10);
    return s;
  };
  if (from < 21 || from > 98 || to < 21 || to > 98) return "none";
  return name(from) + "-" + name(to);
}

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    prepare_engine_in_memory();
  }

  // Sets up a position text; false when the text was rejected.
  static bool SetUpText(const char* text) {
    std::memset(eng.pos.PositionBuffer, 0, sizeof eng.pos.PositionBuffer);
    std::strncpy(eng.pos.PositionBuffer, text, sizeof eng.pos.PositionBuffer - 1);
    return SetUpPosition() == 1;
  }

  // Computes a move at a fixed depth (no level) with the given selective
  // plies; returns what the engine printed meanwhile.
  static std::string Compute(int depth, int selective = 0) {
    eng.settings.brute_force_depth = (int8_t)depth;
    eng.search.selective_plies = (int8_t)selective;
    out_capture_begin();
    compute_move();
    return out_capture_end();
  }
};
