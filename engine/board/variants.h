// Chess variants: flags from the settings, the variant in force and its set-ups.
#pragma once
#include <array>
#include <cstdint>

#include "settings.h"

// Block number 1..16 of the 2x2 blocks of the board, 0 off the board.
constexpr std::array<int8_t, 120> MakeGridCells() {
  std::array<int8_t, 120> cells{};
  for (int rank = 1; rank <= 8; ++rank)
    for (int file = 1; file <= 8; ++file)
      cells[10 * (rank + 1) + file] = (int8_t)(4 * ((rank - 1) / 2) + (file - 1) / 2 + 1);
  return cells;
}

// VariantId values (0 = normal chess).
enum VariantIdValue : int8_t {
  VARIANT_NORMAL = 0,
  VARIANT_KNIGHTMATE = 2,
  VARIANT_CHANCELLOR = 3,
  VARIANT_ARCHBISHOP = 4,
  VARIANT_NIGHTRIDER = 5,
  VARIANT_KNIGHT_AS_WAZIR = 6,
  VARIANT_KNIGHT_AS_FERZ = 7,
  VARIANT_KNIGHT_AS_ZEMBRIT = 8,
  VARIANT_KNIGHT_AS_ALFIL = 9,
  VARIANT_GRIDCHESS = 11,
  VARIANT_SHATRANJ = 12,
  VARIANT_FISCHERANDOM = 13,
  VARIANT_NOCASTLE = 14,
  VARIANT_WILDCASTLE = 15,
  VARIANT_ROOKSQUARE = 51,
  VARIANT_EXTINCT = 52,
};

// The variant flags of the settings (variant_pawnfreeze writes the rooksquare flag).
constexpr int VARIANT_FLAG_COUNT = 15;

// The variant flags from the settings file (VariantFlags, settings.h, where
// the file's reader writes them) are the first part of the group.
struct VariantState : VariantFlags {
  int8_t VariantId = VARIANT_NORMAL;  // variant in force
  int32_t VariantActive = 0;          // 1 while a variant with rules beyond castling is in force
  std::array<int8_t, 120> GridCell = MakeGridCells();  // 2x2 block number 1..16 of a square, 0 on the border
  int32_t PieceValueRestore[8] = {0, 0, 100, 300, 320, 500, 1200, 6666};  // built-in / settings piece values
};

// Normal chess: default direction lists, pawn and knight values restored,
// VariantActive cleared, castling rights granted.
void SetUpNormalChess();
// Normal chess with every table a variant set-up may have changed put back:
// all piece values from the restore copy and the knight and king letters of
// the letter set in use (English or Danish). For a change of variant in a run.
void RestoreNormalRules();
// Rewrites the rule tables for a variant (a VariantIdValue); does not set up a position.
void SetUpVariant(int variant);
// Variant id by settings name ("nightrider", "knight_as_ferz", ...); -1 if unknown.
int VariantIdByName(const char* name);
// Start position text of a variant (the normal one where it has none of its own).
const char* VariantStartText(int variant);
