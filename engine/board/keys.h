// Position keys: the two random key tables and the scratch key pair.
#pragma once
#include <cstdint>

constexpr int KEY_SQUARES = 120;
constexpr int KEY_COLUMNS = 12;
constexpr int KEY_SIDE_COLUMN = 0;  // at square 0: side-to-move entry (Black to move)
constexpr int KEY_EP_COLUMN = 1;    // at square 0: e.p. entry (any e.p. square)

struct KeyState {
  uint32_t KeyTableA[KEY_SQUARES][KEY_COLUMNS] = {};  // KeyA entries by square and KeyIndexOf column
  uint32_t KeyTableB[KEY_SQUARES][KEY_COLUMNS] = {};  // KeyB entries
  uint32_t ScratchKeyA = 0;                           // last from-scratch KeyA
  uint32_t ScratchKeyB = 0;                           // last from-scratch KeyB
};

// Fills both tables from the Park-Miller generator started at state 1 and
// returns the generator state left after the last draw.
int32_t GenerateKeyTables();
// Computes both keys of the current board (side to move and e.p. of the
// current ply included) into the scratch pair.
void ComputeKeys();
