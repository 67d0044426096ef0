// Tunable parameters read from zembrit.ini, with their built-in defaults.
//
// Every field is named by its settings-file key. The sixteen variant keys are
// stored as the variant flags (VariantFlags below), which the variant group
// extends (eng.variant.variant_..., board/variants.h) so that the variant
// set-ups read them there; `variant_pawnfreeze` writes the rooksquare flag,
// and `selective_depth` is recognised and ignored.
#pragma once
#include <cstdint>

// Variant flags from the settings file (not 0 = selected), by settings key.
struct VariantFlags {
  int32_t variant_nightrider = 0;
  int32_t variant_knightmate = 0;
  int32_t variant_chancellor = 0;
  int32_t variant_archbishop = 0;
  int32_t variant_knight_as_wazir = 0;
  int32_t variant_knight_as_ferz = 0;
  int32_t variant_knight_as_zembrit = 0;
  int32_t variant_knight_as_alfil = 0;
  int32_t variant_extinct = 0;
  int32_t variant_gridchess = 0;
  int32_t variant_rooksquare = 0;  // also written by variant_pawnfreeze
  int32_t variant_shatranj = 0;
  int32_t variant_fischerandom = 0;
  int32_t variant_nocastle = 0;
  int32_t variant_wildcastle = 0;
  // 1 once an entry of the file selected a variant: a later
  // open_random_moves_weight is then forced to the variants' weight.
  int32_t selected_by_file = 0;
};
// The variant flags of the engine state (eng.variant).
VariantFlags& settings_variant_flags();

struct Settings {
  // Search shape.
  int32_t quiet_experiment = 0;            // switch: 0 off
  int32_t depth_quiet = 0;                 // plies; copied into the quiet depth at start-up
  // Piece values (hundredths of a pawn); 0..2000 become PieceValue at start-up.
  int32_t pawn_piece_value = 100;          // pawn
  int32_t knight_piece_value = 290;        // knight
  int32_t bishop_piece_value = 310;        // bishop
  int32_t rook_piece_value = 505;          // rook
  int32_t queen_piece_value = 1050;        // queen
  int8_t brute_force_depth = 8;            // plies; stored as a byte (value modulo 256)
  int32_t check_search_depth = 0;          // plies
  int32_t mate_search_depth = 3;           // thousands of positions for the mate search
  int32_t iterativ_search = 1;             // switch
  int32_t always_cut_search = 1;           // switch: 1 always, 0 only material
  int32_t simple_killers = 3;              // mode: 0 no, 1..2 mate, other advanced
  int32_t use_hashtables = 0;              // mode: 0 off, 1 move only, 77+ full, 78/79 special
  int32_t magic_number = 1;                // selector of experimental behaviours
  int32_t selektiv_search_dynamic = 100;   // value: 8 normal, 100 off
  int32_t full_evaluation = 1;             // switch: 0 material only
  int32_t selektiv_search_initiative = 0;  // switch
  // Evaluation weights.
  int32_t exchange_factor = 20;            // shown and edited only
  int32_t bishop_pair = 40;                // hundredths of a pawn; 39 is also an experiment switch
  int32_t king_in_centre = 200;            // weight, 0 = off
  int32_t king_in_corner = 1;              // switch
  int32_t pieces_near_enemy_king = 5;      // weight, 0 = off
  int32_t rooks_placement = 1;             // switch
  int32_t mobility_weight = 16;            // weight of mobility (forced 16 in shatranj)
  int32_t centre_weight = 16;              // weight of centre control
  int32_t open_weight = 3;                 // weight of the opening development tips (16 in shatranj)
  int32_t king_safety_weight = 6;          // weight of king safety (2 in shatranj)
  int32_t open_random_moves_weight = 0;    // opening noise; forced 16 when a variant is selected
  int32_t pawn_structure_weight = 6;       // weight of the pawn structure (16 in shatranj)
  // Game behaviour.
  int32_t resign_in_lost_position = 1;     // switch
  int32_t adjust_time = 100;               // percent of the allotted time
};

// Longest key and value words of the settings file, terminating NUL included.
// Longer words are cut to these sizes; the rest of the word is skipped.
constexpr int SETTINGS_KEY_BUFFER = 120;
constexpr int SETTINGS_VALUE_BUFFER = 4000;

// Reads the settings file (normally "zembrit.ini" in the working folder),
// applies and echoes every entry and names every unknown key in a line of its
// own; when the file is missing it says so and names the folder it looked in.
void read_settings(const char* file_name);

// Applies one entry (key word, value word) and prints its echo line.
// Returns false when the key is not recognised (nothing happens then).
bool apply_setting(const char* key, const char* value);

// What the reader does to the entries that follow a selected variant flag,
// done to the settings in force: the shatranj flag's fixed evaluation values,
// and the random opening weight 16 after any selected variant.
void force_variant_settings(bool shatranj, bool any_variant);

// Puts back from `before` every setting that force_variant_settings changes.
void restore_variant_settings(const Settings& before);
