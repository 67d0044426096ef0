// The engine's single global state `eng`, grouped by the subsystem that owns
// each part. Every group is a struct declared in its subsystem's header (named
// beside it below); this header only names the groups and includes none of
// them. A source file includes the headers of exactly the groups it reads or
// writes, so its includes show what state it touches, and a change to one
// group's header rebuilds only the files that touch that group.
//
// Each group is stored as an object of its own (engine_state.cpp); `eng`
// binds them under one name at compile time, so eng.pos.Board[sq] costs the
// same as a plain global.
#pragma once

struct Settings;      // settings.h
struct CoreState;     // core.h
struct ClockState;    // clock.h
struct TraceState;    // trace.h
struct PositionState; // board/board.h
struct VariantState;  // board/variants.h
struct MoveGenState;  // board/movegen.h
struct HistoryState;  // board/history.h
struct KeyState;      // board/keys.h
struct TableState;    // tables/tt.h
struct OrderingState; // tables/ordering.h
struct SearchStack;   // search/search_stack.h
struct SearchState;   // search/search_state.h
struct LevelState;    // search/time_control.h
struct EvalState;     // eval/evaluate.h
struct LoopState;     // frontend/command_loop.h
struct RecordState;   // frontend/records.h
struct MenuState;     // frontend/menus.h
struct ModeState;     // modes.h

// The storage of the groups.
namespace engine_groups {
extern Settings settings;
extern CoreState core;
extern ClockState clock;
extern TraceState trace;
extern PositionState pos;
extern VariantState variant;
extern MoveGenState gen;
extern HistoryState history;
extern KeyState keys;
extern TableState tables;
extern OrderingState ordering;
extern SearchStack stack;
extern SearchState search;
extern LevelState level;
extern EvalState eval;
extern LoopState loop;
extern RecordState records;
extern MenuState menus;
extern ModeState modes;
}  // namespace engine_groups

struct EngineState {
  Settings& settings;      // tunable parameters (zembrit.ini)
  CoreState& core;         // random generator, LineStep, both_kings_value
  ClockState& clock;       // time measurement of the running computation
  TraceState& trace;       // trace files and TraceMarks
  PositionState& pos;      // board, piece lists, material, per-ply state
  VariantState& variant;   // variant flags and the variant in force
  MoveGenState& gen;       // move lists, attack maps, check information
  HistoryState& history;   // keys of the game's positions
  KeyState& keys;          // random key tables
  TableState& tables;      // transposition table
  OrderingState& ordering; // move ordering scores
  SearchStack& stack;      // per-ply search stack, values read below the search
  SearchState& search;     // the search's own working fields and counters
  LevelState& level;       // level, remaining time, move time, speed factor
  EvalState& eval;         // evaluation checkpoints and caches
  LoopState& loop;         // command loop flags
  RecordState& records;    // game record, players' clocks, report figures
  MenuState& menus;        // console menus and test runner
  ModeState& modes;        // the front end's modes that the layers below obey
};

inline constexpr EngineState eng{
    engine_groups::settings, engine_groups::core, engine_groups::clock, engine_groups::trace,
    engine_groups::pos, engine_groups::variant, engine_groups::gen, engine_groups::history,
    engine_groups::keys, engine_groups::tables, engine_groups::ordering, engine_groups::stack,
    engine_groups::search, engine_groups::level, engine_groups::eval, engine_groups::loop,
    engine_groups::records, engine_groups::menus, engine_groups::modes};

// Puts every group back to its built-in values.
void clear_engine_state();
// The whole state as engine_state_bytes() bytes, saved into and loaded from a
// buffer (every group is trivially copyable): a parallel search hands its
// root to helper processes this way.
void save_engine_state(unsigned char* buffer);
void load_engine_state(const unsigned char* buffer);
// Bytes of all the groups' tables together (the transposition table's block
// is apart); `memory N` counts them against N.
unsigned long engine_state_bytes();
