// The console menus opened by "help": the main menu with the level dialogue
// and the parameter prompts, the built-in test positions and the special
// options. Every menu returns at once when standard input ends.
#include "frontend/menus.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/position_check.h"
#include "core.h"
#include "engine_state.h"
#include "eval/evaluate.h"
#include "frontend/command_loop.h"
#include "frontend/console_input.h"
#include "frontend/records.h"
#include "frontend/test_runner.h"
#include "output.h"
#include "search/search.h"
#include "board/search_stack.h"
#include "search/search_state.h"
#include "search/time_control.h"
#include "settings.h"
#include "tables/tt.h"

namespace {

// Both strings have eight characters, with the letters of a piece at the same index and blanks at
// indexes 1 and 2, so key 1 of the special options can copy either one over eng.pos.PieceLetters.
// The first character tells them apart: P for English, B for Danish.
constexpr const char* ENGLISH_LETTERS = "P  NBRQK";
constexpr const char* DANISH_LETTERS = "B  SLTDK";  // pawn B, knight S, bishop L, rook T, queen D

// A built-in test position: its menu key, menu line and position text.
struct BuiltInPosition {
  // Compared unchanged with the value read_key returns, so letter keys stand here in capitals.
  char key;
  // Starts with its own newline, because positions_menu prints the lines one after another with
  // nothing between them.
  const char* line;
  const char* text;  // nullptr: the entry is handled by the menu itself
};

// The table serves both as the menu text, in this order, and as the lookup by key, where the first
// match wins. A new row needs a key that is not yet taken and is not X, which leaves the menu
// before the table is searched. After the board and the side to move, a text may also name the
// expected move, as in "w d6-d7!".
const BuiltInPosition POSITIONS[] = {
    {'1', "\n 1  Quit", nullptr},
    {'2', "\n 2  The matesearch finds g4+!! in a few seconds. (1,0,0)",
     "q7/1p2pppb/7p/1P5k/4PP1b/2P3PP/1N1N3K/6B1/w g3-g4+!"},
    {'3', "\n 3  Mate in 3 - 1.Nh6++ (4,4,0)",
     "3B1rk1/1B2bNpp/1pP2p2/pp5n/5n1r/RQP3Pq/R4P1P/6K1/w Nf7-h6+!"},
    {'4', "\n 4  1.b7. quiet deep move: 4.Kb6! (4,6,0). Mate in 5 moves.",
     "k1b5/P1P5/PPpP4/2K5/8/8/2p5/8/w  b6-b7+!"},
    {'5', "\n 5  Mate in 12!! - in one second by the matesearch.",
     "3nn3/2p2p1k/1p1pp1p1/p2B3p/r2B2N1/4P2N/3PKPP1/6q1/w  Nh3-g5+!"},
    {'6', "\n 6  Mate in 2 moves by 1.Bb1!  (4,4,0)", "Q7/8/8/8/4B3/2K5/b7/k7/w  Be4-b1!"},
    {'7', "\n 7  Mate in 4 moves by 1.Rb6! (6,2,0)", "1R6/2p5/p1K5/k7/8/1P6/2P5/8/w Rb8-b6!"},
    {'8', "\n 8  Colditz-test 30: 1.Bxe5! (2,6,0)",
     "Q7/p4rkp/3q4/2p1p1N1/P1P5/8/7B/7K/w Bh2xe5!"},
    {'9', "\n 9  Club game Holm - Vestergaard: 1.Bh4! (6,4,0) - yet too hard...",
     "1r3kr1/1bR1bp2/p3p3/3pP3/Rn4p1/6B1/1P2BPP1/3N2K1/w Bg3-h4!"},
    {'A', "\n A  Mate in 6 by 1.Kc2+ (discovered check...) (2,10,0)",
     "3r2bk/5p1p/4p3/8/1PP5/1PK4r/1Q6/B3b3/w"},
    {'B', "\n B  Kf6! (6,4,0) threat to a piece should extend the search",
     "8/6n1/2p4p/R1P1K3/2P5/4P3/P6P/r5k1/w Ke5-f6!"},
    {'C', "\n C  Rg7+! - draw by repetition", "8/4bK1k/npp4p/3p4/4p3/5nR1/8/8/w Rg3-g7+!"},
    {'D', "\n D  1. Qf1+# (6!,8!,0) - when is the mate in 7 seen?",
     "8/8/p5q1/1p6/1P6/5K2/5Q1p/7k/w Qf2-f1+!"},
    {'E', "\n E  Type or copy/paste in a position", nullptr},
    {'F', "\n F  Rd6 stalemate", "K2R4/8/k6q/8/8/8/8/8/w Rd8-d6! "},
    {'G', "\n G  -,Rd6 stalemate", "k2r4/8/K6Q/8/8/8/8/8/b Rd8-d6! "},
    {'H', "\n H  -,Qc6 with mate", "K2R4/8/k6q/8/8/8/8/8/b Qh6-c6! "},
    {'I', "\n I  Qc6 with mate", "k2r4/8/K6Q/8/8/8/8/8/w Qh6-c6! "},
    {'J', "\n J  Rh8+! mate in 6", "r3rbk1/ppq2pp1/2p3P1/8/2n3P1/2N5/PPP2P2/1KQR3R/w Rh1-h8!"},
    {'K', "\n K  Re8+! (2,2,0) check-search/matesearch finds this", "7k/n7/8/8/4Rp2/8/8/7K/w Re4-e8+!"},
    {'L', "\n L  Rxf4! (2,2,0) check-search/matesearch test...", "7k/n6r/8/8/4Rp2/8/8/6KN/w Re4xf4+!"},
    {'M', "\n M  Position: 1.d7 mate in 2", "k7/8/1K1P4/8/8/8/8/8/w d6-d7!"},
    {'N', "\n N  Position: 1.d6 mate in 3", "k7/8/1K6/3P4/8/8/8/8/w d5-d6!"},
};

// Copies text into the position buffer and sets the position up.
void set_up_text(const char* text) {
  // strncpy writes no NUL when the text fills the whole count, so the last byte is set separately.
  // With a shorter text it pads with zeros, which also wipes the tail of a longer position set up
  // earlier.
  std::strncpy(eng.pos.PositionBuffer, text, POSITION_BUFFER_SIZE - 1);
  eng.pos.PositionBuffer[POSITION_BUFFER_SIZE - 1] = '\0';
  SetUpPosition();
}

// The board is shown after the set-up so that it is the new position, and before position_loaded,
// whose pause keeps it on the screen until the menu is printed again.
void load_position(const char* text) {
  set_up_text(text);
  ShowBoard();
  position_loaded();
}

// ---- main menu ----

void print_level() {
  const LevelState& lv = eng.level;
  out("\n 0  Level: ");
  // The parts are tested independently, so a level with several limits shows them side by side.
  // For 40 moves in 5 minutes just the control_moves part is printed.
  if (lv.seconds_per_move > 0) out(" %d seconds pr. move", lv.seconds_per_move);
  if (lv.game_minutes > 0) out(" Game in %d minutes", lv.game_minutes);
  if (lv.control_moves > 0) out(" %d moves in %d minutes", lv.control_moves, lv.control_minutes);
  if (lv.depth_level > 0) out(" Mate in %d moves", lv.depth_level);
  // An increment has no text of its own here, but a level that has one is not called fixed depth.
  if (lv.seconds_per_move == 0 && lv.game_minutes == 0 && lv.depth_level == 0 &&
      lv.control_moves == 0 && lv.increment_minutes == 0)
    out("fixed depth - see next line");
  // The three depths come from two places: the brute-force and check-search depths are settings,
  // while the selective depth is search state. Code that saves or restores the depths has to
  // handle both.
  out("\n 1  (x,x,x) Brute-force depth: %d", eng.settings.brute_force_depth);
  out("  selektive depth: %d", eng.search.selective_plies);
  out("  check-search depth : %d", eng.settings.check_search_depth);
}

// The values are read afresh on each pass of main_menu's loop, so a changed parameter shows as
// soon as its prompt is done.
void print_main_menu() {
  const Settings& st = eng.settings;
  out("\n");
  print_level();
  out("\n 1  Quit");
  out("\n 2  Compute a single move in the current testposition");
  out("\n 3  Menu: positions");
  out("\n 4  Menu: Special options");
  out("\n 5  Chesspositions in files");
  out("\n 6");
  out("  selektiv search dynamic limit: %d", st.selektiv_search_dynamic);
  out("   initiativ change : %d", st.selektiv_search_initiative);
  out("\n 7  Iterativ search : %d", st.iterativ_search);
  out("   simple-kill : %d", st.simple_killers);
  out("   always-cutoff it. 2: %d", st.always_cut_search);
  out("\n A  ztrace: %d", eng.modes.ztrace_depth);
  out("          screen-info: %d", eng.modes.screen_info);
  out("  full evaluation: %d", st.full_evaluation);
  out("\n C  Weights - mobility : %d", st.mobility_weight);
  out("     centre : %d", st.centre_weight);
  out("   opening-tips : %d", st.open_weight);
  out("  king safety : %d", st.king_safety_weight);
  out("\n D  matesearch : %d  hash : %d  random : %d", st.mate_search_depth, st.use_hashtables,
      st.open_random_moves_weight);
  out("\n E  Bishop pair......: %d", st.bishop_pair);
  out("    exchange factor... : %d", st.exchange_factor);
  out("\n J  Magic number.....: %d", st.magic_number);
  out("    weight pawnstruct. : %d", st.pawn_structure_weight);
  out("    quiet-pos sel.depth: %d", eng.core.quiet_depth);
  out("  experiment-quit: %d", st.quiet_experiment);
  out("\n K  on/off(=0)  King centre: %d", st.king_in_centre);
  out("    King corner: %d", st.king_in_corner);
  out("    P near K: %d", st.pieces_near_enemy_king);
  out("    Rook: %d", st.rooks_placement);
  out("\n\n? ");
}

// The numbers of a level choice; false as soon as one is not a number (or
// the input ends). Depths are kept as bytes, modulo 256, like every typed depth.
bool read_level_numbers(int32_t choice) {
  LevelState& lv = eng.level;
  Settings& st = eng.settings;
  // A reference, not a copy: after each successful read_intermediate, v is the number just typed.
  int32_t& v = eng.menus.last_number;  // the menus' intermediate value
  switch (choice) {
    case 1:
      out("\nseconds pr. move\n? ");
      if (!read_intermediate()) return false;
      lv.seconds_per_move = lv.move_time = v;
      return true;
    case 2:
      out("\nminutes pr. game\n? ");
      return read_number(lv.game_minutes);
    case 3:
      out("\nnumber of moves\n? ");
      // The first number is already stored in the level when the second is asked for. If the
      // second is not a number, level_dialogue undoes the first from its copy.
      if (!read_number(lv.control_moves)) return false;
      out("\nin minutes\n? ");
      return read_number(lv.control_minutes);
    case 4:
      out("Brute-force depth\n? ");
      if (!read_intermediate()) return false;
      // The casts keep the low byte and read it as signed: 260 becomes 4 and 200 becomes -56.
      st.brute_force_depth = (int8_t)(uint8_t)(uint32_t)v;
      out("selektive depth\n? ");
      if (!read_intermediate()) return false;
      eng.search.selective_plies = (int8_t)(uint8_t)(uint32_t)v;
      out("check-search depth\n? ");
      return read_number(st.check_search_depth);
    case 5: {
      out("\nnumber of moves\n? ");
      if (!read_intermediate()) return false;
      // |v| fits: the mate-in-n depth is kept within int32, the brute-force
      // depth as a byte like every typed depth.
      const int64_t n = v < 0 ? -(int64_t)v : v;
      // A mate level is a plain fixed-depth search, so the full evaluation, the separate mate
      // search and the check search are switched off along with it.
      st.full_evaluation = 0;
      st.mate_search_depth = 0;
      // The widening to 64 bits matters for the smallest int32: -2147483648 gives n = 2147483648,
      // which is cut to 2147483647 here.
      lv.depth_level = (int32_t)(n > INT32_MAX ? INT32_MAX : n);
      eng.search.selective_plies = 1;
      // A mate in n takes n moves of the mating side and n - 1 replies, hence 2n - 1 plies: n = 3
      // gives depth 5. The low byte is kept, so n = 129 gives 257 and is stored as 1.
      st.brute_force_depth = (int8_t)(uint8_t)(uint64_t)(2 * n - 1);
      st.check_search_depth = 0;
      return true;
    }
    default:
      return true;  // any other choice leaves the level cleared
  }
}

// Key 0: the level dialogue.
void level_dialogue() {
  out("\n 1. x seconds pr. move");
  out("\n 2. game in x minutes");
  out("\n 3. y moves in x minutes");
  out("\n 4. fixed depth");
  out("\n 5. mate in x moves\n\n? ");
  // A number that is not one puts back the level it was about to replace
  // (the dialogue runs no search, so nothing else changes meanwhile).
  const LevelState level_before = eng.level;
  // Choices 4 and 5 also write settings and the selective depth, so a copy of the level alone
  // could not undo them.
  const Settings settings_before = eng.settings;
  const int8_t selective_before = eng.search.selective_plies;
  // Must come after the three copies, which would otherwise hold the cleared level, and before the
  // reading, since a choice fills in just its own fields and relies on the others being cleared.
  level_reset();
  int32_t choice = 0;
  if (!read_number(choice)) {
    // Like any choice other than 1 to 5, it leaves the level cleared.
    if (!console_input_ended()) out("not a number: the level is cleared\n");
    return;
  }
  // When the input has ended, nothing is put back and nothing is printed, because the menus are
  // about to return.
  if (read_level_numbers(choice) || console_input_ended()) return;
  // Example: choice 3, then 40, then a word. control_moves was already 40 when the second read
  // failed, and this brings back the level from before the reset.
  eng.level = level_before;
  eng.settings = settings_before;
  eng.search.selective_plies = selective_before;
  out("not a number: the level is unchanged\n");
}

// Key 2: the engine computes a move in the position last set up (not played).
void compute_single_move() {
  // The search starts from the position last set up, so its text is brought back from the backup
  // before SetUpPosition reads the buffer.
  std::memcpy(eng.pos.PositionBuffer, eng.pos.PositionBackup, POSITION_BUFFER_SIZE);
  // With magic number 5 the board is used as it stands and just the text buffer is refreshed.
  if (eng.settings.magic_number != 5) SetUpPosition();
  // Emptied before the search so that entries left by an earlier computation cannot shape this
  // one.
  ClearTable();
  compute_move();
}

// Keys 6, 7, A, C, D, E, J: the parameter prompts. Each returns early when
// the input ends.
void prompt_selective() {
  out("selektiv search DYNAMIC limit (100=no)\n? ");
  // The result of ask_number is not looked at in these prompts. The test after it concerns the end
  // of input alone, so the next question follows whatever was typed.
  ask_number(eng.settings.selektiv_search_dynamic);
  if (console_input_ended()) return;
  out("initiative change side in selektiv search (1=yes)\n? ");
  ask_number(eng.settings.selektiv_search_initiative);
}

void prompt_iterative() {
  Settings& st = eng.settings;
  out("iterative search (1=yes)\n? ");
  ask_number(st.iterativ_search);
  if (console_input_ended()) return;
  out("simple killers (0=no, 1,2(mate) (3='advanced'...) )\n? ");
  ask_number(st.simple_killers);
  if (console_input_ended()) return;
  out("always cut off (0=no,1=yes,2=auto)\n? ");
  ask_number(st.always_cut_search);
}

void prompt_trace() {
  out("ztrace depth 0-99\n");
  out("   (-30000 = print line every 30000 nodes)\n\n? ");
  ask_number(eng.modes.ztrace_depth);
  if (console_input_ended()) return;
  out("information on screen (1=yes)\n? ");
  ask_number(eng.modes.screen_info);
  if (console_input_ended()) return;
  out("full evaluation (1=yes, 0=no=only materiel)\n? ");
  ask_number(eng.settings.full_evaluation);
}

void prompt_weights() {
  Settings& st = eng.settings;
  out("weights (8=normal, 16=double, 4=half etc.)\n");
  out("mobility\n? ");
  ask_number(st.mobility_weight);
  if (console_input_ended()) return;
  out("centre\n? ");
  ask_number(st.centre_weight);
  if (console_input_ended()) return;
  out("opening-tips\n? ");
  ask_number(st.open_weight);
  if (console_input_ended()) return;
  out("king safety\n? ");
  ask_number(st.king_safety_weight);
}

void prompt_search_options() {
  Settings& st = eng.settings;
  out("mate search size at iteration 4 (0=none)\n? ");
  ask_number(st.mate_search_depth);
  if (console_input_ended()) return;
  out("use hashtables (0=no, 1=prevalue, 77=full)\n? ");
  ask_number(st.use_hashtables);
  if (console_input_ended()) return;
  out("weight random opening moves\n? ");
  ask_number(st.open_random_moves_weight);
}

void prompt_bishop_pair() {
  out("bishoppair weight\n? ");
  ask_number(eng.settings.bishop_pair);
  if (console_input_ended()) return;
  out("exchange factor (0=off)\n? ");
  ask_number(eng.settings.exchange_factor);
}

void prompt_magic() {
  Settings& st = eng.settings;
  out("( 3 iteration 1: no cut-off; try all moves)\n");
  out("( 4 don't try to save time on pawn-evaluation)\n");
  out("( 5 no extra make-array-ply-zero in 2) compute a move)\n");
  out("( 6 no change side by non-quiet positions)\n");
  out("(13 don't display ++-+-+...... line)\n");
  // One number holds the choice, so these options exclude each other: typing 5 after 3 ends the
  // effect of 3. compute_single_move tests for 5.
  ask_number(st.magic_number);
  if (console_input_ended()) return;
  out("\n\n weight pawn structure\n\n? ");
  ask_number(st.pawn_structure_weight);
  if (console_input_ended()) return;
  out("\n\n check quiet pos. depth in sel. search(0=never)\n\n? ");
  // This depth is kept in eng.core, outside Settings, so a saved copy of the settings does not
  // include it.
  ask_number(eng.core.quiet_depth);
}

// Key T: a quick set-up for short test searches.
void quick_test_setup() {
  Settings& st = eng.settings;
  // 100 is the value that the prompt of key 6 gives for no dynamic limit.
  st.selektiv_search_dynamic = 100;
  st.brute_force_depth = 2;
  eng.search.selective_plies = 2;
  st.check_search_depth = 2;
  st.mate_search_depth = 0;
  st.open_random_moves_weight = 0;
  eng.level.move_time = 0;
}

// ---- special options menu ----

void print_special_options(int32_t pawn_score_max) {
  const auto& search = eng.search;
  const auto& stack = eng.stack;
  const auto& rec = eng.records;
  out("\n 1  Danish=German / English letters   %s", eng.pos.PieceLetters);
  out("\n 4  Value of queen : %d", eng.pos.PieceValue[Queen]);
  out("\n 5  Value of knight: %d", eng.pos.PieceValue[Knight]);
  // Ply 0 is the position on the board, so this is the clock that key 6 of this menu sets.
  out("\n 6  Moves without capture/pawnmove: %d", eng.pos.PlyState[0].halfmove_clock);
  out("\n 7  Give draw a score of: %d", stack.draw_score);
  // The session counts are doubles, so they are printed with %8.0f; an integer format would not
  // match the argument.
  out("\n    total nodes in this session: %8.0f", search.total_nodes);
  // Times are recorded in centiseconds: 1234 is shown as 12.34.
  out("\n    max seconds for a move in this session: %6.2f", rec.time_max / 100);
  out("\n    avg seconds for the %8.0f moves in this session: ", rec.moves_timed);
  // Without a timed move the average would be 0 divided by 0. Otherwise the total in centiseconds
  // is divided by 100 times the count: 4500 over 3 moves gives 15.00 seconds.
  if (rec.moves_timed == 0) out("0");
  else out("%4.2f", rec.time_total / (rec.moves_timed * 100));
  out("\n    max value reached for pawnstructure: %d ", pawn_score_max);
  out("\n    pawn limit exceeded %6.0f times", eng.eval.pawn_limit_exceeded);
  out(" out of %8.0f\n", eng.eval.pawn_evaluations);
  out("\n--------------------------------------");
  out("\nPC-timetest:%5.2f ", eng.level.speed_test_seconds);
  out("\nPC-speedfactor: %d ", eng.level.speed_factor);
  out("\n--------------------------------------\n");
  out("\n X  Back to the main menu");
  out("\n\n? ");
}

}  // namespace

// Shared by the built-in and the typed positions. Loading starts no search: the user still has to
// go back to the main menu and press 2.
void position_loaded() {
  out("\nposition loaded.\n");
  out("to analyze this position now,\n");
  out("go back to main menu and select (2)\n");
  wait_key();
}

void main_menu() {
  Settings& st = eng.settings;
  // Opening the menu turns the screen information and a trace depth of 1 on. Both values remain in
  // force after the menu returns, unless key A changes them.
  eng.modes.screen_info = 1;
  eng.modes.ztrace_depth = 1;
  for (;;) {
    print_main_menu();
    const int key = read_key();
    // Tested before the switch, because at the end of input there is no real key to act on.
    if (console_input_ended()) return;
    switch (key) {
      // Ends the whole program, whereas '!' goes back to the command loop.
      case '1': std::exit(0);
      case '0': level_dialogue(); break;
      case '2': compute_single_move(); break;
      case '3': positions_menu(); break;
      case '4': special_options_menu(); break;
      case '5': run_test_file(); break;
      case '6': prompt_selective(); break;
      case '7': prompt_iterative(); break;
      case 'A': prompt_trace(); break;
      case 'C': prompt_weights(); break;
      case 'D': prompt_search_options(); break;
      case 'E': prompt_bishop_pair(); break;
      case 'J': prompt_magic(); break;
      // A toggle that does not remember a typed weight: 3 becomes 0, and the next press gives 8.
      // Keys R, S, T, Y, Z and '!' work although the printed menu does not list them.
      case 'R': st.open_random_moves_weight = st.open_random_moves_weight == 0 ? 8 : 0; break;
      case 'S': st.mate_search_depth = st.mate_search_depth == 0 ? 10 : 0; break;
      case 'T': quick_test_setup(); break;
      case 'Y': load_position("1k6/3R4/4K3/8/8/8/8/8 w "); break;
      case 'Z': load_position("8/8/2k5/3R4/4K3/8/8/8 w "); break;
      case '!': return;
      default: break;  // 'K' and unknown keys: the menu is shown again
    }
    // The input may have ended inside a submenu or prompt. Without this test the menu would be
    // printed once more before the loop noticed.
    if (console_input_ended()) return;
  }
}

void positions_menu() {
  for (;;) {
    out("\n\n");
    for (const BuiltInPosition& p : POSITIONS) out("%s", p.line);
    out("\n X  Back to the main menu");
    out("\n\n? ");
    const int key = read_key();
    // Tested before the table is searched, so X cannot serve as the key of a position.
    if (console_input_ended() || key == 'X') return;
    if (key == '1') std::exit(0);
    if (key == 'E') {
      out("\n Type or copy/paste in a position - be careful!");
      out("\n [example:] the startposition look like this");
      out("\n  rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w\n? ");
      // Fails when no word could be read; the menu then closes with the position untouched.
      if (!read_word()) return;
      // A typed text is checked first: one that cannot be played leaves the
      // position as it was.
      const PositionFault fault = SetUpCheckedPosition(nullptr, nullptr);
      if (fault == PositionFault::None) {
        // The successful check has already set the position up, so load_position, which would do
        // that again from a text, is not used here.
        ShowBoard();
        position_loaded();
      } else {
        out("\nposition not loaded: %s.\n", PositionFaultText(fault));
        // Pauses so that the reason can be read before the long list of positions is printed
        // again.
        wait_key();
      }
    } else {
      for (const BuiltInPosition& p : POSITIONS) {
        // Key 1 and key E were handled above, and the null test keeps rows without a text from
        // reaching strncpy. An unknown key matches no row, and the menu is shown again.
        if (p.key == key && p.text != nullptr) {
          load_position(p.text);
          break;
        }
      }
    }
    if (console_input_ended()) return;
  }
}

void special_options_menu() {
  // Held by value for as long as the menu is open, while the other figures are read again each
  // time it is printed.
  const int32_t pawn_score_max = eng.eval.pawn_score_max;  // as it was on opening the menu
  for (;;) {
    print_special_options(pawn_score_max);
    const int key = read_key();
    if (console_input_ended() || key == 'X') return;
    switch (key) {
      case '1':
        // A first letter of B means the Danish set is in use and switches to English; anything
        // else switches to Danish. The buffer has to hold eight letters and the NUL.
        std::strcpy(eng.pos.PieceLetters,
                    eng.pos.PieceLetters[0] == 'B' ? ENGLISH_LETTERS : DANISH_LETTERS);
        break;
      case '4':
        out("queen value ? ");
        ask_number(eng.pos.PieceValue[Queen]);
        RecountMaterial();  // the position on the board counts with the new value
        break;
      case '5':
        out("knight value ? ");
        ask_number(eng.pos.PieceValue[Knight]);
        // As with the queen, material already summed for the board would otherwise still contain
        // the old knight value.
        RecountMaterial();
        break;
      case '6':
        out("number of halfmoves ? ");
        // The clock is a single byte, so just the low eight bits are kept: 100 stays 100, 256
        // becomes 0 and -1 becomes 255.
        eng.pos.PlyState[0].halfmove_clock = (uint8_t)(uint32_t)read_value();
        break;
      case '7':
        out("draw value ? ");
        ask_number(eng.stack.draw_score);
        break;
      default: break;
    }
    if (console_input_ended()) return;
  }
}
