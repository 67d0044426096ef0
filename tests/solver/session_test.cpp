// The plaxtrum program run as a child process with piped keyboard input.
#include <gtest/gtest.h>

#include <string>

#include "process_harness.h"

namespace {

// Plays whole keyboard scripts into the program and judges it from outside, by its exit status and
// the text it printed. Each test hands its script to run_plaxtrum, which runs the program in a
// scratch directory of the given name. The tests share no other state, and each script must answer
// every menu, prompt and pause in turn, since one missing RETURN would shift all later answers.
ProcessResult run_plaxtrum(const std::string& name, const std::string& input) {
  return run_program(PLAXTRUM_BIN, make_scratch_dir(name), input, 60);
}

TEST(PlaxtrumSession, SolvesABuiltInAndATypedInProblem) {
  const std::string input =
      "3\n4\n\nX\n"                               // positions menu: problem 4, RETURN, back
      "1\n\n"                                     // solve, RETURN
      "3\nA\n6k1/5ppp/8/8/8/8/8/R5K1/w\n\nX\n"    // type in a mate in one
      "2\n1\n1\n"                                 // depth 1 to 1
      "1\n\n"                                     // solve, RETURN
      "!\n\n";                                    // leave, RETURN
  ProcessResult result = run_plaxtrum("session", input);
  EXPECT_EQ(result.exit_status, 0);
  const std::string& out = result.output;
  size_t first = out.find("\niteration: 4");
  ASSERT_NE(first, std::string::npos);
  // Both solutions are sought from the same start, so their order is free.
  EXPECT_NE(out.find("\nKh3-g4  Ke3-f2  Kg4-h3  Bb3-e6  #", first), std::string::npos);
  EXPECT_NE(out.find("\nKh3-g2  Bb3-e6  Kg2-f1  Be6-h3  #", first), std::string::npos);
  EXPECT_NE(out.find("\n  solutions found : 2 ", first), std::string::npos);
  // Starting at the first match keeps the second problem's checks off the first problem's output.
  size_t second = out.find("\niteration: 1", first);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(out.find("\nRa1-a8  #", second), std::string::npos);
  EXPECT_NE(out.find("\n  solutions found : 1 ", second), std::string::npos);
  // Leaving the menu pauses once more before the program ends.
  const std::string tail = "\n !  Exit PLAXTRUM\n\nread the information in PLAXTRUM.TXT -\n"
                           "2,3,4,5,6,7  is  P,N,B,R,Q,K etc.\n\n?\n Press RETURN to continue...";
  // Without this guard a shorter output would make the unsigned subtraction below wrap, and substr
  // would throw instead of reporting a failure.
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST(PlaxtrumSession, EndOfInputAnywhereEndsTheProgram) {
  // Each input stops inside a different menu, prompt or pause.
  const char* inputs[] = {
      "",      "2\n4\n", "2\n4\n8\n", "3\n",     "3\nA\n", "3\n4\n",          "4\n",
      "5\n",   "7\ne4\n", "8\n",      "8\ne44\n", "1\n",    "3\n4\n\nX\n1\n", "Z\n",
  };
  for (const char* input : inputs) {
    // Names the failing script, as the assertions are the same for all of them.
    SCOPED_TRACE(input);
    ProcessResult result = run_plaxtrum("eof", input);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_NE(result.output.find("Press RETURN to continue..."), std::string::npos);
  }
}

TEST(PlaxtrumSession, SpeedNoteIsUtf8) {
  ProcessResult result = run_plaxtrum("speed", "Z\n\n\n!\n\n");
  EXPECT_EQ(result.exit_status, 0);
  // The literal is split after \xB8 because a hex escape takes in every hex digit that follows,
  // and the b and e of "ber" are hex digits.
  EXPECT_NE(result.output.find("\nN\xC3\xA5r du nu trykker RETURN l\xC3\xB8" "ber programmet   "),
            std::string::npos);
  EXPECT_NE(result.output.find("\n max antal tr\xC3\xA6k : "), std::string::npos);
  EXPECT_NE(result.output.find("\nmoves searched (incl. illegal moves etc.) :     9322;      "),
            std::string::npos);
}

}  // namespace
