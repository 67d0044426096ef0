/*
 * Runs the text menus as nested loops: each prints its entries, reads one key, acts on it and
 * starts again until the exit key or the end of input. The questions behind the keys read into
 * local copies, check the range and only then store into S.settings, so a refused answer leaves
 * the old value. Positions, typed or built in, go through the buffer S.pos.text and are then set
 * up from it. The settings stored here are what the main menu prints back on its next round.
 */
#include "solver_menus.h"

#include <cstdlib>
#include <cstring>
#include <thread>

#include "solver_output.h"
#include "solver_state.h"

namespace plaxtrum {

// Keys must differ from '1', 'A' and 'X', which the positions menu handles before it searches this
// table. Depths count single moves of either side, so H#2 has 4 and H#3 has 6.
const BuiltInProblem kBuiltInProblems[8] = {
    {'2', "\n 2  The startposition                                  ",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w e2-e4! ", 0},
    {'3', "\n 3  H#2 - 0-0 and 0-0-0. Solved in 167,41 sec.         ",
     "8/8/8/8/3b1Bp1/p4k2/r7/R2NK2R/b Kf3-g2! / Bd4xa1!", 4},
    {'4', "\n 4  H#2 - 2 solutions in 1,65 sec.                     ",
     "8/8/8/8/8/1B2KN1k/8/8/b Kh3-g2! / Kh3-g4!", 4},
    {'5', "\n 5  H#2 - Every move is a check; 2 sol: 190,06 sec.    ",
     "8/6N1/5K2/8/R1Nk4/6q1/B7/b7/b Qg3-d6+ / Qg3-f3+ ", 4},
    {'6', "\n 6  H#2 - 2 solutions. 12,41 sec.                      ",
     "8/2KBkprN/8/8/8/8/8/8/b Tg7-g8! / f7-f6!", 4},
    {'7', "\n 7  H#6 - set depth yourself and waite......; 3 sol.   ",
     "1n6/3r2p1/8/1b6/2k1q3/pp6/1pP4r/1Kn5/b 3 solutions", 0},
    {'8', "\n 8  H#3 - all kind of promotions; 2 solutions; 131,21s.",
     "7K/8/3P3k/7b/6p1/8/3p4/8/b d2-d1B! / d2-d1R!", 6},
    {'9', "\n 9  H#2 - Nightrider (not e5....) 1 solution; 76,38 sec",
     "8/2n3n1/4N3/4N3/4K3/8/4p3/4k3/b Nc7-f1!     ", 4},
};

// Returns null for a key that is not in the table; the positions menu then just shows itself
// again.
const BuiltInProblem* find_problem(char choice) {
  for (const BuiltInProblem& problem : kBuiltInProblems)
    if (problem.choice == choice) return &problem;
  return nullptr;
}

void load_problem(const BuiltInProblem& problem) {
  // The copy has no length limit, so a table text must fit in kTextSize characters including its
  // terminator.
  std::strcpy(S.pos.text, problem.text);
  // Every built-in problem reads; with nightriders switched on one could
  // leave the side not to move in check, and is then refused like a typed one.
  if (const char* reason = set_up_solver_position()) {
    sout("\n position not read: %s", reason);
    return;
  }
  // Reached only when the position was accepted, so a refused problem leaves the depths alone as
  // well.
  if (problem.depth) {
    S.settings.first_depth = static_cast<int8_t>(problem.depth);
    S.settings.last_depth = static_cast<int8_t>(problem.depth);
  }
}

namespace {

// Accepts the kinds from pawn to king with either sign. Zero is refused, so callers that allow an
// empty square or kNone test for those themselves.
bool is_piece_kind(int v) { return (v >= kPawn && v <= kKing) || (v <= -kPawn && v >= -kKing); }

// The sign is dropped, so both colours print the same letter. A pawn takes entry 0 of the letters
// instead of the entry of its own kind.
char menu_letter(int code) {
  int kind = std::abs(code);
  return S.pos.letters[kind == kPawn ? 0 : kind];
}

enum class SquareAnswer { kNone, kSquare, kEnded };

// Asks for a square word until it is two characters: "NO" (any word starting
// with n) for none, or a board square a1..h8.
SquareAnswer ask_square(int* square) {
  // The answer is read into the position buffer, so the text last entered there does not survive
  // this question.
  char* word = S.pos.text;
  for (;;) {
    sout("\n type in the square (a1,a2...h8). Use NO for none");
    sout("\n\n?");
    int length = read_word(word, kTextSize);
    if (length == kEndOfInput) return SquareAnswer::kEnded;
    // This is the full length of the word, so "e45" is refused instead of being cut to "e4". It
    // also means that "none" is refused, while "no" passes.
    if (length != 2) {
      sout("\a\n 2 characters!\n");
      continue;
    }
    if (word[0] == 'n' || word[0] == 'N') return SquareAnswer::kNone;
    // Setting bit 0x20 folds capitals to small letters. For "E4" the file is 5 and the rank 4,
    // which gives square 10 * (4 + 1) + 5 = 55; a1 is 21 and h8 is 98.
    int file = (word[0] | 0x20) - 'a' + 1;
    int rank = word[1] - '0';
    if (file < 1 || file > 8 || rank < 1 || rank > 8) {
      sout("\a\n a1 to h8 only!\n");
      continue;
    }
    *square = 10 * (rank + 1) + file;
    return SquareAnswer::kSquare;
  }
}

void refuse(const char* what) { sout("\n %s - not changed", what); }

void print_main_menu() {
  const SolveSettings& C = S.settings;
  sout("\n\n\n\n\n                  P L A X T R U M  ver. 1.0 KW\n\n");
  sout("             exhaustive helpmate solver for the console\n\n");
  sout("\n 1  Solve helpmate                                     ");
  sout("\n 2  Depth including mating move - ");
  sout("from %d  to %d  (step %d)", C.first_depth, C.last_depth, C.depth_step);
  sout("\n 3  Menu: positions");
  sout("\n 4  Menu: special options");
  sout("\n 5  Movemating piece: ");
  if (C.mating_piece == kNone) sout("any piece");
  else sout("%c", menu_letter(C.mating_piece));
  sout("\n 6  Matecaptured piece: ");
  // Zero is a real condition here, a mating move to an empty square, and differs from kNone, which
  // sets no condition.
  if (C.captured_piece == kNone) sout("any piece");
  else if (C.captured_piece == 0) sout("empty square");
  else sout("%c", menu_letter(C.captured_piece));
  sout("\n 7  Square with a certain content: ");
  if (C.content_square == kNone) {
    sout("none");
  } else {
    print_square(C.content_square);
    if (C.content_code == 0) sout(" empty square");
    else sout("%s %c", C.content_code < 0 ? " black" : " white", S.pos.letters[std::abs(C.content_code)]);
  }
  // Copies both sides' tracking settings into one shape so that a single loop prints the two
  // lines.
  const struct { const char* line; int square, allowance; } tracks[2] = {
      {"\n 8  Mating side - many moves by piece on: ", C.mating_track_square, C.mating_allowance},
      {"\n 9  Mated side - many moves by piece on: ", C.mated_track_square, C.mated_allowance}};
  for (const auto& track : tracks) {
    sout("%s", track.line);
    if (track.square == kNone) {
      sout("none");
    } else {
      print_square(track.square);
      sout(" (%d other move%s)", track.allowance, track.allowance == 1 ? "" : "s");
    }
  }
  sout("\n !  Exit PLAXTRUM\n\n");
  sout("read the information in PLAXTRUM.TXT -\n");
  sout("2,3,4,5,6,7  is  P,N,B,R,Q,K etc.\n\n?");
}

// Works on copies that start with the current settings. A non-number leaves its copy as it was and
// stays unread, so the following question meets the same character and keeps its value too.
void ask_depths() {
  SolveSettings& C = S.settings;
  int first = C.first_depth, last = C.last_depth, step = C.depth_step;
  sout("\n first depth ? ");
  read_number(&first);
  if (input_ended()) return;
  sout("\n last depth ? ");
  read_number(&last);
  if (input_ended()) return;
  // Both depths are checked before either is stored; the range also makes the narrowing casts
  // lossless.
  if (first < 1 || first > kMaxDepth || last < 1 || last > kMaxDepth) {
    refuse("depths 1 to 32 only");
    return;
  }
  C.first_depth = static_cast<int8_t>(first);
  C.last_depth = static_cast<int8_t>(last);
  int span = last - first;
  // The step is asked for only when a step of 2 from the first depth lands on the last: 2 to 6
  // asks, 2 to 5 does not and keeps the earlier step.
  if (span >= 2 && span % 2 == 0) {
    sout("\n step 1 or 2 (1=change black-white mating) ? ");
    if (!read_number(&step)) return;
    // The depths are already stored by now, so a refusal here concerns the step alone.
    if (step == 1 || step == 2) C.depth_step = static_cast<int8_t>(step);
    else refuse("step 1 or 2 only");
  }
}

void ask_mating_piece() {
  int value = S.settings.mating_piece;
  sout("\n piece 2,3,4,5,6,7 or 10(any piece) ? ");
  if (!read_number(&value)) return;
  // Negative kinds pass too, although the prompt lists only positive ones.
  if (is_piece_kind(value) || value == kNone) S.settings.mating_piece = static_cast<int8_t>(value);
  else refuse("no such piece");
}

void ask_captured_piece() {
  int value = S.settings.captured_piece;
  sout("\n piece 0(empty square)  2,3,4,5,6,7 or 10(none) ? ");
  if (!read_number(&value)) return;
  if (is_piece_kind(value) || value == 0 || value == kNone)
    S.settings.captured_piece = static_cast<int8_t>(value);
  else refuse("no such piece");
}

void ask_content_square() {
  SolveSettings& C = S.settings;
  int square = 0;
  SquareAnswer answer = ask_square(&square);
  if (answer == SquareAnswer::kEnded) return;
  if (answer == SquareAnswer::kNone) {
    // Only the square is cleared. The content code stays and is the starting value when a square
    // is next chosen.
    C.content_square = kNone;
    return;
  }
  int code = C.content_code;
  sout("\n piece on a certain square - 0(empty) 2,3,4,5,6,7");
  sout("\n use negative numbers for black pieces\n\n ?");
  if (!read_number(&code)) return;
  if (!is_piece_kind(code) && code != 0) {
    refuse("no such piece");
    return;
  }
  // Square and code are stored together after both answers have passed, so a refused code does not
  // leave a new square paired with the old one.
  C.content_square = static_cast<int8_t>(square);
  C.content_code = static_cast<int8_t>(code);
}

// Serves both sides: the caller passes the addresses of one side's square and allowance. Answering
// NO resets the allowance together with the square.
void ask_tracking(int8_t* track_square, int8_t* allowance) {
  int square = 0;
  SquareAnswer answer = ask_square(&square);
  if (answer == SquareAnswer::kEnded) return;
  if (answer == SquareAnswer::kNone) {
    *track_square = kNone;
    *allowance = kAnyAllowance;
    return;
  }
  int value = *allowance;
  sout("\n allowed number of moves by other pieces 0,1...99\n\n ?");
  if (!read_number(&value)) return;
  if (value < 0 || value > kAnyAllowance) {
    refuse("0 to 99 only");
    return;
  }
  *track_square = static_cast<int8_t>(square);
  *allowance = static_cast<int8_t>(value);
}

void type_in_position() {
  sout("\n Type in a position - be careful!!");
  sout("\n  - any error may make the program crash");
  sout("\n the startposition fx should be typed like this:");
  sout("\n rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w\n?");
  int length = read_word(S.pos.text, kTextSize);
  if (length == kEndOfInput) return;
  read_char();  // the end of the line
  // A length of kTextSize or more means that the buffer holds only the beginning of the word, so
  // the cut text is never set up.
  const char* reason = length >= kTextSize ? "the text is longer than 255 characters"
                                           : set_up_solver_position();
  if (reason) sout("\n position not read: %s", reason);
  // Shown after a refusal as well, so the user sees which position is current.
  show_solver_position();
}

}  // namespace

void run_positions_menu() {
  for (;;) {
    sout("\n\n");
    sout("\n 1  Show current position                              ");
    for (const BuiltInProblem& problem : kBuiltInProblems) sout("%s", problem.menu_line);
    sout("\n A  Type in your own position                          ");
    sout("\n X  Back to the main menu                              ");
    sout("\n\n?");
    int choice = read_choice();
    if (choice == kEndOfInput || choice == 'X') return;
    if (choice == '1') {
      show_solver_position();
    } else if (choice == 'A') {
      // Any other key, a bare newline included, is looked up in the table, and without a match the
      // loop goes round again.
      type_in_position();
    } else if (const BuiltInProblem* problem = find_problem(static_cast<char>(choice))) {
      load_problem(*problem);
      show_solver_position();
    }
  }
}

void run_special_options_menu() {
  for (;;) {
    sout("\n 1  Danish/English                      ");
    sout("%s", S.pos.letters);
    sout("\n 2  Knight/Nightrider                   ");
    sout("%s", S.pos.knight_kind == 1 ? "now: knight" : "now: nightrider");
    sout("\n 3  Search: exhaustive/goal-directed    ");
    sout("%s", S.run.fast ? "now: goal-directed (all cores)" : "now: exhaustive");
    sout("\n X  back to the main menu");
    sout("\n\n?");
    int choice = read_choice();
    if (choice == kEndOfInput || choice == 'X') return;
    if (choice == '1') {
      // The first letter tells the two sets apart, so the Danish set must begin with B and the
      // English one must not.
      S.pos.letters = S.pos.letters[0] == 'B' ? kEnglishLetters : kDanishLetters;
    } else if (choice == '2') {
      // The kind is switched before the current ply is regenerated, so that the regeneration works
      // with the new kind.
      S.pos.knight_kind = S.pos.knight_kind == 1 ? 7 : 1;
      regenerate_current_ply();
    } else if (choice == '3') {
      // The goal-directed search finds the same solutions; it runs on
      // every core.
      S.run.fast = !S.run.fast;
      // The goal flag follows the fast flag, so both change together.
      S.run.goal = S.run.fast;
      const unsigned cores = std::thread::hardware_concurrency();
      // The core count may be reported as 0 when unknown, which gives 1 job. With the fast search
      // on, 8 cores give 8 jobs and 512 are capped at 256; switching it off returns to 1.
      S.run.jobs = S.run.fast && cores > 1 ? static_cast<int>(cores < 256 ? cores : 256) : 1;
    }
  }
}

void run_main_menu() {
  SolveSettings& C = S.settings;
  for (;;) {
    // Cleared on each round, before the menu is printed and a command can start.
    S.plies.max_moves = 0;
    print_main_menu();
    int choice = read_choice();
    if (choice == kEndOfInput || choice == '!') return;
    // Letters arrive in upper case, so 'z' and 'Z' act alike. Z and T work although the printed
    // menu does not list them.
    switch (choice) {
      case 'Z': speed_test(); break;
      case 'T': flip_filter_colours(); break;
      case '1': solve(); break;
      case '2': ask_depths(); break;
      case '3': run_positions_menu(); break;
      case '4': run_special_options_menu(); break;
      case '5': ask_mating_piece(); break;
      case '6': ask_captured_piece(); break;
      case '7': ask_content_square(); break;
      case '8': ask_tracking(&C.mating_track_square, &C.mating_allowance); break;
      case '9': ask_tracking(&C.mated_track_square, &C.mated_allowance); break;
      default: break;  // anything else shows the menu again
    }
    // The end of input may have come inside a submenu or a question; leaving here avoids printing
    // the main menu once more.
    if (input_ended()) return;
  }
}

}  // namespace plaxtrum
