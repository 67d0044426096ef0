/*
 * Wraps two engine functions at link time so that a search past the node limit sees a stop as
 * pending.
 */
#include "search_limit.h"

#include "board/search_stack.h"
#include "engine_state.h"
#include "search/search_state.h"

namespace {
double node_limit = 0;
// Strictly more: with a limit of 1000, node 1001 is the first over it.
bool over_limit() { return node_limit > 0 && eng.stack.node_count > node_limit; }
}  // namespace

namespace fuzz {
void limit_search_nodes(double nodes) { node_limit = nodes; }
}  // namespace fuzz

// These symbols spell out the mangled C++ names, so a changed parameter list needs new names here
// and in the --wrap options.
extern "C" bool __real__Z22interrupt_stop_pendingv();
extern "C" bool __wrap__Z22interrupt_stop_pendingv() { return over_limit() || __real__Z22interrupt_stop_pendingv(); }

extern "C" void __real__Z8MakeMoveii(int from, int to);
extern "C" void __wrap__Z8MakeMoveii(int from, int to) {
  if (over_limit()) eng.search.next_deep_check = 0;  // the next node below ply 1 asks for a stop
  __real__Z8MakeMoveii(from, to);
}
