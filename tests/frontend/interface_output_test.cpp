// What an interface is shown: transcripts piped into zembrit in xboard mode,
// checked for the moves named in thinking lines and traces, the scores the
// interface reads, the variant it asked for, and the texts at a game's end.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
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
  long long nodes;
  std::string rest;
};

std::vector<ThinkingLine> thinking_lines(const std::string& output) {
  std::vector<ThinkingLine> lines;
  static const std::regex line("\n(-?[0-9]+) (-?[0-9]+) ([0-9]+) +([0-9]+) ([^\n]*)");
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
    lines.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoll((*it)[4]), (*it)[5]});
  return lines;
}

// True when an interface would read the line as thinking output: four
// integers first, the depth possibly followed by one character (xboard reads
// "%d%c %d %d %d").
bool parses_as_thinking(const std::string& line) {
  static const std::regex four_numbers("^\\s*[-+]?[0-9]+(?![0-9])[^\n]\\s*[-+]?[0-9]+\\s+[-+]?[0-9]+\\s+[0-9]+");
  return std::regex_search(line, four_numbers);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What an interface reads of one computation: every line that parses as
// thinking output is a report of a new best move, complete when it is sent
// (its own newline follows it, so the interface does not take it in when the
// next report begins, seconds later, with the figures of then), with figures
// that grow through the search; after the summary that follows the
// announcement no line parses as thinking (the diagnostic block's marker
// lines "1  2  3  4" and the final figures line go to the trace); the
// evaluation breakdown is not in the line an interface shows as the
// principal variation.
TEST_F(InterfaceSession, OnlyThinkingLinesReadAsThinking) {
  struct Case {
    const char* name;
    const char* commands;  // after "xboard\nprotover 2\nnew\npost\n"
  } cases[] = {
      {"fixed depth", "sd 5\ngo\n"},
      {"clock, engine as Black", "level 40 1 0\ntime 6000\notim 6000\ne2e4\n"},
      {"seconds per move", "st 1\ngo\n"},
      {"analysis", "analyze\nexit\n"},
      {"analysis after a move", "force\ne2e4\nanalyze\nexit\n"},
  };
  static const std::regex report("^([0-9]+) (-?[0-9]+) ([0-9]+) ([0-9]+) [a-h][1-8][a-h][1-8][QRBN ]? .*");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    put_file("zembrit.ini", "*use_hashtables 77\n");  // with the stored line after "line="
    const ProcessResult r = run(std::string("xboard\nprotover 2\nnew\npost\n") + c.commands + "quit\n");
    EXPECT_EQ(r.exit_status, 0);
    const size_t summary_at = r.output.find("\nbest move so far: ");
    ASSERT_NE(summary_at, std::string::npos) << r.output;
    const std::vector<std::string> search = lines_of(r.output.substr(0, summary_at));
    long long depth = 0, time = 0, nodes = 0;
    size_t reports = 0;
    for (size_t i = 0; i < search.size(); ++i) {
      const std::string& line = search[i];
      if (!parses_as_thinking(line)) continue;
      std::smatch m;
      ASSERT_TRUE(std::regex_match(line, m, report)) << line;
      ++reports;
      EXPECT_GE(std::stoll(m[1]), depth) << line;
      EXPECT_GE(std::stoll(m[3]), time) << line;
      EXPECT_GE(std::stoll(m[4]), nodes) << line;
      depth = std::stoll(m[1]), time = std::stoll(m[3]), nodes = std::stoll(m[4]);
      EXPECT_TRUE(i + 1 < search.size() && search[i + 1].empty()) << line << " is left open";
      EXPECT_EQ(line.find(" v="), std::string::npos) << line;
    }
    EXPECT_GE(reports, 2u) << r.output;
    for (const std::string& line : lines_of(r.output.substr(summary_at)))
      EXPECT_FALSE(parses_as_thinking(line)) << line;
    // The trace keeps what the screen no longer shows.
    const std::string trace = file("gameinfo.trc");
    for (const char* kept : {" v=", "\n1  2  3  4    ( happens= ", "  line="})
      EXPECT_NE(trace.find(kept), std::string::npos) << kept << "\n" << trace;
  }
  // The console shows the diagnostics and the final figures as before.
  put_file("zembrit.ini", "*use_hashtables 77\n");
  const std::string console = run("post\nsd 3\ngo\nquit\n").output;
  for (const char* shown : {" v=", "\n1  2  3  4    ( happens= ", "  line="})
    EXPECT_NE(console.find(shown), std::string::npos) << shown << "\n" << console;
  EXPECT_TRUE(std::regex_search(console, std::regex("\n[0-9]+ [-0-9]+ [0-9]+ [0-9]+ [A-Z ][a-h][1-8][-x][a-h][1-8] +score: [-0-9]+  line=")))
      << console;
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
  EXPECT_TRUE(std::regex_search(run("post\nsd 2\ngo\nquit\n").output, std::regex("\n1 0 [0-9]+ 0 \n")));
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
  EXPECT_TRUE(std::regex_search(console.output, std::regex("\n[0-9]+ 29999 [0-9]+ [0-9]+ "))) << console.output;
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

TEST_F(InterfaceSession, VariantCommandSelectsTheVariantForOneGame) {
  struct Case {
    const char* settings;  // zembrit.ini, "" for none
    const char* commands;  // after "xboard\nprotover 2\n"
    std::vector<const char*> recorded;     // move words games.txt shows
    std::vector<const char*> not_recorded;  // words refused as moves
    const char* shown;     // a text of the output ("" for none)
  } cases[] = {
      // The king of knightmate leaps like a knight.
      {"", "new\nvariant knightmate\nforce\ne1f3\n", {" e1f3 "}, {}, "playing knightmate\n"},
      {"", "new\nforce\ne1f3\n", {}, {"e1f3"}, ""},
      // The choice lasts one game: the next "new" brings normal chess back.
      {"", "new\nvariant knightmate\nnew\nforce\ne1f3\ne2e4\n", {" e2e4 "}, {"e1f3"}, ""},
      // Shatranj: no double step for pawns; the bishop leaps two squares.
      {"", "new\nvariant shatranj\nforce\ne2e4\nc1a3\n", {" c1a3 "}, {"e2e4"}, "playing shatranj\n"},
      {"", "new\nforce\nc1a3\n", {}, {"c1a3"}, ""},
      {"", "new\nvariant nocastle\nforce\ne2e4\n", {" e2e4 "}, {}, "playing nocastle\n"},
      {"", "new\nvariant normal\nforce\ne2e4\n", {" e2e4 "}, {}, ""},
      // "fairy": the fairy-piece variant of the settings file (here the
      // nightrider, which goes b1-c3-d5 in one move).
      {"*variant_nightrider 1\n", "new\nvariant fairy\nforce\nb1d5\n", {" b1d5 "}, {}, "playing nightrider\n"},
      {"", "new\nvariant fairy\nforce\ne2e4\n", {" e2e4 "}, {}, "\nError (unsupported variant): fairy\n"},
      {"", "new\nvariant crazyhouse\nforce\ne2e4\n", {" e2e4 "}, {}, "\nError (unsupported variant): crazyhouse\n"},
      // Without a "variant" command the settings file's choice stays.
      {"*variant_knightmate 1\n", "new\nforce\ne1f3\n", {" e1f3 "}, {}, "playing knightmate\n"},
      {"*variant_knightmate 1\n", "new\nvariant normal\nforce\ne1f3\nnew\nforce\ne1f3\n", {" e1f3 "}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings) + c.commands);
    SetUp();
    if (*c.settings) put_file("zembrit.ini", c.settings);
    const ProcessResult r = run(std::string("xboard\nprotover 2\n") + c.commands + "quit\n");
    EXPECT_EQ(r.exit_status, 0);
    const std::string record = file("games.txt");
    for (const char* word : c.recorded) EXPECT_NE(record.find(word), std::string::npos) << record;
    for (const char* word : c.not_recorded) EXPECT_EQ(record.find(word), std::string::npos) << record;
    EXPECT_NE(r.output.find(c.shown), std::string::npos) << r.output;
    const bool error_expected = std::string(c.shown).find("Error") != std::string::npos;
    EXPECT_EQ(r.output.find("Error") != std::string::npos, error_expected) << r.output;
  }
  // The knightmate set-up plays as knightmate: the engine's reply is a legal
  // knightmate move, and the game record names the interface's first move.
  const ProcessResult r = run("xboard\nprotover 2\nnew\nvariant knightmate\nforce\ne1f3\nsd 2\ngo\nquit\n");
  ASSERT_NE(r.output.find("\nmove "), std::string::npos) << r.output;
  const std::string reply = r.output.substr(r.output.find("\nmove ") + 6, 4);
  EXPECT_NE(file("games.txt").find(" e1f3 " + reply), std::string::npos) << file("games.txt");
}

// Each "new" sets up the settings file's variant again from normal chess:
// the knight of knight-as-ferz keeps its twelve moves however many games
// were started (its extra steps used to be appended once more each time).
TEST_F(InterfaceSession, EveryNewSetsUpTheSettingsVariantAlike) {
  put_file("zembrit.ini", "*variant_knight_as_ferz 1\n");
  std::vector<std::string> searches;
  for (const char* news : {"new\n", "new\nnew\nnew\n"}) {
    const ProcessResult r = run(std::string("xboard\n") + news + "post\nsetboard 7k/8/8/8/3N4/8/8/K7 w - - 0 1\nsd 3\ngo\nquit\n");
    std::string figures;  // depth, score, nodes and move of every thinking line
    for (const ThinkingLine& line : thinking_lines(r.output))
      figures += std::to_string(line.depth) + " " + std::to_string(line.score) + " " + std::to_string(line.nodes) +
                 " " + line.rest.substr(0, 5) + "\n";
    ASSERT_FALSE(figures.empty()) << r.output;
    searches.push_back(figures);
  }
  EXPECT_EQ(searches[0], searches[1]);
}

}  // namespace
