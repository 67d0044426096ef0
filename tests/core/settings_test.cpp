// Settings file: defaults, echo lines, forced values, file format and word
// limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/variants.h"
#include "engine_state.h"
#include "output.h"
#include "process_harness.h"
#include "settings.h"
#include "startup.h"

namespace {

// Where a key's value ends up.
struct StoredKey {
  // Key as it is spelt in the settings file; stored() and expect_defaults_except() match names
  // against it by whole-string comparison.
  const char* name;
  // Getter rather than a copied value: it reads the global eng at the moment of the call, so one
  // constant table stays valid across every reset and load. A lambda without captures converts to
  // this plain function pointer.
  int32_t (*stored)();
  // Value the field must hold after reset_engine_state(), before any entry has been read.
  int32_t built_in;
};

// #key turns the member name into the key text, so a row cannot name one key and read another. The
// int32_t cast gives narrower fields the common return type, with their value already reduced to
// what the field can hold.
#define SETTING(key, value) {#key, [] { return int32_t(eng.settings.key); }, value}
#define FLAG(key) {#key, [] { return int32_t(eng.variant.key); }, 0}

// One row for each key that has a field of its own name. A key missing here escapes
// expect_defaults_except(), so a stray write to it would go unnoticed; a new setting needs a row
// with its built-in value.
const StoredKey STORED_KEYS[] = {
    FLAG(variant_nightrider), FLAG(variant_knightmate), FLAG(variant_chancellor),
    FLAG(variant_archbishop), FLAG(variant_knight_as_wazir), FLAG(variant_knight_as_ferz),
    FLAG(variant_knight_as_zembrit), FLAG(variant_knight_as_alfil), FLAG(variant_extinct),
    FLAG(variant_gridchess), FLAG(variant_rooksquare), FLAG(variant_shatranj),
    FLAG(variant_fischerandom), FLAG(variant_nocastle), FLAG(variant_wildcastle),
    SETTING(quiet_experiment, 0), SETTING(depth_quiet, 0),
    SETTING(pawn_piece_value, 100), SETTING(knight_piece_value, 290), SETTING(bishop_piece_value, 310),
    SETTING(rook_piece_value, 505), SETTING(queen_piece_value, 1050),
    SETTING(brute_force_depth, 8), SETTING(check_search_depth, 0), SETTING(mate_search_depth, 3),
    SETTING(iterativ_search, 1), SETTING(always_cut_search, 1), SETTING(simple_killers, 3),
    SETTING(use_hashtables, 0), SETTING(magic_number, 1), SETTING(selektiv_search_dynamic, 100),
    SETTING(full_evaluation, 1), SETTING(selektiv_search_initiative, 0), SETTING(exchange_factor, 20),
    SETTING(bishop_pair, 40), SETTING(king_in_centre, 200), SETTING(king_in_corner, 1),
    SETTING(pieces_near_enemy_king, 5), SETTING(rooks_placement, 1), SETTING(mobility_weight, 16),
    SETTING(centre_weight, 16), SETTING(open_weight, 3), SETTING(king_safety_weight, 6),
    SETTING(open_random_moves_weight, 0), SETTING(pawn_structure_weight, 6),
    SETTING(resign_in_lost_position, 1), SETTING(adjust_time, 100),
};

#undef SETTING
#undef FLAG

// Linear search by name for the current value of a key. An unknown name is a mistake in the test
// tables, not in the settings code, and is reported as such.
int32_t stored(const std::string& name) {
  for (const StoredKey& key : STORED_KEYS)
    if (name == key.name) return key.stored();
  // The failure has to be recorded explicitly, because the 0 returned below could equal the
  // expected value and let a misspelt name pass. ADD_FAILURE does not end the test, so the
  // remaining rows still run.
  ADD_FAILURE() << "no such key in the test table: " << name;
  return 0;
}

// Every stored key except those named still holds its built-in value.
void expect_defaults_except(const std::vector<std::string>& changed) {
  // Named keys are only left out here, their values are not checked; callers compare those through
  // stored() or eng. A misspelt name in the list exempts nothing, so the key that really changed
  // then fails.
  for (const StoredKey& key : STORED_KEYS) {
    bool skip = false;
    for (const std::string& name : changed) skip = skip || name == key.name;
    if (!skip) {
      EXPECT_EQ(key.stored(), key.built_in) << key.name;
    }
  }
}

// Gives each test default engine state and a scratch directory of its own. load() is the usual way
// in: it writes the file, reads it with output captured and returns the echo, while the values end
// up in the global eng, where stored() finds them.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // eng is global and outlives the fixture, so without this a test would see values left by an
    // earlier one. It runs once per test; tests that loop over a table must reset again for each
    // row.
    reset_engine_state();
    dir_ = make_scratch_dir("settings");
    path_ = dir_ + "/zembrit.ini";
  }

  // Reads `content` as the settings file; returns the echo between the found
  // line and the done line (both checked).
  std::string load(const std::string& content) {
    // Written under the same name that path_ ends in, replacing the content of an earlier load()
    // in the same test. The engine state is not reset here, so values from successive loads add
    // up.
    write_file(dir_, "zembrit.ini", content);
    // Capture has to start before the read, since the found line is the first thing printed and is
    // part of what gets checked.
    out_capture_begin();
    read_settings(path_.c_str());
    std::string text = out_capture_end();
    const std::string head = "\n" + path_ + " found. Loading values....   \n\n";
    const std::string tail = "\ndone. \n\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_GE(text.size(), head.size() + tail.size());
    // EXPECT_GE reports but does not return, so this guard is needed: the sizes are unsigned, and
    // a 3-character text minus the 9-character tail would wrap to a huge position and make substr
    // throw.
    if (text.size() < head.size() + tail.size()) return text;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // For a file that echoes nothing, head and tail meet exactly and the result is the empty
    // string.
    return text.substr(head.size(), text.size() - head.size() - tail.size());
  }

  std::string dir_, path_;
};

TEST_F(SettingsFile, BuiltInDefaults) { expect_defaults_except({}); }

// The message names both the file asked for and the directory searched, which is why the path is
// built from dir_. Reading a missing file must leave every stored key untouched.
TEST_F(SettingsFile, MissingFileKeepsDefaultsWithMessage) {
  const std::string missing = dir_ + "/absent.ini";
  out_capture_begin();
  read_settings(missing.c_str());
  EXPECT_EQ(out_capture_end(), "\nNo " + missing + " file found - setting internal default values.\n(looked in " +
                                  dir_ + ")\n\n");
  expect_defaults_except({});
}

// One entry on its own: the echo printed and the value stored.
struct SingleEntry {
  const char* key;
  const char* value;
  // Only the text between the found and done lines, as load() returns it; empty when the entry is
  // stored silently.
  const char* echo;
  // Kept apart from the text in value because the two can differ: brute_force_depth 300 is stored
  // as 44.
  int32_t stored;
};

// Rows sit on the edges of each key's echo. brute_force_depth keeps only a signed byte, so 300
// becomes 300 - 256 = 44 and 128 becomes -128, and the echo shows the stored number.
// use_hashtables prints its second line at 77 but not at 76, and counts negative values as no.
// Keys echoed as yes or no still store the full number, as king_in_centre 150 does.
const SingleEntry SINGLE_ENTRIES[] = {
    {"variant_nightrider", "1", "\nvariant 'nightrider' selected\n", 1},
    {"variant_nightrider", "0", "", 0},
    {"variant_knightmate", "2", "\nvariant 'knightmate' selected\n", 2},
    {"variant_chancellor", "1", "\nvariant 'chancellor' selected\n", 1},
    {"variant_archbishop", "1", "\nvariant 'archbishop' selected\n", 1},
    {"variant_knight_as_wazir", "1", "\nvariant 'knightwazir' selected\n", 1},
    {"variant_knight_as_ferz", "1", "\nvariant 'knightferz' selected\n", 1},
    {"variant_knight_as_zembrit", "1", "\nvariant 'knightzembrit' selected\n", 1},
    {"variant_knight_as_alfil", "1", "\nvariant 'knightalfil' selected\n", 1},
    {"variant_extinct", "1", "\nvariant 'extinct' selected\n", 1},
    {"variant_gridchess", "1", "\nvariant 'gridchess' selected\n", 1},
    {"variant_rooksquare", "1", "\nvariant 'rooksquare' selected\n", 1},
    {"variant_shatranj", "1", "\nvariant 'shatranj' selected\n", 1},
    {"variant_fischerandom", "1", "\nvariant 'fischerandom' selected\n", 1},
    {"variant_nocastle", "1", "\nvariant 'nocastle' selected\n", 1},
    {"variant_wildcastle", "-1", "\nvariant 'wildcastle' selected\n", -1},
    {"quiet_experiment", "1", "quiet experiment             = on\n", 1},
    {"quiet_experiment", "0", "quiet experiment             = off\n", 0},
    {"depth_quiet", "4", "", 4},  // quiet_experiment is off
    {"pawn_piece_value", "95", "pawn piece value             = 95\n", 95},
    {"knight_piece_value", "300", "knight piece value           = 300\n", 300},
    {"bishop_piece_value", "2500", "bishop piece value           = 2500\n", 2500},
    {"rook_piece_value", "-3", "rook piece value             = -3\n", -3},
    {"queen_piece_value", "900", "queen piece value            = 900\n", 900},
    {"brute_force_depth", "6", "brute force depth            = 6 ply\n", 6},
    {"brute_force_depth", "300", "brute force depth            = 44 ply\n", 44},
    {"brute_force_depth", "128", "brute force depth            = -128 ply\n", -128},
    {"brute_force_depth", "-1", "brute force depth            = -1 ply\n", -1},
    {"check_search_depth", "2", "check_search_depth           = 2 ply\n", 2},
    {"mate_search_depth", "7", "mate_search_depth            = 7 thousands of positions to search\n", 7},
    {"iterativ_search", "1", "iterativ_search              = on\n", 1},
    {"iterativ_search", "0", "iterativ_search              = off\n", 0},
    {"always_cut_search", "1", "always_cut_search            = yes [always]\n", 1},
    {"always_cut_search", "0", "always_cut_search            = no [only material]\n", 0},
    {"simple_killers", "0", "simple_killers               = no\n", 0},
    {"simple_killers", "1", "simple_killers               = 1 [mate]\n", 1},
    {"simple_killers", "2", "simple_killers               = 2 [mate]\n", 2},
    {"simple_killers", "3", "simple_killers               = 3 [advanced]\n", 3},
    {"simple_killers", "-1", "simple_killers               = -1 [advanced]\n", -1},
    {"use_hashtables", "0", "use_hashtables               = no\n", 0},
    {"use_hashtables", "-5", "use_hashtables               = no\n", -5},
    {"use_hashtables", "1", "use_hashtables               = yes\n", 1},
    {"use_hashtables", "76", "use_hashtables               = yes\n", 76},
    {"use_hashtables", "77", "use_hashtables               = yes\n full use of hash\n", 77},
    {"use_hashtables", "79", "use_hashtables               = yes\n full use of hash\n", 79},
    {"magic_number", "13", "magic number                 = 13\n", 13},
    {"selektiv_search_dynamic", "8", "selektiv search dynamic      = normal\n", 8},
    {"selektiv_search_dynamic", "100", "selektiv search dynamic      = off\n", 100},
    {"selektiv_search_dynamic", "50", "selektiv search dynamic      = 50\n", 50},
    {"full_evaluation", "1", "full evaluation              = yes\n", 1},
    {"full_evaluation", "0", "full evaluation              = no/only material\n", 0},
    {"selektiv_search_initiative", "1", "selektiv search initiative   = yes\n", 1},
    {"selektiv_search_initiative", "0", "selektiv search initiative   = no\n", 0},
    {"exchange_factor", "30", "exchange factor              = 30\n", 30},
    {"bishop_pair", "39", "bishop pair                  = 39\n", 39},
    {"king_in_centre", "150", "king in centre               = yes\n", 150},
    {"king_in_centre", "0", "king in centre               = no\n", 0},
    {"king_in_corner", "0", "king in corner               = no\n", 0},
    {"pieces_near_enemy_king", "7", "pieces near enemy king       = yes\n", 7},
    {"rooks_placement", "0", "rooks placement              = no\n", 0},
    {"mobility_weight", "12", "mobility weight              = 12\n", 12},
    {"centre_weight", "10", "centre weight                = 10\n", 10},
    {"open_weight", "5", "open weight                  = 5\n", 5},
    {"king_safety_weight", "4", "king safety weight           = 4\n", 4},
    {"open_random_moves_weight", "5", "open random moves weight     = 5\n", 5},
    {"pawn_structure_weight", "9", "pawn structure weight        = 9\n", 9},
    {"resign_in_lost_position", "0", "resign in lost position      = no\n", 0},
    {"resign_in_lost_position", "1", "resign in lost position      = yes\n", 1},
    {"adjust_time", "150", "adjust time value            = 150\n", 150},
};

TEST_F(SettingsFile, EachKeyEchoesAndStores) {
  for (const SingleEntry& c : SINGLE_ENTRIES) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    // SetUp ran once for the whole table. Without this reset, a value from the previous row would
    // fail the defaults check, and a selected variant would change the echo of later rows such as
    // open_random_moves_weight.
    reset_engine_state();
    EXPECT_EQ(load(std::string("*") + c.key + " " + c.value + "\n"), c.echo);
    EXPECT_EQ(stored(c.key), c.stored);
    // Catches an entry that writes into a neighbouring field as well as its own.
    expect_defaults_except({c.key});
  }
}

// The entry has no newline after it, so this also covers a value ended by the end of the file.
TEST_F(SettingsFile, UseHashtables77AloneLeavesEverythingElse) {
  EXPECT_EQ(load("*use_hashtables 77"), "use_hashtables               = yes\n full use of hash\n");
  EXPECT_EQ(eng.settings.use_hashtables, 77);
  expect_defaults_except({"use_hashtables"});
}

TEST_F(SettingsFile, KeysWithoutStorage) {
  // selective_depth is accepted and ignored; variant_pawnfreeze writes the
  // rooksquare flag silently and selects no variant.
  EXPECT_EQ(load("*selective_depth 5\n"), "");
  expect_defaults_except({});
  // VariantActive is not in STORED_KEYS, so the defaults check above says nothing about it and it
  // needs its own line.
  EXPECT_EQ(eng.variant.VariantActive, 0);

  reset_engine_state();
  EXPECT_EQ(load("*variant_pawnfreeze 3\n"), "");
  EXPECT_EQ(eng.variant.variant_rooksquare, 3);
  EXPECT_EQ(eng.variant.VariantActive, 0);
  expect_defaults_except({"variant_rooksquare"});
}

// Files whose entries influence each other through their order.
struct OrderCase {
  const char* name;
  const char* file;
  const char* echo;
  // Serves two purposes: the values to compare, and the keys exempted from the defaults check.
  // Every key that ends up away from its built-in value must be listed; one that ends on it, such
  // as depth_quiet 0, may be left out.
  std::vector<std::pair<const char*, int32_t>> stored;
};

// Entries take effect as they are read and are not revisited. With shatranj first, bishop_pair 30
// becomes 10; with shatranj second, the 30 stays. The pawnfreeze row shows that selection is
// remembered apart from the flag: rooksquare is back to 0, yet the random moves weight is still
// forced to 16.
const std::vector<OrderCase> ORDER_CASES = {
    {"shatranj forces bishop pair read afterwards", "*variant_shatranj 1\n*bishop_pair 30\n",
     "\nvariant 'shatranj' selected\nbishop pair                  = 10\n",
     {{"variant_shatranj", 1}, {"bishop_pair", 10}}},
    {"bishop pair read before shatranj is kept", "*bishop_pair 30\n*variant_shatranj 1\n",
     "bishop pair                  = 30\n\nvariant 'shatranj' selected\n",
     {{"variant_shatranj", 1}, {"bishop_pair", 30}}},
    {"pawnfreeze clears rooksquare but the variant stays selected",
     "*variant_rooksquare 1\n*variant_pawnfreeze 0\n*open_random_moves_weight 3\n",
     "\nvariant 'rooksquare' selected\nopen random moves weight     = 16 [variant selected]\n",
     {{"variant_rooksquare", 0}, {"open_random_moves_weight", 16}}},
    {"any selected variant forces the random moves weight",
     "*variant_fischerandom 1\n*open_random_moves_weight 0\n",
     "\nvariant 'fischerandom' selected\nopen random moves weight     = 16 [variant selected]\n",
     {{"variant_fischerandom", 1}, {"open_random_moves_weight", 16}}},
    {"random moves weight read before the variant is kept",
     "*open_random_moves_weight 4\n*variant_gridchess 1\n",
     "open random moves weight     = 4\n\nvariant 'gridchess' selected\n",
     {{"variant_gridchess", 1}, {"open_random_moves_weight", 4}}},
    {"a variant key with 0 selects nothing", "*variant_extinct 0\n*open_random_moves_weight 4\n",
     "open random moves weight     = 4\n", {{"open_random_moves_weight", 4}}},
    {"pawnfreeze selects nothing", "*variant_pawnfreeze 1\n*open_random_moves_weight 4\n",
     "open random moves weight     = 4\n", {{"variant_rooksquare", 1}, {"open_random_moves_weight", 4}}},
    {"quiet depth before the experiment is stored silently", "*depth_quiet 4\n*quiet_experiment 1\n",
     "quiet experiment             = on\n", {{"depth_quiet", 4}, {"quiet_experiment", 1}}},
    {"quiet depth after the experiment is echoed", "*quiet_experiment 1\n*depth_quiet 4\n",
     "quiet experiment             = on\nquiet depth                  = 4\n",
     {{"depth_quiet", 4}, {"quiet_experiment", 1}}},
    {"quiet depth 0 is never echoed", "*quiet_experiment 1\n*depth_quiet 0\n",
     "quiet experiment             = on\n", {{"quiet_experiment", 1}}},
    {"the last occurrence wins, each is echoed", "*magic_number 3\n*magic_number 5\n",
     "magic number                 = 3\nmagic number                 = 5\n", {{"magic_number", 5}}},
};

TEST_F(SettingsFile, EntryOrderMatters) {
  for (const OrderCase& c : ORDER_CASES) {
    SCOPED_TRACE(c.name);
    reset_engine_state();
    EXPECT_EQ(load(c.file), c.echo);
    std::vector<std::string> changed;
    // Collects the names while checking the values, so the final check covers exactly the keys
    // this row does not mention.
    for (const auto& [key, value] : c.stored) {
      EXPECT_EQ(stored(key), value) << key;
      changed.push_back(key);
    }
    expect_defaults_except(changed);
  }
}

// Every key forced in shatranj, and one that is not.
TEST_F(SettingsFile, ShatranjForcedValues) {
  // The file asks for 77 each time, a number that is none of the forced values, so the result
  // shows whether the key was overridden. This matters for mobility_weight, whose forced 16 is
  // also its default. centre_weight is the control that must keep the 77.
  const struct {
    const char* key;
    int32_t forced;
  } cases[] = {
      {"exchange_factor", 50}, {"bishop_pair", 10},     {"king_in_centre", 1},
      {"king_in_corner", 0},   {"pieces_near_enemy_king", 0}, {"rooks_placement", 0},
      {"mobility_weight", 16}, {"open_weight", 16},     {"king_safety_weight", 2},
      {"pawn_structure_weight", 16}, {"centre_weight", 77},  // not forced
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    reset_engine_state();
    // The variant entry has to come first, as forcing applies only to entries read after it. The
    // echo is not compared here.
    load(std::string("*variant_shatranj 1\n*") + c.key + " 77\n");
    EXPECT_EQ(stored(c.key), c.forced);
  }
}

// How entries are found in the text and how values are converted.
struct FormatCase {
  const char* name;
  const char* file;
  // An expected 1 means no entry was taken, since 1 is the built-in value; rows that should read
  // something therefore expect another number.
  int32_t magic_number;
};

// A key without an asterisk is plain text, so the 9 in the comment row is not read. A value
// without digits still counts as a value and stores 0, whereas a key with nothing after it leaves
// the default 1. The smallest int32_t is written as -2147483647 - 1 because 2147483648 does not
// fit an int before the minus sign is applied.
const FormatCase FORMAT_CASES[] = {
    {"asterisk directly before the key", "*magic_number 2", 2},
    {"blank after the asterisk", "* magic_number 2", 2},
    {"newlines between the words", "*\nmagic_number\n\n  2\n", 2},
    {"comment text around entries", "comment magic_number 9 here\n*magic_number 2 trailing words\n", 2},
    {"unknown key ignored", "*no_such_key 7\n*magic_number 2\n", 2},
    {"key must match whole", "*magic_numberX 7\n*magic 8\n", 1},
    {"key is case sensitive", "*Magic_Number 7\n", 1},
    {"digits then text", "*magic_number 12abc", 12},
    {"no digits reads 0", "*magic_number abc", 0},
    {"explicit plus sign", "*magic_number +8", 8},
    {"negative value", "*magic_number -7", -7},
    {"too large saturates", "*magic_number 99999999999", 2147483647},
    {"too small saturates", "*magic_number -99999999999", -2147483647 - 1},
    {"key without value at the end", "*magic_number", 1},
    {"crlf line ends", "*magic_number 4\r\n*adjust_time 90\r\n", 4},
    {"empty file", "", 1},
};

TEST_F(SettingsFile, FileFormat) {
  for (const FormatCase& c : FORMAT_CASES) {
    SCOPED_TRACE(c.name);
    reset_engine_state();
    load(c.file);
    EXPECT_EQ(eng.settings.magic_number, c.magic_number);
  }
}

// Replacement works byte by byte, so a two-byte UTF-8 letter becomes two question marks. The later
// loads run without a reset and compare only the echo; adjust_time still holds 90 from the first
// one.
TEST_F(SettingsFile, UnknownKeysAreNamedOneLineEach) {
  // A misspelt key is named where it occurs; the known entries around it echo
  // as always and nothing is stored for it.
  EXPECT_EQ(load("plain text\n*mobilty_weight 7\n*adjust_time 90\n*another 1\n"),
            "unknown key 'mobilty_weight' ignored\n"
            "adjust time value            = 90\n"
            "unknown key 'another' ignored\n");
  expect_defaults_except({"adjust_time"});
  // Control characters in a damaged key are not sent to the terminal.
  EXPECT_EQ(load("*bad\x1b[2Jkey 1\n"), "unknown key 'bad?[2Jkey' ignored\n");
  // Nor are bytes of 0x80 and above (a UTF-8 letter, a lone Latin-1 byte, 0xff).
  EXPECT_EQ(load("*n\xc3\xa6ste 1\n*x\x80\xe6\xffy 2\n"),
            "unknown key 'n??ste' ignored\nunknown key 'x???y' ignored\n");
}

// The 9 belongs to the unknown word and must be dropped with it, and reading must then pick up at
// the next asterisk, which the adjust_time entry proves.
TEST_F(SettingsFile, OverlongKeyIsCutAndTheRestOfTheWordSkipped) {
  // The key's tail must not be taken as the value or the next key.
  std::string file = "*magic_number" + std::string(500, 'x') + " 9\n*adjust_time 77\n";
  std::string cut = "magic_number";
  // Builds the name as it survives in the buffer, with one place kept for the terminator. For a
  // 119-character limit, the 12 characters of magic_number are followed by 107 times x.
  cut.append(SETTINGS_KEY_BUFFER - 1 - cut.size(), 'x');
  EXPECT_EQ(load(file), "unknown key '" + cut + "' ignored\nadjust time value            = 77\n");
  // Still the built-in 1: a cut word that begins with a real key must not set that key to 9.
  EXPECT_EQ(eng.settings.magic_number, 1);
  EXPECT_EQ(eng.settings.adjust_time, 77);
}

TEST_F(SettingsFile, OverlongKeyMatchesNothingEvenWithKnownPrefix) {
  // Cut to the buffer, a 119-character prefix of the word is still not a key.
  std::string file = "*" + std::string(SETTINGS_KEY_BUFFER + 30, 'a') + " 9\n";
  std::string named = "unknown key '";
  // The word is 31 characters longer than what is named here, and none of the surplus may show up
  // in the echo.
  named.append(SETTINGS_KEY_BUFFER - 1, 'a');
  EXPECT_EQ(load(file), named + "' ignored\n");
  expect_defaults_except({});
}

// Conversion stops at the first character that is not a digit, so 42 survives the cut. The rest of
// the long word must be swallowed up to its end, or the following adjust_time entry would not be
// read properly.
TEST_F(SettingsFile, OverlongValueIsCut) {
  std::string file = "*magic_number 42" + std::string(9000, 'x') + "\n*adjust_time 77\n";
  EXPECT_EQ(load(file), "magic number                 = 42\nadjust time value            = 77\n");
  EXPECT_EQ(eng.settings.magic_number, 42);

  // A long run of digits is cut to the buffer and the number saturates.
  reset_engine_state();
  // Both entries share one line, which shows that the next asterisk is found after the skipped
  // digits without a newline between them.
  load("*magic_number " + std::string(SETTINGS_VALUE_BUFFER + 100, '7') + " *adjust_time 90");
  EXPECT_EQ(eng.settings.magic_number, 2147483647);
  EXPECT_EQ(eng.settings.adjust_time, 90);
}

// Calls the function directly, without a file. The captured text holds only the adjust_time echo,
// so an unknown key is reported through the return value alone; the "unknown key" line seen in the
// load() tests is not printed by apply_setting().
TEST_F(SettingsFile, ApplySettingReportsUnknownKeys) {
  out_capture_begin();
  EXPECT_FALSE(apply_setting("not_a_key", "5"));
  EXPECT_TRUE(apply_setting("adjust_time", "80"));
  EXPECT_EQ(out_capture_end(), "adjust time value            = 80\n");
  EXPECT_EQ(eng.settings.adjust_time, 80);
}

// The shipped example holds every key once with its built-in value, and every
// asterisk in it starts a recognised entry.
TEST_F(SettingsFile, ShippedExampleHoldsEveryKeyWithItsDefault) {
  const std::string path = std::string(ZB_SOURCE_DIR) + "/zembrit.ini.example";
  const std::string text = read_file(path);
  // Stops here with the path in the message; an unreadable example would otherwise show up only as
  // a wrong key count further down.
  ASSERT_FALSE(text.empty()) << path;

  std::set<std::string> keys;
  for (size_t star = text.find('*'); star != std::string::npos; star = text.find('*', star + 1)) {
    // A window of 200 characters is enough for one key and its value and avoids copying the rest
    // of the file for every asterisk. Extraction with >> skips blanks and newlines, as the
    // settings reader does between words.
    std::istringstream entry(text.substr(star + 1, 200));
    std::string key, value;
    entry >> key >> value;
    // Keeps the echo of each entry out of the test output; the text is discarded.
    out_capture_begin();
    EXPECT_TRUE(apply_setting(key.c_str(), value.c_str())) << "not a key: " << key;
    out_capture_end();
    // insert() returns false in second when the key is already in the set, which is how a repeated
    // entry is found.
    EXPECT_TRUE(keys.insert(key).second) << "twice: " << key;
  }
  // The 47 rows of STORED_KEYS plus selective_depth and variant_pawnfreeze, which have no field of
  // their own name. A key left out of the example would keep its default and pass the check below,
  // so only this count notices it; it must change when a key is added.
  EXPECT_EQ(keys.size(), 49u);

  // The loop above has already applied every entry, so the state is put back to let the complete
  // file be judged on its own.
  reset_engine_state();
  load(text);
  expect_defaults_except({});
  // All variant entries in the example are 0, so loading it must not select a variant, which would
  // force other values.
  EXPECT_EQ(eng.variant.VariantActive, 0);
}

}  // namespace
