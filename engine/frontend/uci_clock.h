// The limits of a UCI "go" and their mapping onto the engine's levels: the
// clock with moves to go, the clock with an increment, the clock alone,
// time per move, depth, nodes, infinite.
#pragma once
#include <string>

struct GoLimits {
  long wtime = -1, btime = -1;  // milliseconds left; -1 = not given
  long winc = 0, binc = 0;      // increment per move, milliseconds
  long movestogo = 0;           // moves to the next time control; 0 = none
  long movetime = 0;            // milliseconds for this move; 0 = none
  int depth = 0;                // plies; 0 = none
  double nodes = 0;             // node limit; 0 = none
  int perft = 0;                // "go perft N": count instead of searching
  bool infinite = false;        // search until "stop"
  bool ponder = false;          // not announced; searched like infinite
};

// Reads the words after "go". Unknown words are skipped.
GoLimits parse_go(const std::string& arguments);

// Sets the level fields for the coming computation and arms the stop source
// (node limit, the hard time limit, the interface's "stop"). The settings a
// level changes (the search depth) are restored by uci_level_end.
void uci_level_begin(const GoLimits& limits);
void uci_level_end();

// True while the last "go" has to wait for "stop" before its bestmove.
bool uci_waits_for_stop(const GoLimits& limits);
