// The engine's UCI options: the variant, Chess960 castling notation, and the
// settings a player would change (evaluation weights, piece values, draw
// score, resigning), each changing the value its settings-file key sets.
#pragma once
#include <string>

// What a "setoption" did, for the loop.
enum class OptionResult {
  Done,             // the value is in force
  PositionChanged,  // ... and the board must be set up again (rules or values changed)
  VariantChanged,   // ... a variant was chosen: its start position is on the board
  Unknown,          // no option of that name
  BadValue,         // a value the option does not take
};

// At the switch to UCI: the variant the settings file selects when UCI has
// a name for it (it is then UCI_Variant's default), else normal chess.
// Returns the variant of the file that could not be kept, or "".
std::string select_uci_start_variant();

// Sends one "option ..." line per option.
void send_uci_options();

// Applies "setoption name N value V" given the name and value words.
OptionResult set_uci_option(const std::string& name, const std::string& value);
