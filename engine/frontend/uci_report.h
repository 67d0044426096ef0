// The search's reports as UCI "info" lines: each new best root move during
// the search and the final line before "bestmove".
#pragma once
#include <string>

// Installs the search hooks of the UCI front end: the engine's own reports
// still run (their screen output is dropped; the traces keep theirs), and
// each new best root move is sent as an info line.
void connect_uci_search_hooks();

// After a computation: sends its final info line (with the line the table
// holds) and returns the best move in UCI text: the root's best move when it
// is legal, else the first legal move; "(none)" without a legal move.
std::string uci_best_move();
