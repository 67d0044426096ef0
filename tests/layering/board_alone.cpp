// A program built from the board and the core alone: if it links, the board
// needs nothing from the libraries above it. It counts perft 3 of the start
// position (8902 by the published tables).
#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "board/keys.h"
#include "board/perft.h"
#include "board/variants.h"
#include "core.h"
#include "engine_state.h"

int main() {
  GenerateKeyTables();
  fill_line_step();
  SetUpNormalChess();
  std::strcpy(eng.pos.PositionBuffer, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w");
  if (!SetUpPosition()) return 1;
  std::printf("perft 3: %llu\n", (unsigned long long)PerftCount(3));
  return 0;
}
