// Deep helpmates for the benchmark (8 to 14 plies, Black first), with the
// number of solutions the searches must find: built-in problem 7 and sound
// problems set up for this table, each with few solutions, checked with
// the fast search (and up to eight plies with the exhaustive walk).
#pragma once

struct DeepProblem {
  const char* text;
  int plies;
  int solutions;
};

inline constexpr DeepProblem kDeepProblems[] = {
    {"1n6/3r2p1/8/1b6/2k1q3/pp6/1pP4r/1Kn5/b", 12, 3},  // built-in problem 7
};
