// plaxtrum's batch command line: solve one position given as text, or a
// file of them, and exit 0 (a solution found), 1 (none) or 2 (bad input).
#pragma once

namespace plaxtrum {

// The usage text printed by --help and after a wrong option.
extern const char kUsage[];

// Runs the command line (argv[1..argc-1]) and returns the exit status.
int run_command_line(int argc, const char* const* argv);

}  // namespace plaxtrum
