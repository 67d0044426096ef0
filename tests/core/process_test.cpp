// The zembrit program as a whole: messages at start, settings echo, banner and
// exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "output.h"
#include "startup.h"
#include "zembrit_session.h"

namespace {

// The missing-settings message names the folder it looked in.
std::string missing_settings(const std::string& dir) {
  return "\nNo zembrit.ini file found - setting internal default values.\n(looked in " +
         std::filesystem::canonical(dir).string() + ")\n\n";
}

std::string banner_text() {
  out_capture_begin();
  print_banner();
  return out_capture_end();
}

using ZembritProgram = ZembritSession;

TEST_F(ZembritProgram, QuitWithoutSettingsFile) {
  ProcessResult r = run("quit\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output.rfind(missing_settings(dir()), 0), 0u) << r.output;
  EXPECT_TRUE(appear_in_order(r.output, {missing_settings(dir()), banner_text()})) << r.output;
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

size_t count_of(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

TEST_F(ZembritProgram, OnlyEndOfInputCompletesTheGameRecord) {
  // "quit" leaves at once: the record holds what start-up wrote. The end of
  // input runs the shutdown, which adds the finished game's closing lines.
  const std::string header = "[Event \"x\"]\n";
  ASSERT_EQ(run("quit\n").exit_status, 0);
  const std::string after_quit = file("games.txt");
  ASSERT_EQ(after_quit.rfind("\n\n\n" + header, 0), 0u) << after_quit;

  ASSERT_EQ(run("").exit_status, 1);
  const std::string after_end = file("games.txt");
  EXPECT_EQ(after_end.rfind(after_quit, 0), 0u) << after_end;
  EXPECT_EQ(count_of(after_end, header), count_of(after_quit, header) + 1) << after_end;
  EXPECT_EQ(after_end.substr(after_end.size() - header.size()), header);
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

TEST_F(ZembritProgram, RunsWithoutTablesWhenTheBlockIsRefused) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "address-space limits do not work with the sanitizer's shadow memory";
#else
  // Raise an address-space limit step by step until the block is granted. At
  // the limits just below, the program loads but the 20 MiB block is refused:
  // it must say so, switch the table off and still start and end normally.
  put_file("zembrit.ini", "*use_hashtables 77\n");
  ProcessResult refused{"", -1};
  int refused_limit = 0;
  for (int limit_kib = 4096; limit_kib <= 262144; limit_kib += 2048) {
    const std::string script = dir() + "/limited.sh";
    put_file("limited.sh", "#!/bin/sh\nulimit -v " + std::to_string(limit_kib) + " || exit 99\nexec " +
                               ZEMBRIT_BIN + "\n");
    chmod(script.c_str(), 0755);
    ProcessResult r = run_program(script, dir(), "quit\n", 60);
    if (r.output.find("allocated 20971520 bytes") != std::string::npos) break;
    if (r.output.find("No memory for the hashtables") != std::string::npos) {
      refused = r;
      refused_limit = limit_kib;
    }
  }
  ASSERT_NE(refused_limit, 0) << "no limit made the block request fail";
  SCOPED_TRACE("limit " + std::to_string(refused_limit) + " KiB");
  EXPECT_EQ(refused.exit_status, 0) << refused.output;
  EXPECT_EQ(refused.output.find("allocated"), std::string::npos);
  EXPECT_EQ(refused.output.find("End of check-hashtables"), std::string::npos);
  EXPECT_NE(refused.output.find(banner_text()), std::string::npos);
#endif
}

// Command-line options answer and exit before start-up: the settings file is
// not read (its echo would show) and nothing is written in the working folder.
TEST_F(ZembritProgram, CommandLineOptionsTouchNoFiles) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* first_line;
  } cases[] = {
      {{"--help"}, 0, "Usage: zembrit [--help | --version]\n"},
      {{"-h"}, 0, "Usage: zembrit [--help | --version]\n"},
      {{"--version"}, 0, "zembrit 2.62 KW\n"},
      {{"--frobnicate"}, 2, "zembrit: unknown option '--frobnicate'\n"},
      {{"-x", "--help"}, 2, "zembrit: unknown option '-x'\n"},
      {{"--version", "--help"}, 0, "zembrit 2.62 KW\n"},
  };
  const std::string settings = "*magic_number 5\n*adjust_time 90\n";
  put_file("zembrit.ini", settings);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    ProcessResult r = run_program_with_args(ZEMBRIT_BIN, c.args, dir(), "quit\n");
    EXPECT_EQ(r.exit_status, c.status) << r.output;
    EXPECT_EQ(r.output.rfind(c.first_line, 0), 0u) << r.output;
    if (c.status == 2) {  // the error line, then the usage
      EXPECT_NE(r.output.find("\nUsage: zembrit"), std::string::npos) << r.output;
    }
    EXPECT_EQ(r.output.find("zembrit.ini found"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Welcome"), std::string::npos) << r.output;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir()))
      files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"zembrit.ini"});
    EXPECT_EQ(file("zembrit.ini"), settings);
  }
}

TEST_F(ZembritProgram, WordsThatAreNoOptionsAreIgnored) {
  ProcessResult r = run_program_with_args(ZEMBRIT_BIN, {"xboard"}, dir(), "quit\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_NE(r.output.find(banner_text()), std::string::npos) << r.output;
}

}  // namespace
