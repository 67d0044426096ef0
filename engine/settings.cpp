#include "settings.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "engine_state.h"
#include "output.h"

namespace {

// How an entry is echoed after it is stored; the label holds the column-aligned
// text before the value, or the variant's short name for Variant.
enum class Echo {
  Variant,          // "\nvariant '<label>' selected\n" when not 0
  Silent,           // nothing
  OnOff,            // label, "on"/"off"
  YesNo,            // label, "yes"/"no"
  Number,           // label, value
  Ply,              // label, value, " ply"
  MateCount,        // label, value, " thousands of positions to search"
  QuietDepth,       // label, value; only when not 0 and quiet_experiment is on
  AlwaysCut,        // label, "yes [always]" / "no [only material]"
  Killers,          // label, "no" / value " [mate]" / value " [advanced]"
  Hashtables,       // label, "no" / "yes" (+ " full use of hash" from 77)
  SelectiveDynamic, // label, "normal" (8) / "off" (100) / value
  FullEvaluation,   // label, "yes" / "no/only material"
  RandomMoves,      // label, value, "" or " [variant selected]"
};

constexpr int32_t NOT_FORCED = INT32_MIN;
constexpr int32_t VARIANT_RANDOM_WEIGHT = 16;  // random opening weight after a selected variant

struct SettingKey {
  const char* name;              // the key word of the file
  int32_t Settings::*field;      // where the value goes, or
  int32_t VariantFlags::*flag;   // the variant flag it sets (both null: handled by name)
  Echo echo;
  const char* label;
  int32_t shatranj_value;        // stored instead while the shatranj flag is set
};

// The recognised keys in the order the file's entries are matched against.
const SettingKey KEYS[] = {
    {"variant_nightrider", nullptr, &VariantFlags::variant_nightrider, Echo::Variant, "nightrider", NOT_FORCED},
    {"variant_knightmate", nullptr, &VariantFlags::variant_knightmate, Echo::Variant, "knightmate", NOT_FORCED},
    {"variant_chancellor", nullptr, &VariantFlags::variant_chancellor, Echo::Variant, "chancellor", NOT_FORCED},
    {"variant_archbishop", nullptr, &VariantFlags::variant_archbishop, Echo::Variant, "archbishop", NOT_FORCED},
    {"variant_knight_as_wazir", nullptr, &VariantFlags::variant_knight_as_wazir, Echo::Variant, "knightwazir", NOT_FORCED},
    {"variant_knight_as_ferz", nullptr, &VariantFlags::variant_knight_as_ferz, Echo::Variant, "knightferz", NOT_FORCED},
    {"variant_knight_as_zembrit", nullptr, &VariantFlags::variant_knight_as_zembrit, Echo::Variant, "knightzembrit", NOT_FORCED},
    {"variant_knight_as_alfil", nullptr, &VariantFlags::variant_knight_as_alfil, Echo::Variant, "knightalfil", NOT_FORCED},
    {"variant_extinct", nullptr, &VariantFlags::variant_extinct, Echo::Variant, "extinct", NOT_FORCED},
    {"variant_gridchess", nullptr, &VariantFlags::variant_gridchess, Echo::Variant, "gridchess", NOT_FORCED},
    {"variant_rooksquare", nullptr, &VariantFlags::variant_rooksquare, Echo::Variant, "rooksquare", NOT_FORCED},
    // Not a variant of its own: writes the rooksquare flag without selecting a variant.
    {"variant_pawnfreeze", nullptr, &VariantFlags::variant_rooksquare, Echo::Silent, "", NOT_FORCED},
    {"variant_shatranj", nullptr, &VariantFlags::variant_shatranj, Echo::Variant, "shatranj", NOT_FORCED},
    {"variant_fischerandom", nullptr, &VariantFlags::variant_fischerandom, Echo::Variant, "fischerandom", NOT_FORCED},
    {"variant_nocastle", nullptr, &VariantFlags::variant_nocastle, Echo::Variant, "nocastle", NOT_FORCED},
    {"variant_wildcastle", nullptr, &VariantFlags::variant_wildcastle, Echo::Variant, "wildcastle", NOT_FORCED},
    {"quiet_experiment", &Settings::quiet_experiment, nullptr, Echo::OnOff, "quiet experiment             = ", NOT_FORCED},
    {"depth_quiet", &Settings::depth_quiet, nullptr, Echo::QuietDepth, "quiet depth                  = ", NOT_FORCED},
    {"pawn_piece_value", &Settings::pawn_piece_value, nullptr, Echo::Number, "pawn piece value             = ", NOT_FORCED},
    {"knight_piece_value", &Settings::knight_piece_value, nullptr, Echo::Number, "knight piece value           = ", NOT_FORCED},
    {"bishop_piece_value", &Settings::bishop_piece_value, nullptr, Echo::Number, "bishop piece value           = ", NOT_FORCED},
    {"rook_piece_value", &Settings::rook_piece_value, nullptr, Echo::Number, "rook piece value             = ", NOT_FORCED},
    {"queen_piece_value", &Settings::queen_piece_value, nullptr, Echo::Number, "queen piece value            = ", NOT_FORCED},
    // A byte field: stored and echoed by name below.
    {"brute_force_depth", nullptr, nullptr, Echo::Ply, "brute force depth            = ", NOT_FORCED},
    // Recognised and ignored.
    {"selective_depth", nullptr, nullptr, Echo::Silent, "", NOT_FORCED},
    {"check_search_depth", &Settings::check_search_depth, nullptr, Echo::Ply, "check_search_depth           = ", NOT_FORCED},
    {"mate_search_depth", &Settings::mate_search_depth, nullptr, Echo::MateCount, "mate_search_depth            = ", NOT_FORCED},
    {"iterativ_search", &Settings::iterativ_search, nullptr, Echo::OnOff, "iterativ_search              = ", NOT_FORCED},
    {"always_cut_search", &Settings::always_cut_search, nullptr, Echo::AlwaysCut, "always_cut_search            = ", NOT_FORCED},
    {"simple_killers", &Settings::simple_killers, nullptr, Echo::Killers, "simple_killers               = ", NOT_FORCED},
    {"use_hashtables", &Settings::use_hashtables, nullptr, Echo::Hashtables, "use_hashtables               = ", NOT_FORCED},
    {"magic_number", &Settings::magic_number, nullptr, Echo::Number, "magic number                 = ", NOT_FORCED},
    {"selektiv_search_dynamic", &Settings::selektiv_search_dynamic, nullptr, Echo::SelectiveDynamic, "selektiv search dynamic      = ", NOT_FORCED},
    {"full_evaluation", &Settings::full_evaluation, nullptr, Echo::FullEvaluation, "full evaluation              = ", NOT_FORCED},
    {"selektiv_search_initiative", &Settings::selektiv_search_initiative, nullptr, Echo::YesNo, "selektiv search initiative   = ", NOT_FORCED},
    {"exchange_factor", &Settings::exchange_factor, nullptr, Echo::Number, "exchange factor              = ", 50},
    {"bishop_pair", &Settings::bishop_pair, nullptr, Echo::Number, "bishop pair                  = ", 10},
    {"king_in_centre", &Settings::king_in_centre, nullptr, Echo::YesNo, "king in centre               = ", 1},
    {"king_in_corner", &Settings::king_in_corner, nullptr, Echo::YesNo, "king in corner               = ", 0},
    {"pieces_near_enemy_king", &Settings::pieces_near_enemy_king, nullptr, Echo::YesNo, "pieces near enemy king       = ", 0},
    {"rooks_placement", &Settings::rooks_placement, nullptr, Echo::YesNo, "rooks placement              = ", 0},
    {"mobility_weight", &Settings::mobility_weight, nullptr, Echo::Number, "mobility weight              = ", 16},
    {"centre_weight", &Settings::centre_weight, nullptr, Echo::Number, "centre weight                = ", NOT_FORCED},
    {"open_weight", &Settings::open_weight, nullptr, Echo::Number, "open weight                  = ", 16},
    {"king_safety_weight", &Settings::king_safety_weight, nullptr, Echo::Number, "king safety weight           = ", 2},
    {"open_random_moves_weight", &Settings::open_random_moves_weight, nullptr, Echo::RandomMoves, "open random moves weight     = ", NOT_FORCED},
    {"pawn_structure_weight", &Settings::pawn_structure_weight, nullptr, Echo::Number, "pawn structure weight        = ", 16},
    {"resign_in_lost_position", &Settings::resign_in_lost_position, nullptr, Echo::YesNo, "resign in lost position      = ", NOT_FORCED},
    {"adjust_time", &Settings::adjust_time, nullptr, Echo::Number, "adjust time value            = ", NOT_FORCED},
};

static_assert(sizeof KEYS / sizeof KEYS[0] == 49, "the settings file has 49 keys");

// Decimal conversion as atoi does it (leading blanks, sign, digits, rest
// ignored, no digits = 0), but out-of-range numbers saturate instead of being
// undefined.
int32_t decimal_value(const char* text) {
  long long v = std::strtoll(text, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

const char* yes_no(int32_t v) { return v != 0 ? "yes\n" : "no\n"; }

void echo_entry(const SettingKey& key, int32_t value, bool forced_random) {
  switch (key.echo) {
    case Echo::Variant:
      if (value != 0) out("\nvariant '%s' selected\n", key.label);
      break;
    case Echo::Silent:
      break;
    case Echo::OnOff:
      out("%s%s", key.label, value != 0 ? "on\n" : "off\n");
      break;
    case Echo::YesNo:
      out("%s%s", key.label, yes_no(value));
      break;
    case Echo::Number:
      out("%s%d\n", key.label, value);
      break;
    case Echo::Ply:
      out("%s%d ply\n", key.label, value);
      break;
    case Echo::MateCount:
      out("%s%d thousands of positions to search\n", key.label, value);
      break;
    case Echo::QuietDepth:
      if (value != 0 && eng.settings.quiet_experiment != 0) out("%s%d\n", key.label, value);
      break;
    case Echo::AlwaysCut:
      out("%s%s", key.label, value != 0 ? "yes [always]\n" : "no [only material]\n");
      break;
    case Echo::Killers:
      if (value == 0)
        out("%sno\n", key.label);
      else if (value == 1 || value == 2)
        out("%s%d [mate]\n", key.label, value);
      else
        out("%s%d [advanced]\n", key.label, value);
      break;
    case Echo::Hashtables:
      if (value <= 0)
        out("%sno\n", key.label);
      else
        out("%syes\n%s", key.label, value >= 77 ? " full use of hash\n" : "");
      break;
    case Echo::SelectiveDynamic:
      if (value == 8)
        out("%snormal\n", key.label);
      else if (value == 100)
        out("%soff\n", key.label);
      else
        out("%s%d\n", key.label, value);
      break;
    case Echo::FullEvaluation:
      out("%s%s", key.label, value != 0 ? "yes\n" : "no/only material\n");
      break;
    case Echo::RandomMoves:
      out("%s%d%s", key.label, value, forced_random ? " [variant selected]\n" : "\n");
      break;
  }
}

const SettingKey* find_key(const char* name) {
  for (const SettingKey& key : KEYS)
    if (std::strcmp(key.name, name) == 0) return &key;
  return nullptr;
}

// Reads one blank-delimited word into `buffer` (size including the NUL),
// skipping leading blanks and newlines. Characters beyond the buffer are read
// and dropped, so an overlong word is cut and never runs over. Returns false
// at the end of the file before any character of a word.
bool read_word(FILE* file, char* buffer, int size) {
  int c;
  do {
    c = std::fgetc(file);
  } while (c != EOF && (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'));
  if (c == EOF) return false;
  int length = 0;
  while (c != EOF && !(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')) {
    if (length < size - 1) buffer[length++] = static_cast<char>(c);
    c = std::fgetc(file);
  }
  buffer[length] = '\0';
  return true;
}

// The folder a settings file name is looked up in: the working folder, or
// the part of the name before its last '/' (relative to the working folder
// unless it starts with '/').
std::string settings_folder(const char* file_name) {
  const char* slash = std::strrchr(file_name, '/');
  if (slash != nullptr && file_name[0] == '/')
    return slash == file_name ? "/" : std::string(file_name, slash - file_name);
  char cwd[4096];
  std::string folder = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
  if (slash != nullptr) {
    folder += '/';
    folder.append(file_name, slash - file_name);
  }
  return folder;
}

// Names an unrecognised key; control characters and bytes of 0x80 and above
// are shown as '?', so that a damaged file can send neither terminal escapes
// nor broken multi-byte characters.
void report_unknown_key(const char* key_word) {
  std::string shown;
  for (const char* c = key_word; *c != '\0'; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    shown += (u < 32 || u >= 127) ? '?' : *c;
  }
  out("unknown key '%s' ignored\n", shown.c_str());
}

}  // namespace

bool apply_setting(const char* key_word, const char* value_word) {
  const SettingKey* key = find_key(key_word);
  if (key == nullptr) return false;
  Settings& s = eng.settings;
  int32_t value = decimal_value(value_word);

  VariantFlags& flags = settings_variant_flags();
  if (key->shatranj_value != NOT_FORCED && flags.variant_shatranj != 0) value = key->shatranj_value;

  bool forced_random = false;
  if (key->echo == Echo::RandomMoves && flags.selected_by_file != 0) {
    value = VARIANT_RANDOM_WEIGHT;
    forced_random = true;
  }
  if (key->echo == Echo::Variant && value != 0) flags.selected_by_file = 1;

  if (std::strcmp(key->name, "brute_force_depth") == 0) {
    s.brute_force_depth = static_cast<int8_t>(value);  // the value modulo 256
    value = s.brute_force_depth;
  } else if (key->field != nullptr) {
    s.*(key->field) = value;
  } else if (key->flag != nullptr) {
    flags.*(key->flag) = value;
  }
  echo_entry(*key, value, forced_random);
  return true;
}

void force_variant_settings(bool shatranj, bool any_variant) {
  for (const SettingKey& key : KEYS) {
    if (key.field == nullptr) continue;
    if (shatranj && key.shatranj_value != NOT_FORCED) eng.settings.*(key.field) = key.shatranj_value;
    if (any_variant && key.echo == Echo::RandomMoves) eng.settings.*(key.field) = VARIANT_RANDOM_WEIGHT;
  }
}

void restore_variant_settings(const Settings& before) {
  for (const SettingKey& key : KEYS)
    if (key.field != nullptr && (key.shatranj_value != NOT_FORCED || key.echo == Echo::RandomMoves))
      eng.settings.*(key.field) = before.*(key.field);
}

void read_settings(const char* file_name) {
  FILE* file = std::fopen(file_name, "r");
  if (file == nullptr) {
    out("\nNo %s file found - setting internal default values.\n", file_name);
    out("(looked in %s)\n\n", settings_folder(file_name).c_str());
    return;
  }
  out("\n%s found. Loading values....   \n\n", file_name);

  // Buffers are static: the value buffer is large and this runs once.
  static char key_word[SETTINGS_KEY_BUFFER];
  static char value_word[SETTINGS_VALUE_BUFFER];
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    if (c != '*') continue;
    if (!read_word(file, key_word, SETTINGS_KEY_BUFFER)) break;
    if (!read_word(file, value_word, SETTINGS_VALUE_BUFFER)) break;
    if (!apply_setting(key_word, value_word)) report_unknown_key(key_word);
  }
  out("\ndone. \n\n");
  // Keys missing from the file keep their built-in defaults; nothing to do.
  std::fclose(file);
}
