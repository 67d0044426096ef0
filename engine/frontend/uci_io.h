// The UCI conversation's two ends: the lines the interface sends, read by a
// thread of their own so that "isready" and "stop" are answered while the
// engine searches, and the lines the engine writes back.
#pragma once
#include <string>

// Starts the thread that reads standard input for the rest of the run.
void uci_input_start();

// The next command line for the main loop (without its newline); waits for
// one. Returns false once the input has ended and every line was taken.
// Taking a "go" line marks a search as running: from then on "isready" is
// answered by the reading thread and "stop" raises the stop flag.
bool uci_next_line(std::string& line);

// The search that began with the last "go" has ended (bestmove was sent).
void uci_search_done();

// True once "stop" (or "quit", "ponderhit" or the end of input) came during
// the running search. Safe to ask from any thread.
bool uci_stop_requested();

// True once "quit" was read or the input has ended. Like uci_stop_requested
// it takes no lock, so the search may ask it anywhere.
bool uci_input_ended();

// Waits until uci_stop_requested() holds (an infinite search that ended by
// itself waits so for the interface's "stop").
void uci_wait_for_stop();

// Writes one line (a newline is added) to standard output in one piece;
// safe to call from either thread.
void uci_send(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
