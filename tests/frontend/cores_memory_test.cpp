// Transcripts of "cores" and "memory", under an interface and at the console:
// accepted silently, also with values the engine cannot use, and the engine
// goes on playing with what it has.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "process_harness.h"

namespace {

int MoveCount(const std::string& output) {
  // "move e2e4" under an interface, "move Ng1-f3" or "move  d2-d4" at the console.
  static const std::regex move_line("\nmove [A-Z ]?[a-h][1-8][-x]?[a-h][1-8]");
  return (int)std::distance(std::sregex_iterator(output.begin(), output.end(), move_line), std::sregex_iterator());
}

struct Case {
  const char* name;
  const char* settings;  // zembrit.ini
  const char* commands;  // then "sd 3\ngo\n" and the end of input
};

// xboard's own order: memory first, cores last before "new".
constexpr Case CASES[] = {
    {"XboardDefaults", "*use_hashtables 77\n", "xboard\nprotover 2\nmemory 68\ncores 1\nnew\n"},
    {"XboardTwoCores", "*use_hashtables 77\n", "xboard\nprotover 2\nmemory 64\ncores 2\nnew\n"},
    {"ConsoleWords", "*use_hashtables 77\n", "cores 3\nmemory 20\nnew\n"},
    {"UnusableValues", "*use_hashtables 77\n",
     "xboard\nprotover 2\nmemory 0\nmemory -1\nmemory x\nmemory 99999999999\ncores 0\ncores -4\ncores x\ncores 999\n"
     "new\n"},
    {"NoTable", "", "xboard\nprotover 2\nmemory 8\ncores 2\nnew\n"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CoresMemory : public ::testing::TestWithParam<Case> {};

TEST_P(CoresMemory, AcceptedAndTheEnginePlays) {
  const Case& c = GetParam();
  const std::string dir = make_scratch_dir(std::string("CoresMemory.") + c.name);
  write_file(dir, "zembrit.ini", c.settings);
  const ProcessResult r = run_program(ZEMBRIT_BIN, dir, std::string(c.commands) + "sd 3\ngo\n", 120);
  EXPECT_EQ(r.exit_status, 1) << r.output;
  EXPECT_EQ(MoveCount(r.output), 1) << r.output;
  // Neither word is taken for a move: no refusal ("\n\n" after an unknown
  // word) and no "Illegal move".
  EXPECT_EQ(r.output.find("Illegal"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Transcripts, CoresMemory, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// The words are the protocol's, not moves: in force mode they leave the
// position alone, so the move that follows is still legal.
TEST(CoresMemoryWords, DoNotDisturbTheGame) {
  const std::string dir = make_scratch_dir("CoresMemory.Force");
  const ProcessResult r =
      run_program(ZEMBRIT_BIN, dir, "xboard\nprotover 2\nnew\nforce\ne2e4\ncores 2\nmemory 32\ne7e5\nsd 2\ngo\n", 120);
  EXPECT_EQ(MoveCount(r.output), 1) << r.output;
  EXPECT_NE(read_file(dir + "/games.txt").find("e2e4  e7e5"), std::string::npos) << read_file(dir + "/games.txt");
}

}  // namespace
