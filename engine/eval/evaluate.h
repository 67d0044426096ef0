// Evaluation: the static value of the position at the current ply, in
// hundredths of a pawn from White's point of view. The terms are summed onto a
// running total in a fixed order and the total is recorded after each term,
// so each term's share is the difference of two consecutive checkpoints.
#pragma once
#include <cstdint>

// Running total after each term, in summing order.
struct EvalCheckpoints {
  int32_t cp_mat = 0;     // material difference alone
  int32_t cp_opn = 0;     // + horizon gain and opening development
  int32_t cp_rnd = 0;     // + opening noise
  int32_t cp_saf = 0;     // + king safety
  int32_t cp_bhp = 0;     // + bishop pair
  int32_t cp_nearK = 0;   // + king tropism
  int32_t cp_pincov = 0;  // + threats and coverage
  int32_t cp_mob = 0;     // + mobility
  int32_t cp_cen = 0;     // + centre
  int32_t cp_rook = 0;    // + connected rooks
  int32_t cp_3paw = 0;    // + pieces against pawns
  int32_t cp_exch = 0;    // + early queen sortie
  int32_t cp_pawn = 0;    // + pawn structure
  int32_t cp_king = 0;    // + king centre and corner, bare side, endgame rules
};

// Number of checkpoints and their labels (the names under which the search
// reports print each term's share), in summing order.
constexpr int EVAL_CHECKPOINT_COUNT = 14;
struct CheckpointLabel {
  const char* label;
  int32_t EvalCheckpoints::*field;
};
inline constexpr CheckpointLabel CHECKPOINT_LABELS[EVAL_CHECKPOINT_COUNT] = {
    {"mat", &EvalCheckpoints::cp_mat},      {"opn", &EvalCheckpoints::cp_opn},
    {"rnd", &EvalCheckpoints::cp_rnd},      {"saf", &EvalCheckpoints::cp_saf},
    {"bhp", &EvalCheckpoints::cp_bhp},      {"nearK", &EvalCheckpoints::cp_nearK},
    {"pin/cov", &EvalCheckpoints::cp_pincov}, {"mob", &EvalCheckpoints::cp_mob},
    {"cen", &EvalCheckpoints::cp_cen},      {"rook", &EvalCheckpoints::cp_rook},
    {"3paw", &EvalCheckpoints::cp_3paw},    {"exch", &EvalCheckpoints::cp_exch},
    {"pawn", &EvalCheckpoints::cp_pawn},    {"king", &EvalCheckpoints::cp_king},
};

struct EvalState {
  // Driver.
  int32_t phase = 0;               // game phase 0..10; 10 = (nearly) all pieces on the board
  int32_t running_value = 0;       // running total while summing; the result afterwards
  int32_t centre_sum = 0;          // centre accumulator (knight and bishop square values)
  int32_t black_cannot_win = 0;    // 0/1: Black's material cannot force a win
  int32_t white_cannot_win = 0;    // 0/1: White's material cannot force a win
  EvalCheckpoints checkpoints;     // running total after each term of the last evaluation
  int32_t eval_cache_value = 0;    // value returned by the last evaluation (either entry)
  double eval_cache_nodes = -1.0;  // node_count at the last evaluate_full call; -1 = none

  // Piece activity (one computation only).
  int32_t threat_sum = 0;          // trapped-piece penalties and line-threat bonuses
  int32_t cover_sum = 0;           // penalties for exposed pieces
  int32_t mobility_sum = 0;        // squares reached (White up, Black down) with low-mobility corrections
  int32_t safe_squares = 0;        // safe squares reached (White up, Black down)
  int32_t piece_mobility = 0;      // squares reached by the last slider evaluated (>= 0)

  // Pawn structure: per-call scratch.
  int8_t pawns_on_file_white[10] = {};  // White pawns per file 1..8 (0 and 9 stay 0)
  int8_t pawns_on_file_black[10] = {};  // Black pawns per file 1..8 (0 and 9 stay 0)
  int32_t passed_bonus = 0;             // bonus for the side's next passed pawn: 40, 13, 4, 1, 0

  // Pawn structure statistics, kept for the whole run.
  int32_t pawn_score_max = 0;          // largest absolute weighted pawn score returned
  double pawn_limit_exceeded = 0.0;    // times a pawn score exceeded lazy_margin
  double pawn_evaluations = 0.0;       // pawn_structure calls
};

// Evaluates the position at the current ply by itself: material, phase,
// drawish flags, applicability, cache (magic_number 9). Returns the value and
// leaves it in running_value and eval_cache_value.
int32_t evaluate_full();

// The search's leaf evaluation. The caller has set phase, both drawish flags,
// checkpoints.cp_mat (plain material difference), running_value (material
// difference plus horizon gain) and centre_sum = 0, and calls only when the
// full evaluation applies. Arguments: the two material sums of the current ply.
int32_t evaluate_node(int32_t black_material, int32_t white_material);

// Threats and coverage score (already scaled by pieces_near_enemy_king); also
// fills threat_sum, cover_sum, mobility_sum, safe_squares and adds to centre_sum.
int32_t piece_activity();

// Raw king safety: White's shield score minus Black's (0 in shatranj).
int32_t king_safety();

// Pawn structure and rooks on files, weighted by pawn_structure_weight; also
// updates the statistics and raises lazy_margin when exceeded.
int32_t pawn_structure();

// Opening development: opening_factor x open_weight x D / 64 for the pattern sum D.
int32_t opening_development();
// The pattern sum D of opening_development, before scaling.
int32_t opening_pattern_sum();

// Sets both drawish flags for the material of the current ply (both 0 while a
// variant is active).
void set_drawish_flags();
