// The option table of the UCI front end. Spin and check options write the
// same settings as the settings file (through its key), so the file and the
// interface can be mixed; the draw score is the console menu's value.
// The variants announced are those whose rules are the rules UCI interfaces
// (and Fairy-Stockfish) use under that name: the same legal moves, checked
// position by position.
#include "frontend/uci_options.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/board.h"
#include "board/search_stack.h"
#include "board/variants.h"
#include "engine_state.h"
#include "frontend/uci_io.h"
#include "frontend/uci_position.h"
#include "frontend/variant_choice.h"
#include "search/search_threads.h"
#include "settings.h"
#include "tables/tt.h"

namespace {

constexpr int32_t PIECE_VALUE_LIMIT = 2000;  // the settings file's range of a piece value
constexpr int32_t WEIGHT_LIMIT = 64;         // 8 normal, 16 double ...: up to eight times normal
constexpr long HASH_MAX_MEGABYTES = 65536;    // the table's slots are counted in 32 bits

struct SpinOption {
  const char* name;           // as announced
  const char* key;            // the settings-file key; nullptr for the draw score
  int32_t Settings::*field;   // where the key's value lives
  int32_t min, max;
  int piece;                  // the piece a value option sets, 0 for other options
};

const SpinOption SPINS[] = {
    {"Mobility Weight", "mobility_weight", &Settings::mobility_weight, 0, WEIGHT_LIMIT, 0},
    {"Centre Weight", "centre_weight", &Settings::centre_weight, 0, WEIGHT_LIMIT, 0},
    {"Opening Weight", "open_weight", &Settings::open_weight, 0, WEIGHT_LIMIT, 0},
    {"King Safety Weight", "king_safety_weight", &Settings::king_safety_weight, 0, WEIGHT_LIMIT, 0},
    {"Pawn Structure Weight", "pawn_structure_weight", &Settings::pawn_structure_weight, 0, WEIGHT_LIMIT, 0},
    {"Random Opening Moves", "open_random_moves_weight", &Settings::open_random_moves_weight, 0, WEIGHT_LIMIT, 0},
    {"King Centralisation", "king_in_centre", &Settings::king_in_centre, 0, 1000, 0},
    {"Pieces Near Enemy King", "pieces_near_enemy_king", &Settings::pieces_near_enemy_king, 0, 100, 0},
    {"Bishop Pair", "bishop_pair", &Settings::bishop_pair, 0, 200, 0},
    {"Pawn Value", "pawn_piece_value", &Settings::pawn_piece_value, 0, PIECE_VALUE_LIMIT, Pawn},
    {"Knight Value", "knight_piece_value", &Settings::knight_piece_value, 0, PIECE_VALUE_LIMIT, Knight},
    {"Bishop Value", "bishop_piece_value", &Settings::bishop_piece_value, 0, PIECE_VALUE_LIMIT, Bishop},
    {"Rook Value", "rook_piece_value", &Settings::rook_piece_value, 0, PIECE_VALUE_LIMIT, Rook},
    {"Queen Value", "queen_piece_value", &Settings::queen_piece_value, 0, PIECE_VALUE_LIMIT, Queen},
    {"Draw Score", nullptr, nullptr, -1000, 1000, 0},
};

struct CheckOption {
  const char* name;
  const char* key;
  int32_t Settings::*field;
};

const CheckOption CHECKS[] = {
    {"Resign", "resign_in_lost_position", &Settings::resign_in_lost_position},
    {"King To Corner", "king_in_corner", &Settings::king_in_corner},
    {"Rook Placement", "rooks_placement", &Settings::rooks_placement},
};

struct VariantName {
  const char* uci;     // the name UCI interfaces use
  const char* engine;  // the name "variant" takes under xboard
};

// Checked against Fairy-Stockfish's legal moves (tools/uci_movelist_compare.py).
// Not announced, because the game of that name differs: fischerandom (the
// engine castles only from the normal squares), extinction (non-royal kings
// elsewhere), chancellor (another board), shatranj (its bare-king and
// stalemate wins); grid, rook-square, wild castling and the knight variants
// have no UCI name.
const VariantName VARIANTS[] = {
    {"chess", "normal"},
    {"knightmate", "knightmate"},
    {"nocastle", "nocastle"},
};

std::string lower(const std::string& text) {
  std::string l = text;
  for (char& c : l) c = (char)std::tolower((unsigned char)c);
  return l;
}

bool same_name(const std::string& a, const char* b) { return lower(a) == lower(b); }

const VariantName* variant_in_force = &VARIANTS[0];

bool read_number(const std::string& text, long& value) {
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && end != nullptr && *end == '\0';
}

int32_t current_value(const SpinOption& o) {
  return o.field != nullptr ? eng.settings.*o.field : eng.stack.draw_score;
}

// A piece value in force at once where the variant keeps the normal values.
void apply_piece_value(int piece, int32_t value) {
  eng.variant.PieceValueRestore[piece] = value;
  if (eng.variant.VariantId == VARIANT_NORMAL || eng.variant.VariantId == VARIANT_NOCASTLE)
    eng.pos.PieceValue[piece] = value;
}

// Megabytes of the table as xboard's "memory" counts them (with the engine's
// other tables), rounded up: the value that gives the table it has now.
long table_megabytes() {
  const double bytes = (double)eng.tables.slot_count * TABLE_SLOT_BYTES + (double)engine_state_bytes();
  return (long)((bytes + 1048575.0) / 1048576.0);
}

// The smallest size "memory" takes: the least table beside the other tables.
long least_table_megabytes() {
  const double bytes = (double)TABLE_MIN_SLOTS * TABLE_SLOT_BYTES + (double)engine_state_bytes();
  return (long)((bytes + 1048575.0) / 1048576.0);
}

}  // namespace

std::string select_uci_start_variant() {
  const char* from_file = settings_variant_name();
  variant_in_force = &VARIANTS[0];
  if (from_file == nullptr) return "";
  for (const VariantName& v : VARIANTS)
    if (std::string(from_file) == v.engine) variant_in_force = &v;
  select_interface_variant(variant_in_force->engine);
  return variant_in_force == &VARIANTS[0] ? from_file : "";
}

void send_uci_options() {
  // The size of the table and the searches side by side, as xboard's
  // "memory" and "cores" set them.
  uci_send("option name Hash type spin default %ld min %ld max %ld", table_megabytes(), least_table_megabytes(),
           HASH_MAX_MEGABYTES);
  uci_send("option name Threads type spin default %d min 1 max %d", parallel.threads, MAX_SEARCH_THREADS);
  std::string combo = std::string("option name UCI_Variant type combo default ") + variant_in_force->uci;
  for (const VariantName& v : VARIANTS) combo += std::string(" var ") + v.uci;
  uci_send("%s", combo.c_str());
  uci_send("option name UCI_Chess960 type check default %s", uci_chess960() ? "true" : "false");
  for (const SpinOption& o : SPINS)
    uci_send("option name %s type spin default %d min %d max %d", o.name, current_value(o), o.min, o.max);
  for (const CheckOption& o : CHECKS)
    uci_send("option name %s type check default %s", o.name, eng.settings.*o.field != 0 ? "true" : "false");
}

OptionResult set_uci_option(const std::string& name, const std::string& value) {
  long number = 0;
  if (same_name(name, "Hash")) {
    if (!read_number(value, number) || number < least_table_megabytes() || number > HASH_MAX_MEGABYTES)
      return OptionResult::BadValue;
    return set_table_megabytes(number) ? OptionResult::Done : OptionResult::BadValue;
  }
  if (same_name(name, "Threads")) {
    if (!read_number(value, number) || number < 1 || number > MAX_SEARCH_THREADS) return OptionResult::BadValue;
    set_search_threads((int)number);
    return OptionResult::Done;
  }
  if (same_name(name, "UCI_Variant")) {
    for (const VariantName& v : VARIANTS) {
      if (!same_name(value, v.uci)) continue;
      if (!select_interface_variant(v.engine)) return OptionResult::BadValue;
      variant_in_force = &v;
      return OptionResult::VariantChanged;
    }
    return OptionResult::BadValue;
  }
  const std::string flag = lower(value);
  const bool is_true = flag == "true", is_false = flag == "false";
  if (same_name(name, "UCI_Chess960")) {
    if (!is_true && !is_false) return OptionResult::BadValue;
    set_uci_chess960(is_true);
    return OptionResult::Done;
  }
  for (const CheckOption& o : CHECKS) {
    if (!same_name(name, o.name)) continue;
    if (!is_true && !is_false) return OptionResult::BadValue;
    // The keys are switches: the file's 0 or the value the menus use.
    apply_setting(o.key, is_true ? "1" : "0");
    return OptionResult::Done;
  }
  for (const SpinOption& o : SPINS) {
    if (!same_name(name, o.name)) continue;
    long v = 0;
    if (!read_number(value, v) || v < o.min || v > o.max) return OptionResult::BadValue;
    if (o.key == nullptr) {
      eng.stack.draw_score = (int32_t)v;
      return OptionResult::Done;
    }
    apply_setting(o.key, std::to_string(v).c_str());
    if (o.piece == 0) return OptionResult::Done;
    apply_piece_value(o.piece, eng.settings.*o.field);
    return OptionResult::PositionChanged;  // the material sums of the board follow the values
  }
  return OptionResult::Unknown;
}
