// Runs a program as a child process with a given standard input, in a given
// working folder, and collects its standard output and exit status. Used by
// the process-level tests of both programs (protocol transcripts, menus).
#pragma once
#include <string>

struct ProcessResult {
  std::string output;  // everything the child wrote to stdout (stderr merged)
  int exit_status;     // exit status, or 128 + signal number, or -1 on timeout
};

// Creates (if needed) and empties a scratch folder under the test's temp dir.
std::string make_scratch_dir(const std::string& name);

// Writes `content` into file `name` inside folder `dir`.
void write_file(const std::string& dir, const std::string& name, const std::string& content);

// Reads a whole file; empty string if it does not exist.
std::string read_file(const std::string& path);

// Runs `program` in folder `dir` with `input` on stdin (then stdin is closed),
// killing it after `timeout_seconds`.
ProcessResult run_program(const std::string& program, const std::string& dir,
                          const std::string& input, int timeout_seconds = 60);
