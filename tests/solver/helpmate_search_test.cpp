// The helpmate search: built-in problems, depths, filters, colour flipping,
// solution printing with pauses, and the speed test.
#include <algorithm>
#include <functional>
#include <set>

#include "solver_test_support.h"

using namespace plaxtrum;

namespace {

// Exercises the solver inside the test process: a case sets a position, depths and filters in the
// shared state S, calls solve(), then checks the printed solution lines and what S holds
// afterwards. Loading a built-in problem also sets its depths, so a case that wants others calls
// set_depths after it. Loops whose cases would leave filters or the knight kind behind call
// restart() first. Where the order of solutions is not the point, lines are compared sorted or cut
// to their first moves; the pause and progress cases compare the text as printed.
std::set<std::string> first_moves(const std::vector<std::string>& lines) {
  std::set<std::string> moves;
  for (const std::string& line : lines) moves.insert(line.substr(0, 7));
  return moves;
}

// Works on a copy and keeps duplicates, so a solution printed twice still makes a comparison fail.
std::vector<std::string> sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST_F(SolverTest, BuiltInProblemsGiveTheSolutionsInTheirNotes) {
  // First moves are seven-character fields: a pawn move starts with a space, a quiet or capturing
  // move ends with one, and a promotion fills that last place with its letter, as in " d2-d1B".
  struct { char choice; bool nightrider; std::set<std::string> first; } cases[] = {
      {'3', false, {"Kf3-g2 ", "Bd4xa1 "}},
      {'4', false, {"Kh3-g2 ", "Kh3-g4 "}},
      {'5', false, {"Qg3-d6 ", "Qg3-f3 "}},
      {'6', false, {"Rg7-g8 ", " f7-f6 "}},
      {'8', false, {" d2-d1B", " d2-d1R"}},
      {'9', true, {"Nc7-f1 "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    restart();
    // Kind 7 makes the knights nightriders, 1 leaves them ordinary.
    S.pos.knight_kind = c.nightrider ? 7 : 1;
    load_problem(*find_problem(c.choice));
    solve();
    // The count is compared with the number of different first moves, so two solutions sharing a
    // first move would fail here: the set would shrink to one while the count stayed at two.
    EXPECT_EQ(S.search.last_solve_solutions, static_cast<int>(c.first.size()));
    EXPECT_EQ(first_moves(solutions()), c.first);
    // A finished solve has taken back its moves and stands at the root again.
    EXPECT_EQ(S.plies.ply, 0);
    EXPECT_EQ(S.plies.move_index[0], 0);
  }
}

TEST_F(SolverTest, ProblemFourHasExactlyItsTwoSolutions) {
  load_problem(*find_problem('4'));
  EXPECT_EQ(S.settings.first_depth, 4);
  EXPECT_EQ(S.settings.last_depth, 4);
  solve();
  // Sorting puts Kh3-g2 first, although the search prints the Kh3-g4 line before it.
  EXPECT_EQ(sorted(solutions()), (std::vector<std::string>{"Kh3-g2  Bb3-e6  Kg2-f1  Be6-h3  #",
                                                           "Kh3-g4  Ke3-f2  Kg4-h3  Bb3-e6  #"}));
  EXPECT_NE(output.find("\n  solutions found : 2    (max. number of moves found in a position : "),
            std::string::npos);
  EXPECT_EQ(S.search.solution_count, 0);  // reset for the next solve
}

TEST_F(SolverTest, DepthDecidesWhoMates) {
  // The side that makes the last ply gives mate: at an odd depth the side to move, at an even
  // depth its opponent. An empty list means the solve has to end without printing a solution.
  struct { const char* text; int depth; std::vector<std::string> expected; } cases[] = {
      // Depth 1: White mates in one.
      {"6k1/5ppp/8/8/8/8/8/R5K1/w", 1, {"Ra1-a8  #"}},
      // Depth 2 with White to move: White moves, Black mates.
      {"r6k/8/8/8/8/8/6PP/1R5K/w", 2, {"Rb1-a1  Ra8xa1  #"}},
      // The en passant mate prints "-": nothing stood on the to-square.
      {"1N6/B2p4/8/k3P2R/8/1K6/8/8/b", 2, {" d7-d5   e5-d6  #", " d7-d6   e5xd6  #"}},
      // No moves at all for the side to move.
      {"k7/2Q5/1K6/8/8/8/8/8/b", 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // There is no restart in this loop, so the previous case's text is removed by hand; position
    // and depths are the only settings these cases change.
    output.clear();
    set_position(c.text);
    set_depths(c.depth, c.depth);
    solve();
    EXPECT_EQ(sorted(solutions()), c.expected);
  }
}

TEST_F(SolverTest, FiltersSelectTheMate) {
  // White to mate in one: Re1-e8 (quiet) or Rd1xd8 (takes the knight).
  const std::string quiet = "Re1-e8  #", capture = "Rd1xd8  #";
  // A captured_piece of 0 demands a quiet mate, which is different from leaving the filter unset.
  // Square contents are judged in the mating position: after Re1-e8 the knight is still on d8,
  // after Rd1xd8 the rook is, so "d8 empty" matches neither. An allowance is the number of
  // mating-side moves that pieces other than the tracked one may make. At depth 1 the mated side
  // never moves, so tracking its king excludes nothing.
  struct {
    const char* name;
    std::function<void(SolveSettings&)> set;
    std::vector<std::string> expected;
  } cases[] = {
      {"no filter", [](SolveSettings&) {}, {capture, quiet}},
      {"mating rook", [](SolveSettings& c) { c.mating_piece = kRook; }, {capture, quiet}},
      {"mating king", [](SolveSettings& c) { c.mating_piece = kKing; }, {}},
      {"captures nothing", [](SolveSettings& c) { c.captured_piece = 0; }, {quiet}},
      {"captures a knight", [](SolveSettings& c) { c.captured_piece = kKnight; }, {capture}},
      {"captures a bishop", [](SolveSettings& c) { c.captured_piece = kBishop; }, {}},
      {"white rook on e8", [](SolveSettings& c) { c.content_square = int8_t(square("e8")), c.content_code = kRook; }, {quiet}},
      {"black knight on d8", [](SolveSettings& c) { c.content_square = int8_t(square("d8")), c.content_code = -kKnight; }, {quiet}},
      {"white rook on d8", [](SolveSettings& c) { c.content_square = int8_t(square("d8")), c.content_code = kRook; }, {capture}},
      {"d8 empty", [](SolveSettings& c) { c.content_square = int8_t(square("d8")), c.content_code = 0; }, {}},
      {"only the e1 rook", [](SolveSettings& c) { c.mating_track_square = int8_t(square("e1")), c.mating_allowance = 0; }, {quiet}},
      {"only the d1 rook", [](SolveSettings& c) { c.mating_track_square = int8_t(square("d1")), c.mating_allowance = 0; }, {capture}},
      {"d1 rook and one other", [](SolveSettings& c) { c.mating_track_square = int8_t(square("d1")), c.mating_allowance = 1; },
       {capture, quiet}},
      {"mated side does not move", [](SolveSettings& c) { c.mated_track_square = int8_t(square("h8")), c.mated_allowance = 0; },
       {capture, quiet}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the filter set by the case before, which would otherwise narrow this one too.
    restart();
    set_position("3n3k/6pp/8/8/8/8/8/1K1RR3/w");
    set_depths(1, 1);
    c.set(S.settings);
    solve();
    EXPECT_EQ(sorted(solutions()), sorted(c.expected));
  }
}

TEST_F(SolverTest, SquareContentAfterCastlingAndEnPassantMates) {
  // Castling is printed as the king's move alone, so the rook's arrival on d1 or f1 shows only
  // through the content filter. The h1 case separates the two lines as well: after Kg2xh1 the
  // Black king stands there, while short castling leaves the square empty.
  const std::string long_castling = "Kf3-g2  Nd1-e3  Kg2xh1  Ke1-c1  #";
  const std::string short_castling = "Bd4xa1  Nd1-c3  Ba1-b2  Ke1-g1  #";
  // After e5-d6 the pawn that had gone to d5 is off the board, and after d7-d6 no pawn was ever on
  // d5. The square is therefore empty in both mates, and asking for a Black pawn there finds none.
  const std::string en_passant = " d7-d5   e5-d6  #", pawn_takes = " d7-d6   e5xd6  #";
  struct {
    const char* text;
    int depth;
    const char* square;
    int code;
    std::vector<std::string> expected;
  } cases[] = {
      // Built-in problem 3: the castling rook lands on d1 or f1.
      {"8/8/8/8/3b1Bp1/p4k2/r7/R2NK2R/b", 4, "d1", kRook, {long_castling}},
      {"8/8/8/8/3b1Bp1/p4k2/r7/R2NK2R/b", 4, "f1", kRook, {short_castling}},
      {"8/8/8/8/3b1Bp1/p4k2/r7/R2NK2R/b", 4, "h1", kEmpty, {short_castling}},
      // The pawn taken en passant is gone from d5.
      {"1N6/B2p4/8/k3P2R/8/1K6/8/8/b", 2, "d5", -kPawn, {}},
      {"1N6/B2p4/8/k3P2R/8/1K6/8/8/b", 2, "d5", kEmpty, {en_passant, pawn_takes}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + c.square);
    restart();
    set_position(c.text);
    set_depths(c.depth, c.depth);
    S.settings.content_square = static_cast<int8_t>(square(c.square));
    S.settings.content_code = static_cast<int8_t>(c.code);
    solve();
    EXPECT_EQ(sorted(solutions()), sorted(c.expected));
  }
}

TEST_F(SolverTest, TrackingFollowsThePieceAsItMoves) {
  set_position("k7/8/1K6/8/8/8/8/7R/w");
  set_depths(3, 3);
  // The square names the piece standing there at the start. With an allowance of 0, both White
  // moves must be made by the rook from h1, wherever it has gone in between.
  S.settings.mating_track_square = static_cast<int8_t>(square("h1"));
  S.settings.mating_allowance = 0;
  solve();
  auto lines = solutions();
  EXPECT_EQ(lines.size(), 10u);  // the eleventh solution moves the king
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    // "Rh1-h4  Ka8-b8  Rh4-h8  #": the third move starts where the first ended.
    EXPECT_EQ(line.substr(0, 3), "Rh1");
    // Each ply takes eight columns, so the third starts at 16 with its piece letter and has its
    // from-square at 17; the first ply's to-square is at 4. In the example both are h4.
    EXPECT_EQ(line[16], 'R');
    EXPECT_EQ(line.substr(17, 2), line.substr(4, 2));
  }
  // The setting is back on the starting square after the solve, ready for the next one.
  EXPECT_EQ(S.settings.mating_track_square, square("h1"));
}

TEST_F(SolverTest, OddStepFlipsFilterColoursBetweenDepthsAndRestoresThem) {
  load_problem(*find_problem('4'));
  set_depths(3, 4, 1);
  // Given as White's, +4, but the sign is fitted to the mating side: Black moves first in this
  // problem, so Black mates at depth 3 and the code becomes -4. It turns to 4 for depth 4 and is
  // left as -4, fitting the first depth again. A captured_piece of 0 has no colour and stays 0.
  S.settings.mating_piece = kBishop;
  S.settings.mated_track_square = static_cast<int8_t>(square("e3"));
  S.settings.captured_piece = 0;
  solve();
  // Depth 3: Black would mate, so a Black bishop; depth 4: White's bishop.
  EXPECT_NE(output.find("\niteration: 3\nmovemating_piece   -4\nmatecaptured_piece   0"), std::string::npos);
  EXPECT_NE(output.find("\niteration: 4\nmovemating_piece   4\nmatecaptured_piece   0"), std::string::npos);
  EXPECT_EQ(S.search.last_solve_solutions, 2);
  EXPECT_EQ(S.settings.mating_piece, -kBishop);
  EXPECT_EQ(S.settings.captured_piece, 0);
  EXPECT_EQ(S.settings.mated_track_square, square("e3"));
}

TEST_F(SolverTest, FlipMirrorsSquaresAndNegatesCodes) {
  SolveSettings& c = S.settings;
  c.mating_piece = 5;
  c.captured_piece = -3;
  c.content_square = static_cast<int8_t>(square("a1"));
  c.content_code = -2;
  c.mating_track_square = static_cast<int8_t>(square("h3"));
  // Colours change by negating codes, squares by mirroring the rank while the file stays: a1
  // becomes a8 and h3 becomes h6.
  flip_filter_colours();
  EXPECT_EQ(c.mating_piece, -5);
  EXPECT_EQ(c.captured_piece, 3);
  EXPECT_EQ(c.content_square, square("a8"));
  EXPECT_EQ(c.content_code, 2);
  EXPECT_EQ(c.mating_track_square, square("h6"));
  // An unset filter must stay unset; negating or mirroring its marker would turn it into a
  // condition.
  EXPECT_EQ(c.mated_track_square, kNone);

  // c refers to S.settings, so this puts the solver's own settings back to their defaults.
  c = SolveSettings{};
  c.captured_piece = 0;
  flip_filter_colours();
  EXPECT_EQ(c.mating_piece, kNone);
  EXPECT_EQ(c.captured_piece, 0);
  EXPECT_EQ(c.content_square, kNone);
}

TEST_F(SolverTest, EmptyDepthRangeSearchesNothing) {
  // A first depth above the last gives no iteration, yet the statistics are still printed.
  set_depths(5, 4);
  solve();
  EXPECT_EQ(output.find("iteration"), std::string::npos);
  EXPECT_NE(output.find("\n  solutions found : 0 "), std::string::npos);
}

TEST_F(SolverTest, DepthsOutsideTheListsAreNotSearched) {
  // The menu refuses them; a solve given them anyway searches nothing.
  for (int depth : {0, 33, -5}) {
    SCOPED_TRACE(depth);
    output.clear();
    set_depths(depth, depth);
    solve();
    EXPECT_EQ(S.search.node_count, 0);
    EXPECT_EQ(S.plies.ply, 0);
  }
}

TEST_F(SolverTest, EleventhSolutionWaitsForReturnAfterTen) {
  set_position("k7/8/1K6/8/8/8/8/7R/w");
  set_depths(3, 3);
  solve();
  ASSERT_EQ(solutions().size(), 11u);
  const std::string tenth = "\nRh1-h7  Ka8-b8  Rh7-h8  #";
  const std::string eleventh = "\nKb6-c7  Ka8-a7  Rh1-a1  #";
  // The list pauses between the tenth and eleventh solutions, not after the eleventh, so the order
  // of these two lines is part of the check.
  EXPECT_NE(output.find(tenth + "\n Press RETURN to continue..." + eleventh), std::string::npos);
  // One pause in the list, one at the end of the solve.
  size_t pauses = 0;
  for (size_t at = output.find("Press RETURN"); at != std::string::npos; at = output.find("Press RETURN", at + 1))
    pauses++;
  EXPECT_EQ(pauses, 2u);
}

TEST_F(SolverTest, ProgressLineShowsRootMoveAndCounts) {
  load_problem(*find_problem('4'));
  solve();
  // Black has three root moves here; each gets its own numbered line, and the count is still 0
  // when the first is shown.
  EXPECT_NE(output.find("\niteration: 4\nKh3-g3   1 / 3      moves so far:        0\nKh3-g4   2 / 3"),
            std::string::npos);
  EXPECT_NE(output.find("\nmoves searched (incl. illegal moves etc.) :     7346;      \n "), std::string::npos);
}

// Lines of a solve's output that hold a text, cut there ("" keeps them whole).
std::vector<std::string> lines_with(const std::string& text, const std::string& part, const std::string& cut = "") {
  std::vector<std::string> kept;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find(part) != std::string::npos) kept.push_back(cut.empty() ? line : line.substr(0, line.find(cut)));
  return kept;
}

// The menus' fast and goal-directed searches and many jobs: the same
// solutions and pauses, the progress lines of the same root moves; the
// statistics name the search, and the max-moves figure is not counted.
TEST_F(SolverTest, FastSearchesAndManyJobsInTheMenusPrintTheSameSolutions) {
  auto run = [&](bool fast, bool goal, int jobs) {
    restart();
    set_input(std::string(20, '\n'));
    S.settings.pause_every = 2;  // a pause after the second of three solutions
    S.run.fast = fast;
    S.run.goal = goal;
    S.run.jobs = jobs;
    load_problem(*find_problem('3'));
    set_depths(3, 4);
    solve();
    return output;
  };
  const std::string exact = run(false, false, 1);
  EXPECT_EQ(exact.find(" search: "), std::string::npos);
  EXPECT_EQ(lines_with(exact, "#").size(), 3u);
  EXPECT_EQ(lines_with(exact, "Press RETURN").size(), 2u);
  for (const bool goal : {false, true})
    for (int jobs : {1, 4}) {
      SCOPED_TRACE(jobs);
      const std::string name = goal ? "goal-directed" : "fast";
      SCOPED_TRACE(name);
      const std::string fast = run(true, goal, jobs);
      EXPECT_EQ(lines_with(fast, "#"), lines_with(exact, "#"));
      EXPECT_EQ(lines_with(fast, " moves so far: ", " moves so far"), lines_with(exact, " moves so far: ", " moves so far"));
      EXPECT_EQ(lines_with(fast, "Press RETURN"), lines_with(exact, "Press RETURN"));
      const std::string search = jobs == 1 ? "1 job, processor time" : "4 jobs, wall-clock time";
      EXPECT_NE(fast.find("\n search: " + name + ", " + search), std::string::npos);
      EXPECT_NE(fast.find("   (max. number of moves: not counted by the " + name + " search)"), std::string::npos);
    }
}

// No position whose side not to move stands in check is set up, but the
// special options can make one: knights that become nightriders after the
// set-up. The fast search leaves it to the exhaustive walk, and says so.
TEST_F(SolverTest, SideNotToMoveInCheckAfterTheSetUpRunsTheExhaustiveWalk) {
  auto run = [&](bool fast) {
    restart();
    set_input(std::string(20, '\n'));
    set_position("4k3/8/8/8/2N5/8/8/6K1/w");
    S.pos.knight_kind = 7;  // c4-d6-e8 now checks
    regenerate_current_ply();
    S.run.fast = fast;
    S.run.jobs = 2;
    set_depths(3, 3);
    solve();
    return output;
  };
  const std::string exact = run(false);
  const std::string asked_fast = run(true);
  EXPECT_EQ(lines_with(asked_fast, "#"), lines_with(exact, "#"));
  EXPECT_EQ(lines_with(asked_fast, "moves searched"), lines_with(exact, "moves searched"));
  EXPECT_NE(asked_fast.find("\n search: exact, 2 jobs, "), std::string::npos);
}

TEST_F(SolverTest, SpeedTestWalksThreePliesFromTheStart) {
  speed_test();
  // These are the legal moves at one, two and three plies from the starting position, 9322 in all,
  // whereas a solve's own figure includes illegal ones.
  EXPECT_EQ(S.search.node_count, 20 + 400 + 8902);
  EXPECT_EQ(S.plies.ply, 0);
  EXPECT_EQ(S.plies.move_index[0], 0);
  EXPECT_EQ(output.find("\nNår du nu trykker RETURN løber programmet   "), 0u);
  EXPECT_NE(output.find("\n max antal træk : "), std::string::npos);
}

}  // namespace
