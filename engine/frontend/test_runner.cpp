// The test-position runner: a dialogue chooses the file, the positions and the
// options; then the engine computes a move in each chosen position, every
// answer is judged against the position's solution mark, and the run ends with
// the marks line and the totals.
#include "frontend/test_runner.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "board/board.h"
#include "board/history.h"
#include "board/movegen.h"
#include "clock.h"
#include "engine_state.h"
#include "frontend/console_input.h"
#include "frontend/loop_state.h"
#include "frontend/menus.h"
#include "output.h"
#include "search/search.h"
#include "board/search_stack.h"
#include "settings.h"
#include "tables/see.h"
#include "tables/tt.h"
#include "trace.h"

// The package's share folder relative to the folder of the installed
// program; the install rules pass the value that matches their layout.
#ifndef ZB_SHARE_FROM_BIN
#define ZB_SHARE_FROM_BIN "../share/games/zembrit"
#endif

namespace {

constexpr int FILE_LINE_SIZE = 240;  // lines are read in pieces of at most 239 characters

// The short names the dialogue offers and the files they stand for.
struct OfferedFile {
  const char* typed;
  const char* file;
};

const OfferedFile OFFERED_FILES[] = {
    {"b", "badmoves.epd"}, {"bt", "bt2630.epd"},   {"c", "Colditz.epd"},
    {"e", "endgmate.epd"}, {"i", "insufmat.epd"},  {"rb", "rookbish.epd"},
    {"l", "Varkel1.epd"},  {"m", "matesrch.epd"},  {"t", "timetest.epd"},
};

// Values the run changes and gives back at its end.
struct SavedDisplay {
  int32_t ztrace_depth;
  int32_t screen_info;
  int32_t open_random_moves_weight;
};

// Chooses the file from the typed text: an offered short name or the text
// itself (user_file 1).
void choose_file(const char* typed) {
  MenuState& m = eng.menus;
  for (const OfferedFile& f : OFFERED_FILES) {
    if (std::strcmp(typed, f.typed) == 0) {
      std::snprintf(m.test_file_name, sizeof m.test_file_name, "%s", f.file);
      m.user_file = 0;
      return;
    }
  }
  std::snprintf(m.test_file_name, sizeof m.test_file_name, "%s", typed);
  m.user_file = 1;
}

// Opens the chosen test file from the working folder. A plain name the
// working folder lacks is also looked for in the folder an installed package
// keeps the shipped test files in, found from the program's own place
// (<prefix>/games/zembrit reads <prefix>/share/games/zembrit).
FILE* open_test_file(const char* name) {
  FILE* file = std::fopen(name, "r");
  if (file != nullptr || std::strchr(name, '/') != nullptr) return file;
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return nullptr;
  path[length] = '\0';
  char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return nullptr;
  *slash = '\0';
  std::string shared = std::string(path) + "/" + ZB_SHARE_FROM_BIN + "/" + name;
  return std::fopen(shared.c_str(), "r");
}

// Reads the next line of the test file into the position buffer.
bool next_line(FILE* file) {
  return std::fgets(eng.pos.PositionBuffer, FILE_LINE_SIZE, file) != nullptr;
}

void set_mark(char mark) {
  const int index = eng.menus.position_number - 1;
  if (index >= 0 && index < MAX_TEST_POSITIONS) eng.modes.marks[index] = mark;
}

// Judges the engine's move against the solution mark of the position.
void judge_answer() {
  MenuState& m = eng.menus;
  const SolutionMoveRecord& sol = eng.pos.SolutionMove;
  const int from = eng.stack.best_from[0];
  const int to = RealToSquare(from, eng.stack.best_to[0], RootSide());
  char mark = '?';
  if ((sol.mark == '!' || sol.mark == '?') && sol.to != 0) {
    const bool played = from == sol.from && to == sol.to;
    const bool solved = (sol.mark == '!') == played;
    if (solved) m.solved_count += 1;
    mark = solved ? '+' : '-';
  } else {
    m.unsolved_count += 1;
  }
  // A typed file leaves '+' and '-' to the verdict of the final report.
  if (mark == '?' || m.user_file == 0) set_mark(mark);
}

// Runs one position (the line in the position buffer). Returns false when a
// pause met the end of input.
bool run_position(int32_t pause) {
  MenuState& m = eng.menus;
  SetUpPosition();
  if (eng.settings.magic_number == 44) ExchangeListing();
  out("\n%s", eng.modes.marks);
  if (pause == 1) {
    if (!wait_key()) return false;
    out("\nComputing a move now.....\n");
  }
  ClearTable();
  compute_move();
  m.score_sum += eng.stack.bound[0];
  judge_answer();
  if (pause == 1 && !wait_key()) return false;
  return true;
}

// Processes the file; n = 0 all positions, n > 0 only that position, n < 0
// skips the first -n positions. Returns false when the input ended in a pause.
bool run_positions(FILE* file, int32_t n, int32_t pause) {
  MenuState& m = eng.menus;
  if (!next_line(file)) return true;
  while (m.position_number < MAX_TEST_POSITIONS) {
    const char* line = eng.pos.PositionBuffer;
    out("\n%s", line);
    if (line[0] == '#') {
      if (line[1] == 'x') return true;
    } else if (n < 0) {
      n += 1;  // skipped, and not counted
    } else {
      m.position_number += 1;
      if (n == 0 || n == m.position_number) {
        if (!run_position(pause)) return false;
        if (n > 0) return true;
      }
    }
    if (!next_line(file)) return true;
  }
  return true;
}

void print_summary(double seconds) {
  const MenuState& m = eng.menus;
  out("\n [+ :solved]  [- :wrong]  [? :no solution in the input-position]\n");
  ruler();
  out("\n%s\n", eng.modes.marks);
  out("\n The test lasted for %8.2f sec.     %d positions solved", seconds, m.solved_count);
  out("\n %d positions wrong solution  |  %d positions unsolved/without a solution\n",
      m.wrong_count, m.unsolved_count + m.wrong_count);
  out(" Sumscore = %10.0f\n", m.score_sum);
}

// Writes the trace's end line when the run opened the trace. The search
// closes the trace depth at its first descent, so the run's own choice decides.
void end_search_trace(int32_t trace_depth, double seconds) {
  if (trace_depth > 0 && eng.trace.search_trace != nullptr) {
    std::fprintf(eng.trace.search_trace, "\n%8.2f sec.   End of Disc-ztrace\n", seconds);
    std::fflush(eng.trace.search_trace);
  }
  eng.trace.search_trace_depth = 0;
}

// The dialogue after the file was opened: which position, the pause, the
// search trace and the stop at the solution. Returns false when the input
// ended.
bool ask_options(int32_t& n, int32_t& pause, int32_t& trace_depth) {
  out("Which position number do you want (0=all)\n? ");
  ask_number(n);
  if (console_input_ended()) return false;
  if (n <= 0) {
    out("Pause at every position (1=yes)\n? ");
    ask_number(pause);
    if (console_input_ended()) return false;
  } else {
    pause = 1;
  }
  out("Make a ztracefile (zembrit.trc) (depth/0=no)\n? ");
  ask_number(trace_depth);
  if (console_input_ended()) return false;
  if (trace_depth > 0) {
    close_search_trace();  // a later run writes the trace anew
    open_search_trace();
    eng.trace.search_trace_depth = trace_depth;
    out("Print read and write hash (1=yes/0=no)\n? ");
    ask_number(eng.tables.print_hash_trace);
    if (console_input_ended()) return false;
    out("Print prevalue of moves (1=yes/0=no)\n? ");
    ask_number(eng.modes.print_prevalue_trace);
    if (console_input_ended()) return false;
  }
  out("Exit position when right move is found (1=yes)\n? ");
  ask_number(eng.modes.stop_when_solved);
  if (console_input_ended()) return false;
  out("Show full info? (1=yes)\n? ");
  const int32_t full = read_value();
  if (console_input_ended()) return false;
  eng.modes.screen_info = full != 0 ? 1 : 0;
  eng.modes.line_display_mode = eng.modes.screen_info;
  return true;
}

}  // namespace

void run_test_file() {
  MenuState& m = eng.menus;
  Settings& st = eng.settings;
  const SavedDisplay saved = {eng.modes.ztrace_depth, eng.modes.screen_info, st.open_random_moves_weight};
  m.score_sum = 0.0;
  eng.modes.ztrace_depth = -30000;
  st.open_random_moves_weight = 0;
  m.unsolved_count = m.solved_count = m.wrong_count = m.position_number = 0;
  int32_t pause = 0;
  int32_t n = 0;
  int32_t trace_depth = 0;

  out("Type in an epd filename [example: wac.epd]\n");
  out("(must be in engine folder)\n");
  out("or choose from below:\n\n");
  out("  (e=endgame, i=insufmat, rb=rookbish\n");
  out("  b=badmoves, bt=bt2630, c=Colditz, l=Varkel1,");
  out(" m=matesrch, t=timetest)\n\n? ");
  char typed[TEST_FILE_NAME_SIZE];
  const bool have_name = read_word_into(typed, sizeof typed);
  if (have_name) std::snprintf(eng.pos.PositionBuffer, POSITION_BUFFER_SIZE, "%s", typed);
  FILE* file = nullptr;
  if (have_name) {
    choose_file(typed);
    file = open_test_file(m.test_file_name);
  }
  if (file == nullptr) {
    if (have_name) out("Bad OPEN of file...");
    st.open_random_moves_weight = saved.open_random_moves_weight;
    if (!have_name) {  // end of input: nothing was run, give everything back
      eng.modes.ztrace_depth = saved.ztrace_depth;
      eng.modes.screen_info = saved.screen_info;
    }
    end_search_trace(eng.trace.search_trace_depth, 0.0);
    return;
  }

  std::memset(eng.modes.marks, '.', MAX_TEST_POSITIONS);
  eng.modes.marks[MAX_TEST_POSITIONS] = '\0';
  eng.modes.test_run = 1;
  ClearTable();
  eng.history.game_half_moves = 0;

  double seconds = 0.0;
  bool input_open = ask_options(n, pause, trace_depth);
  if (input_open) {
    const int32_t t0 = now_cs();
    input_open = run_positions(file, n, pause);
    seconds = (now_cs() - t0) / 100.0;
    print_summary(seconds);
    if (input_open && n <= 0) wait_key();
  }

  eng.modes.ztrace_depth = saved.ztrace_depth;
  eng.modes.screen_info = saved.screen_info;
  eng.modes.test_run = 0;
  std::fclose(file);
  st.open_random_moves_weight = saved.open_random_moves_weight;
  end_search_trace(trace_depth, seconds);
}
