// Game ends under an interface: in a position the engine's rules call over,
// lost or drawn, zembrit answers "go" with a legal move or with the
// protocol's result line, never with a move that is not legal on the board.
// Each case is a transcript from "setboard", as the forfeited games and the
// variants' own game ends leave the board.
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "zembrit_session.h"

namespace {

struct EndCase {
  const char* name;
  const char* setup;                // lines after "xboard", "protover 2" and "new"
  std::set<std::string> moves;      // the legal answers (empty: a result line is due)
  const char* result;               // the result line, or nullptr
};

std::vector<std::string> announced_moves(const std::string& output) {
  std::vector<std::string> moves;
  std::regex move_line("\nmove ([a-h][1-8][a-h][1-8][A-Z]?)");
  for (std::sregex_iterator it(output.begin(), output.end(), move_line), end; it != end; ++it)
    moves.push_back((*it)[1]);
  return moves;
}

std::string tail(const std::string& output) { return output.substr(output.size() > 1500 ? output.size() - 1500 : 0); }

class GameEnd : public ZembritSession {};

TEST_F(GameEnd, EveryAnswerIsALegalMoveOrTheResult) {
  const EndCase cases[] = {
      // The three forfeits in shatranj: a bare king that cannot bare the other.
      {"shatranj bare king after the opponent's move",
       "variant shatranj\nsetboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\nforce\ne2e3\n",
       {"e8d8", "e8f8", "e8d7", "e8e7", "e8f7"}, nullptr},
      {"shatranj bare king before ferz and alfil", "variant shatranj\nsetboard 4k3/4Q1K1/8/5PB1/5P2/8/8/8 b - - 0 71\n",
       {"e8d7"}, nullptr},
      {"shatranj bare king among three ferzes", "variant shatranj\nsetboard 8/8/8/1k6/1q2q3/1K1q4/8/8 w - - 0 1\n",
       {"b3a2", "b3b2"}, nullptr},
      // The variants' own game ends.
      {"shatranj stalemate", "variant shatranj\nsetboard k7/2K4p/2N4P/8/8/8/8/8 b - - 0 1\n", {},
       "1/2-1/2 {Stalemate}"},
      {"extinct: every move loses the last knight",
       "variant extinct\nsetboard r2qkbn1/pp6/8/8/2p5/3p3R/2n3BP/N5QK w - - 0 1\nsd 3\n", {}, nullptr},
      {"extinct: the last knight taken", "variant extinct\nsetboard r2qkbn1/pp6/8/8/2p5/3p3R/2n3BP/N5QK w - - 0 1\n"
       "force\ng2b7\nc2a1\n", {}, "0-1 {White lost all pieces of a kind}"},
      {"knightmate: the royal knight's one escape", "variant knightmate\nsetboard u7/8/1M6/8/8/8/8/U7 b - - 0 1\n",
       {"a8b6"}, nullptr},
      {"knightmate: the royal knight mated", "variant knightmate\nsetboard u7/1M6/8/8/8/8/8/U7 b - - 0 1\n", {},
       "1-0 {White mates}"},
      {"grid chess: a king in its block's corner has no move", "variant gridchess\nsetboard 7k/8/8/8/8/8/8/R6K b - - 0 1\n",
       {}, "1/2-1/2 {Stalemate}"},
      {"grid chess: checked in its block's corner", "variant gridchess\nsetboard R6k/8/8/8/8/8/8/7K b - - 0 1\n", {},
       "1-0 {White mates}"},
      {"grid chess: a king that may only leave its block", "variant gridchess\nsetboard 6k1/8/8/8/8/8/8/R6K b - - 0 1\n",
       {"g8f8", "g8f7"}, nullptr},
      {"rooksquare: a rook square reached", "variant rooksquare\nsetboard 4k3/8/8/8/8/8/r7/4K3 b - - 0 1\nforce\na2a1\n",
       {}, "0-1 {Black reached a rook square}"},
      {"normal chess: the third repetition", "force\ng1f3\ng8f6\nf3g1\nf6g8\ng1f3\ng8f6\nf3g1\nf6g8\n", {},
       "1/2-1/2 {Draw by repetition}"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessResult r = run(std::string("xboard\nprotover 2\nnew\n") + c.setup + "go\nping 1\nquit\n", 60);
    ASSERT_EQ(r.exit_status, 0) << r.output.substr(0, 2000);
    EXPECT_NE(r.output.find("\npong 1"), std::string::npos);
    EXPECT_EQ(r.output.find("Looooooooooop"), std::string::npos);
    const std::vector<std::string> moves = announced_moves(r.output);
    if (c.result != nullptr) {
      EXPECT_TRUE(moves.empty()) << moves.front();
      EXPECT_EQ(count_of(r.output, std::string("\n") + c.result + "\n"), 1u) << tail(r.output);
      continue;
    }
    ASSERT_EQ(moves.size(), 1u) << tail(r.output);
    if (!c.moves.empty()) {
      EXPECT_EQ(c.moves.count(moves[0]), 1u) << moves[0];
    }
    EXPECT_EQ(r.output.find("1-0 {"), std::string::npos);
    EXPECT_EQ(r.output.find("0-1 {"), std::string::npos);
  }
}

}  // namespace
