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

// One input of run_program_prompted: sent once `wait_for` has appeared in
// the output written since the previous input (not waited for when empty)
// and `pause_seconds` more have passed.
struct PromptedInput {
  std::string wait_for;
  double pause_seconds;
  std::string send;
};

// Runs `program` feeding it each input when its prompt has appeared (so a
// search is known to run when the next line comes); stdin is closed after
// the last. Killed after `timeout_seconds` in all.
ProcessResult run_program_prompted(const std::string& program, const std::string& dir,
                                   const std::vector<PromptedInput>& steps, int timeout_seconds = 60);
