#include "search_limit.h"

#include <cstdint>

#include "board/search_stack.h"
#include "engine_state.h"
#include "search/search_state.h"

namespace {
double node_limit = 0;
bool over_limit() { return node_limit > 0 && eng.stack.node_count > node_limit; }
}  // namespace

namespace fuzz {
void limit_search_nodes(double nodes) { node_limit = nodes; }
}  // namespace fuzz

extern "C" bool __real__Z22interrupt_stop_pendingv();
extern "C" bool __wrap__Z22interrupt_stop_pendingv() { return over_limit() || __real__Z22interrupt_stop_pendingv(); }

extern "C" int32_t __real__Z13evaluate_nodeii(int32_t black_material, int32_t white_material);
extern "C" int32_t __wrap__Z13evaluate_nodeii(int32_t black_material, int32_t white_material) {
  if (over_limit()) eng.search.next_deep_check = 0;  // the next node below ply 1 asks for a stop
  return __real__Z13evaluate_nodeii(black_material, white_material);
}
