// Move ordering: the ordering score of every generated move, the exchange
// gains at the ply before the horizon, and the quiet test.
//
// Scores are written into eng.gen.MoveScore and follow the value convention
// (White's good moves high, Black's good moves low). Exchange gains go to
// eng.stack.exchange_gain[Ply] when Ply is horizon - 1.
#pragma once
#include <cstdint>

constexpr int32_t ORDER_TABLE_MOVE = 30002;   // score of the table move (negated for Black)
constexpr int32_t ORDER_CHECK_BONUS = 15000;  // checking move at a stand-pat node

struct OrderingState {
  int32_t phase = 0;  // game phase used by the last OrderMoves call (0..10 and above)
};

// Scores the moves of the list of Ply (entry 0 up to the end mark) for the
// side to move; White and Black forms mirror each other.
void OrderMoves();
// 1 when no queen, rook, bishop or knight of the side to move is en prise.
int QuietTest();
