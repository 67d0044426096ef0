// Search reports: thinking lines, the final report after a computation, the
// statistics and the stamped lines of the traces.
#pragma once
#include <cstdint>
#include <cstdio>

// Called by the search each time a back-up into the root improves bound[0].
void report_new_best();
// Called by the move computation after the iteration loop.
void final_report();
// The move announcement and its summary lines (part of final_report).
void announce_and_summarise();
// Writes the evaluation's term-by-term breakdown of the root position with
// `write` (out for the screen, or a trace writer).
void eval_breakdown(void (*write)(const char*, ...));
// Hands the reports above, the check for waiting input and the key pause to
// the search (start-up calls this once; a reset of the state calls it again).
void connect_search_hooks();
