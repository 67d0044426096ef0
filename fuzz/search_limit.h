// A node limit for the engine's searches in the fuzz targets. A search that
// has visited more nodes than the limit stops as a Ctrl-C at the console
// would stop it: between root moves, and inside a subtree at its next
// overrun check, which the limit brings forward to the next move made (the
// search checks only every 50,000 nodes, and one root move's subtree under
// fuzzed settings can take tens of thousands). The linker hands the
// search's calls of interrupt_stop_pending and MakeMove to search_limit.cpp
// (-Wl,--wrap=..., see CMakeLists.txt).
#pragma once

namespace fuzz {

// Nodes a computation may visit; 0 lifts the limit.
void limit_search_nodes(double nodes);

}  // namespace fuzz
