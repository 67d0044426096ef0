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
// Prints " score: %d" or " mate in %d" for a value (White's view).
void score_text(int32_t value);
// Writes "\n%8.2f sec.   " with the time of this computation to a trace file.
void trace_stamp(FILE* file);
// Prints the evaluation's term-by-term breakdown of the root position.
void eval_breakdown();
