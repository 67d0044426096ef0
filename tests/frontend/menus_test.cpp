// Console menus through the whole program: "help" from the command loop, the
// menu dialogues, the built-in positions with their verdict, the test-position
// runner and the end of input inside every menu.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <cstdlib>
#include <string>
#include <thread>

#include "zembrit_session.h"

namespace {

using MenuSession = ZembritSession;

// The main menu as it is printed with the built-in settings.
const char* const MAIN_MENU_LINES[] = {
    "\n\n 0  Level: fixed depth - see next line",
    "\n 1  (x,x,x) Brute-force depth: 8  selektive depth: 0  check-search depth : 0",
    "\n 1  Quit",
    "\n 2  Compute a single move in the current testposition",
    "\n 3  Menu: positions",
    "\n 4  Menu: Special options",
    "\n 5  Chesspositions in files",
    "\n 6  selektiv search dynamic limit: 100   initiativ change : 0",
    "\n 7  Iterativ search : 1   simple-kill : 3   always-cutoff it. 2: 1",
    "\n A  ztrace: 1          screen-info: 1  full evaluation: 1",
    "\n C  Weights - mobility : 16     centre : 16   opening-tips : 3  king safety : 6",
    "\n D  matesearch : 3  hash : 0  random : 0",
    "\n E  Bishop pair......: 40    exchange factor... : 20",
    "\n J  Magic number.....: 1    weight pawnstruct. : 6    quiet-pos sel.depth: 0  experiment-quit: 0",
    "\n K  on/off(=0)  King centre: 200    King corner: 1    P near K: 5    Rook: 1",
    "\n\n? ",
};

TEST_F(MenuSession, HelpShowsTheMainMenuAndReturnsOnBang) {
  const ProcessResult r = run("help\n!\nquit\n");
  EXPECT_EQ(r.exit_status, 0);
  std::string menu;
  for (const char* line : MAIN_MENU_LINES) menu += line;
  EXPECT_NE(r.output.find(menu), std::string::npos) << r.output;
}

TEST_F(MenuSession, KeyOneEndsTheProgram) {
  EXPECT_EQ(run("help\n1\nhelp\n").exit_status, 0);
  EXPECT_EQ(run("help\n3\n1\n").exit_status, 0);
}

struct LevelCase {
  const char* typed;  // after key 0
  const char* shown;  // the level part of the next menu
};

TEST_F(MenuSession, LevelDialogue) {
  const LevelCase cases[] = {
      {"1\n30\n", "\n 0  Level:  30 seconds pr. move\n 1  (x,x,x) Brute-force depth: 8"},
      {"2\n5\n", "\n 0  Level:  Game in 5 minutes\n"},
      {"3\n40\n5\n", "\n 0  Level:  40 moves in 5 minutes\n"},
      {"4\n5\n4\n2\n",
       "\n 0  Level: fixed depth - see next line"
       "\n 1  (x,x,x) Brute-force depth: 5  selektive depth: 4  check-search depth : 2"},
      {"5\n-3\n",
       "\n 0  Level:  Mate in 3 moves"
       "\n 1  (x,x,x) Brute-force depth: 5  selektive depth: 1  check-search depth : 0"},
      {"0\n", "\n 0  Level: fixed depth - see next line"},
      {"abc\n", "\n 0  Level: fixed depth - see next line"},
      {"99999999999999999999\n", "\n 0  Level: fixed depth - see next line"},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // A level of 30 seconds first, so that the dialogue visibly clears it.
    const ProcessResult r = run(std::string("help\n0\n1\n30\n0\n") + c.typed + "!\nquit\n");
    EXPECT_EQ(r.exit_status, 0);
    const std::string prompts = "\n 1. x seconds pr. move\n 2. game in x minutes\n 3. y moves in x minutes"
                                "\n 4. fixed depth\n 5. mate in x moves\n\n? ";
    EXPECT_NE(r.output.find(prompts), std::string::npos);
    const size_t last_menu = r.output.rfind("\n\n 0  Level:");
    ASSERT_NE(last_menu, std::string::npos);
    EXPECT_EQ(r.output.find(c.shown, last_menu), last_menu + 1) << r.output.substr(last_menu, 200);
  }
  // Mate in n also switches the full evaluation and the mate search off.
  const ProcessResult r = run("help\n0\n5\n-3\n!\nquit\n");
  EXPECT_TRUE(appear_in_order(r.output, {"\nnumber of moves\n? ", "full evaluation: 0", "matesearch : 0"}));
  // The fixed-depth prompts.
  EXPECT_TRUE(appear_in_order(run("help\n0\n4\n5\n4\n2\n!\nquit\n").output,
                              {"? Brute-force depth\n? selektive depth\n? check-search depth\n? "}));
}

struct WordCase {
  const char* typed;  // keys and answers after "help"
  const char* said;   // the line about the word
  const char* shown;  // text of the last main menu
};

// A word where a number is expected: the menus say what they did with it.
TEST_F(MenuSession, NonNumbersAreAnsweredWithOneLine) {
  const WordCase cases[] = {
      {"c\nabc\n9\n10\n11\n", "? not a number: 16 kept\n", "mobility : 16     centre : 9"},
      {"4\n4\nqueen\nx\n", "queen value ? not a number: 1050 kept\n", ""},
      // The level typed before stays when one of the new level's numbers is none.
      {"0\n1\n30\n0\n1\nzz\n", "\nseconds pr. move\n? not a number: the level is unchanged\n",
       "Level:  30 seconds pr. move"},
      {"0\n1\n30\n0\n3\n40\nzz\n", "\nin minutes\n? not a number: the level is unchanged\n",
       "Level:  30 seconds pr. move"},
      {"0\n1\n30\n0\n4\n5\nx\n", "selektive depth\n? not a number: the level is unchanged\n",
       "Level:  30 seconds pr. move\n 1  (x,x,x) Brute-force depth: 8  selektive depth: 0"},
      // A choice that is no number is no choice: the level is cleared.
      {"0\n1\n30\n0\nabc\n", "mate in x moves\n\n? not a number: the level is cleared\n",
       "Level: fixed depth - see next line"},
      // Through the intermediate value: the last number read is used again.
      {"0\n5\n3\n4\n6\nw\nx\n", "number of halfmoves ? not a number: the last number read, 3, is used\n",
       ""},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const ProcessResult r = run(std::string("help\n") + c.typed + "!\nquit\n");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    const size_t last_menu = r.output.rfind("\n\n 0  Level:");
    ASSERT_NE(last_menu, std::string::npos);
    EXPECT_NE(r.output.find(c.shown, last_menu), std::string::npos) << r.output.substr(last_menu, 1500);
  }
}

struct KeyCase {
  const char* typed;     // keys and answers after "help"
  const char* expected;  // text of the last main menu
};

TEST_F(MenuSession, ParameterKeysAndHiddenKeys) {
  const KeyCase cases[] = {
      {"r\n", "random : 8"},
      {"R\nR\n", "random : 0"},
      {"s\n", "matesearch : 0"},
      {"S\nS\n", "matesearch : 10"},
      {"T\n", "Brute-force depth: 2  selektive depth: 2  check-search depth : 2"},
      {"6\n8\n1\n", "selektiv search dynamic limit: 8   initiativ change : 1"},
      {"7\n0\n2\n2\n", "Iterativ search : 0   simple-kill : 2   always-cutoff it. 2: 2"},
      {"a\n-30000\n0\n0\n", "ztrace: -30000          screen-info: 0  full evaluation: 0"},
      {"c\n8\n9\n10\n11\n", "mobility : 8     centre : 9   opening-tips : 10  king safety : 11"},
      {"d\n0\n77\n4\n", "matesearch : 0  hash : 77  random : 4"},
      {"e\n39\n0\n", "Bishop pair......: 39    exchange factor... : 0"},
      {"j\n13\n7\n2\n", "Magic number.....: 13    weight pawnstruct. : 7    quiet-pos sel.depth: 2"},
      {"6\nx\ny\n", "selektiv search dynamic limit: 100   initiativ change : 0"},
      {"k\n?\n \n", "King centre: 200"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const ProcessResult r = run(std::string("help\n") + c.typed + "!\nquit\n");
    EXPECT_EQ(r.exit_status, 0);
    const size_t last_menu = r.output.rfind("\n\n 0  Level:");
    ASSERT_NE(last_menu, std::string::npos);
    EXPECT_NE(r.output.find(c.expected, last_menu), std::string::npos) << r.output.substr(last_menu, 1500);
  }
  EXPECT_TRUE(appear_in_order(run("help\nj\n1\n6\n0\n!\nquit\n").output,
                              {"\n? ( 3 iteration 1: no cut-off; try all moves)\n",
                               "(13 don't display ++-+-+...... line)\n\n\n weight pawn structure\n\n? ",
                               "\n\n check quiet pos. depth in sel. search(0=never)\n\n? "}));
}

TEST_F(MenuSession, HiddenPositionsShowTheBoard) {
  const ProcessResult r = run("help\ny\n \nz\n \n!\nquit\n");
  EXPECT_EQ(r.exit_status, 0);
  const std::string loaded = "\nposition loaded.\nto analyze this position now,\ngo back to main menu and select (2)\n"
                             "\n\n Press any key to continue...\n";
  EXPECT_TRUE(appear_in_order(r.output, {"\n     white to move ", " k", " R", loaded, "\n     white to move ",
                                         " k", " R", loaded}));
}

TEST_F(MenuSession, DanishLettersToggledTwice) {
  const ProcessResult r = run("help\n4\n1\n1\nx\n!\nquit\n");
  EXPECT_EQ(r.exit_status, 0);
  const char* line = "\n 1  Danish=German / English letters   ";
  EXPECT_TRUE(appear_in_order(r.output, {std::string(line) + "P  NBRQK", std::string(line) + "B  SLTDK",
                                         std::string(line) + "P  NBRQK", "\n X  Back to the main menu\n\n? "}));
}

TEST_F(MenuSession, SpecialOptionsChangeValues) {
  const ProcessResult r = run("help\n4\n4\n900\n5\n333\n6\n300\n7\n-25\nx\n!\nquit\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(appear_in_order(r.output, {"queen value ? ", "knight value ? ", "number of halfmoves ? ",
                                         "draw value ? ", "\n 4  Value of queen : 900",
                                         "\n 5  Value of knight: 333",
                                         "\n 6  Moves without capture/pawnmove: 44",  // 300 as a byte
                                         "\n 7  Give draw a score of: -25"}));
  EXPECT_TRUE(appear_in_order(r.output, {"\n--------------------------------------\nPC-timetest:",
                                         "\nPC-speedfactor: ", "\n--------------------------------------\n"}));
}

TEST_F(MenuSession, BuiltInPositionComputedWithItsVerdict) {
  // T: a quick fixed depth; F: the stalemate resource Rd6; 2: compute it.
  const ProcessResult r = run("help\nt\n3\nf\n \nx\n2\n!\nquit\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(appear_in_order(r.output, {"\n F  Rd6 stalemate", "\n N  Position: 1.d6 mate in 3",
                                         "\n X  Back to the main menu\n\n? ", "\n     white to move ",
                                         "\nposition loaded.\n", "\nmove Rd8-d6", "\nRight move, ZEMBRIT!\n"}))
      << r.output;
}

TEST_F(MenuSession, TypedPositionIsSetUp) {
  const ProcessResult r = run("help\n3\ne\n  k7/8/1K1P4/8/8/8/8/8/b  trailing words\n \nx\n!\nquit\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(appear_in_order(r.output, {"\n Type or copy/paste in a position - be careful!",
                                         "\n [example:] the startposition look like this",
                                         "\n  rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w\n? ",
                                         "\n     black to move ", "\nposition loaded.\n"}));
}

// Five back-rank positions: a move to find, a wrong move to find, no
// solution, the move to avoid (which the engine plays) and a move to avoid.
std::string RunnerFile(bool end_mark) {
  const std::string p = "6k1/5ppp/8/8/8/8/8/R5K1/w";
  std::string text = "# back-rank mates\n" + p + " Ra1-a8+!\n" + p + " Ra1-a2!\n";
  if (end_mark) return text + "#x\n" + p + "\n";
  return text + "# no suffix next\n" + p + "\n" + p + " Ra1-a8?\n" + p + " Ra1-a2?\n";
}

struct RunnerCase {
  const char* name;
  bool end_mark;         // "#x" as third line
  const char* answers;   // position number, pause, trace, exit-when-solved, full info, pause keys
  const char* marks;
  const char* totals;
};

TEST_F(MenuSession, TestFileRun) {
  const RunnerCase cases[] = {
      {"all", false, "0\n0\n0\n0\n0\nk", "+-?-+",
       "     2 positions solved\n 1 positions wrong solution  |  2 positions unsolved/without a solution\n"},
      {"end mark", true, "0\n0\n0\n0\n0\nk", "+-",
       "     1 positions solved\n 1 positions wrong solution  |  1 positions unsolved/without a solution\n"},
      {"third only", false, "3\n0\n0\n0\nab", "..?",
       "     0 positions solved\n 0 positions wrong solution  |  1 positions unsolved/without a solution\n"},
      {"skip two", false, "-2\n0\n0\n0\n0\nk", "?-+",
       "     1 positions solved\n 0 positions wrong solution  |  1 positions unsolved/without a solution\n"},
  };
  for (const RunnerCase& c : cases) {
    SCOPED_TRACE(c.name);
    put_file("Colditz.epd", RunnerFile(c.end_mark));
    const ProcessResult r = run(std::string("help\nt\n5\nc\n") + c.answers + "!\nquit\n");
    EXPECT_EQ(r.exit_status, 0) << r.output;
    std::string marks(50, '.');
    marks.replace(0, std::string(c.marks).size(), c.marks);
    EXPECT_TRUE(appear_in_order(r.output, {"\n [+ :solved]  [- :wrong]  [? :no solution in the input-position]\n",
                                           "\n12345678901234567890123456789012345678901234567890\n" + marks + "\n",
                                           "\n The test lasted for ", c.totals, " Sumscore = "}))
        << r.output;
  }
}

TEST_F(MenuSession, TestFileDialogue) {
  put_file("Colditz.epd", RunnerFile(false));
  const ProcessResult r = run("help\nt\n5\nc\n1\n2\n0\n0\n1\n0\nab!\nquit\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(appear_in_order(
      r.output, {"Type in an epd filename [example: wac.epd]\n(must be in engine folder)\nor choose from below:\n\n"
                 "  (e=endgame, i=insufmat, rb=rookbish\n  b=badmoves, bt=bt2630, c=Colditz, l=Varkel1,"
                 " m=matesrch, t=timetest)\n\n? ",
                 "Which position number do you want (0=all)\n? ",
                 "Make a ztracefile (zembrit.trc) (depth/0=no)\n? ",
                 "Print read and write hash (1=yes/0=no)\n? ", "Print prevalue of moves (1=yes/0=no)\n? ",
                 "Exit position when right move is found (1=yes)\n? ", "Show full info? (1=yes)\n? ",
                 "\n# back-rank mates\n", "\n6k1/5ppp/8/8/8/8/8/R5K1/w Ra1-a8+!\n",
                 "\n\n Press any key to continue...\n", "\nComputing a move now.....\n",
                 "\nRight move, ZEMBRIT!\n", "\n\n Press any key to continue...\n", " Sumscore = "}))
      << r.output;
  const std::string trace = file("zembrit.trc");
  EXPECT_NE(trace.find("6k1/5ppp/8/8/8/8/8/R5K1/w Ra1-a8+!"), std::string::npos) << trace;
  EXPECT_NE(trace.find(" sec.   End of Disc-ztrace\n"), std::string::npos) << trace;
  EXPECT_NE(run("help\n5\nnothere.epd\n!\nquit\n").output.find("\n? Bad OPEN of file..."), std::string::npos);
}

// The trace lines of a test run with full info: the every-30000-nodes lines
// pause for a key and show the marks line, as every traced line does, and a
// null move shows as a move from a square to itself with no marker letter.
TEST_F(MenuSession, TraceLinesOfAFullInfoRun) {
  put_file("quiet.epd", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w e2-e4!\n");
  // Fixed depth 6 for some 30,000s of nodes; one position, its pause key "k".
  const ProcessResult r = run("help\n0\n4\n6\n0\n0\n5\nquiet.epd\n1\n0\n0\n1\nk");
  EXPECT_EQ(r.exit_status, 1);
  const std::regex paused("\n *[0-9]+ [^\n]* score: -?[0-9]+\n\n Press any key to continue...\n\n\\.{50}");
  EXPECT_TRUE(std::regex_search(r.output, paused)) << r.output;
  const std::regex null_move("[ A-Z]([a-h][1-8])-\\1 ");
  EXPECT_TRUE(std::regex_search(r.output, null_move)) << r.output;
  EXPECT_FALSE(std::regex_search(r.output, std::regex("([a-h][1-8])-\\1n"))) << r.output;
}

// Every menu returns at once at the end of input, and the program then ends
// as the command loop does (status 1).
TEST_F(MenuSession, EndOfInputInsideEveryMenu) {
  put_file("Colditz.epd", RunnerFile(false));
  const char* inputs[] = {
      "help\n", "help",  "help\n0\n", "help\n0\n3\n", "help\n0\n3\n40\n", "help\n0\n4\n5\n",
      "help\n0\n4\n5\n4\n", "help\n0\n1\n", "help\n0\n5\n", "help\n6\n", "help\n7\n1\n", "help\na\n1\n",
      "help\nc\n", "help\nd\n", "help\ne\n", "help\nj\n", "help\nj\n1\n", "help\ny\n", "help\n3\n",
      "help\n3\n2\n", "help\n3\ne\n", "help\n3\ne\n   \n\n", "help\n4\n", "help\n4\n4\n", "help\n4\n6\n",
      "help\n5\n", "help\n5\nc\n", "help\nt\n5\nc\n0\n", "help\nt\n5\nc\n0\n1\n",
      "help\nt\n5\nc\n0\n1\n0\n0\n0\n", "help\nt\n5\nc\n0\n0\n0\n0\n0\n", "help\nt\n5\nc\n2\n0\n0\n0\na",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    const ProcessResult r = run(input, 30);
    EXPECT_EQ(r.exit_status, 1) << r.output;
  }
}

TEST_F(MenuSession, BadInputNeverHangs) {
  const std::string long_line(100000, 'Q');
  const std::string long_number(5000, '9');
  const ProcessResult r = run("help\n" + long_line + "\n0\n" + long_number + "\n0\n1\n-" + long_number +
                                  "\n3\n" + long_line + "\nx\n4\n4\n" + long_number + "\nx\n5\n" + long_line +
                                  "\n!\nquit\n",
                              30);
  EXPECT_EQ(r.exit_status, 0);
  // Numbers beyond the int32 range saturate; an overlong file name is cut.
  // A negative number of seconds is no level of any kind.
  EXPECT_NE(r.output.find("\n 0  Level: \n 1  (x,x,x)"), std::string::npos);
  EXPECT_NE(r.output.find("\n 4  Value of queen : 2147483647"), std::string::npos);
  EXPECT_NE(r.output.find("Bad OPEN of file..."), std::string::npos);
}

// zembrit on a pseudo-terminal: the pause takes one key without Enter, writes
// no control sequences and leaves the terminal modes as it found them.
class TerminalSession : public MenuSession {
 protected:
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  void Start() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    const std::string slave = ptsname(master_);
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      setsid();
      const int fd = open(slave.c_str(), O_RDWR);
      if (fd < 0 || chdir(dir().c_str()) != 0) _exit(126);
      dup2(fd, 0);
      dup2(fd, 1);
      dup2(fd, 2);
      setenv("TERM", "xterm", 1);
      execl(ZEMBRIT_BIN, ZEMBRIT_BIN, (char*)nullptr);
      _exit(127);
    }
  }

  void Type(const std::string& text) { ASSERT_EQ(write(master_, text.data(), text.size()), (ssize_t)text.size()); }

  // Reads until `text` has appeared after `from` in the output; false after 20 s.
  bool WaitFor(const std::string& text, size_t from = 0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (output_.find(text, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      struct pollfd pfd = {master_, POLLIN, 0};
      if (poll(&pfd, 1, 100) > 0) {
        char buf[4096];
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) return false;
        output_.append(buf, n);
      }
    }
    return true;
  }

  // Waits until the line discipline's canonical mode is `canonical`.
  bool WaitForMode(bool canonical) {
    for (int i = 0; i < 200; ++i) {
      struct termios t;
      if (tcgetattr(master_, &t) == 0 && ((t.c_lflag & ICANON) != 0) == canonical) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

TEST_F(TerminalSession, PauseTakesOneKeyWithoutEnterAndRestoresTheTerminal) {
  Start();
  struct termios before;
  ASSERT_EQ(tcgetattr(master_, &before), 0);
  Type("help\n3\nf\n");
  ASSERT_TRUE(WaitFor("Press any key to continue...")) << output_;
  const size_t pause_at = output_.size();
  ASSERT_TRUE(WaitForMode(false));  // cbreak while the pause waits
  Type("k");                        // no Enter
  ASSERT_TRUE(WaitFor(" X  Back to the main menu", pause_at)) << output_;
  ASSERT_TRUE(WaitForMode(true));
  struct termios after;
  ASSERT_EQ(tcgetattr(master_, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  Type("x\n!\nquit\n");
  int status = 0;
  for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  pid_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(output_.find('\x1b'), std::string::npos) << output_;
}

// Ctrl-C at the terminal: the first stops a long search like a time stop,
// one alone at the prompt changes nothing, and two within a second end the
// program the way the end of input does, with the game record completed.
TEST_F(TerminalSession, CtrlCStopsTheSearchAndTwoQuickOnesEndTheProgram) {
  Start();
  Type("post\nsd 30\ngo\n");
  ASSERT_TRUE(WaitFor("\n3 ")) << output_;  // the third iteration is under way
  Type("\x03");
  ASSERT_TRUE(WaitFor("\nmove ")) << output_;
  const size_t moved_at = output_.find("\nmove ");
  ASSERT_TRUE(WaitFor("> ", moved_at)) << output_;
  // More than a second after the first, a Ctrl-C alone at the prompt.
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  Type("\x03");
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  Type("ping 5\n");
  ASSERT_TRUE(WaitFor("\npong 5", moved_at)) << output_;
  ASSERT_TRUE(WaitFor("> ", output_.find("\npong 5"))) << output_;
  Type("\x03");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Type("\x03");
  int status = 0;
  for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  pid_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << output_;
  const std::string record = file("games.txt");
  const std::string move = output_.substr(moved_at + 7, 5);  // " e2-e4" without its letter
  EXPECT_NE(record.find(move.substr(0, 2) + move.substr(3, 2)), std::string::npos) << move << "\n" << record;
  EXPECT_EQ(record.substr(record.size() - 12), "[Event \"x\"]\n") << record;
}

}  // namespace
