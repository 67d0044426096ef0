// Game records and the players' clocks (the traces are in trace.h).
#pragma once
#include <cstdint>
#include <cstdio>

#include "search/search_state.h"

constexpr int TIME_LINE_SIZE = 200;          // the time line buffer
constexpr double CLOCK_CHARGE_MAX = 360000;  // one hour in centiseconds; above is an error
constexpr double CLOCK_CHARGE_FALLBACK = 3000;  // 30 seconds charged instead of a bad value

// The players' clocks live with the time control that reads them
// (eng.level.white_clock / black_clock), the mate record with the search
// that resets it (eng.search.mate_record_*).
struct RecordState {
  int32_t game_record_open = 0;        // 1 once games.txt has been opened
  FILE* game_record = nullptr;         // games.txt; null when it could not be created
  char time_line[TIME_LINE_SIZE] = {};  // the last formatted time line

  // Search reports.
  double moves_timed = 0.0;            // computations completed since start-up
  double time_total = 0.0;             // their thinking time in centiseconds (>= 1 each)
  double time_max = 0.0;               // the longest of them (centiseconds)
};

// Opens games.txt (once) and writes its first header. A file that cannot be
// created leaves the record closed.
void open_game_record();
// Shutdown: writes the closing lines through new_game and closes games.txt.
void close_game_record();
// Adds x centiseconds to the clock of EngineSide (values outside -1..360000
// are replaced by 30 seconds and marked).
void charge_clock(double x);
// Formats "\ntime: white:... black:... marks" into the time line buffer.
void format_time_line();
// format_time_line, then prints it.
void print_time_line();
// Ends the game in the records and prepares the next one.
void new_game();
// Sets up the start position of the variant the flags select (part of new_game).
void set_up_start_position();

// Game-record writes (skipped while games.txt is not open).
void record_write(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Closes every open record file without writing anything (tests).
void close_record_files();
