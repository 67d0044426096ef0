// zembrit-perft: counts legal move sequences with the engine's own node
// protocol (attack pass, move pass, KingCapture one ply deeper).
//
//   zembrit-perft [--variant NAME] "POSITION TEXT" DEPTH [--divide]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/keys.h"
#include "board/perft.h"
#include "board/variants.h"
#include "engine_state.h"
#include "frontend/loop_state.h"
#include "startup.h"

namespace {

// Returns the exit status so that main can end with `return usage();`; the other argument and
// position errors also exit with 2.
int usage() {
  fprintf(stderr, "usage: zembrit-perft [--variant NAME] \"POSITION TEXT\" DEPTH [--divide]\n");
  return 2;
}

// Passed to PerftDivide as a callback when --divide is given, to print a root move with its count.
void print_root_move(int from, int to, uint64_t count) {
  char name[16];
  MoveText(from, to, name);
  size_t len = strlen(name);
  if (len && name[len - 1] == ' ') name[len - 1] = '\0';  // no promotion letter
  printf("%s: %llu\n", name, (unsigned long long)count);
}

}  // namespace

int main(int argc, char** argv) {
  const char* variant = nullptr;
  const char* text = nullptr;
  const char* depth_text = nullptr;
  bool divide = false;
  for (int i = 1; i < argc; ++i) {
    // The bound check keeps argv[++i] inside the array, and the increment stops the name from
    // being read again as a positional argument.
    if (strcmp(argv[i], "--variant") == 0 && i + 1 < argc) variant = argv[++i];
    else if (strcmp(argv[i], "--divide") == 0) divide = true;
    else if (!text) text = argv[i];
    else if (!depth_text) depth_text = argv[i];
    else return usage();
  }
  if (!text || !depth_text) return usage();
  char* end = nullptr;
  long depth = strtol(depth_text, &end, 10);
  // "5x" fails because end stops at the x; an empty string parses as 0 and fails the lower bound.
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
    // Normal chess is already set up at this point, so a variant is applied on top of it.
    if (id != VARIANT_NORMAL) SetUpVariant(id);
  }
  eng.modes.XboardMode = 1;  // coordinate move text, no suffix parsing
  // The longest accepted text is POSITION_BUFFER_SIZE - 1 characters, leaving room for the
  // terminator strcpy writes.
  if (strlen(text) >= (size_t)POSITION_BUFFER_SIZE) {
    fprintf(stderr, "position text too long\n");
    return 2;
  }
  strcpy(eng.pos.PositionBuffer, text);
  // Takes no argument, so the text must already be in eng.pos.PositionBuffer.
  if (!SetUpPosition()) {
    fprintf(stderr, "malformed position text\n");
    return 2;
  }

  // Started after setup so that the rate covers only the count.
  const auto start = std::chrono::steady_clock::now();
  const uint64_t total = PerftDivide((int)depth, divide ? print_root_move : nullptr);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double nps = seconds > 0 ? total / seconds : 0;
  printf("%llu nodes %.2f s %.0f nps\n", (unsigned long long)total, seconds, nps);
  return 0;
}
