// What an interface is shown: transcripts piped into zembrit in xboard mode,
// checked for the moves named in thinking lines and traces, the scores the
// interface reads, the variant it asked for, and the texts at a game's end.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "zembrit_session.h"

namespace {

using InterfaceSession = ZembritSession;

// The thinking lines of a transcript: depth, score, time, nodes and the rest
// of the line.
struct ThinkingLine {
  int depth;
  int score;
  std::string rest;
};

std::vector<ThinkingLine> thinking_lines(const std::string& output) {
  std::vector<ThinkingLine> lines;
  static const std::regex line("\n(-?[0-9]+) (-?[0-9]+) ([0-9]+) +([0-9]+) ([^\n]*)");
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
    lines.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), (*it)[5]});
  return lines;
}

size_t count_of(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

TEST_F(InterfaceSession, PromotionsNameTheirRealSquareInThinkingLinesAndTheTrace) {
  struct Case {
    const char* position;
    const char* move;   // as announced
    const char* trace;  // as the game-information trace writes it
  } cases[] = {
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8Q", "best move so far: a7a8 "},
      {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1Q", "best move so far: a2a1 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    SetUp();
    const ProcessResult r = run(std::string("xboard\nnew\npost\nsetboard ") + c.position + "\nsd 2\ngo\nquit\n");
    EXPECT_NE(r.output.find(std::string("\nmove ") + c.move), std::string::npos) << r.output;
    const std::vector<ThinkingLine> lines = thinking_lines(r.output);
    ASSERT_GE(lines.size(), 2u) << r.output;
    for (const ThinkingLine& line : lines) {
      if (line.rest.empty()) continue;  // lines without a move are another test's matter
      EXPECT_EQ(line.rest.rfind(c.move, 0), 0u) << line.rest;
    }
    const std::string trace = file("gameinfo.trc");
    EXPECT_EQ(count_of(trace, "best move so far: "), count_of(trace, c.trace)) << trace;
    EXPECT_GE(count_of(trace, c.trace), 1u) << trace;
  }
}

TEST_F(InterfaceSession, EveryThinkingLineAnInterfaceReadsNamesAMove) {
  // Under a clock: each iteration and the summary after the announcement
  // used to send four bare numbers, which an interface keeps as the score.
  const ProcessResult r =
      run("xboard\nprotover 2\nnew\npost\nlevel 40 1 0\ntime 6000\notim 6000\ne2e4\nquit\n");
  const size_t move_at = r.output.find("\nmove ");
  ASSERT_NE(move_at, std::string::npos) << r.output;
  const std::vector<ThinkingLine> lines = thinking_lines(r.output);
  ASSERT_GE(lines.size(), 3u) << r.output;
  static const std::regex starts_with_move("[a-h][1-8][a-h][1-8][QRBN ]? .*");
  for (const ThinkingLine& line : lines)
    EXPECT_TRUE(std::regex_match(line.rest, starts_with_move)) << line.depth << " " << line.score << " [" << line.rest << "]";
  // At the console the iteration's first line stays.
  EXPECT_NE(run("post\nsd 2\ngo\nquit\n").output.find("\n1 0 0 0 \n"), std::string::npos);
}

TEST_F(InterfaceSession, MateScoresUseTheProtocolsMateNumbers) {
  struct Case {
    const char* position;
    int score;  // of the last thinking line before the move
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 100001},  // Ra8 mates
      {"k7/8/2K5/8/8/8/8/7R w - - 0 1", 100002},      // Kb6 or Kc7, then Rh8 mates
      {"k7/8/1K6/8/8/8/8/7R b - - 0 1", -100001},     // any move, then Rh8 mates
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    SetUp();
    const ProcessResult r = run(std::string("xboard\nnew\npost\nsetboard ") + c.position + "\nsd 4\ngo\nquit\n");
    const size_t move_at = r.output.find("\nmove ");
    ASSERT_NE(move_at, std::string::npos) << r.output;
    const std::vector<ThinkingLine> before = thinking_lines(r.output.substr(0, move_at));
    ASSERT_FALSE(before.empty()) << r.output;
    EXPECT_EQ(before.back().score, c.score) << r.output;
    for (const ThinkingLine& line : thinking_lines(r.output))
      EXPECT_TRUE(line.score == c.score || (line.score > -29900 && line.score < 29900)) << line.score;
  }
  // The console keeps the engine's numbers.
  const ProcessResult console = run("post\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\nsd 2\ngo\nquit\n");
  EXPECT_NE(console.output.find(" 29999 0 "), std::string::npos) << console.output;
}

TEST_F(InterfaceSession, TheDrawTextOfAFinishedPositionIsPrintedOnce) {
  const char* transcripts[] = {
      // Set up drawn: the position stays on the board after the game's end.
      "setboard 7k/8/8/8/8/8/8/KB6 w - - 0 1\nping 1\nping 2\nquit\n",
      // Drawn by the engine's own capture of the last pawn.
      "xboard\nsetboard 7k/8/8/8/8/8/2p5/KB6 w - - 0 1\nsd 2\ngo\nping 1\nquit\n",
  };
  for (const char* transcript : transcripts) {
    SCOPED_TRACE(transcript);
    SetUp();
    const ProcessResult r = run(transcript);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(count_of(r.output, "draw by insuff. mat.\n"), 1u) << r.output;
    EXPECT_EQ(count_of(r.output, "game is a draw\n"), 1u) << r.output;
    EXPECT_EQ(count_of(r.output, "Oh, the game is over"), 1u) << r.output;
    EXPECT_NE(r.output.find("\npong 1"), std::string::npos) << r.output;
  }
}

}  // namespace
