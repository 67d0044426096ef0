// Position keys: the random key tables and the from-scratch computation.
#include "keys.h"

#include "board/board.h"
#include "engine_state.h"

namespace {

// One step of the Park-Miller minimal standard generator (Schrage's method).
int32_t park_miller_step(int32_t state) {
  int32_t hi = state / 127773;
  int32_t lo = state % 127773;
  // 2147483647 = 16807 * 127773 + 2836, so this split gives 16807 * state modulo 2147483647
  // without overflowing 32 bits. State 1 gives 16807; a negative difference is brought back into
  // range by adding the modulus.
  int32_t next = 16807 * lo - 2836 * hi;
  if (next < 0) next += 2147483647;
  return next;
}

}  // namespace

int32_t GenerateKeyTables() {
  KeyState& keys = eng.keys;
  int32_t state = 1;
  for (int sq = 0; sq < KEY_SQUARES; ++sq)
    for (int col = 0; col < KEY_COLUMNS; ++col) keys.KeyTableA[sq][col] = keys.KeyTableB[sq][col] = 0;
  // Square 0 is filled because its columns hold the side and e.p. entries. The order of the draws
  // fixes every entry, so changing it changes all keys.
  for (int sq = 0; sq <= 98; ++sq) {
    for (int col = 0; col < KEY_COLUMNS; ++col) {
      uint32_t r1 = (uint32_t)(state = park_miller_step(state));
      uint32_t r2 = (uint32_t)(state = park_miller_step(state));
      uint32_t r3 = (uint32_t)(state = park_miller_step(state));
      uint32_t r4 = (uint32_t)(state = park_miller_step(state));
      // A draw has 31 bits; the sum of two can reach the top bit and still fits in 32.
      keys.KeyTableB[sq][col] = r1 + r2;
      keys.KeyTableA[sq][col] = r3 + r4;
    }
  }
  return state;
}

void ComputeKeys() {
  const PositionState& pos = eng.pos;
  const KeyState& keys = eng.keys;
  uint32_t a = 0, b = 0;
  for (int sq = 21; sq <= 98; ++sq) {
    int code = pos.Board[sq];
    // Border and empty codes must be skipped, as KeyIndexOf would sound the bell and clamp them to
    // a piece column.
    if (code == Empty || code == OffBoard) continue;
    int col = KeyIndexOf(code);
    a ^= keys.KeyTableA[sq][col];
    b ^= keys.KeyTableB[sq][col];
  }
  if (pos.SideToMove == Black) {
    a ^= keys.KeyTableA[0][KEY_SIDE_COLUMN];
    b ^= keys.KeyTableB[0][KEY_SIDE_COLUMN];
  }
  if (pos.PlyState[pos.Ply].ep_square) {
    a ^= keys.KeyTableA[0][KEY_EP_COLUMN];
    b ^= keys.KeyTableB[0][KEY_EP_COLUMN];
  }
  // Only the scratch pair is written; callers copy it into the ply record and the history
  // themselves.
  eng.keys.ScratchKeyA = a;
  eng.keys.ScratchKeyB = b;
}
