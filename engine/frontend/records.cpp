// The record files (games.txt), the players' clocks with their time line
// and the new-game routine.
#include "frontend/records.h"

#include <cstdarg>
#include <cstring>

#include "board/board.h"
#include "board/history.h"
#include "board/variants.h"
#include "core.h"
#include "engine_state.h"
#include "frontend/command_loop.h"
#include "output.h"
#include "search/time_control.h"
#include "tables/tt.h"
#include "trace.h"

namespace {

void write_to(FILE* file, const char* fmt, va_list args) {
  if (file == nullptr) return;
  vfprintf(file, fmt, args);
}

}  // namespace

void open_game_record() {
  RecordState& r = eng.records;
  if (r.game_record_open) return;
  r.game_record = fopen("games.txt", "w");
  // A record that cannot be created stays closed: nothing is written later.
  if (r.game_record == nullptr) return;
  r.game_record_open = 1;
  record_write("\n\n\n[Event \"x\"]\n");
}

void record_write(const char* fmt, ...) {
  if (!eng.records.game_record_open) return;
  va_list args;
  va_start(args, fmt);
  write_to(eng.records.game_record, fmt, args);
  va_end(args);
}

void close_game_record() {
  RecordState& r = eng.records;
  if (!r.game_record_open) return;
  new_game();
  fclose(r.game_record);
  r.game_record = nullptr;
  r.game_record_open = 0;
}

void charge_clock(double x) {
  if (x < -1 || x > CLOCK_CHARGE_MAX) {
    record_write(" {midnight-30!?} ");
    set_trace_mark(3, '3');
    x = CLOCK_CHARGE_FALLBACK;
  }
  if (eng.pos.EngineSide == 1) {
    eng.level.white_clock += x / 100;
  } else {
    eng.level.black_clock += x / 100;
  }
}

void format_time_line() {
  RecordState& r = eng.records;
  snprintf(r.time_line, sizeof r.time_line, "\ntime: white:%6.2f black:%6.2f %s", eng.level.white_clock,
           eng.level.black_clock, eng.trace.TraceMarks);
}

void print_time_line() {
  format_time_line();
  out("%s", eng.records.time_line);
}

namespace {

constexpr int32_t MATE_SCORE_LIMIT = 29999;  // engine-view scores beyond this are mates

// The start position of the variant selected in the settings (the first of
// shatranj, knightmate and nightrider whose flag is set; else normal chess).
const char* start_text() {
  const VariantState& v = eng.variant;
  if (v.variant_shatranj) return VariantStartText(VARIANT_SHATRANJ);
  if (v.variant_knightmate) return VariantStartText(VARIANT_KNIGHTMATE);
  if (v.variant_nightrider) return VariantStartText(VARIANT_NIGHTRIDER);
  return VariantStartText(VARIANT_NORMAL);
}

}  // namespace

void set_up_start_position() {
  snprintf(eng.pos.PositionBuffer, sizeof eng.pos.PositionBuffer, "%s", start_text());
  SetUpPosition();
}

void new_game() {
  LoopState& loop = eng.loop;
  RecordState& r = eng.records;
  if (!eng.modes.analysis_mode) {
    int32_t score = compute_engine_view_score();
    if (score > MATE_SCORE_LIMIT || score < -MATE_SCORE_LIMIT) {
      if (eng.history.game_half_moves > 0) out("\ncomputer mates\n");
    } else {
      out("\n\nReady for a new game now...\n\n");
    }
  }
  ClearTable();
  if (!eng.modes.analysis_mode && !loop.custom_position) set_up_start_position();
  out("\n");
  speed_test();
  int32_t seed = (int32_t)(eng.level.speed_test_seconds * 100);
  // A state of 0 would stop the generator for good.
  eng.core.random_state = seed >= 1 ? seed : 1;
  if (r.game_record_open) {
    record_write("\n");
    if (loop.series_ply_limit == SERIES_PLY_LIMIT_DEFAULT) {
      format_time_line();
      record_write("%s", r.time_line);
    }
    record_write("\n\n[Event \"x\"]\n");
  }
  eng.level.white_clock = 0.0;
  eng.level.black_clock = 0.0;
}

void close_record_files() {
  RecordState& r = eng.records;
  if (r.game_record != nullptr) fclose(r.game_record);
  r.game_record = nullptr;
  r.game_record_open = 0;
  close_gameinfo_trace();
  close_search_trace();
}
