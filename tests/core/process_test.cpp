// The zembrit program as a whole: messages at start, settings echo, banner and
// exit statuses.
#include <gtest/gtest.h>

#include <string>

#include "output.h"
#include "startup.h"
#include "zembrit_session.h"

namespace {

const char kMissingSettings[] = "\nNo zembrit.ini file found - setting internal default values.\n\n";

std::string banner_text() {
  out_capture_begin();
  print_banner();
  return out_capture_end();
}

using ZembritProgram = ZembritSession;

TEST_F(ZembritProgram, QuitWithoutSettingsFile) {
  ProcessResult r = run("quit\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output.rfind(kMissingSettings, 0), 0u) << r.output;
  EXPECT_TRUE(appear_in_order(r.output, {kMissingSettings, banner_text()})) << r.output;
}

TEST_F(ZembritProgram, ExitStatuses) {
  const struct {
    const char* input;
    int status;
  } cases[] = {
      {"", 1},                // standard input closed at once
      {"quit\n", 0},
      {"exit\n", 0},
      {"\n\n   \nquit\n", 0},  // blank lines before
      {"quit", 0},            // last line without a newline
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("input: ") + c.input);
    ProcessResult r = run(c.input);
    EXPECT_EQ(r.exit_status, c.status) << r.output;
    EXPECT_NE(r.output.find(banner_text()), std::string::npos);
  }
}

TEST_F(ZembritProgram, ClosedInputAfterQuitNeverRead) {
  // Nothing after "quit" is processed: the process is gone.
  ProcessResult r = run("quit\nthis line is never read\n");
  EXPECT_EQ(r.exit_status, 0);
}

TEST_F(ZembritProgram, InterruptWhileWaitingForInputIsIgnored) {
  // Two interrupts while the command loop waits, then "quit".
  ProcessResult r = run_interrupted({"", "", "quit\n"});
  EXPECT_EQ(r.exit_status, 0) << r.output;
  EXPECT_NE(r.output.find(banner_text()), std::string::npos);

  // Interrupted, then the input ends: the normal end-of-input status.
  r = run_interrupted({"", ""});
  EXPECT_EQ(r.exit_status, 1) << r.output;
}

TEST_F(ZembritProgram, SettingsEchoBeforeBanner) {
  put_file("zembrit.ini",
           "zembrit settings used by the test\n"
           "*quiet_experiment 1\n"
           "*brute_force_depth 300\n"
           "*simple_killers -1\n");
  ProcessResult r = run("quit\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output.find("No zembrit.ini"), std::string::npos);
  EXPECT_TRUE(appear_in_order(r.output, {"\nzembrit.ini found. Loading values....   \n\n",
                                         "quiet experiment             = on\n",
                                         "brute force depth            = 44 ply\n",
                                         "simple_killers               = -1 [advanced]\n",
                                         "\ndone. \n\n", banner_text()}))
      << r.output;
}

TEST_F(ZembritProgram, TableLinesOnlyWhenTablesAreUsed) {
  put_file("zembrit.ini", "*use_hashtables 1\n");
  ProcessResult used = run("quit\n");
  EXPECT_TRUE(appear_in_order(used.output, {"use_hashtables               = yes\n", "\ndone. \n\n",
                                            "hash_maxindex*sizeof(hash) = 10485760 bytes\n",
                                            "allocated 20971520 bytes for hashtables\n", banner_text()}))
      << used.output;

  put_file("zembrit.ini", "*use_hashtables 0\n");
  ProcessResult unused = run("quit\n");
  EXPECT_EQ(unused.output.find("hash_maxindex"), std::string::npos);
  EXPECT_EQ(unused.output.find("allocated"), std::string::npos);
}

}  // namespace
