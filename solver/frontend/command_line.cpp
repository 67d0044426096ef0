/*
 * Turns command-line words into settings for the solver, runs it on one problem or on each problem
 * line of a file, and returns the exit status. Parsing fills an Options value without touching the
 * solver; a Refusal with a non-empty reason travels back instead of an exception and ends in a
 * printed message and status 2. Problem options go through one parser for both the command line
 * and the lines of a file, so a file line can override what the command line gave. Solving works
 * on the global state S: it is reset, the position is set up and checked, the settings are copied
 * in, and only then does the search start.
 */
#include "command_line.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "helpmate_search.h"
#include "solver_output.h"
#include "solver_state.h"

namespace plaxtrum {

// The version the main menu's title shows.
const char kPlaxtrumVersion[] = "1.0 KW";

// The limits and defaults told here are enforced separately by the parsers below, so a changed
// range has to be changed in both places.
const char kUsage[] =
    "usage: plaxtrum                       the menus\n"
    "       plaxtrum --solve POSITION --plies N [options]\n"
    "       plaxtrum --file FILE [options]\n"
    "       plaxtrum --help | --version\n"
    "Prints every mate of the first length from --min-plies to --plies that has\n"
    "one (one line of moves ending in #), then the statistics. Exit status:\n"
    "0 a solution found, 1 none, 2 bad input.\n"
    "  --solve POSITION    the eight ranks 8 to 1 separated by '/', then '/' or a\n"
    "                      blank and the side to move, w or b, e.g.\n"
    "                      \"8/8/8/8/8/1B2KN1k/8/8/b\"; S/s is a rook that may\n"
    "                      not castle\n"
    "  --plies N           plies including the mating move, 1 to 32; the side to\n"
    "                      move plays ply 1 (a helpmate in 2 with Black first: 4)\n"
    "  --min-plies M       try M, M+1 ... N plies, stop after the first length\n"
    "                      with solutions (default N); at a length of the other\n"
    "                      parity the other side gives the mate\n"
    "  --file FILE         one problem a line: POSITION PLIES [problem options];\n"
    "                      blank lines and lines starting with # are skipped\n"
    "problem options:\n"
    "  --nightrider        knights move as nightriders\n"
    "  --mating-piece P    the mating move is made by piece P\n"
    "  --captured-piece P  the mating move captures P (0: captures nothing)\n"
    "  --content SQ=P      after the mate square SQ holds P (0: empty)\n"
    "  --mating-track SQ=N the mating side moves the piece on SQ, other pieces at\n"
    "                      most N times (0 to 99)\n"
    "  --mated-track SQ=N  the same for the mated side\n"
    "                      P is 2 to 7 or P N B R Q K; for --content a minus sign\n"
    "                      or a lower-case letter means a black piece\n"
    "search options:\n"
    "  --exact             the exhaustive walk of the menus, with its node counts\n"
    "                      (default: the goal-directed search, the same\n"
    "                      solutions: the fast search's walk, cut wherever no\n"
    "                      mate can follow in the moves left)\n"
    "  --fast              the fast search, without the goal-directed cuts\n"
    "  --jobs J            worker threads, 1 to 256 (default: all cores); the\n"
    "                      solutions, their order and the totals are the same\n"
    "                      for any J, except the node figure of the fast and\n"
    "                      goal-directed searches on more than one job (their\n"
    "                      threads share one table)\n"
    "  --memory MB         the table of positions proven to have no solution,\n"
    "                      shared by the fast and goal-directed searches, 1 to\n"
    "                      65536 megabytes (default 512); the node figure\n"
    "                      depends on it\n"
    "  --part K/N          only the K-th of N consecutive shares of the root\n"
    "                      moves: of R moves in list order, those numbered\n"
    "                      (K-1)*R/N+1 to K*R/N (rounded down); plaxtrum-split runs\n"
    "                      all parts and merges them into a single run's output\n"
    "  --max-moves         also print the most moves found in one position\n"
    "                      (the exact search counts them; implies --exact)\n"
    "  --help              this text\n"
    "  --version           the version\n";

namespace {

// One problem: the position and its settings.
struct Problem {
  // The position as typed; nothing checks it until solve_problem hands it to the solver's set-up.
  std::string text;
  // 0 means "not given" for both, which works because the parsers refuse 0 as a length. Without
  // min_plies the search starts at plies itself.
  int plies = 0, min_plies = 0;
  bool nightrider = false;
  // kNone switches a filter off, here and for the squares below.
  int mating_piece = kNone, captured_piece = kNone;
  int content_square = kNone, content_code = kNone;
  int mating_track = kNone, mating_allowance = kAnyAllowance;
  int mated_track = kNone, mated_allowance = kAnyAllowance;
};

// With --file, `problem` holds the defaults that each line starts from. The search defaults in
// `run` are set by parse_arguments, not here.
struct Options {
  Problem problem;
  RunOptions run;
  std::string file;
  bool solve_given = false, file_given = false, help = false, version = false;
};

// A rejected command line: a usage error prints the usage too.
struct Refusal {
  // Empty means that nothing was refused; callers test this string and nothing else.
  std::string reason;
  bool usage = false;
};

// Accepts a whole decimal number, with a sign if there is one, and leaves *value alone on failure.
// "12x" fails because strtol stops at the x, and a lone "-" because it converts nothing and stops
// at the start.
bool parse_int(const std::string& text, int* value) {
  // Nine characters give at most 999999999, which fits a 32-bit int, so the cast below loses
  // nothing.
  if (text.empty() || text.size() > 9) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // strtol skips leading blanks by itself, so a text such as " 5" has to be refused by looking at
  // its first character.
  if (*end != '\0' || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  *value = static_cast<int>(v);
  return true;
}

// A piece as a code 2..7 or an English letter; `signed_colour` also takes
// negative codes and lower-case letters for Black, and 0 for an empty square.
bool parse_piece(const std::string& text, bool zero_allowed, bool signed_colour, int* code) {
  // Numbers are tried first; a text that is a number but no valid code is refused at once and not
  // tried as a letter.
  int v;
  if (parse_int(text, &v)) {
    const int kind = std::abs(v);
    // With signed_colour "-5" is a black piece of kind 5; without it the v > 0 test refuses the
    // same text. Zero is let in by zero_allowed alone, whatever signed_colour says.
    if ((kind >= kPawn && kind <= kKing && (v > 0 || signed_colour)) || (v == 0 && zero_allowed)) {
      *code = v;
      return true;
    }
    return false;
  }
  if (text.size() != 1) return false;
  const char* letters = "PNBRQK";
  // strchr also finds the terminating zero of `letters`, so a zero character would give a non-null
  // pointer; the test of *at refuses it.
  const char* at = std::strchr(letters, std::toupper(static_cast<unsigned char>(text[0])));
  if (!at || !*at) return false;
  // The order of `letters` must follow the piece codes from pawn to king. For "q" the offset is 4,
  // so the kind is 2 + 4 = 6, and the lower case makes the code -6.
  const int kind = kPawn + static_cast<int>(at - letters);
  const bool black = std::islower(static_cast<unsigned char>(text[0]));
  if (black && !signed_colour) return false;
  *code = black ? -kind : kind;
  return true;
}

// Board squares are numbered in tens by rank with a border around them: a1 is 21 and h8 is 98. For
// "e4" the file is 5 and the rank 4, so the square is 10 * 5 + 5 = 55.
bool parse_square(const std::string& text, int* square) {
  if (text.size() != 2) return false;
  const int file = std::tolower(static_cast<unsigned char>(text[0])) - 'a' + 1;
  const int rank = text[1] - '0';
  if (file < 1 || file > 8 || rank < 1 || rank > 8) return false;
  *square = 10 * (rank + 1) + file;
  return true;
}

// "SQ=VALUE" split at the '='.
bool split_pair(const std::string& text, std::string* left, std::string* right) {
  // Only the first '=' splits. A second one stays in the right half, where the number and piece
  // parsers refuse it.
  const size_t at = text.find('=');
  if (at == std::string::npos) return false;
  *left = text.substr(0, at);
  *right = text.substr(at + 1);
  return true;
}

// Reads a problem option at args[i] (and its value); returns false if it is
// none. Sets `refusal` for a bad or missing value.
bool parse_problem_option(const std::vector<std::string>& args, size_t& i, Problem& problem,
                          Refusal& refusal) {
  // A reference to the option's own word, so it still names the option after i has moved on to the
  // value.
  const std::string& name = args[i];
  static const char* const kWithValue[] = {"--min-plies", "--mating-piece", "--captured-piece",
                                           "--content", "--mating-track", "--mated-track"};
  if (name == "--nightrider") {
    problem.nightrider = true;
    return true;
  }
  bool known = false;
  for (const char* option : kWithValue) known = known || name == option;
  if (!known) return false;
  // The option was recognised, so the result is true even though its value is missing; returning
  // false would make the caller report an unknown option instead.
  if (i + 1 >= args.size()) {
    refusal = {name + " needs a value", true};
    return true;
  }
  // Advances the caller's index onto the value, and the caller's own loop step then passes it.
  const std::string& value = args[++i];
  std::string left, right;
  if (name == "--min-plies") {
    if (!parse_int(value, &problem.min_plies) || problem.min_plies < 1 || problem.min_plies > kMaxDepth)
      refusal = {"depths 1 to 32 only"};
  } else if (name == "--mating-piece") {
    // Neither 0 nor a colour is accepted here: a move is always made by some piece. The captured
    // piece below does allow 0, and the content filter allows 0 and both colours.
    if (!parse_piece(value, false, false, &problem.mating_piece)) refusal = {"no such piece: " + value};
  } else if (name == "--captured-piece") {
    if (!parse_piece(value, true, false, &problem.captured_piece)) refusal = {"no such piece: " + value};
    else if (problem.captured_piece == kKing) refusal = {"a mate never captures a king"};
  } else if (name == "--content") {
    if (!split_pair(value, &left, &right)) refusal = {"--content takes SQUARE=PIECE, e.g. e4=q"};
    else if (!parse_square(left, &problem.content_square)) refusal = {"a1 to h8 only: " + left};
    else if (!parse_piece(right, true, true, &problem.content_code)) refusal = {"no such piece: " + right};
  } else {
    // The two tracking options share this branch; the references choose which pair of fields is
    // filled. With "e4=0" the square is 55 and the allowance 0, so in make_move the first move by
    // another piece takes the allowance to -1 and the line is cut. 99 never runs out, as a side
    // makes at most 16 of 32 plies.
    int& square = name == "--mating-track" ? problem.mating_track : problem.mated_track;
    int& allowance = name == "--mating-track" ? problem.mating_allowance : problem.mated_allowance;
    if (!split_pair(value, &left, &right)) refusal = {name + " takes SQUARE=MOVES, e.g. e4=0"};
    else if (!parse_square(left, &square)) refusal = {"a1 to h8 only: " + left};
    else if (!parse_int(right, &allowance) || allowance < 0 || allowance > kAnyAllowance)
      refusal = {"0 to 99 only"};
  }
  return true;
}

// *plies is compared only after a successful parse. A number out of range is still stored, so
// callers must give up on false.
bool parse_plies(const std::string& value, int* plies) {
  return parse_int(value, plies) && *plies >= 1 && *plies <= kMaxDepth;
}

// A range of lengths with nothing in it would be searched as no length at
// all and reported as "no solution".
Refusal unreachable_length(const Problem& problem) {
  // A min_plies that was not given is 0 and so never above plies.
  if (problem.min_plies > problem.plies)
    return {"--min-plies " + std::to_string(problem.min_plies) + " is above --plies " +
            std::to_string(problem.plies)};
  return {};
}

// The reverse of parse_square: 55 becomes "e4".
std::string square_name(int square) {
  return {static_cast<char>('a' - 1 + file_of(square)), static_cast<char>('0' + rank_of(square))};
}

// Filters that name a piece of the position set up: a many-moves filter on
// an empty square follows no piece, so nothing could ever pass it.
std::string filter_fault(const Problem& problem) {
  // Reads the board in S, so it may run only after the position has been set up.
  const struct { const char* option; int square; } tracks[2] = {{"--mating-track", problem.mating_track},
                                                                {"--mated-track", problem.mated_track}};
  for (const auto& track : tracks)
    if (track.square != kNone && S.pos.board[track.square] == kEmpty)
      return std::string(track.option) + ": no piece on " + square_name(track.square);
  return {};
}

// Reads the words from left to right, then checks what only the full set of options can show. The
// first refusal ends the reading, so later words are not looked at.
Refusal parse_arguments(const std::vector<std::string>& args, Options& options) {
  Refusal refusal;
  options.run.fast = true;
  options.run.goal = true;
  options.run.batch = true;
  options.run.show_max_moves = false;
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the number of cores is unknown; one worker is used
  // then. The upper bound is the one --jobs has.
  options.run.jobs = cores == 0 ? 1 : cores > 256 ? 256 : static_cast<int>(cores);
  for (size_t i = 0; i < args.size() && refusal.reason.empty(); i++) {
    const std::string& name = args[i];
    // Also taken when the option was refused: the loop condition then sees the reason and stops.
    if (parse_problem_option(args, i, options.problem, refusal)) continue;
    if (name == "--help") {
      options.help = true;
      continue;
    }
    if (name == "--version") {
      options.version = true;
      continue;
    }
    if (name == "--exact") {
      options.run.fast = false;
      continue;
    }
    if (name == "--fast") {
      options.run.goal = false;
      continue;
    }
    if (name == "--max-moves") {
      options.run.show_max_moves = true;
      continue;
    }
    if (name != "--solve" && name != "--file" && name != "--plies" && name != "--jobs" && name != "--part" &&
        name != "--memory")
      return {"unknown option '" + name + "'", true};
    // The options left at this point all take a value, so a missing one is caught once for all of
    // them.
    if (i + 1 >= args.size()) return {name + " needs a value", true};
    const std::string& value = args[++i];
    if (name == "--solve") {
      options.problem.text = value;
      options.solve_given = true;
    } else if (name == "--file") {
      options.file = value;
      options.file_given = true;
    } else if (name == "--plies") {
      if (!parse_plies(value, &options.problem.plies)) return {"depths 1 to 32 only"};
    } else if (name == "--jobs") {
      if (!parse_int(value, &options.run.jobs) || options.run.jobs < 1 || options.run.jobs > 256)
        return {"jobs 1 to 256 only"};
    } else if (name == "--memory") {
      int megabytes = 0;
      if (!parse_int(value, &megabytes) || megabytes < 1 || megabytes > kMaxMemoryMb)
        return {"--memory takes 1 to 65536 (megabytes)"};
      options.run.memory_mb = megabytes;
    } else {
      const size_t slash = value.find('/');
      int k = 0, n = 0;
      // The tests run from left to right, so k and n are compared only once both have been parsed.
      // "3/8" gives part 3 of 8; "1/2/3" fails because "2/3" is no number.
      if (slash == std::string::npos || !parse_int(value.substr(0, slash), &k) ||
          !parse_int(value.substr(slash + 1), &n) || n < 1 || n > 1000 || k < 1 || k > n)
        return {"--part takes K/N with 1 <= K <= N <= 1000"};
      options.run.part = k;
      options.run.parts = n;
    }
  }
  // Help and version need no problem, so they leave before the tests for --solve, --file and
  // --plies.
  if (!refusal.reason.empty() || options.help || options.version) return refusal;
  // The two flags are equal when both options were given or neither was, and each case is refused.
  if (options.solve_given == options.file_given) return {"give either --solve or --file", true};
  if (options.solve_given && options.problem.plies == 0) return {"--plies is needed with --solve", true};
  // For a file this has to wait: the plies come from each line, and parse_file_line makes the same
  // check there.
  if (options.solve_given) refusal = unreachable_length(options.problem);
  // Done after the loop, so --max-moves turns the fast search off wherever it stands among the
  // options.
  if (options.run.show_max_moves) options.run.fast = false;
  return refusal;
}

// Sets up and solves one problem; returns its exit status.
int solve_problem(const Problem& problem, const RunOptions& run, const std::string& where) {
  // S is shared by the problems of a file, so the reset comes before anything is written to it for
  // this one.
  reset_solver();
  S.run = run;
  S.console.drop_first_newline = true;
  S.pos.knight_kind = problem.nightrider ? 7 : 1;
  // The copy below has no bound of its own. The limit leaves one place for the terminating zero:
  // 255 characters pass, 256 do not.
  if (problem.text.size() >= static_cast<size_t>(kTextSize)) {
    std::printf("plaxtrum: %sthe text is longer than 255 characters\n", where.c_str());
    return 2;
  }
  std::strcpy(S.pos.text, problem.text.c_str());
  // A null result means the position was accepted; otherwise the result is the reason to print.
  if (const char* reason = set_up_solver_position(PositionReading::kStrict)) {
    std::printf("plaxtrum: %s%s\n", where.c_str(), reason);
    return 2;
  }
  if (const std::string fault = filter_fault(problem); !fault.empty()) {
    std::printf("plaxtrum: %s%s\n", where.c_str(), fault.c_str());
    return 2;
  }
  SolveSettings& C = S.settings;
  // With --min-plies 2 and --plies 4 the range is 2 to 4 in steps of 1; without --min-plies both
  // ends are 4. The narrow casts hold the parsed numbers, since depths end at 32, squares at 98
  // and allowances at 99.
  C.first_depth = static_cast<int8_t>(problem.min_plies ? problem.min_plies : problem.plies);
  C.last_depth = static_cast<int8_t>(problem.plies);
  C.depth_step = 1;
  C.mating_piece = static_cast<int8_t>(problem.mating_piece);
  C.captured_piece = static_cast<int8_t>(problem.captured_piece);
  C.content_square = static_cast<int8_t>(problem.content_square);
  C.content_code = static_cast<int8_t>(problem.content_code);
  C.mating_track_square = static_cast<int8_t>(problem.mating_track);
  C.mating_allowance = static_cast<int8_t>(problem.mating_allowance);
  C.mated_track_square = static_cast<int8_t>(problem.mated_track);
  C.mated_allowance = static_cast<int8_t>(problem.mated_allowance);
  S.plies.max_moves = 0;  // as the main menu does before a solve
  solve();
  sout("\n");
  return S.search.last_solve_solutions > 0 ? 0 : 1;
}

// A line of blanks gives an empty list, which solve_file uses to skip it.
std::vector<std::string> split_words(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// A file line: POSITION [SIDE] PLIES [problem options], on top of the
// command line's problem options.
Refusal parse_file_line(const std::string& line, Problem& problem) {
  const std::vector<std::string> words = split_words(line);
  size_t i = 0;
  // Needs at least one word; solve_file has already skipped the lines without any.
  problem.text = words[i++];
  // A side written as its own word is joined to the position with a blank. Where the side follows
  // the last '/', the next word is already the number of plies.
  if (i < words.size() && (words[i] == "w" || words[i] == "b")) problem.text += " " + words[i++];
  if (i >= words.size()) return {"the plies are missing"};
  if (!parse_plies(words[i++], &problem.plies)) return {"depths 1 to 32 only"};
  Refusal refusal;
  // Search options such as --jobs are unknown here, as they hold for the whole run. On a false
  // result i has not moved, so words[i] is the word to name.
  for (; i < words.size() && refusal.reason.empty(); i++)
    if (!parse_problem_option(words, i, problem, refusal)) return {"unknown option '" + words[i] + "'"};
  // min_plies may come from the command line, so it is checked against the plies of this line.
  if (refusal.reason.empty()) refusal = unreachable_length(problem);
  return refusal;
}

int solve_file(const Options& options) {
  std::error_code error;
  // Some systems let a folder be opened like a file and fail only on reading, which would look
  // like a file without problems. The error_code form does not throw, so a missing path goes on to
  // the open test below.
  if (std::filesystem::is_directory(options.file, error)) {
    std::printf("plaxtrum: %s is a folder, not a file of problems\n", options.file.c_str());
    return 2;
  }
  std::ifstream in(options.file);
  if (!in) {
    std::printf("plaxtrum: cannot read %s\n", options.file.c_str());
    return 2;
  }
  bool bad = false, unsolved = false;
  int number = 0;
  std::string line;
  for (int line_number = 1; std::getline(in, line); line_number++) {
    const std::vector<std::string> words = split_words(line);
    if (words.empty() || words[0][0] == '#') continue;
    const std::string where = options.file + ":" + std::to_string(line_number) + ": ";
    // A fresh copy for each line, so one line's options do not carry over to the next.
    Problem problem = options.problem;
    Refusal refusal = parse_file_line(line, problem);
    number++;
    std::printf("%sproblem %d: %s\n", number > 1 ? "\n" : "", number, line.c_str());
    if (!refusal.reason.empty()) {
      std::printf("plaxtrum: %s%s\n", where.c_str(), refusal.reason.c_str());
      // A bad line is remembered but does not keep the following problems from being solved.
      bad = true;
      continue;
    }
    const int status = solve_problem(problem, options.run, where);
    bad = bad || status == 2;
    unsolved = unsolved || status == 1;
  }
  if (number == 0) {
    std::printf("plaxtrum: %s holds no problem line (POSITION PLIES [options])\n", options.file.c_str());
    return 2;
  }
  // Bad input outranks an unsolved problem: statuses 0, 1 and 2 together give 2, while 0 and 1
  // give 1.
  return bad ? 2 : unsolved ? 1 : 0;
}

}  // namespace

// Needs argc to be at least 1, as the program name is skipped. With no further words it is refused
// for lack of --solve or --file. The result is meant as the exit status.
int run_command_line(int argc, const char* const* argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  const Refusal refusal = parse_arguments(args, options);
  if (!refusal.reason.empty()) {
    std::printf("plaxtrum: %s\n", refusal.reason.c_str());
    if (refusal.usage) std::printf("%s", kUsage);
    return 2;
  }
  // Help wins when both --help and --version are given.
  if (options.help) {
    std::printf("%s", kUsage);
    return 0;
  }
  if (options.version) {
    std::printf("plaxtrum %s\n", kPlaxtrumVersion);
    return 0;
  }
  if (options.file_given) return solve_file(options);
  const int status = solve_problem(options.problem, options.run, "");
  return status;
}

}  // namespace plaxtrum
