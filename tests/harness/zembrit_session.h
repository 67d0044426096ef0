// Reusable fixture for process-level tests of build/zembrit: each test gets a
// fresh scratch folder (its own working directory), may place files there
// (zembrit.ini, test files), pipes a transcript into the program and inspects
// its output, exit status and the files it wrote.
//
// Needs ZEMBRIT_BIN (defined for every engine test program).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "process_harness.h"

class ZembritSession : public ::testing::Test {
 protected:
  // A scratch folder named after the running test.
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = make_scratch_dir(name);
  }

  // Writes a file into the working folder before the run.
  void put_file(const std::string& name, const std::string& content) { write_file(dir_, name, content); }

  // Runs zembrit with `input` on standard input (closed afterwards).
  ProcessResult run(const std::string& input, int timeout_seconds = 60) {
    return run_program(ZEMBRIT_BIN, dir_, input, timeout_seconds);
  }

  // Runs zembrit, sending SIGINT before every chunk after the first.
  ProcessResult run_interrupted(const std::vector<std::string>& chunks, double pause_seconds = 0.5,
                                int timeout_seconds = 60) {
    return run_program_interrupted(ZEMBRIT_BIN, dir_, chunks, pause_seconds, timeout_seconds);
  }

  // Content of a file the program wrote (empty if absent).
  std::string file(const std::string& name) const { return read_file(dir_ + "/" + name); }

  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// True when every piece occurs in `text`, each after the previous one.
inline bool appear_in_order(const std::string& text, const std::vector<std::string>& pieces) {
  size_t at = 0;
  for (const std::string& piece : pieces) {
    at = text.find(piece, at);
    if (at == std::string::npos) return false;
    at += piece.size();
  }
  return true;
}

// Number of times `piece` occurs in `text` (occurrences do not overlap).
inline size_t count_of(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}
