// What the search needs from the front end above it: whether a line of input
// waits, the key pause between traced lines, and the reports of a new best
// root move and of the finished computation. The front end hands these to the
// search at start-up (set_search_hooks); until then no input waits, the pause
// passes at once and nothing is reported.
#pragma once

struct SearchHooks {
  bool (*input_waiting)() = nullptr;  // true when a line of input waits (analysis stops for it)
  bool (*key_pause)() = nullptr;      // waits for a key press; false when the input has ended
  void (*new_best)() = nullptr;       // a back-up into the root improved bound[0]
  void (*final_report)() = nullptr;   // the computation ended with root moves to report
};

// Installs the hooks the search calls from now on.
void set_search_hooks(const SearchHooks& hooks);
// The hooks in force.
SearchHooks search_hooks();
