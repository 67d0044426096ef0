// Shared set-up for the evaluation tests: a fresh engine state with the
// default settings' piece values, a position from a position text, and both
// attack maps filled for that position.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "board/movegen.h"
#include "core.h"
#include "engine_state.h"
#include "eval/evaluate.h"
#include "board/search_stack.h"
#include "startup.h"

namespace evaltest {

// Square from file letter and rank digit, e.g. Sq("e4") = 55.
inline int Sq(const char* name) { return 10 * (name[1] - '0' + 1) + (name[0] - 'a' + 1); }

// Fills one side's attack map the way move generation defines it: for every
// square the least valuable attacker (White: smallest code, 8 none; Black:
// largest code, -8 none). Pawns mark both forward diagonals; pieces walk
// their direction lists and mark every square reached, occupied or not.
inline void fill_attack_map(int side) {
  PositionState& pos = eng.pos;
  int8_t* map = eng.gen.AttackMap[side > 0 ? 0 : 1];
  const int8_t none = side > 0 ? NO_WHITE_ATTACKER : NO_BLACK_ATTACKER;
  for (int sq = 0; sq < BOARD_SIZE; ++sq) map[sq] = (sq >= 21 && sq <= 99) ? none : 0;
  auto mark = [&](int sq, int code) {
    if (side > 0 ? code < map[sq] : code > map[sq]) map[sq] = (int8_t)code;
  };
  for (int sq = 21; sq <= 98; ++sq) {
    const int code = pos.Board[sq];
    if (code * side < Pawn) continue;
    const int kind = code * side;
    if (kind == Pawn) {
      for (int d : {9, 11}) {
        int t = sq + d * side;
        if (pos.Board[t] != OffBoard) mark(t, code);
      }
      continue;
    }
    const int row = kind == King ? DIR_KING : kind == Queen ? DIR_QUEEN : kind == Rook ? DIR_ROOK
                    : kind == Bishop ? DIR_BISHOP : DIR_KNIGHT;
    const int8_t* dirs = eng.gen.DirectionList[row];
    for (int i = 1; dirs[i] != (int8_t)DIRECTION_END; ++i) {
      for (int t = sq + dirs[i]; t >= 0 && t < BOARD_SIZE && pos.Board[t] != OffBoard; t += dirs[i]) {
        mark(t, code);
        if (dirs[0] != SLIDER_KIND || pos.Board[t] != Empty) break;
      }
    }
  }
}

// Sets up the position text and fills both attack maps (and their square
// sets); false when rejected.
inline bool SetUpText(const char* text) {
  std::memset(eng.pos.PositionBuffer, 0, sizeof eng.pos.PositionBuffer);
  std::strncpy(eng.pos.PositionBuffer, text, sizeof eng.pos.PositionBuffer - 1);
  if (SetUpPosition() != 1) return false;
  fill_attack_map(White);
  fill_attack_map(Black);
  // Move generation keeps each map as square sets as well.
  AttackSetsFromMap(0);
  AttackSetsFromMap(1);
  return true;
}

// The colour mirror of a position text: ranks reversed, colours swapped,
// side to move swapped. "rnbqkbnr/.../w" style texts (board field + side).
inline std::string MirrorText(const std::string& text) {
  std::string board = text.substr(0, text.find_first_of(" ", 0));
  char side = text.back();
  // Split the board field at '/' into eight ranks (a trailing side letter may follow).
  std::string ranks[8];
  size_t pos = 0;
  for (int r = 0; r < 8; ++r) {
    size_t next = board.find('/', pos);
    ranks[r] = board.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    pos = next == std::string::npos ? board.size() : next + 1;
  }
  std::string out;
  for (int r = 7; r >= 0; --r) {
    for (char c : ranks[r]) {
      if (c >= 'a' && c <= 'z') c = (char)(c - 32);
      else if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
      out += c;
    }
    out += '/';
  }
  out += side == 'b' ? 'w' : 'b';
  return out;
}

// Part of a term: its checkpoint minus the previous one.
inline int32_t Part(int32_t EvalCheckpoints::*field) {
  const EvalCheckpoints& cp = eng.eval.checkpoints;
  for (int i = 1; i < EVAL_CHECKPOINT_COUNT; ++i)
    if (CHECKPOINT_LABELS[i].field == field) return cp.*field - cp.*CHECKPOINT_LABELS[i - 1].field;
  return cp.cp_mat;
}

class EvalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    // The default settings' piece values, as start-up installs them.
    const int32_t values[8] = {0, 0, 100, 290, 310, 505, 1050, 6666};
    std::memcpy(eng.pos.PieceValue, values, sizeof values);
    eng.core.both_kings_value = 2 * values[7];
    eng.stack.node_count = 1;  // differs from the cache's -1
  }

  // Sets up a text (asserting it is accepted) and evaluates it in full.
  int32_t Eval(const char* text) {
    EXPECT_TRUE(SetUpText(text)) << text;
    eng.stack.node_count += 1;
    return evaluate_full();
  }
};

}  // namespace evaltest
