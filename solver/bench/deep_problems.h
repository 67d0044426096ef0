// Deep helpmates for the benchmark (Black first, 8 to 12 plies), with the
// number of solutions the searches must find: built-in problem 7 and sound
// problems set up for this table, each with a few solutions, checked with
// the fast search (the benchmark says whether all searches agree).
#pragma once

struct DeepProblem {
  const char* text;
  int plies;
  int solutions;
};

inline constexpr DeepProblem kDeepProblems[] = {
    {"3K4/p7/8/4P3/1p1P3p/k7/8/5n2/b", 8, 2},         // the e-pawn promotes and mates on d7
    {"8/2p2q2/6r1/1Kb1r2n/8/8/4B3/k7/b", 8, 6},       // Black walls in its king on a1
    {"8/4b1K1/8/2ppP3/7p/3p4/2P2n2/r5k1/b", 8, 3},
    {"3N4/8/5r1p/2p5/K7/3r1k2/3p4/1B6/b", 8, 4},
    {"7r/8/6Kn/2k1p3/P1np4/3p4/6P1/6r1/b", 8, 2},
    {"r2n2b1/1b2n2q/8/5p2/2P5/1pK5/8/3k4/b", 8, 2},
    {"b7/1r6/2k5/8/7p/4p1P1/6P1/5K2/b", 10, 3},
    {"7b/3p3K/8/5rk1/8/8/1n5P/8/b", 10, 3},
    {"8/5K1p/2kb4/B7/1n6/8/7p/8/b", 10, 2},
    {"K7/3k4/7r/8/6B1/b7/8/8/b", 10, 4},
    {"7k/8/8/8/1p1p4/bK1n2B1/8/8/b", 10, 3},
    {"4K3/3r2B1/6p1/8/2b5/1k6/7n/8/b", 10, 6},
    {"1n6/3r2p1/8/1b6/2k1q3/pp6/1pP4r/1Kn5/b", 12, 3},  // built-in problem 7
    {"8/2K3b1/8/6p1/3kp3/4P3/8/8/b", 12, 4},
    {"2n5/8/8/7k/6P1/K7/7b/8/b", 12, 6},
    {"6nb/3K4/7p/8/7P/8/4k3/8/b", 12, 1},            // one solution
};
