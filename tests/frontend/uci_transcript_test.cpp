// UCI transcripts: zembrit is started as a UCI interface starts it, a
// transcript is piped in, and the reply lines are checked. A table holds the
// command cases; the timed cases (a search still running when "isready" and
// "stop" come) feed their lines some time apart.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "zembrit_session.h"

namespace {

const char* const UCI_REPLY_WORDS[] = {"id", "uciok", "readyok", "bestmove", "copyprotection",
                                       "registration", "info", "option"};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string first_word(const std::string& line) {
  std::istringstream in(line);
  std::string w;
  in >> w;
  return w;
}

bool is_reply_word(const std::string& w) {
  for (const char* r : UCI_REPLY_WORDS)
    if (w == r) return true;
  return false;
}

// The lines from "id name" on (the start-up lines come before).
std::vector<std::string> uci_lines(const std::string& output) {
  std::vector<std::string> all = lines_of(output), after;
  bool on = false;
  for (const std::string& line : all) {
    on = on || line.rfind("id name ", 0) == 0;
    if (on) after.push_back(line);
  }
  return after;
}

std::vector<std::string> with_word(const std::vector<std::string>& lines, const std::string& word) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (first_word(line) == word) found.push_back(line);
  return found;
}

// Every line the engine writes after the switch is a UCI reply (perft's
// count lines excepted), and no start-up line can be read as one.
void expect_clean_stream(const std::string& output) {
  bool switched = false;
  for (const std::string& line : lines_of(output)) {
    switched = switched || line.rfind("id name ", 0) == 0;
    const std::string w = first_word(line);
    if (!switched) {
      EXPECT_FALSE(is_reply_word(w)) << "start-up line reads as a reply: " << line;
    } else if (!line.empty()) {
      EXPECT_TRUE(is_reply_word(w)) << "not a UCI line: '" << line << "'";
    }
  }
  EXPECT_TRUE(switched) << output;
}

struct UciCase {
  const char* name;
  const char* input;                    // after the handshake "uci\n"
  std::vector<const char*> in_order;    // lines (or line beginnings) that must follow each other
  std::vector<const char*> absent;      // texts that must not occur after the switch
  int bestmoves;                        // exactly this many bestmove lines
};

const char* const MATE_IN_ONE = "position fen k7/8/1K6/8/8/8/8/7R w - - 0 1\n";

const UciCase CASES[] = {
    {"Handshake", "quit\n",
     {"id name Zembrit 2.62 KW", "id author ", "option name Hash type spin default ",
      "option name Threads type spin default 1 min 1 max 64",
      "option name UCI_Variant type combo default chess var chess",
      "option name UCI_Chess960 type check default false", "option name Mobility Weight type spin default ",
      "uciok"},
     {"> "},
     0},
    {"IsReadyWhenIdle", "isready\nquit\n", {"uciok", "readyok"}, {}, 0},
    {"SetOptionNameWithBlanks", "setoption name Mobility Weight value 20\nuci\nquit\n",
     {"uciok", "option name Mobility Weight type spin default 20 min 0 max 64", "uciok"}, {"info string"}, 0},
    {"SetOptionUnknownName", "setoption name No Such Thing value 3\nquit\n",
     {"info string no option named 'No Such Thing'"}, {}, 0},
    {"SetOptionValueOutOfRange", "setoption name Mobility Weight value 999\nsetoption name Resign value maybe\nquit\n",
     {"info string option 'Mobility Weight' does not take the value '999'",
      "info string option 'Resign' does not take the value 'maybe'"},
     {},
     0},
    {"HashAndThreads",
     "setoption name Hash value 32\nsetoption name Threads value 2\nuci\nposition startpos\ngo depth 5\n"
     "setoption name Hash value 0\nquit\n",
     {"option name Hash type spin default ", "option name Threads type spin default 2 ", "uciok", "bestmove ",
      "info string option 'Hash' does not take the value '0'"},
     {"value '32'", "value '2'"},
     1},
    {"SetOptionVariant", "setoption name UCI_Variant value knightmate\nposition startpos moves e2e4\ngo depth 3\nquit\n",
     {"bestmove "}, {"info string"}, 1},
    {"SetOptionVariantNotAnnounced", "setoption name UCI_Variant value extinction\nquit\n",
     {"info string option 'UCI_Variant' does not take the value 'extinction'"}, {}, 0},
    {"NewGameAndStartPosWithMoves", "ucinewgame\nisready\nposition startpos moves e2e4 e7e5 g1f3\ngo depth 3\nquit\n",
     {"readyok", "info depth ", "bestmove "}, {"info string"}, 1},
    {"CastlingAsKingTwoSquares",
     "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 f8c5\ngo depth 2\nquit\n", {"bestmove "},
     {"info string"}, 1},
    {"CastlingAsKingTakesRookInChess960",
     "setoption name UCI_Chess960 value true\n"
     "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1 f8c5\ngo depth 2\nquit\n",
     {"bestmove "}, {"info string"}, 1},
    {"UnderPromotion", "position fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8n\ngo depth 2\nquit\n", {"bestmove "},
     {"info string"}, 1},
    {"PromotionAnnouncedWithLetter", "position fen 8/P5k1/8/8/8/8/8/K7 w - - 0 1\ngo depth 3\nquit\n",
     {"bestmove a7a8q"}, {}, 1},
    {"FenWithoutOptionalFields", "position fen k7/8/1K6/8/8/8/8/7R w\ngo depth 2\nquit\n", {"bestmove h1h8"},
     {"info string"}, 1},
    {"BadFenKeepsThePreviousPosition",
     "position fen k7/8/1K6/8/8/8/8/7R w - - 0 1\nposition fen rnbqkbnr/pppppppp/8/8 w KQkq - 0 1\ngo depth 3\nquit\n",
     {"info string bad position (the FEN's board does not have eight ranks); the previous position stays",
      "bestmove h1h8"},
     {},
     1},
    {"FenWithoutKingRejected", "position fen 8/8/8/8/8/8/8/K7 w - - 0 1\nquit\n",
     {"info string bad position (each side needs exactly one king)"}, {}, 0},
    {"FenWithSideNotToMoveInCheckRejected", "position fen k6R/8/8/8/8/8/8/K7 w - - 0 1\nquit\n",
     {"info string bad position (the side not to move is in check)"}, {}, 0},
    {"IllegalMoveKeepsThePreviousPosition",
     "position fen k7/8/1K6/8/8/8/8/7R w - - 0 1\nposition startpos moves e2e4 e7e4\ngo depth 3\nquit\n",
     {"info string bad position (illegal move e7e4); the previous position stays", "bestmove h1h8"},
     {},
     1},
    {"ScoreMateTwo", "position fen k7/8/2K5/8/8/8/8/7R w - - 0 1\ngo depth 6\nquit\n",
     {"score mate 2 ", "bestmove c6"}, {"score mate 1 "}, 1},
    {"ScoreMateOne", "position fen k7/8/1K6/8/8/8/8/7R w - - 0 1\ngo depth 3\nquit\n",
     {"score mate 1 nodes ", "pv h1h8", "bestmove h1h8"}, {}, 1},
    {"MateAfterMovesOfTheLine", "position fen k7/8/1K6/8/8/8/8/7R w - - 0 1 moves h1h7 a8b8\ngo depth 3\nquit\n",
     {"score mate 1 ", "bestmove h7h8"}, {}, 1},
    {"BeingMatedIsANegativeMate", "position fen k7/8/1K6/8/8/8/8/7R b - - 0 1\ngo depth 4\nquit\n",
     {"score mate -1 ", "bestmove a8b8"}, {}, 1},
    {"NoLegalMove", "position fen k7/8/1QK5/8/8/8/8/8 b - - 0 1\ngo depth 3\nquit\n", {"bestmove (none)"},
     {"info depth"}, 1},
    {"OneBestmovePerGo",
     "position startpos\ngo depth 2\ngo nodes 3000\ngo movetime 200\ngo wtime 2000 btime 2000 winc 100 binc 100\n"
     "go wtime 3000 btime 3000 movestogo 5\nquit\n",
     {"bestmove ", "bestmove ", "bestmove ", "bestmove ", "bestmove "},
     {},
     5},
    {"StopAndPonderhitWithoutSearch", "stop\nponderhit\nisready\nquit\n", {"readyok"}, {"bestmove", "info string"},
     0},
    {"UnknownCommand", "frobnicate 3\nisready\nquit\n", {"info string unknown command 'frobnicate'", "readyok"}, {},
     0},
    {"DepthBesideAClock", "position startpos\ngo wtime 60000 btime 60000 depth 2\nquit\n",
     {"info depth 2 ", "bestmove "}, {"info depth 3 "}, 1},
    {"Chess960CastlingIsKingTakesRook",
     "setoption name UCI_Chess960 value true\nposition fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1\ngo perft 1\nquit\n",
     {"e1h1: 1", "e1a1: 1", "Nodes searched: 26"}, {"e1g1:", "e1c1:"}, 0},
    {"PerftOne", "position startpos moves e2e4\ngo perft 1\nquit\n", {"a7a6: 1", "Nodes searched: 20"}, {}, 0},
};

class UciTranscript : public ZembritSession, public ::testing::WithParamInterface<UciCase> {};

// The case's lines one by one, each line after a "go" only once its bestmove
// has come ("quit" during a search would end the search).
std::vector<PromptedInput> paced_after_go(const std::string& input) {
  std::vector<PromptedInput> steps;
  std::istringstream in(input);
  std::string line;
  bool after_go = false;
  while (std::getline(in, line)) {
    steps.push_back({after_go ? "bestmove" : "", 0, line + "\n"});
    after_go = first_word(line) == "go" && line.find("perft") == std::string::npos;
  }
  return steps;
}

TEST_P(UciTranscript, RepliesAsTheProtocolSays) {
  const UciCase& c = GetParam();
  ProcessResult r = run_program_prompted(ZEMBRIT_BIN, dir(), paced_after_go(std::string("uci\n") + c.input), 60);
  EXPECT_EQ(r.exit_status, 0) << r.output;
  const std::vector<std::string> lines = uci_lines(r.output);
  std::string stream;
  for (const std::string& line : lines) stream += line + "\n";
  EXPECT_TRUE(appear_in_order(stream, std::vector<std::string>(c.in_order.begin(), c.in_order.end()))) << stream;
  for (const char* text : c.absent) EXPECT_EQ(stream.find(text), std::string::npos) << text << "\n" << stream;
  EXPECT_EQ(with_word(lines, "bestmove").size(), (size_t)c.bestmoves) << stream;
  if (std::string(c.input).find("go perft") == std::string::npos) expect_clean_stream(r.output);
}

INSTANTIATE_TEST_SUITE_P(Commands, UciTranscript, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<UciCase>& info) { return info.param.name; });

class UciTimed : public ZembritSession {
 protected:
  ProcessResult prompted(const std::vector<PromptedInput>& steps) {
    return run_program_prompted(ZEMBRIT_BIN, dir(), steps, 60);
  }
};

long time_of(const std::string& info) {
  const size_t at = info.find(" time ");
  return at == std::string::npos ? -1 : std::stol(info.substr(at + 6));
}

// "isready" during "go infinite" is answered at once and the search goes on;
// the one bestmove comes only after "stop".
TEST_F(UciTimed, ReadyokDuringGoInfiniteAndBestmoveOnlyAfterStop) {
  ProcessResult r = prompted({{"", 0, "uci\nposition startpos moves e2e4\ngo infinite\n"},
                              {"info depth 3 ", 0.2, "isready\n"},
                              {"readyok", 0.8, "stop\n"},
                              {"bestmove", 0, "quit\n"}});
  EXPECT_EQ(r.exit_status, 0);
  const std::vector<std::string> lines = uci_lines(r.output);
  int readyok_at = -1, bestmove_at = -1;
  long searched_at_ready = -1;
  for (int i = 0; i < (int)lines.size(); ++i) {
    if (lines[i] == "readyok") readyok_at = i;
    if (first_word(lines[i]) == "bestmove" && bestmove_at < 0) bestmove_at = i;
    if (readyok_at < 0 && first_word(lines[i]) == "info") searched_at_ready = time_of(lines[i]);
  }
  ASSERT_GE(readyok_at, 0) << r.output;
  ASSERT_GT(bestmove_at, readyok_at) << r.output;
  ASSERT_GE(searched_at_ready, 0) << r.output;
  EXPECT_EQ(with_word(lines, "bestmove").size(), 1u);
  // The last info line, sent after the stop, has searched on well past the isready.
  EXPECT_GE(time_of(lines[bestmove_at - 1]), searched_at_ready + 600) << lines[bestmove_at - 1];
  expect_clean_stream(r.output);
}

// An infinite search that ends by itself (a mate found) still waits for "stop".
TEST_F(UciTimed, FinishedInfiniteSearchWaitsForStop) {
  ProcessResult r = prompted({{"", 0, std::string("uci\n") + MATE_IN_ONE + "go infinite\n"},
                              {"info depth", 1.0, "stop\n"},
                              {"bestmove", 0, "quit\n"}});
  EXPECT_EQ(r.exit_status, 0);
  const std::vector<std::string> lines = uci_lines(r.output);
  ASSERT_EQ(with_word(lines, "bestmove").size(), 1u) << r.output;
  for (size_t i = 0; i < lines.size(); ++i)
    if (first_word(lines[i]) == "bestmove") {
      EXPECT_GE(time_of(lines[i - 1]), 900) << lines[i - 1];
    }
}

// "stop" right behind "go infinite" (both read before the search starts) ends it.
TEST_F(UciTimed, StopQueuedBehindGoEndsTheSearch) {
  ProcessResult r = run("uci\nposition startpos\ngo infinite\nstop\nisready\n", 20);
  const std::vector<std::string> lines = uci_lines(r.output);
  EXPECT_EQ(with_word(lines, "bestmove").size(), 1u) << r.output;
  EXPECT_EQ(with_word(lines, "readyok").size(), 1u) << r.output;
  EXPECT_EQ(r.exit_status, 1);  // the end of input, as under xboard
}

// A time per move is kept: the final line's time is within the movetime.
TEST_F(UciTimed, MovetimeIsKept) {
  ProcessResult r = run_program_prompted(
      ZEMBRIT_BIN, dir(), {{"", 0, "uci\nposition startpos\ngo movetime 700\n"}, {"bestmove", 0, "quit\n"}}, 20);
  const std::vector<std::string> lines = uci_lines(r.output);
  ASSERT_EQ(with_word(lines, "bestmove").size(), 1u) << r.output;
  for (size_t i = 0; i < lines.size(); ++i)
    if (first_word(lines[i]) == "bestmove") {
      EXPECT_LE(time_of(lines[i - 1]), 700) << lines[i - 1];
    }
}

// The settings file's echo lines at start-up cannot be read as UCI replies
// either (every key of the example file, and an unknown one).
TEST_F(UciTimed, SettingsEchoIsNoReply) {
  std::string ini = read_file(std::string(ZB_SOURCE_DIR) + "/zembrit.ini.example");
  ASSERT_FALSE(ini.empty());
  put_file("zembrit.ini", ini + "\n*info 1\n*option 2\n");
  ProcessResult r = run("uci\nisready\nquit\n", 20);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_NE(r.output.find("unknown key 'info' ignored"), std::string::npos) << r.output;
  expect_clean_stream(r.output);
}

// The settings file's variant is UCI_Variant's default when UCI has a name
// for it; one without a UCI name is not played under UCI.
TEST_F(UciTimed, SettingsFileVariant) {
  put_file("zembrit.ini", "*variant_knightmate 1\n");
  ProcessResult r = run("uci\nposition startpos\ngo perft 1\nquit\n", 20);
  EXPECT_TRUE(appear_in_order(r.output, {"option name UCI_Variant type combo default knightmate var chess",
                                          "uciok", "Nodes searched: 18"}))
      << r.output;
  put_file("zembrit.ini", "*variant_nightrider 1\n");
  r = run("uci\nposition startpos\ngo perft 1\nquit\n", 20);
  EXPECT_TRUE(appear_in_order(r.output, {"option name UCI_Variant type combo default chess var chess", "uciok",
                                          "info string the settings file's variant nightrider has no UCI name; "
                                          "playing chess",
                                          "b1c3: 1", "Nodes searched: 20"}))
      << r.output;
}

// "uci" later than the first command is no switch: the console answers.
TEST_F(UciTimed, UciOnlyAsTheFirstCommand) {
  ProcessResult r = run("xboard\nuci\nquit\n", 20);
  EXPECT_EQ(r.output.find("id name"), std::string::npos) << r.output;
}

}  // namespace
