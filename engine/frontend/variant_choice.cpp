// Choosing the variant: the settings file's flags for "new", and the
// protocol's "variant" command, which replaces them for one game.
#include "frontend/variant_choice.h"

#include <cstdio>
#include <cstring>

#include "board/variants.h"
#include "engine_state.h"
#include "frontend/loop_state.h"
#include "frontend/records.h"
#include "output.h"
#include "settings.h"
#include "tables/tt.h"

namespace {

struct VariantChoice {
  int32_t VariantState::*flag;
  const char* name;  // as the interface and the "playing ..." line name it
  int variant;
  bool fairy;        // a variant of fairy pieces, which xboard has no name for
};

// "new" sets up the first variant selected in the settings, in this order.
constexpr VariantChoice VARIANT_CHOICES[] = {
    {&VariantState::variant_nightrider, "nightrider", VARIANT_NIGHTRIDER, true},
    {&VariantState::variant_chancellor, "chancellor", VARIANT_CHANCELLOR, true},
    {&VariantState::variant_archbishop, "archbishop", VARIANT_ARCHBISHOP, true},
    {&VariantState::variant_knight_as_wazir, "knightwazir", VARIANT_KNIGHT_AS_WAZIR, true},
    {&VariantState::variant_knight_as_ferz, "knightferz", VARIANT_KNIGHT_AS_FERZ, true},
    {&VariantState::variant_knight_as_zembrit, "knightzembrit", VARIANT_KNIGHT_AS_ZEMBRIT, true},
    {&VariantState::variant_knight_as_alfil, "knightalfil", VARIANT_KNIGHT_AS_ALFIL, true},
    {&VariantState::variant_extinct, "extinct", VARIANT_EXTINCT, true},
    {&VariantState::variant_gridchess, "gridchess", VARIANT_GRIDCHESS, true},
    {&VariantState::variant_rooksquare, "rooksquare", VARIANT_ROOKSQUARE, true},
    {&VariantState::variant_knightmate, "knightmate", VARIANT_KNIGHTMATE, false},
    {&VariantState::variant_shatranj, "shatranj", VARIANT_SHATRANJ, false},
    {&VariantState::variant_fischerandom, "fischerandom", VARIANT_FISCHERANDOM, false},
    {&VariantState::variant_nocastle, "nocastle", VARIANT_NOCASTLE, false},
    {&VariantState::variant_wildcastle, "wildcastle", VARIANT_WILDCASTLE, false},
};
static_assert(sizeof VARIANT_CHOICES / sizeof VARIANT_CHOICES[0] == VARIANT_FLAG_COUNT,
              "one choice per variant flag");

// The first variant the flags select, or nullptr for normal chess.
const VariantChoice* flagged_variant() {
  for (const VariantChoice& choice : VARIANT_CHOICES)
    if (eng.variant.*choice.flag != 0) return &choice;
  return nullptr;
}

// Set up from normal chess's tables: a set-up changes what it finds, and the
// four knight variants append their steps to the knight's list, which a
// second set-up over the first would append again (each move generated twice).
void set_up_flagged_variant() {
  const VariantChoice* choice = flagged_variant();
  if (choice == nullptr) return;
  out("playing %s\n", choice->name);
  RestoreNormalRules();
  SetUpVariant(choice->variant);
}

// The settings file's choice, kept while an interface's choice is in force.
void save_settings_choice() {
  LoopState& loop = eng.loop;
  for (int i = 0; i < VARIANT_FLAG_COUNT; ++i) loop.settings_variant_flags[i] = eng.variant.*VARIANT_CHOICES[i].flag;
  loop.settings_before_variant = eng.settings;
  loop.variant_by_interface = 1;
}

void restore_settings_choice() {
  LoopState& loop = eng.loop;
  for (int i = 0; i < VARIANT_FLAG_COUNT; ++i) eng.variant.*VARIANT_CHOICES[i].flag = loop.settings_variant_flags[i];
  restore_variant_settings(loop.settings_before_variant);
  RestoreNormalRules();
  loop.variant_by_interface = 0;
}

// The variant an interface's name stands for: nullptr for normal chess,
// `unknown` for a name zembrit does not play.
const VariantChoice* variant_named(const char* name, const VariantChoice* unknown) {
  if (std::strcmp(name, "normal") == 0) return nullptr;
  const bool fairy = std::strcmp(name, "fairy") == 0;
  const LoopState& loop = eng.loop;
  for (int i = 0; i < VARIANT_FLAG_COUNT; ++i) {
    const VariantChoice& choice = VARIANT_CHOICES[i];
    if (!fairy && std::strcmp(name, choice.name) == 0) return &choice;
    // "fairy": the settings file's own choice, kept aside while another is in force.
    const int32_t selected = loop.variant_by_interface ? loop.settings_variant_flags[i] : eng.variant.*choice.flag;
    if (fairy && choice.fairy && selected != 0) return &choice;
  }
  return unknown;
}

}  // namespace

void set_up_settings_variant() {
  if (eng.loop.variant_by_interface) restore_settings_choice();
  set_up_flagged_variant();
}

bool select_interface_variant(const char* name) {
  static const VariantChoice UNKNOWN = {nullptr, "", -1, false};
  const VariantChoice* chosen = variant_named(name, &UNKNOWN);
  if (chosen == &UNKNOWN) return false;
  if (eng.loop.variant_by_interface) restore_settings_choice();
  save_settings_choice();
  for (const VariantChoice& choice : VARIANT_CHOICES) eng.variant.*choice.flag = 0;
  if (chosen != nullptr) eng.variant.*chosen->flag = 1;
  force_variant_settings(chosen != nullptr && chosen->variant == VARIANT_SHATRANJ, chosen != nullptr);
  RestoreNormalRules();  // also for "normal", which sets up nothing
  set_up_flagged_variant();
  eng.loop.custom_position = 0;
  ClearTable();
  set_up_start_position();
  return true;
}

const char* settings_variant_name() {
  const VariantChoice* choice = flagged_variant();
  return choice != nullptr ? choice->name : nullptr;
}
