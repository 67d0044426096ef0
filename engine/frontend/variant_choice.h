// The variant in play: the one the settings file selects, set up by "new",
// or the one an interface names with "variant" for the game it starts.
#pragma once

// For "new": when an interface had chosen the variant, the settings file's
// choice comes back (its flags, the settings the choice forced, normal rule
// tables); then the first variant the flags select is set up after its
// "playing ..." line.
void set_up_settings_variant();

// For "variant NAME": selects the named variant as its settings flag would
// (the other flags cleared, the settings the flag forces, its rule tables)
// and sets up its start position, until the next "new". "fairy" names the
// variant with fairy pieces that the settings file selects. Returns false,
// changing nothing, for a name zembrit does not play.
bool select_interface_variant(const char* name);

// The name ("knightmate", ...) of the variant the settings file selects,
// nullptr for normal chess.
const char* settings_variant_name();
