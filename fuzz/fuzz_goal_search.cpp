// Fuzz target: the goal-directed search against the exhaustive walk on
// random sparse positions of two to five plies, with random filters and
// both knight modes. The input picks the kings, up to six more pieces,
// castling set-ups, the side to move, the depths and the filters; both
// searches must print the same solutions in the same order.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support_solver.h"
#include "helpmate_search.h"
#include "solver_board.h"
#include "solver_output.h"
#include "solver_state.h"

using namespace plaxtrum;

namespace {

constexpr double kTreeBudget = 60000;  // rough size of the walk one input may cost

struct Bytes {
  const uint8_t* data;
  size_t size, next = 0;
  int take() { return next < size ? data[next++] : 0; }
};

// The position text of a board of piece letters ('.' empty), a1 first.
std::string position_text(const char (&board)[64], bool black_to_move) {
  std::string text;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      const char c = board[8 * rank + file];
      if (c == '.') {
        empty++;
        continue;
      }
      if (empty) text += static_cast<char>('0' + empty);
      empty = 0;
      text += c;
    }
    if (empty) text += static_cast<char>('0' + empty);
    text += '/';
  }
  text += black_to_move ? 'b' : 'w';
  return text;
}

struct Problem {
  std::string text;
  bool nightriders = false;
  int first = 1, last = 1;
  SolveSettings filters;
};

// The solutions and the summary line of one solve.
std::string solve_with(const Problem& problem, bool goal, FILE* no_input) {
  reset_solver();
  S.console.in = no_input;
  S.run.fast = goal;
  S.run.goal = goal;
  S.run.jobs = 1;
  S.run.batch = true;
  S.run.show_max_moves = false;
  S.pos.knight_kind = problem.nightriders ? 7 : 1;
  std::strcpy(S.pos.text, problem.text.c_str());
  if (set_up_solver_position() != nullptr) return "refused";
  S.settings = problem.filters;
  S.settings.first_depth = static_cast<int8_t>(problem.first);
  S.settings.last_depth = static_cast<int8_t>(problem.last);
  std::string output, kept;
  capture_output(&output);
  solve();
  capture_output(nullptr);
  size_t start = 0;
  for (size_t end; (end = output.find('\n', start)) != std::string::npos || start < output.size(); start = end + 1) {
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    if ((!line.empty() && line.back() == '#') || line.rfind("  solutions found", 0) == 0 ||
        line.rfind("iteration", 0) == 0)
      kept += line + "\n";
  }
  return kept;
}

// Builds a problem from the input; false when it makes none worth solving.
bool make_problem(Bytes& in, Problem& problem) {
  char board[64];
  std::memset(board, '.', sizeof board);
  const int flags = in.take();
  const bool castling = flags & 1;
  problem.nightriders = flags & 2;
  const bool black_to_move = flags & 4;
  int white_king = in.take() % 64, black_king = in.take() % 64;
  if (castling) {
    white_king = 4;
    black_king = 60;
    const int rooks = in.take();
    if (rooks & 1) board[0] = 'R';
    if (rooks & 2) board[7] = 'R';
    if (rooks & 4) board[56] = 'r';
    if (rooks & 8) board[63] = 'r';
  }
  if (white_king == black_king) return false;
  board[white_king] = 'K';
  board[black_king] = 'k';
  const int pieces = in.take() % 7;
  for (int k = 0; k < pieces; k++) {
    static const char kLetters[] = "PNBRQpnbrq";
    const char letter = kLetters[in.take() % 10];
    const int sq = in.take() % 64;
    if (board[sq] != '.') continue;
    if ((letter == 'P' || letter == 'p') && (sq < 8 || sq >= 56)) continue;
    board[sq] = letter;
  }
  problem.text = position_text(board, black_to_move);
  problem.last = 2 + in.take() % 4;
  const int first_choice = in.take() % 4;
  problem.first = first_choice == 0 ? 1 + in.take() % problem.last : problem.last;

  // Filters, each now and then.
  const int filter_flags = in.take();
  SolveSettings& f = problem.filters;
  auto square = [&] { const int i = in.take() % 64; return 21 + 10 * (i / 8) + i % 8; };
  if (filter_flags & 1) f.mating_piece = static_cast<int8_t>(kPawn + in.take() % 6);
  if (filter_flags & 2) f.captured_piece = static_cast<int8_t>(in.take() % 7 == 0 ? 0 : kPawn + in.take() % 5);
  if (filter_flags & 4) {
    f.content_square = static_cast<int8_t>(square());
    f.content_code = static_cast<int8_t>(in.take() % 13 - 6);
    if (f.content_code == 1 || f.content_code == -1) f.content_code = 0;
  }
  if (filter_flags & 8) {
    f.mating_track_square = static_cast<int8_t>(square());
    f.mating_allowance = static_cast<int8_t>(in.take() % 3);
  }
  if (filter_flags & 16) {
    f.mated_track_square = static_cast<int8_t>(square());
    f.mated_allowance = static_cast<int8_t>(in.take() % 3);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_solver::silence_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FILE* no_input = std::fopen("/dev/null", "r");
  Bytes in{data, size};
  Problem problem;
  if (!make_problem(in, problem)) return 0;
  // Set up once to size the walk, and keep the depth affordable.
  reset_solver();
  S.pos.knight_kind = problem.nightriders ? 7 : 1;
  std::strcpy(S.pos.text, problem.text.c_str());
  if (set_up_solver_position() != nullptr) return 0;
  const double branching = S.plies.move_count[0] + 2.0;
  double tree = 1;
  int affordable = 0;
  while (affordable < problem.last && tree * branching <= kTreeBudget) tree *= branching, affordable++;
  if (affordable < 2) return 0;
  problem.last = affordable;
  if (problem.first > problem.last) problem.first = problem.last;

  const std::string exact = solve_with(problem, false, no_input);
  const std::string goal = solve_with(problem, true, no_input);
  static const bool show = std::getenv("ZB_FUZZ_SHOW_OUTPUT") != nullptr;  // for looking at one input
  if (show) std::printf("position %s plies %d..%d%s\n%s", problem.text.c_str(), problem.first, problem.last,
                        problem.nightriders ? " nightriders" : "", exact.c_str());
  if (exact != goal) {
    std::fprintf(stderr, "\nposition %s plies %d..%d%s\nexhaustive:\n%sgoal-directed:\n%s", problem.text.c_str(),
                 problem.first, problem.last, problem.nightriders ? " nightriders" : "", exact.c_str(),
                 goal.c_str());
    fuzz_solver::fail("the goal-directed search differs from the exhaustive walk");
  }
  return 0;
}
