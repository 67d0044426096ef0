// The search's calls upward, through the hooks the front end installed.
#include "search/search_hooks.h"

#include "search/search_internal.h"
#include "search/search_threads.h"

namespace {
// Members start null, so each call below tests its pointer first.
SearchHooks installed;
}  // namespace

// Replaces the whole set: a member left null in the argument turns that hook off.
void set_search_hooks(const SearchHooks& hooks) { installed = hooks; }
SearchHooks search_hooks() { return installed; }

namespace search_detail {

bool input_waits() { return installed.input_waiting != nullptr && installed.input_waiting(); }

void key_pause() {
  // The hook's result, false at end of input, is dropped here.
  if (installed.key_pause != nullptr) installed.key_pause();
}

void report_new_best_move() {
  if (installed.new_best != nullptr) installed.new_best();
  // Runs even when no new_best hook is installed.
  note_new_best_root_move();
}

void report_computation() {
  if (installed.final_report != nullptr) installed.final_report();
}

}  // namespace search_detail
