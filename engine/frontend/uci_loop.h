// The UCI front end: once the first command word is "uci", the rest of the
// run speaks UCI (the console and xboard front ends are left for good).
#pragma once

// Answers the "uci" that switched the protocol, then runs the UCI
// conversation until "quit" (the process ends with status 0) or the end of
// standard input (returns; the caller ends the run as at the end of input).
void uci_loop();
