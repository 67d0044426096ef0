// zembrit-bench [--table] [DEPTH [THREADS]]: searches a fixed list of
// positions at a fixed depth with the built-in settings and prints, per
// position, the best move, its score and the nodes searched; the last line is
// the total in the form "N nodes S s R nps, T threads". The total node count
// is a signature of the search: it is the same on every run and every
// machine, so a change shows that the search changed. The built-in settings
// use no transposition table, so helper searches (THREADS above 1) share
// nothing with the engine's own and the total stays the one-thread figure.
// --table searches with the table (use_hashtables 77, cleared before each
// position), through which helpers speed the search up: the time to depth of
// a parallel search.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "engine_state.h"
#include "output.h"
#include "search/search.h"
#include "board/search_stack.h"
#include "search/search_state.h"
#include "search/search_threads.h"
#include "settings.h"
#include "startup.h"
#include "tables/tt.h"

namespace {

constexpr int DEFAULT_DEPTH = 5;

// The console's built-in test positions, and the start position.
constexpr const char* POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w",
    "q7/1p2pppb/7p/1P5k/4PP1b/2P3PP/1N1N3K/6B1/w",
    "3B1rk1/1B2bNpp/1pP2p2/pp5n/5n1r/RQP3Pq/R4P1P/6K1/w",
    "k1b5/P1P5/PPpP4/2K5/8/8/2p5/8/w",
    "3nn3/2p2p1k/1p1pp1p1/p2B3p/r2B2N1/4P2N/3PKPP1/6q1/w",
    "Q7/8/8/8/4B3/2K5/b7/k7/w",
    "1R6/2p5/p1K5/k7/8/1P6/2P5/8/w",
    "Q7/p4rkp/3q4/2p1p1N1/P1P5/8/7B/7K/w",
    "1r3kr1/1bR1bp2/p3p3/3pP3/Rn4p1/6B1/1P2BPP1/3N2K1/w",
    "3r2bk/5p1p/4p3/8/1PP5/1PK4r/1Q6/B3b3/w",
    "8/6n1/2p4p/R1P1K3/2P5/4P3/P6P/r5k1/w",
    "8/4bK1k/npp4p/3p4/4p3/5nR1/8/8/w",
    "8/8/p5q1/1p6/1P6/5K2/5Q1p/7k/w",
    "K2R4/8/k6q/8/8/8/8/8/w",
    "k2r4/8/K6Q/8/8/8/8/8/b",
    "K2R4/8/k6q/8/8/8/8/8/b",
    "k2r4/8/K6Q/8/8/8/8/8/w",
    "r3rbk1/ppq2pp1/2p3P1/8/2n3P1/2N5/PPP2P2/1KQR3R/w",
    "7k/n7/8/8/4Rp2/8/8/7K/w",
    "7k/n6r/8/8/4Rp2/8/8/6KN/w",
    "k7/8/1K1P4/8/8/8/8/8/w",
    "k7/8/1K6/3P4/8/8/8/8/w",
};

int usage() {
  fprintf(stderr, "usage: zembrit-bench [--table] [DEPTH [THREADS]]   (DEPTH 1..%d, default %d; THREADS 1..%d)\n",
          HORIZON_CAP, DEFAULT_DEPTH, MAX_SEARCH_THREADS);
  return 2;
}

bool read_number(const char* text, long low, long high, int& number) {
  char* end = nullptr;
  const long n = strtol(text, &end, 10);
  if (*end != '\0' || end == text || n < low || n > high) return false;
  number = (int)n;
  return true;
}

// The engine as the start-up leaves it, without settings file, records or table.
void prepare_engine() {
  reset_engine_state();
  prepare_engine_in_memory();
}

}  // namespace

int main(int argc, char** argv) {
  int depth = DEFAULT_DEPTH;
  int threads = 1;
  bool table = false;
  int arg = 1;
  if (arg < argc && std::strcmp(argv[arg], "--table") == 0) {
    table = true;
    ++arg;
  }
  if (argc - arg > 2) return usage();
  if (arg < argc && !read_number(argv[arg++], 1, HORIZON_CAP, depth)) return usage();
  if (arg < argc && !read_number(argv[arg++], 1, MAX_SEARCH_THREADS, threads)) return usage();

  prepare_engine();
  set_search_threads(threads);
  if (table) {
    eng.settings.use_hashtables = USE_TABLE_FULL;
    out_capture_begin();  // the table's start-up lines
    AllocateTableBlock();
    out_capture_end();
  }
  double total_nodes = 0;
  const auto start = std::chrono::steady_clock::now();
  int number = 0;
  for (const char* text : POSITIONS) {
    ++number;
    std::strncpy(eng.pos.PositionBuffer, text, POSITION_BUFFER_SIZE - 1);
    SetUpPosition();
    if (table) ClearTable();
    eng.settings.brute_force_depth = (int8_t)depth;
    eng.search.selective_plies = 4;
    out_capture_begin();  // the engine's own reports are not part of the bench
    compute_move();
    out_capture_end();
    char move[32];
    if (eng.stack.move_count[0] > 0)
      MoveText(eng.stack.best_from[0], eng.stack.best_to[0], move);
    else
      std::strcpy(move, "none");
    printf("%2d %-44s %-8s %6d %10.0f\n", number, text, move, eng.stack.bound[0], eng.stack.node_count);
    total_nodes += eng.stack.node_count;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double nps = seconds > 0 ? total_nodes / seconds : 0;
  // A profile-guided build searches the same nodes faster; the total line
  // says so, since its speed is not comparable to a plain build's.
#ifdef ZB_PROFILE_GUIDED
  printf("%.0f nodes %.2f s %.0f nps (profile-guided build), %d %s\n", total_nodes, seconds, nps, threads,
         threads == 1 ? "thread" : "threads");
#else
  printf("%.0f nodes %.2f s %.0f nps, %d %s\n", total_nodes, seconds, nps, threads,
         threads == 1 ? "thread" : "threads");
#endif
  return 0;
}
