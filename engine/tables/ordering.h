// Move ordering: the ordering score of every generated move, the exchange
// gains at the ply before the horizon, and the quiet test.
//
// Scores are written into eng.gen.MoveScore and follow the value convention
// (White's good moves high, Black's good moves low). Exchange gains go to
// eng.stack.exchange_gain[Ply] when Ply is horizon - 1.
#pragma once
#include <cstdint>

#include "board/movegen.h"

constexpr int32_t ORDER_TABLE_MOVE = 30002;   // score of the table move (negated for Black)
constexpr int32_t ORDER_CHECK_BONUS = 15000;  // checking move at a stand-pat node

// Per side to move and board code + 8: the pawn-threat amount and the
// capture amount a move earns for the piece of that code (0 where it earns
// none), with the weights and piece values they were worked out for.
struct OrderingTermTables {
  int32_t l = -1, m = -1;  // -1: not worked out yet
  int32_t values[8] = {};
  int32_t threat[2][16] = {};
  int32_t capture[2][16] = {};
};

struct OrderingState {
  int32_t phase = 0;  // game phase used by the last OrderMoves call (0..10 and above)
  OrderingTermTables terms;

  // Lazy ordering (OrderMovesLazily): per list entry, 1 while the score is
  // only an upper bound for the side to move; swapped with its move.
  uint8_t pending[MAX_PLY][MOVE_LIST_SLOTS] = {};
  int8_t saved_maps[MAX_PLY][2][BOARD_SIZE] = {};  // the node's attack maps when it was ordered
  int8_t side[MAX_PLY] = {};                       // side to move of the ordered list
  uint8_t gain_ply[MAX_PLY] = {};                  // 1: the list was ordered at ply horizon - 1
};

// Scores the moves of the list of Ply (entry 0 up to the end mark) for the
// side to move; White and Black forms mirror each other.
void OrderMoves();
// As OrderMoves, but a move's destination-safety step, which can only lower
// its score, is put off: the score is an upper bound (for the side to move)
// until ResolveMoveScore makes it exact. The search selects by these bounds
// and resolves the best one, which gives the same order as OrderMoves.
void OrderMovesLazily();
// Makes the score (and, at ply horizon - 1, the exchange gain) of entry
// `index` of the list of `ply` exact; the board must show that node again.
void ResolveMoveScore(int ply, int index);

// 1 when no queen, rook, bishop or knight of the side to move is en prise.
int QuietTest();
