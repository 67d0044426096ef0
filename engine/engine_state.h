// The engine's single global record. Every subsystem declares its own group
// in its own header; this file only composes them, so a reader sees from the
// includes of a source file which groups it may touch.
#pragma once
#include "board/board.h"
#include "board/history.h"
#include "board/keys.h"
#include "board/movegen.h"
#include "board/variants.h"
#include "clock.h"
#include "core.h"
#include "eval/evaluate.h"
#include "frontend/command_loop.h"
#include "frontend/menus.h"
#include "frontend/records.h"
#include "search/search_state.h"
#include "search/time_control.h"
#include "settings.h"
#include "tables/ordering.h"
#include "tables/tt.h"
#include "trace.h"

struct EngineState {
  Settings settings;        // tunable parameters (zembrit.ini)
  CoreState core;           // random generator, LineStep, both_kings_value
  ClockState clock;         // time measurement of the running computation
  TraceState trace;         // trace files and TraceMarks
  PositionState pos;        // board, piece lists, material, per-ply state
  VariantState variant;     // variant flags and the variant in force
  MoveGenState gen;         // move lists, attack maps, check information
  HistoryState history;     // keys of the game's positions
  KeyState keys;            // random key tables
  TableState tables;        // transposition table
  OrderingState ordering;   // move ordering scores
  SearchState search;       // search stack and counters
  LevelState level;         // level, remaining time, move time, speed factor
  EvalState eval;           // evaluation checkpoints and caches
  LoopState loop;           // command loop flags
  RecordState records;      // game record, players' clocks, report figures
  MenuState menus;          // console menus and test runner
};

extern EngineState eng;
