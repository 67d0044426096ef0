// Runs a program as a child process with a given standard input, in a given
// working folder, and collects its standard output and exit status. Used by
// the process-level tests of both programs (protocol transcripts, menus).
#pragma once
#include <string>
#include <vector>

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

// Like run_program, with command-line arguments after the program name.
ProcessResult run_program_with_args(const std::string& program, const std::vector<std::string>& args,
                                    const std::string& dir, const std::string& input,
                                    int timeout_seconds = 60);

// Like run_program, but feeds the input in chunks and sends SIGINT to the
// child before every chunk after the first, `pause_seconds` after the previous
// chunk was written (so the child is waiting for input or busy then). Stdin is
// closed after the last chunk.
ProcessResult run_program_interrupted(const std::string& program, const std::string& dir,
                                      const std::vector<std::string>& chunks, double pause_seconds,
                                      int timeout_seconds = 60);

// Like run_program_interrupted without the signal: the chunks arrive
// `pause_seconds` apart, so the child is busy (searching) when the next
// one comes.
ProcessResult run_program_paced(const std::string& program, const std::string& dir,
                                const std::vector<std::string>& chunks, double pause_seconds,
                                int timeout_seconds = 60);
