// Helpers shared by the search files (tree loop, root search, selective
// search, driver). Not part of the engine's public interface.
#pragma once
#include <cstdint>

#include "engine_state.h"
#include "search/search.h"
#include "board/search_stack.h"
#include "search/search_state.h"
#include "settings.h"

namespace search_detail {

// ---- selective search (selective.cpp) ----
// Pre-credit of the move just selected in the parent's list (descend, before
// the move is made).
void pre_credit(int p);
// Credit for a queen promotion at ply p (descend, after the move is made).
void promotion_credit(int p, int from, int to);
// Full-width extension at p < full_width_limit (descend, after the attack pass).
void full_width_extension(int p);
// Selective extension at p >= full_width_limit (descend, after the null-move
// decision and again after the move pass).
void selective_extension(int p);
// Move-count credit and depth charge after the move pass (descend).
void move_count_credit(int p, int n);
// True when the piece that moved to `to` gives check to the enemy king.
bool moved_piece_gives_check(int to);
// Null-move decision at p (descend, between the full-width and the selective
// extension).
void null_move_decision(int p);
// Stand pat at p (descend, before the move pass); true when the node is closed
// at once.
bool stand_pat(int p);
// Move skipping at node e for the entry at `index` (ascend); sets `late` when
// the skip was a late-move skip.
bool skip_move(int e, int index, bool& late);
// Static value of a leaf at the horizon or of a stand-pat node.
int32_t leaf_value(int p);
// Material draws (descend's known values); true when the node is a draw.
bool material_draw(int p, bool capture);

// ---- root search (root_search.cpp) ----
// Time check at ply 1 before a selection; true when it ascended to the root.
bool root_check_ply1();
// Every 50,000 nodes at any ply: a search past its whole budget (or its
// clock share), analysis with a waiting line, or one stopped by Ctrl-C at
// the console, returns to the root and ends the pass; true when it did.
bool overrun_check();
// Checks at ply 0 after the next root move is selected; false when the pass
// was stopped (the root list is closed).
bool root_check_ply0();
// A root move's subtree is finished: its score becomes bound[1].
void root_move_finished();
// Mate search: true when the node at p, with the engine to move, is closed.
bool mate_search_closes(int p);
// Width limit of a mate-search node of weight w.
int mate_width(double w);
// worst[] of the coming iteration (mate-search rule when `mate_search`).
void set_worst(bool mate_search);
// The last iteration, kept inside the stack (1 in the one-ply search).
int last_iteration();
// True when the computation deepens iteratively: iterativ_search is 1 and it
// is not the one-ply search.
inline bool iterative_in_force() { return !eng.stack.one_ply_running && eng.settings.iterativ_search == 1; }

// The engine's remaining time in centiseconds: the interface's "time", or the
// engine's own clock in a console game.
int32_t engine_clock_cs();

// ---- calls to the front end (search_hooks.cpp) ----
// True when the front end reports a waiting line of input.
bool input_waits();
// The front end's key pause between traced lines.
void key_pause();
// The front end's report of a new best root move.
void report_new_best_move();
// The front end's report of the finished computation.
void report_computation();

// ---- traces ----
// True when fragments for ply p go to the screen (ztrace depth).
bool screen_trace(int p);
// True when fragments for ply p go to the search trace file.
bool file_trace(int p);
// The ztrace line at a leaf, exhausted, status-3 or stand-pat node, when the
// ztrace depth (or its every-30000-nodes mode) asks for it.
void maybe_print_line(int p);

// Side to move at ply p during a search (the root's side on even plies).
inline int side_at(int p) {
  return (p & 1) ? -eng.search.root_side : eng.search.root_side;
}

// Generates and orders the moves of ply 0 (an illegal set-up gives none).
void generate_ply_zero_list();

}  // namespace search_detail
