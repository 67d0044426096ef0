/*
 * Holds each thread's solver state and resets it to the start position.
 */
#include "solver_state.h"

#include <cstring>

namespace plaxtrum {

thread_local constinit SolverState S{};

static const char kStartPosition[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w    ";

void reset_solver() {
  // Zeroing comes first, or it would wipe the letters, knight kind and text set below.
  std::memset(&S.pos, 0, sizeof S.pos);
  std::memset(&S.plies, 0, sizeof S.plies);
  S.pos.letters = kEnglishLetters;
  S.pos.knight_kind = 1;
  S.settings = SolveSettings{};
  S.run = RunOptions{};
  S.search = SearchGroup{};
  S.console = ConsoleGroup{};
  std::strcpy(S.pos.text, kStartPosition);
  set_up_solver_position();
}

}  // namespace plaxtrum
