// The selective mode's move filter: values forcing moves, drops the rest.
#include "board/board.h"
#include "board/variants.h"
#include "engine_state.h"
#include "movegen.h"
#include "board/search_stack.h"
#include "settings.h"

namespace {

// Mailbox steps on the ten-wide board, where a rank is 10 and a file is 1, so 21 is two ranks up
// and one file right.
const int8_t knight_leaps[8] = {8, 19, 21, 12, -8, -19, -21, -12};

// Bounds the array index only; border squares inside the array still pass.
inline bool on_table(int sq) { return sq > 0 && sq < BOARD_SIZE; }

// True if a piece standing on t would reach king square k along d: a slider
// walks over empty squares (the mover's from-square still counts as occupied).
bool reaches(int t, int d, int k, bool slider) {
  const int8_t* board = eng.pos.Board;
  int sq = t + d;
  while (on_table(sq)) {
    // The king test comes before the occupancy test, because the king's own square is not empty
    // and would otherwise end the walk.
    if (sq == k) return true;
    if (!slider || board[sq] != Empty) return false;
    sq += d;
  }
  return false;
}

bool knight_checks(int t, int k) {
  const bool slider = eng.variant.VariantId == VARIANT_NIGHTRIDER;
  for (int d : knight_leaps)
    if (reaches(t, d, k, slider)) return true;
  return false;
}

// A rook, bishop or queen checks along one of its steps that leads towards
// the king's square number.
bool line_checks(const int8_t* directions, int t, int k) {
  // Entry 0 of a direction list holds the slider marker; the steps start at entry 1 and run to
  // DIRECTION_END.
  const bool slider = directions[0] == SLIDER_KIND;
  for (const int8_t* step = directions + 1; *step != (int8_t)DIRECTION_END; ++step) {
    const int d = *step;
    if ((d > 0) != (k > t)) continue;
    if (reaches(t, d, k, slider)) return true;
  }
  return false;
}

bool gives_check(int code, int t) {
  const PositionState& pos = eng.pos;
  const int side = code > 0 ? 1 : -1;
  // Index 1 when White moves and 0 when Black moves, so this is the opponent's king.
  const int k = pos.KingSquare[side > 0 ? 1 : 0];
  if (k == 0) return false;
  const int8_t(*dl)[DIRECTION_LIST_SIZE] = eng.gen.DirectionList;
  switch (code * side) {
    case Pawn: return k == t + 9 * side || k == t + 11 * side;
    case Knight: return knight_checks(t, k);
    case Bishop: return line_checks(dl[DIR_BISHOP], t, k);
    case Rook: return line_checks(dl[DIR_ROOK], t, k);
    case Queen: {
      if (line_checks(dl[DIR_QUEEN], t, k)) return true;
      const int8_t id = eng.variant.VariantId;
      return (id == VARIANT_CHANCELLOR || id == VARIANT_ARCHBISHOP) && knight_checks(t, k);
    }
    default: return false;  // a king never checks
  }
}

}  // namespace

// Returns 0 to drop the move, otherwise the value of the first test that matches. A capture that
// passes the material test therefore returns 20 even if it also checks. More than six plies past
// the full-width limit only checks are kept.
int32_t QuiescenceFilter(int from, int to) {
  const PositionState& pos = eng.pos;
  const int ply = pos.Ply;
  const int side = pos.SideToMove;
  const int code = pos.Board[from];
  const bool pawn = code == side * Pawn;
  int step = 0, piece = 0;
  const bool promotion = IsPromotionCode(to) && DecodePromotion(to, step, piece);
  const int t = promotion ? from + step * side : to;
  if (!on_table(t)) return 0;

  if (ply <= eng.stack.full_width_limit + 6) {
    if (pawn && (promotion || (side > 0 ? t >= 81 : t <= 38))) return 5;
    // White's fifth and sixth ranks (61 to 78), mirrored for Black as 41 to 58.
    if (pawn && (side > 0 ? (t >= 61 && t <= 78) : (t >= 41 && t <= 58))) {
      const int32_t material = pos.MaterialSum[0][ply] + pos.MaterialSum[1][ply] - 2 * pos.PieceValue[King];
      if (material < 1300) {
        // One and two ranks ahead on the pawn's own and both neighbouring files: from 65 White
        // looks at 74 to 76 and 84 to 86.
        static const int ahead[6] = {9, 10, 11, 19, 20, 21};
        bool free_path = true;
        for (int a : ahead) {
          const int sq = t + a * side;
          if (on_table(sq) && pos.Board[sq] == -side * Pawn) free_path = false;
        }
        if (free_path) return 4;
      }
    }
    if (eng.settings.magic_number == 14 && pawn) {
      for (int a : {9, 11}) {
        const int sq = t + a * side;
        if (!on_table(sq)) continue;
        const int victim = pos.Board[sq] * -side;  // positive for an enemy piece
        if (victim >= Knight && victim <= King) return 2;
      }
    }
    const int captured = pos.Board[t] * -side;
    if (captured >= Pawn) {
      // Balance and bound are both in White's view, so Black's gain is subtracted. With balance 0
      // and a victim worth 300, White passes if the bound is below 375, Black if it is above -375.
      const int32_t balance = pos.MaterialSum[0][ply] - pos.MaterialSum[1][ply];
      const int32_t gain = pos.PieceValue[captured] + 75;
      const int32_t current = eng.stack.bound[ply];
      if (side > 0 ? balance + gain > current : balance - gain < current) return 20;
    }
  }
  if (gives_check(code, t)) return 50;
  return 0;
}
