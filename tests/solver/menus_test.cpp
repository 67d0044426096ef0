// The menus driven in-process with scripted keyboard input.
#include <thread>

#include "solver_test_support.h"

using namespace plaxtrum;

namespace {

// Overlapping matches count too, as each search resumes one character past the last hit: "aa" is
// found twice in "aaa".
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

TEST_F(SolverTest, MainMenuShowsTheStartUpSettings) {
  run_main_menu();
  // Position 0 means nothing may be printed before the banner; a test against npos would let stray
  // output through.
  EXPECT_EQ(output.find("\n\n\n\n\n                  P L A X T R U M  ver. 1.0 KW\n\n"), 0u);
  // The literals join into one string, so the order of the menu lines, their blanks and the
  // absence of anything between them are all checked at once.
  EXPECT_NE(output.find("\n 1  Solve helpmate                                     "
                        "\n 2  Depth including mating move - from 3  to 3  (step 1)"
                        "\n 3  Menu: positions"
                        "\n 4  Menu: special options"
                        "\n 5  Movemating piece: any piece"
                        "\n 6  Matecaptured piece: any piece"
                        "\n 7  Square with a certain content: none"
                        "\n 8  Mating side - many moves by piece on: none"
                        "\n 9  Mated side - many moves by piece on: none"
                        "\n !  Exit PLAXTRUM\n\n"
                        "read the information in PLAXTRUM.TXT -\n"
                        "2,3,4,5,6,7  is  P,N,B,R,Q,K etc.\n\n?"),
            std::string::npos);
}

// The leading 2 in each script picks the depth item; first depth, last depth and, for an even
// span, the step follow. From 4 to 8 the span is 4, so the step is asked; from 4 to 7 it is 3, so
// it is not. A refused answer leaves all three settings at 3, 3 and 1, while a non-number leaves
// only its own depth alone, which can put the first depth above the last (4 and 3).
TEST_F(SolverTest, DepthDialogueAsksForTheStepOnlyForAnEvenSpan) {
  struct {
    const char* script;
    int first, last, step;
    size_t step_questions;
    bool refused;
  } cases[] = {
      {"2\n4\n8\n2\n", 4, 8, 2, 1, false},
      {"2\n4\n8\n2\n2\n4\n7\n", 4, 7, 2, 1, false},  // 4 to 7 keeps the step
      {"2\n3\n5\n7\n", 3, 5, 1, 1, true},            // no such step
      {"2\n0\n5\n", 3, 3, 1, 0, true},
      {"2\n4\n33\n", 3, 3, 1, 0, true},              // the lists hold 32 plies
      {"2\n4\nx\n", 4, 3, 1, 0, false},              // not a number: that depth unchanged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // The expected values count from the start-up settings (3 to 3, step 1) and from empty output,
    // so no case may inherit anything from the one before.
    restart();
    set_input(c.script);
    // No script chooses "!", so the menu has to return by itself when the input runs out.
    run_main_menu();
    EXPECT_EQ(S.settings.first_depth, c.first);
    EXPECT_EQ(S.settings.last_depth, c.last);
    EXPECT_EQ(S.settings.depth_step, c.step);
    EXPECT_EQ(count(output, "\n step 1 or 2 (1=change black-white mating) ? "), c.step_questions);
    // Comparing with the flag checks both directions: a refusal must be reported, and an accepted
    // answer must not be.
    EXPECT_EQ(output.find("not changed") != std::string::npos, c.refused);
  }
}

TEST_F(SolverTest, MenuIsShownTwiceAfterANumericPrompt) {
  set_input("2\n4\n4\n");
  run_main_menu();
  // Once at first, once for the newline the number left, once more at the end of input.
  EXPECT_EQ(count(output, "P L A X T R U M"), 3u);
}

// A refused second answer discards the whole filter: after e8 and the code 9 the square is still
// "none". A mistyped square is different: it is asked for again, so e44 followed by e4 is no
// refusal.
TEST_F(SolverTest, FilterDialoguesStoreValidInputAndRefuseTheRest) {
  struct {
    const char* script;
    const char* menu_line;  // as shown by the last menu
    bool refused;
  } cases[] = {
      {"5\n4\n", "\n 5  Movemating piece: B", false},
      {"5\n2\n", "\n 5  Movemating piece: P", false},
      {"5\n4\nT\n", "\n 5  Movemating piece: B", false},  // flipped to -4, shown as a kind
      {"5\n99\n", "\n 5  Movemating piece: any piece", true},
      {"6\n0\n", "\n 6  Matecaptured piece: empty square", false},
      {"6\n6\n", "\n 6  Matecaptured piece: Q", false},
      {"6\n-300\n", "\n 6  Matecaptured piece: any piece", true},
      {"7\ne8\n-3\n", "\n 7  Square with a certain content: e8 black N", false},
      {"7\nA2\n2\n", "\n 7  Square with a certain content: a2 white  ", false},
      {"7\nc5\n0\n", "\n 7  Square with a certain content: c5 empty square", false},
      {"7\ne8\n9\n", "\n 7  Square with a certain content: none", true},
      {"7\ne8\n-3\n7\nno\n", "\n 7  Square with a certain content: none", false},
      {"8\ne44\ne4\n0\n", "\n 8  Mating side - many moves by piece on: e4 (0 other moves)", false},
      {"8\nz9\ni1\ne4\n3\n", "\n 8  Mating side - many moves by piece on: e4 (3 other moves)", false},
      {"8\ne4\n100\n", "\n 8  Mating side - many moves by piece on: none", true},
      {"8\ne4\n5\n8\nNO\n", "\n 8  Mating side - many moves by piece on: none", false},
      {"9\nb2\n1\n", "\n 9  Mated side - many moves by piece on: b2 (1 other move)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    restart();
    set_input(c.script);
    run_main_menu();
    // Earlier menus stay in the output, and the first one already shows "none" for each filter.
    // Searching from the last banner keeps such an old line from satisfying a case that sets a
    // filter and then removes it.
    size_t last_menu = output.rfind("P L A X T R U M");
    EXPECT_NE(output.find(c.menu_line, last_menu), std::string::npos);
    EXPECT_EQ(output.find("not changed") != std::string::npos, c.refused);
  }
}

TEST_F(SolverTest, SquarePromptInsistsOnTwoCharactersAndABoardSquare) {
  // e44 fails on its length, z9 has two characters but is off the board, h8 is accepted, and 0 is
  // the number of other moves allowed.
  set_input("8\ne44\nz9\nh8\n0\n");
  run_main_menu();
  EXPECT_NE(output.find("\n\n?\a\n 2 characters!\n\n type in the square (a1,a2...h8). Use NO for none"),
            std::string::npos);
  EXPECT_NE(output.find("\a\n a1 to h8 only!\n"), std::string::npos);
  EXPECT_EQ(S.settings.mating_track_square, square("h8"));
  EXPECT_EQ(S.settings.mating_allowance, 0);
  // Items 8 and 9 have separate settings, so an answer for the mating side must leave the mated
  // side's pair at its defaults.
  EXPECT_EQ(S.settings.mated_track_square, kNone);
  EXPECT_EQ(S.settings.mated_allowance, kAnyAllowance);
}

TEST_F(SolverTest, PositionsMenuSetsUpProblemsAndTypedPositions) {
  set_input("3\n4\n\nX\n");
  run_main_menu();
  EXPECT_EQ(S.pos.side, -1);
  EXPECT_EQ(S.settings.first_depth, 4);
  EXPECT_EQ(S.settings.last_depth, 4);
  EXPECT_NE(output.find("\n     black to move "), std::string::npos);

  // Problem 4 has set the depths to 4; without a restart the check for 3 below could not tell
  // whether the typed position left them alone.
  restart();
  set_input("3\nA\n6k1/5ppp/8/8/8/8/8/R5K1/w\n\nX\n");
  run_main_menu();
  EXPECT_EQ(S.pos.board[square("a1")], kRook);
  // The sign of a board code is the colour: positive for White, negative for Black.
  EXPECT_EQ(S.pos.board[square("g8")], -kKing);
  EXPECT_EQ(S.settings.first_depth, 3);  // a typed position leaves the depths
  EXPECT_EQ(output.find("not read"), std::string::npos);
}

// No built-in problem is refused, with knights or with nightriders (whose
// longer reach could put the side not to move in check).
TEST_F(SolverTest, EveryBuiltInProblemReadsWithKnightsAndNightriders) {
  for (int knight_kind : {1, 7}) {
    for (const BuiltInProblem& problem : kBuiltInProblems) {
      SCOPED_TRACE(problem.text);
      // The knight kind has to be in place before the set-up, because it decides which squares the
      // knights attack and so whether the side not to move is in check.
      S.pos.knight_kind = static_cast<int8_t>(knight_kind);
      std::strcpy(S.pos.text, problem.text);
      // Null means the position was accepted. The string comparison tells null from an empty text,
      // and prints the returned text if a problem is refused.
      EXPECT_STREQ(set_up_solver_position(), nullptr);
    }
  }
}

// The first script has an X where the h1 rook belongs; the second is a word of 300 characters.
// Both must leave the board as it was.
TEST_F(SolverTest, TypedPositionThatCannotBeReadKeepsTheBoard) {
  const std::string too_long(300, '8');
  const std::string scripts[] = {
      "3\nA\nrnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX/w\n\nX\n",
      "3\nA\n" + too_long + "\n\nX\n",
  };
  for (const std::string& script : scripts) {
    restart();
    int8_t start_board[kBoardSize];
    // The copy has to be taken before the menu runs, as the test compares the board with its own
    // earlier state.
    std::memcpy(start_board, S.pos.board, sizeof start_board);
    set_input(script);
    run_main_menu();
    EXPECT_NE(output.find("\n position not read: "), std::string::npos);
    EXPECT_EQ(std::memcmp(start_board, S.pos.board, sizeof start_board), 0);
    // The start position has 20 moves, 16 by pawns and 4 by knights, so the move list must survive
    // the failed reading as well as the board.
    EXPECT_EQ(S.plies.move_count[0], 20);
    // The rest of a long word is not taken for menu choices.
    EXPECT_EQ(count(output, "Back to the main menu"), 2u);
  }
}

// Each option is a toggle, so choosing it twice must bring back the start-up value. In the
// letters, offsets 3 to 7 match the piece codes from knight to king.
TEST_F(SolverTest, SpecialOptionsSwitchLettersKnightAndSearch) {
  struct { const char* script; const char* letters; int knight_kind; bool fast; } cases[] = {
      {"4\n1\nX\n", "B  SLTDK", 1, false},
      {"4\n1\n1\nX\n", "P  NBRQK", 1, false},
      {"4\n2\nX\n", "P  NBRQK", 7, false},
      {"4\n2\n2\nX\n", "P  NBRQK", 1, false},
      {"4\n3\nX\n", "P  NBRQK", 1, true},
      {"4\n3\n3\nX\n", "P  NBRQK", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    restart();
    set_input(c.script);
    run_main_menu();
    EXPECT_STREQ(S.pos.letters, c.letters);
    EXPECT_EQ(S.pos.knight_kind, c.knight_kind);
    EXPECT_EQ(S.run.fast, c.fast);
    EXPECT_EQ(S.run.goal, c.fast);  // the option starts the goal-directed search
    // On a single core, or where the core count is unknown and reported as 0, the option must
    // leave one job.
    EXPECT_EQ(S.run.jobs > 1, c.fast && std::thread::hardware_concurrency() > 1);
  }
  // These checks read the output of the last case, which switches the search on and off again and
  // so shows both wordings. A case added after it would have to do the same.
  EXPECT_NE(output.find("\n 1  Danish/English                      P  NBRQK"
                        "\n 2  Knight/Nightrider                   now: knight"
                        "\n 3  Search: exhaustive/goal-directed    now: goal-directed (all cores)"
                        "\n X  back to the main menu\n\n?"),
            std::string::npos);
  EXPECT_NE(output.find("\n 3  Search: exhaustive/goal-directed    now: exhaustive"), std::string::npos);
}

TEST_F(SolverTest, DanishLettersInMovesAndPicture) {
  // Switches to Danish letters, loads problem 8 and solves it.
  set_input("4\n1\nX\n3\n8\n\nX\n1\n\n");
  run_main_menu();
  // A move takes eight characters, and a pawn move starts with a blank instead of a letter. T is
  // the rook and S the knight, for promotions as well.
  EXPECT_NE(output.find("\n d2-d1T  d6-d7  Td1-d6   d7-d8S Td6-g6  Sd8-f7  #"), std::string::npos);
  // Pawns in the picture use the Danish pawn letter: Black d2 'b', White d6 'B'.
  const std::string row = "\n" + std::string(29, ' ');
  // Each square is two columns wide, so offset 7 is the d-file; the stars at 3, 11 and 15 are the
  // empty dark squares b2, f2 and h2.
  EXPECT_NE(output.find(row + "   *   b   *   *"), std::string::npos);
  // Case shows the colour: the capital B is White's pawn on d6, the small k Black's king on h6.
  EXPECT_NE(output.find(row + "   *   B   *   k"), std::string::npos);
}

}  // namespace
