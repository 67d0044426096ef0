#include "frontend/reports.h"

#include "engine_state.h"

void report_new_best() {}
void final_report() {}
void announce_and_summarise() {}
void score_text(int32_t) {}
void trace_stamp(FILE*) {}
void eval_breakdown() {}
