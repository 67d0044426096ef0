// The search's operations: the non-recursive tree search, the root search
// with iterative deepening and the move computation driver.
#pragma once
#include <cstdint>

// ---- tree search (non-recursive) ----
// Runs the search from the root node of the current iteration until the root
// list is exhausted or the root search stops it.
void search_loop();
// Plays from-to (from == to: null move) and opens the node below it.
// mode 0 searches, mode 1 only makes the move.
void descend(int from, int to, int mode);
// Takes the last move back and chooses the next move at the node above.
void ascend();
// Called at child ply p when node p-1 is refuted.
void cut();
// Ascends until Ply is 0.
void unwind_to_root();
// The root value the generator reads (bound[0]).
int32_t RootScore();

// ---- root search and iterative deepening ----
void iterate();                   // the iteration loop of one computation
void run_iteration();             // one iteration (or the mate-search passes)
void search_pass();               // per-pass set-up, then search_loop
void print_line();                // the ztrace line of the current search line
void remove_root_move(int index); // deletes entry index of the root list
// Prints " score: %d" or " mate in %d" for a value (White's view).
void score_text(int32_t value);

// ---- move computation driver ----
void compute_move();              // computes the engine's move for the position on the board
void one_ply_search();            // the command loop's quick search of the legal moves
int32_t opening_factor_of_position();  // X of the position on the board (the command loop reads it)
