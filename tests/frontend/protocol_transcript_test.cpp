// Protocol transcripts: zembrit is run as a child process with a prepared
// standard input, the way an interface runs it, and its output and the
// files it writes are checked.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "process_harness.h"

namespace {

class Transcript : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = make_scratch_dir(std::string("Transcript.") + info->name());
  }
  ProcessResult run(const std::string& input, int timeout = 120) {
    return run_program(ZEMBRIT_BIN, dir_, input, timeout);
  }
  std::string file(const std::string& name) { return read_file(dir_ + "/" + name); }
  std::string dir_;
};

size_t count_of(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

// The moves the engine announced ("\nmove xxxx").
std::vector<std::string> announced_moves(const std::string& output) {
  std::vector<std::string> moves;
  std::regex move_line("\nmove ([a-h][1-8][a-h][1-8][QRBNqrbn ]?)");
  for (std::sregex_iterator it(output.begin(), output.end(), move_line), end; it != end; ++it)
    moves.push_back((*it)[1]);
  return moves;
}

// The game record without its header lines: the moves as written.
std::string recorded_moves(const std::string& record) {
  std::string moves;
  std::istringstream lines(record);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("[Event", 0) != 0 && line.rfind("time:", 0) != 0) moves += line + "\n";
  return moves;
}

TEST_F(Transcript, PingIsAnsweredWithPongAndTwoNewlines) {
  ProcessResult r = run("xboard\nping 7\nping\nquit\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(count_of(r.output, "\npong 7\n\n"), 2u) << r.output;  // a bare ping repeats the number
}

TEST_F(Transcript, FeaturesAreAnnouncedForProtover) {
  ProcessResult r = run("xboard\nprotover 2\nquit\n");
  EXPECT_NE(r.output.find("feature done=0\n"), std::string::npos);
  const char* lines[] = {
      "feature colors=0 myname=\"Zembrit 2.62 KW by ",
      "feature time=1 pause=0 name=1 reuse=1 draw=1 analyze=1 setboard=1\n",
      "feature sigint=0 sigterm=0 ics=1\n",
      "feature variants=\"normal,knightmate,fairy,shatranj,fischerandom,nocastle,wildcastle\"\n",
      "feature smp=1 memory=1\n",
      "feature done=1\n",
  };
  size_t at = 0;
  for (const char* line : lines) {
    at = r.output.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << r.output;
  }
}

TEST_F(Transcript, EngineAsBlackAnswersE2E4WithAMoveAndTheTimeLine) {
  ProcessResult r = run("xboard\nnew\nsd 3\ne2e4\nquit\n");
  EXPECT_EQ(r.exit_status, 0);
  std::vector<std::string> moves = announced_moves(r.output);
  ASSERT_EQ(moves.size(), 1u) << r.output;
  size_t move_at = r.output.find("\nmove " + moves[0]);
  EXPECT_NE(r.output.find("\ntime: white:", move_at), std::string::npos) << r.output;
  // The reply is recorded after the opponent's move.
  EXPECT_NE(file("games.txt").find(" e2e4 " + moves[0].substr(0, 4)), std::string::npos) << file("games.txt");
}

TEST_F(Transcript, ForceRecordsMovesSilentlyAndGoMakesTheEngineMove) {
  ProcessResult r = run("xboard\nnew\nforce\ne2e4\ne7e5\nsd 2\ngo\nquit\n");
  EXPECT_EQ(r.exit_status, 0);
  std::vector<std::string> moves = announced_moves(r.output);
  ASSERT_EQ(moves.size(), 1u) << r.output;
  // White's move after 1. e4 e5: the record shows both moves, then the engine's.
  EXPECT_NE(file("games.txt").find(" e2e4  e7e5 " + moves[0].substr(0, 4)), std::string::npos)
      << file("games.txt");
}

TEST_F(Transcript, PawnReachingTheLastRankBecomesThePieceTheWordNames) {
  // No letter, or one that names no piece, promotes to a queen. A bishop or
  // a knight alone cannot mate: that game is over at once.
  const struct {
    const char* word;
    const char* recorded;
    bool mating_material;
  } cases[] = {{"e7e8", " e7e8Q ", true},  {"e7e8q", " e7e8Q ", true}, {"e7e8x", " e7e8Q ", true},
               {"e7e8R", " e7e8R ", true}, {"e7e8b", " e7e8B ", false}, {"e7e8n", " e7e8N ", false}};
  for (const auto& c : cases) {
    SetUp();
    ProcessResult r = run(std::string("xboard\nsetboard 7k/4P3/8/8/8/8/8/K7 w - - 0 1\nforce\n") + c.word +
                          "\nsd 2\ngo\nquit\n");
    EXPECT_NE(file("games.txt").find(c.recorded), std::string::npos) << c.word << "\n" << file("games.txt");
    if (!c.mating_material) {
      EXPECT_NE(r.output.find("the game is over"), std::string::npos) << c.word << "\n" << r.output;
      continue;
    }
    // Black to move against a queen or a rook: the engine's view is hopeless.
    std::regex black_score("\n[0-9]+ (-[0-9]+) [0-9]+ [0-9]+ ");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.output, m, black_score)) << c.word << "\n" << r.output;
    EXPECT_LT(std::stoi(m[1]), -400) << c.word << "\n" << r.output;
  }
}

TEST_F(Transcript, CheckGivenByAnUnderPromotionIsAnswered) {
  // f1=N+ checks the king on d2. Taken for a queen there is no check and
  // Ra8 mates, a move xboard refuses as illegal.
  ProcessResult r = run("xboard\nsetboard 7k/R5pp/8/8/8/5P2/3K1p2/8 b - - 0 1\nforce\nf2f1n\nsd 3\ngo\nquit\n");
  std::vector<std::string> moves = announced_moves(r.output);
  ASSERT_EQ(moves.size(), 1u) << r.output;
  EXPECT_EQ(moves[0].substr(0, 2), "d2") << r.output;
  EXPECT_NE(moves[0].substr(2, 2), "e3") << r.output;  // the knight covers e3
}

TEST_F(Transcript, MoveWordsAreCaseBlindAndIllegalOrForeignWordsAreRefused) {
  ProcessResult r = run("xboard\nforce\ne2e5\nE2E4\nz9z9\ni1i2\na\ne7e5\ne2e4\nquit\n");
  EXPECT_EQ(r.exit_status, 0);
  std::string moves = recorded_moves(file("games.txt"));
  EXPECT_NE(moves.find(" E2E4  e7e5 "), std::string::npos) << moves;
  EXPECT_EQ(moves.find("e2e5"), std::string::npos) << moves;
  EXPECT_EQ(moves.find("z9z9"), std::string::npos) << moves;
  EXPECT_EQ(moves.find("e2e4"), std::string::npos) << moves;  // the pawn is no longer on e2
}

TEST_F(Transcript, SetboardThenNewBringsBackTheStartPosition) {
  ProcessResult r = run("xboard\nsetboard 8/8/8/8/8/8/8/K6k w\nforce\ne2e4\nnew\nforce\ne2e4\nquit\n");
  std::string record = file("games.txt");
  EXPECT_EQ(count_of(record, " e2e4 "), 1u) << record;  // refused on the bare board, accepted after new
}

TEST_F(Transcript, FenCastlingFieldRemovesRightsTheBoardWouldGrant) {
  struct Case {
    const char* castling;
    bool white_may_castle;
  } cases[] = {{"-", false}, {"KQkq", true}, {"Qkq", false}, {"K", true}};
  for (const Case& c : cases) {
    SetUp();
    run(std::string("xboard\nsetboard r3k2r/8/8/8/8/8/8/R3K2R w ") + c.castling + " - 0 1\nforce\ne1g1\nquit\n");
    EXPECT_EQ(file("games.txt").find(" e1g1 ") != std::string::npos, c.white_may_castle)
        << c.castling << "\n" << file("games.txt");
  }
}

TEST_F(Transcript, FenEpFieldAllowsTheCapture) {
  // 1. e4 with a black pawn on d4: d4xe3 is possible only through the e.p. field.
  const char* board = "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq ";
  for (const char* ep : {"e3", "-"}) {
    SetUp();
    run(std::string("xboard\nsetboard ") + board + ep + " 0 3\nforce\nd4e3\nquit\n");
    EXPECT_EQ(file("games.txt").find(" d4e3 ") != std::string::npos, std::string(ep) == "e3") << ep;
  }
}

TEST_F(Transcript, AFinishedPositionFromSetboardDoesNotEndTheGameForEver) {
  // Black is mated at once: the game ends, the position is kept, and the
  // loop goes on reading commands.
  ProcessResult r = run("xboard\nsetboard 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\nping 1\ngo\nping 2\nnew\nping 3\nquit\n", 30);
  EXPECT_EQ(r.exit_status, 0) << r.output.substr(0, 2000);
  for (const char* pong : {"\npong 1", "\npong 2", "\npong 3"}) EXPECT_NE(r.output.find(pong), std::string::npos) << pong;
  EXPECT_LE(count_of(r.output, "Oh, the game is over"), 3u);
}

TEST_F(Transcript, ConsolePromptIsNotRepeatedForBlankLines) {
  ProcessResult r = run("\n\n   \nquit\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(count_of(r.output, "> "), 1u) << r.output;
}

TEST_F(Transcript, AnalysisStopsForInputAndIgnoresQuit) {
  // "quit" is no command while analysing; "exit" leaves the analysis, then
  // "quit" ends the program.
  ProcessResult r = run("xboard\npost\nanalyze\nquit\nexit\nping 5\nquit\n", 60);
  EXPECT_EQ(r.exit_status, 0) << r.output;
  EXPECT_NE(r.output.find("\npong 5"), std::string::npos) << r.output;
}

TEST_F(Transcript, FixedDepthThinkingLinesStartWithFourIntegers) {
  ProcessResult r = run("xboard\npost\nsd 4\nnew\ngo\nquit\n");
  EXPECT_EQ(r.exit_status, 0);
  std::regex thinking("\n(-?[0-9]+) (-?[0-9]+) ([0-9]+) ([0-9]+) [a-h][1-8][a-h][1-8]");
  size_t lines = std::distance(std::sregex_iterator(r.output.begin(), r.output.end(), thinking),
                               std::sregex_iterator());
  EXPECT_GE(lines, 2u) << r.output;
}

TEST_F(Transcript, GameRecordAfterStartUp) {
  ProcessResult r = run("quit\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(file("games.txt"),
            "\n\n\n[Event \"x\"]\n\n\ntime: white:  0.00 black:  0.00 ...................\n\n[Event \"x\"]\n");
}

TEST_F(Transcript, GameRecordBreaksMovesIntoLinesOfTenHalfMoves) {
  const char* moves[] = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6", "e1g1",
                         "f8e7", "f1e1", "b7b5", "a4b3", "d7d6", "c2c3", "e8g8", "h2h3", "c6a5",
                         "b3c2", "c7c5", "d2d4", "d8c7", "b1d2", "c5d4", "c3d4"};
  std::string input = "xboard\nforce\n";
  std::string line, expected;
  int n = 0;
  for (const char* move : moves) {
    input += std::string(move) + "\n";
    line += std::string(" ") + move + " ";
    if (++n % 10 == 0) {
      expected += line + "\n";
      line.clear();
    }
  }
  expected += line;
  ProcessResult r = run(input);  // end of input: the record is completed and closed
  EXPECT_EQ(r.exit_status, 1);
  std::string record = file("games.txt");
  EXPECT_NE(record.find(expected + "\n\ntime: white:"), std::string::npos) << record;
  // Closed with the time line and the next game's header.
  EXPECT_EQ(record.substr(record.size() - 12), "[Event \"x\"]\n") << record;
}

TEST_F(Transcript, GameInfoTraceRecordsTheOpponentsMoves) {
  run("xboard\nforce\ne2e4\nquit\n");
  EXPECT_NE(file("gameinfo.trc").find("\n Opponent move: e2e4\n"), std::string::npos);
}

}  // namespace

// The interface's castling words in fischerandom are played as castlings.
TEST_F(Transcript, FischerandomCastlingWordsArePlayed) {
  const ProcessResult r = run(
      "xboard\nprotover 2\nnew\nvariant fischerandom\n"
      "setboard r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1\nforce\nO-O\nO-O-O\nping 1\nquit\n");
  ASSERT_EQ(r.exit_status, 0);
  EXPECT_NE(r.output.find("\npong 1"), std::string::npos);
  const std::string record = file("games.txt");
  EXPECT_LT(record.find("e1g1"), record.find("e8c8")) << record;
  EXPECT_NE(record.find("e8c8"), std::string::npos) << record;
}
