// Shared fixture of the solver tests: a freshly reset solver, output
// captured into a string, and scripted keyboard input.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "helpmate_search.h"
#include "solver_board.h"
#include "solver_menus.h"
#include "solver_output.h"
#include "solver_state.h"

// Mailbox number of a square name such as "e4".
inline int square(const char* name) { return 10 * (name[1] - '0' + 1) + (name[0] - 'a' + 1); }

class SolverTest : public ::testing::Test {
 protected:
  void SetUp() override { restart(); }

  // Start-up state again, output captured afresh, no input.
  void restart() {
    plaxtrum::reset_solver();
    output.clear();
    plaxtrum::capture_output(&output);
    set_input("");
  }

  void TearDown() override {
    plaxtrum::capture_output(nullptr);
    close_input();
  }

  // Keyboard input for the menus and pauses; an empty script is at its end.
  void set_input(const std::string& script) {
    close_input();
    input = script;
    input_file = input.empty() ? std::fopen("/dev/null", "r")
                               : fmemopen(input.data(), input.size(), "r");
    ASSERT_NE(input_file, nullptr);
    plaxtrum::S.console.in = input_file;
    plaxtrum::S.console.ended = false;
  }

  void set_position(const char* text) {
    std::strcpy(plaxtrum::S.pos.text, text);
    const char* reason = plaxtrum::set_up_solver_position();
    ASSERT_EQ(reason, nullptr) << text;
  }

  void set_depths(int first, int last, int step = 1) {
    plaxtrum::S.settings.first_depth = static_cast<int8_t>(first);
    plaxtrum::S.settings.last_depth = static_cast<int8_t>(last);
    plaxtrum::S.settings.depth_step = static_cast<int8_t>(step);
  }

  // Output lines that are printed solutions (they end with '#').
  std::vector<std::string> solutions() const {
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
      if (!line.empty() && line.back() == '#') lines.push_back(line);
    return lines;
  }

  // (from, to-code) pairs of the current ply's move list.
  std::vector<std::pair<int, int>> current_moves() const {
    const plaxtrum::PlyGroup& L = plaxtrum::S.plies;
    std::vector<std::pair<int, int>> moves;
    for (int i = 0; i < L.move_count[L.ply]; i++)
      moves.emplace_back(L.from[L.ply][i], L.to[L.ply][i]);
    return moves;
  }

  // Points the current ply's move index at a move; false if it is not listed.
  bool select_move(int from, int code) {
    plaxtrum::PlyGroup& L = plaxtrum::S.plies;
    for (int i = 0; i < L.move_count[L.ply]; i++)
      if (L.from[L.ply][i] == from && L.to[L.ply][i] == code) {
        L.move_index[L.ply] = i;
        return true;
      }
    return false;
  }

  std::string output;

 private:
  void close_input() {
    if (input_file) std::fclose(input_file);
    input_file = nullptr;
    plaxtrum::S.console.in = nullptr;
  }
  std::string input;
  FILE* input_file = nullptr;
};
