// The storage of the engine state's groups.
#include "engine_state.h"

#include <cstring>
#include <type_traits>

#include "board/board.h"
#include "board/history.h"
#include "board/keys.h"
#include "board/movegen.h"
#include "board/variants.h"
#include "clock.h"
#include "core.h"
#include "eval/evaluate.h"
#include "frontend/loop_state.h"
#include "frontend/menus.h"
#include "frontend/records.h"
#include "modes.h"
#include "board/search_stack.h"
#include "search/search_state.h"
#include "search/time_control.h"
#include "settings.h"
#include "tables/ordering.h"
#include "tables/tt.h"
#include "trace.h"

namespace engine_groups {
Settings settings;
CoreState core;
ClockState clock;
TraceState trace;
PositionState pos;
VariantState variant;
MoveGenState gen;
HistoryState history;
KeyState keys;
TableState tables;
OrderingState ordering;
SearchStack stack;
SearchState search;
LevelState level;
EvalState eval;
LoopState loop;
RecordState records;
MenuState menus;
ModeState modes;
}  // namespace engine_groups

namespace {

// A static pristine copy avoids building large temporaries on the stack.
template <class Group>
void restore(Group& group) {
  // One copy per group type, built at the first call from the member initializers, with members
  // that have none set to zero. It stays for the rest of the run and is not counted in
  // engine_state_bytes.
  static const Group pristine{};
  // Assigns in place, so the references bound in eng stay valid.
  group = pristine;
}

}  // namespace

// Settings and variant flags go back to their built-in values too, so whatever was read from the
// settings file has to be read again afterwards.
void clear_engine_state() {
  restore(engine_groups::settings);
  restore(engine_groups::core);
  restore(engine_groups::clock);
  restore(engine_groups::trace);
  restore(engine_groups::pos);
  restore(engine_groups::variant);
  restore(engine_groups::gen);
  restore(engine_groups::history);
  restore(engine_groups::keys);
  restore(engine_groups::tables);
  restore(engine_groups::ordering);
  restore(engine_groups::stack);
  restore(engine_groups::search);
  restore(engine_groups::level);
  restore(engine_groups::eval);
  restore(engine_groups::loop);
  restore(engine_groups::records);
  restore(engine_groups::menus);
  restore(engine_groups::modes);
}

unsigned long engine_state_bytes() {
  namespace g = engine_groups;
  // Must cover the same groups as each_group: one left out here would make save_engine_state write
  // past a buffer of this size.
  return sizeof g::settings + sizeof g::core + sizeof g::clock + sizeof g::trace + sizeof g::pos +
         sizeof g::variant + sizeof g::gen + sizeof g::history + sizeof g::keys + sizeof g::tables +
         sizeof g::ordering + sizeof g::stack + sizeof g::search + sizeof g::level + sizeof g::eval +
         sizeof g::loop + sizeof g::records + sizeof g::menus + sizeof g::modes;
}

namespace {

// Applies f(group) to every group, in one fixed order.
template <class F>
void each_group(F&& f) {
  namespace g = engine_groups;
  // The comma operator runs left to right, so this order fixes the layout of the saved buffer.
  f(g::settings), f(g::core), f(g::clock), f(g::trace), f(g::pos), f(g::variant), f(g::gen), f(g::history);
  f(g::keys), f(g::tables), f(g::ordering), f(g::stack), f(g::search), f(g::level), f(g::eval), f(g::loop);
  f(g::records), f(g::menus), f(g::modes);
}

}  // namespace

void save_engine_state(unsigned char* buffer) {
  each_group([&](auto& group) {
    // A byte copy is only valid for trivially copyable types; a group gaining, say, a std::string
    // member stops the build here.
    static_assert(std::is_trivially_copyable_v<std::remove_reference_t<decltype(group)>>);
    std::memcpy(buffer, &group, sizeof group);
    // Captured by reference, so the advance carries over: settings lie at offset 0, core at
    // sizeof(Settings), with no padding between.
    buffer += sizeof group;
  });
}

// Nothing in the buffer is checked; it must come from save_engine_state with identical group
// layouts.
void load_engine_state(const unsigned char* buffer) {
  each_group([&](auto& group) {
    std::memcpy(&group, buffer, sizeof group);
    buffer += sizeof group;
  });
}

// VariantState derives from VariantFlags, so this refers to the live flags inside the group, not
// to a copy.
VariantFlags& settings_variant_flags() { return engine_groups::variant; }
