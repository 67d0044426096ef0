// The parts of making a move that both searches share: reading a listed
// move, the user's final-move filters, legality and check tests on a move
// not made yet, and playing it on the board.
#pragma once
#include <cstdint>

namespace plaxtrum {

// A move of the list and what making it involves.
struct Move {
  int s, t;           // from-square and real to-square
  int moved, placed;  // the piece, and what stands on t afterwards
  int captured;       // the code on t before the move (0 for e.p.)
  bool double_step, en_passant, castling;
};

// The move at move_index of ply p, for the side to move `side`.
Move read_move(int p, int side);

// The filters' tracking after a move by `side` from ply p: the tracked
// piece moved on (its square follows it), or its side used up one of its
// allowed other moves.
struct Tracking {
  bool mating;          // the mover is the mating side
  int track, allowance;  // the mover's after the move
  int other_allowance;   // the other side's
};
Tracking track_move(int p, const Move& mv, int side);

// The final-move filters of the user's settings (mating piece, captured
// piece, square content after the move).
bool passes_final_filters(const Move& mv, int side);

// Whether the move, not made yet, leaves the mover's king (on `king` after
// the move) attacked. Needs the checkers of ply p; not for castling, e.p. or
// double check.
bool king_left_in_check(int p, const Move& mv, int king, uint64_t occupied_after);

// Whether the move, not made yet, attacks the opponent's king; only where
// that king was safe before the move (any ply after the first).
bool gives_check(const Move& mv, int their_king, uint64_t occupied_after);

// Makes the move on the board and fills the state of ply p + 1 (castling
// rights, king squares, e.p. square, the filters' tracking with the mover's
// new `track` and `allowance`); records the moved and captured pieces of
// ply p. Leaves `ply`, the side to move and `made` to the caller.
void play_on_board(const Move& mv, int p, int side, bool mating, int track, int allowance);

}  // namespace plaxtrum
