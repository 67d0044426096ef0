// The search stack: the per-ply frame of the non-recursive search (what a
// recursive search would keep in locals) and the search-wide values that move
// generation, move ordering, the transposition table and the evaluation read.
// It lives with the board, the lowest layer that reads it, so that every
// reader includes it downward. The search's own working fields are in
// search/search_state.h.
#pragma once
#include <cstdint>

#include "engine_state.h"
#include "settings.h"

// Sizes of the search's per-ply arrays. They equal MAX_PLY and
// MAX_MOVES_PER_PLY of the board headers (checked in search_loop.cpp); kept
// here so this header stands on its own.
constexpr int SEARCH_PLIES = 52;       // plies 0..51
constexpr int SEARCH_LIST_SIZE = 256;  // move-list entries per ply
constexpr int HORIZON_CAP = 48;        // the horizon is never raised above this ply

// Values (White's point of view).
constexpr int32_t MATE_VALUE = 30000;        // 30000 - p: White mates at ply p
constexpr int32_t MATE_THRESHOLD = 29900;    // beyond +-29900 is a mate score
constexpr int32_t NO_OVERRIDE = 30111;       // no-value marker of `override`
constexpr int32_t HORIZON_TAG = 23456;       // value came from a stand-pat at the full-width limit

// Markers of the per-ply counters. They lie above any real move count, so a
// crowded hand-made position (more than 110 moves) cannot be mistaken for them.
constexpr int32_t MOVE_INDEX_CLOSED = 1125;     // `move_index`: node closed
constexpr int32_t LEGAL_NOT_GENERATED = 1111;   // `legal_count` before generation
constexpr int32_t LEGAL_NEVER_MATE = 1123;      // `legal_count`: never score as mate/stalemate
constexpr int32_t NULL_STATE_NORMAL = 99;       // `null_state`: no null move pending
constexpr int32_t NULL_STATE_PENDING = -1;      // `null_state`: next descent is a null move

struct SearchStack {
  // ---- one entry per ply (0 = root) ----
  int32_t bound[SEARCH_PLIES] = {};          // best value so far for the side to move at p; bound[0] is the RootScore
  int32_t extreme[SEARCH_PLIES] = {};        // running min (Black to move) / max (White) of the children's values
  int32_t override[SEARCH_PLIES] = {};       // NO_OVERRIDE unless an experimental switch stores a value
  int32_t worst[SEARCH_PLIES] = {};          // mated value for the side to move at p (set per iteration)
  int32_t move_index[SEARCH_PLIES] = {};     // index of the move being searched; MOVE_INDEX_CLOSED closes the node
  int32_t move_count[SEARCH_PLIES] = {};     // generated moves; 0 until expanded
  int32_t legal_count[SEARCH_PLIES] = {};    // moves not yet found illegal; LEGAL_NOT_GENERATED / LEGAL_NEVER_MATE
  int8_t in_check[SEARCH_PLIES] = {};        // 1 if the side to move at p is in check
  int8_t null_state[SEARCH_PLIES] = {};      // NULL_STATE_NORMAL, or NULL_STATE_PENDING
  int32_t null_on_path[SEARCH_PLIES] = {};   // 1 if a null move lies on the line root..p
  uint8_t best_from[SEARCH_PLIES] = {};      // move that produced bound[p]: from-square
  uint8_t best_to[SEARCH_PLIES] = {};        // ... to-square (or promotion code)
  int32_t credit[SEARCH_PLIES] = {};         // selective credit, inherited on descend
  int8_t saved_full_width_limit[SEARCH_PLIES] = {};  // limits of node p after its own extensions
  int8_t saved_horizon[SEARCH_PLIES] = {};
  int8_t standpat[SEARCH_PLIES] = {};        // 1 if a stand-pat value was computed at p
  int8_t material_only[SEARCH_PLIES] = {};   // 1 forces the material-only leaf value below p (inherited)
  int32_t horizon_tag[SEARCH_PLIES] = {};    // HORIZON_TAG when the value came from a stand-pat at the full-width limit
  double mate_weight[SEARCH_PLIES] = {};     // budget weight of the node in the mate search

  // Killer moves per ply (read by move ordering, updated at every cut):
  // two slots, each from/to (list bytes, a promotion as its code) and a counter.
  uint8_t killer_from[SEARCH_PLIES][2] = {};  // 0 after reset
  uint8_t killer_to[SEARCH_PLIES][2] = {};    // 99 after reset
  int32_t killer_count[SEARCH_PLIES][2] = {}; // 0 after reset

  // Exchange gain per move-list entry, White's view (written by move ordering
  // at ply horizon-1, swapped with its move by the selection step, read by the
  // leaf value at the horizon). Kept per ply so swaps elsewhere cannot touch it.
  int32_t exchange_gain[SEARCH_PLIES][SEARCH_LIST_SIZE] = {};

  // ---- search-wide values read below the search ----
  int8_t iteration_depth = 0;       // depth of the current iteration; 0 = mate search
  int8_t full_width_limit = 0;      // end of the full-width region (also the line's nominal depth)
  int8_t horizon = 0;               // leaf ply, never above HORIZON_CAP
  double node_count = 0;            // nodes visited (+1 per descend)
  int32_t root_noise = 0;           // random offset of the current root move (evaluation noise term)
  int32_t draw_score = 0;           // value of every draw (console menu may change it)
  double StalemateCounter = 0;      // stalemates seen; also enables under-promotions in generation
  int32_t opening_factor = 0;       // X, 0..8: Black pieces still on their home back-rank squares
  int32_t lazy_margin = 0;          // |pawn structure of the root| + 20, lowered per pass

  // The mate search runs without the transposition table and with
  // material-only leaves; the settings stay as they are and these switches
  // say what is in force (read through the two functions below).
  int8_t table_off = 0;             // 1 from the mate search until iteration 1 starts
  int8_t full_evaluation_off = 0;   // 1 from the mate search until iteration 1 ends
  // The command loop's quiet one-ply search: one iteration, no mate search,
  // no table, whatever the settings say.
  int32_t one_ply_running = 0;      // 1 while it runs
};

// use_hashtables as the running computation uses it (0 while table_off or
// in the one-ply search).
inline int32_t hashtables_in_force() {
  return eng.stack.table_off || eng.stack.one_ply_running ? 0 : eng.settings.use_hashtables;
}
// full_evaluation as the running computation uses it (0 while full_evaluation_off).
inline int32_t full_evaluation_in_force() {
  return eng.stack.full_evaluation_off ? 0 : eng.settings.full_evaluation;
}
