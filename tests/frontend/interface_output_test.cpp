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

}  // namespace
