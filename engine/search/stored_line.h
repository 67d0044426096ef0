// The line stored in the transposition table, replayed on the board.
#pragma once

// Plays the best root move and then the stored moves as far as they go (up to
// ply 13), printing the first two pieces' letters when print_flag is set, then
// takes everything back to ply 0. Each replayed move becomes entry 0 of its
// ply's move list.
void FollowStoredLine(int print_flag);
