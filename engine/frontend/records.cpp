#include "frontend/records.h"

#include <cstdarg>

#include "engine_state.h"

void open_game_record() {}
void close_game_record() {}
void charge_clock(double) {}
void format_time_line() {}
void print_time_line() {}
void new_game() {}
void record_write(const char*, ...) {}
void open_gameinfo_trace() {}
void close_gameinfo_trace() {}
void gameinfo_write(const char*, ...) {}
bool open_search_trace() { return false; }
void close_search_trace() {}
void search_trace_write(const char*, ...) {}
void set_trace_mark(int, char) {}
void close_record_files() {}
