// zembrit-perft: counts legal move sequences with the engine's own node
// protocol (attack pass, move pass, KingCapture one ply deeper).
//
//   zembrit-perft [--variant NAME] "POSITION TEXT" DEPTH [--divide]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/history.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/variants.h"
#include "engine_state.h"
#include "tables/keys.h"

namespace {

// Expands the node just entered; returns the number of legal sequences of
// `depth` more moves, or 0 when the move that led here was illegal.
uint64_t perft(int depth) {
  // A leaf needs only the verdict of its move pass: can the side to move
  // take the king that the last move left behind?
  if (depth == 0) return KingCaptureProbe() ? 0 : 1;
  AttackPass();
  const bool legal = MovePass();
  FinishNode();
  if (!legal) return 0;
  const int ply = eng.pos.Ply;
  const int count = eng.gen.MoveCount[ply];
  uint64_t total = 0;
  for (int i = 0; i < count; ++i) {
    MakeMove(eng.gen.MoveFrom[ply][i], eng.gen.MoveTo[ply][i]);
    eng.pos.SideToMove = (int8_t)-eng.pos.SideToMove;
    total += perft(depth - 1);
    TakeBackMove();
  }
  return total;
}

int usage() {
  fprintf(stderr, "usage: zembrit-perft [--variant NAME] \"POSITION TEXT\" DEPTH [--divide]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* variant = nullptr;
  const char* text = nullptr;
  const char* depth_text = nullptr;
  bool divide = false;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--variant") == 0 && i + 1 < argc) variant = argv[++i];
    else if (strcmp(argv[i], "--divide") == 0) divide = true;
    else if (!text) text = argv[i];
    else if (!depth_text) depth_text = argv[i];
    else return usage();
  }
  if (!text || !depth_text) return usage();
  char* end = nullptr;
  long depth = strtol(depth_text, &end, 10);
  if (*end != '\0' || depth < 1 || depth > MAX_PLY - 2) {
    fprintf(stderr, "depth must be 1..%d\n", MAX_PLY - 2);
    return 2;
  }

  reset_engine_state();
  GenerateKeyTables();
  SetUpNormalChess();
  if (variant) {
    int id = VariantIdByName(variant);
    if (id < 0) {
      fprintf(stderr, "unknown variant '%s'\n", variant);
      return 2;
    }
    if (id != VARIANT_NORMAL) SetUpVariant(id);
  }
  eng.pos.XboardMode = 1;  // bare move text, no suffix parsing
  if (strlen(text) >= (size_t)POSITION_BUFFER_SIZE) {
    fprintf(stderr, "position text too long\n");
    return 2;
  }
  strcpy(eng.pos.PositionBuffer, text);
  if (!SetUpPosition()) {
    fprintf(stderr, "malformed position text\n");
    return 2;
  }
  eng.gen.all_promotions = 1;
  eng.gen.QuiescenceMode = 0;

  const auto start = std::chrono::steady_clock::now();
  uint64_t total = 0;
  AttackPass();
  const bool legal = MovePass();
  FinishNode();
  if (!legal) {
    fprintf(stderr, "the side not to move is in check\n");
    return 1;
  }
  const int count = eng.gen.MoveCount[0];
  for (int i = 0; i < count; ++i) {
    const int from = eng.gen.MoveFrom[0][i], to = eng.gen.MoveTo[0][i];
    char name[16];
    MoveText(from, to, name);
    MakeMove(from, to);
    eng.pos.SideToMove = (int8_t)-eng.pos.SideToMove;
    const uint64_t n = perft((int)depth - 1);
    TakeBackMove();
    total += n;
    if (divide && n > 0) {
      // Trim the trailing blank of a non-promotion move.
      size_t len = strlen(name);
      if (len && name[len - 1] == ' ') name[len - 1] = '\0';
      printf("%s: %llu\n", name, (unsigned long long)n);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double nps = seconds > 0 ? total / seconds : 0;
  printf("%llu nodes %.2f s %.0f nps\n", (unsigned long long)total, seconds, nps);
  return 0;
}
