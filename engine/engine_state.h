// The engine's single global record. Every subsystem declares its own group
// in its own header; this file only composes them, so a reader sees from the
// includes of a source file which groups it may touch.
#pragma once
#include "settings.h"
#include "startup.h"
#include "board/board.h"
#include "board/variants.h"
#include "board/movegen.h"
#include "board/history.h"
#include "tables/keys.h"
#include "tables/tt.h"
#include "tables/ordering.h"
#include "search/search_state.h"
#include "search/time_control.h"
#include "eval/evaluate.h"
#include "frontend/command_loop.h"
#include "frontend/records.h"
#include "frontend/menus.h"

struct EngineState {
  Settings settings;        // tunable parameters (zembrit.ini)
  StartupState core;        // random generator, LineStep, both_kings_value
  PositionState pos;        // board, piece lists, material, per-ply state
  VariantState variant;     // variant flags and the variant in force
  MoveGenState gen;         // move lists, attack maps, check information
  HistoryState history;     // keys of the game's positions
  KeyState keys;            // random key tables
  TableState tables;        // transposition table
  OrderingState ordering;   // move ordering scores
  SearchState search;       // search stack and counters
  LevelState level;         // level, clocks, time measurement
  EvalState eval;           // evaluation checkpoints and caches
  LoopState loop;           // command loop flags
  RecordState records;      // game record, traces, players' clocks
  MenuState menus;          // console menus and test runner
};

extern EngineState eng;

// Puts every field back to its built-in value (tests call this before each
// case). The transposition table block, if obtained, is kept and cleared.
void reset_engine_state();
