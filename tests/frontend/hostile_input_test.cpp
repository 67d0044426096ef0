// Bad input under the protocol and at the console: each hostile line gets
// its answer, changes nothing, and the engine answers the next command as
// before. Every case is followed by a "ping", so the answer to a case is the
// text between two pongs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zembrit_session.h"

namespace {

class HostileInput : public ZembritSession {
 protected:
  // Runs the cases, each followed by "ping <index>", after `prefix`; returns
  // the text each case printed before its pong ("?" for a pong that never came).
  std::vector<std::string> answers(ProcessResult& r, const std::string& prefix,
                                   const std::vector<std::string>& lines, const std::string& suffix);
};

std::vector<std::string> HostileInput::answers(ProcessResult& r, const std::string& prefix,
                                               const std::vector<std::string>& lines, const std::string& suffix) {
  std::string input = prefix + "ping 1000\n";
  for (size_t i = 0; i < lines.size(); ++i) input += lines[i] + "\nping " + std::to_string(i) + "\n";
  r = run(input + suffix);
  std::vector<std::string> found;
  size_t at = r.output.find("\npong 1000\n\n");
  for (size_t i = 0; i < lines.size(); ++i) {
    if (at == std::string::npos) {
      found.push_back("?");
      continue;
    }
    at = r.output.find("\n\n", at) + 2;
    const size_t pong = r.output.find("\npong " + std::to_string(i) + "\n\n", at);
    found.push_back(pong == std::string::npos ? "?" : r.output.substr(at, pong - at));
    at = pong;
  }
  return found;
}

// The moves of the last game in the game record (every new game starts
// with its header line).
std::string recorded(const std::string& record) {
  const size_t header = record.rfind("[Event");
  const size_t moves = header == std::string::npos ? std::string::npos : record.find("]\n", header);
  return moves == std::string::npos ? record : record.substr(moves + 2);
}

struct WordCase {
  std::string line;
  std::string answer;  // under the protocol, between the pongs
};

const std::string LONG_WORD = "e2e4" + std::string(10000, 'x');

TEST_F(HostileInput, ProtocolAnswersWordsThatAreNoLegalMove) {
  const std::vector<WordCase> cases = {
      {"e2e5", "\nIllegal move: e2e5\n"},
      {"E2E5", "\nIllegal move: E2E5\n"},
      {"e7e5", "\nIllegal move: e7e5\n"},  // Black's move with White to move
      {"usermove e1e2", "\nIllegal move: e1e2\n"},
      {"e2e4x", "\nIllegal move: e2e4x\n"},  // a promotion letter on a move that promotes nothing
      {"e2e4q", "\nIllegal move: e2e4q\n"},
      {"e2e4qqqq", "\nError (unknown command): e2e4qqqq\n"},
      {"e2e4+", "\nError (unknown command): e2e4+\n"},
      {"xyz", "\nError (unknown command): xyz\n"},
      {"e2-e4", "\nError (unknown command): e2-e4\n"},
      {"e9e4", "\nError (unknown command): e9e4\n"},
      {"usermove", "\nError (unknown command): usermove\n"},
      {"undo", "\nError (unknown command): undo\n"},
      {"bad\x1b[2Jword", "\nError (unknown command): bad?[2Jword\n"},
      // The rest of an overlong line is dropped: one answer for the line.
      {LONG_WORD, "\nError (unknown command): " + LONG_WORD.substr(0, 255) + "\n"},
      // Known words keep their answers: those that go on through the table
      // end in the two newlines, the others print nothing.
      {"told hi", "tellics kibitz hi\n\ntellics draw\n\n\n"},
      {"draw", "draw offer declined!Zembrit is still optimistic about it's chances\nto win!\n\n\n"},
      {"white", ""},
      {"otim 100", ""},
      {"rating 2000 1900", ""},
      {"name Fairy-Max", "\n\n"},
      {"accepted done", "\n\n"},
      {".", "\n\n"},
  };
  std::vector<std::string> lines;
  for (const WordCase& c : cases) lines.push_back(c.line);
  ProcessResult r;
  const std::vector<std::string> got = answers(r, "xboard\nprotover 2\nnew\nforce\n", lines,
                                               "usermove e2e4\ne7e5\nsd 2\ngo\nquit\n");
  EXPECT_EQ(r.exit_status, 0);
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(got[i], cases[i].answer) << cases[i].line.substr(0, 20);
  // None of them was played; the legal moves after them were, and the engine
  // then moved for White.
  const std::string moves = recorded(file("games.txt"));
  EXPECT_EQ(moves.rfind(" e2e4  e7e5 ", 0), 0u) << moves;
  EXPECT_NE(r.output.find("\nmove "), std::string::npos) << r.output.substr(r.output.size() - 500);
}

TEST_F(HostileInput, ConsoleKeepsItsTwoNewlines) {
  const std::vector<std::string> lines = {"e2e5", "e7e5", "e2e4x", "e2e4qqqq", "xyz", "usermove e1e2"};
  ProcessResult r;
  const std::vector<std::string> got = answers(r, "new\nforce\n", lines, "e2e4\nquit\n");
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(got[i], "> \n\n> ") << lines[i];
  EXPECT_EQ(recorded(file("games.txt")).rfind(" e2e4 ", 0), 0u) << file("games.txt");
}

struct PositionCase {
  const char* fen;
  const char* reason;  // the console's words
};

const PositionCase BAD_POSITIONS[] = {
    {"garbage", "the board needs eight ranks of eight squares, with '/' between the ranks"},
    {"8/8/8/8 w - - 0 1", "the board needs eight ranks of eight squares, with '/' between the ranks"},
    {"4k3/8/8/8/8/8/8/4K w - - 0 1", "the board needs eight ranks of eight squares, with '/' between the ranks"},
    {"4k3/8/8/8/8/8/8/4K4 w - - 0 1", "the board needs eight ranks of eight squares, with '/' between the ranks"},
    {"4k3/8/8/8/8/8/8/8/4K3 w - - 0 1", "the board must be followed by the side to move, w or b"},
    {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "the board must be followed by the side to move, w or b"},
    {"4k3/8/8/8/8/8/8/4K3", "the board must be followed by the side to move, w or b"},
    {"K6K/8/8/8/8/8/8/k7 b - - 0 1", "each side needs exactly one king"},
    {"8/8/8/8/8/8/8/4K3 w - - 0 1", "each side needs exactly one king"},
    {"4k3/8/8/8/8/8/8/4K2P w - - 0 1", "a pawn stands on the first or the last rank"},
    {"3pk3/8/8/8/8/8/8/4K3 b - - 0 1", "a pawn stands on the first or the last rank"},
    {"4k3/8/8/8/8/8/8/4RK2 w - - 0 1", "the side that is not to move is in check"},
    {"4k3/8/8/8/8/3n4/8/4K3 b - - 0 1", "the side that is not to move is in check"},
    {"QQQQQQQQ/QQQQQQQQ/8/8/8/8/8/k3K3 w - - 0 1", "a side has more than ten pieces of one kind"},
};

TEST_F(HostileInput, SetboardRefusesPositionsThatCannotBePlayed) {
  std::vector<std::string> lines;
  for (const PositionCase& c : BAD_POSITIONS) lines.push_back(std::string("setboard ") + c.fen);
  lines.push_back("setboard");
  ProcessResult r;
  const std::vector<std::string> got =
      answers(r, "xboard\nnew\nforce\ne2e4\n", lines, "e7e5\nsd 2\ngo\nquit\n");
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(got[i], "\ntellusererror Illegal position\n") << lines[i];
  // The game went on: Black's reply to e2e4 was played in the same game and
  // the engine moved for White; no refused position started a game.
  const std::string record = file("games.txt");
  EXPECT_EQ(recorded(record).rfind(" e2e4  e7e5 ", 0), 0u) << record;
  EXPECT_EQ(r.output.find("move h1h3"), std::string::npos);
  EXPECT_NE(r.output.find("\nmove "), std::string::npos);
}

TEST_F(HostileInput, SetboardStillTakesPlayablePositions) {
  // Check to the side to move, a FEN with all its fields, a knightmate
  // position whose royal pieces are written U.
  ProcessResult r = run("xboard\nsetboard 4k3/8/8/8/8/8/8/4RK2 b - - 0 1\nsd 2\ngo\nquit\n");
  EXPECT_EQ(r.output.find("tellusererror"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\nmove e8"), std::string::npos) << r.output;  // the king steps out of check
  r = run("xboard\nsetboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\nsd 2\ngo\nquit\n");
  EXPECT_EQ(r.output.find("tellusererror"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\nmove "), std::string::npos) << r.output;
}

TEST_F(HostileInput, ConsoleNamesTheReasonForARefusedPosition) {
  for (const PositionCase& c : BAD_POSITIONS) {
    SetUp();
    const ProcessResult r = run(std::string("setboard ") + c.fen + "\nquit\n");
    EXPECT_NE(r.output.find(std::string("\nposition not loaded: ") + c.reason + ".\n"), std::string::npos)
        << c.fen << "\n" << r.output;
  }
}

TEST_F(HostileInput, TypedPositionIsCheckedBeforeItReplacesTheBoard) {
  // T: a quick depth; F: the stalemate resource Rd6; E: a typed text that
  // cannot be played; 2 then computes in F, which stayed on the board.
  const struct {
    const char* typed;
    const char* reason;
  } cases[] = {
      {"8/8/8/8/8/8/8/8/w", "each side needs exactly one king"},
      {"4k3/8/8/8/8/8/8/4K3", "the board must be followed by the side to move, w or b"},
      {"4k3/8/8/8/8/8/8/4RK2/w", "the side that is not to move is in check"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "the board must be followed by the side to move, w or b"},
  };
  for (const auto& c : cases) {
    SetUp();
    const ProcessResult r = run(std::string("help\nt\n3\nf\n \ne\n") + c.typed + "\n \nx\n2\n!\nquit\n");
    EXPECT_TRUE(appear_in_order(r.output, {"\nposition loaded.\n", std::string("\nposition not loaded: ") + c.reason + ".\n",
                                           "\nmove Rd8-d6", "\nRight move, ZEMBRIT!\n"}))
        << c.typed << "\n" << r.output;
    EXPECT_EQ(count_of(r.output, "\nposition loaded.\n"), 1u) << c.typed;
  }
}

}  // namespace
