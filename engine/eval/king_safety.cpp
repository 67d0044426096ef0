// King safety: the pawn shield and guards around each king. White's score
// counts up, Black's down. The two tables are not exact mirrors: White's
// diagonal guard in front of the king's flank (k + c + 10) counts only with
// the king on rank 1 or 2, Black's (k + c - 10) on every rank.
#include "eval/evaluate.h"

#include "board/board.h"
#include "board/variants.h"
#include "engine_state.h"
#include "eval/eval_internal.h"

using namespace eval_detail;

namespace {

// Shield of pawns on the a-c or f-h files for a king on its first two ranks:
// +10 per file with an own pawn on its second rank, else on its third.
int flank_pawns(int first_file, int pawn, int second_rank, int third_rank) {
  const int8_t* board = eng.pos.Board;
  int n = 0;
  for (int f = first_file; f < first_file + 3; ++f) {
    if (board[10 * (second_rank + 1) + f] == pawn || board[10 * (third_rank + 1) + f] == pawn) ++n;
  }
  return 10 * n;
}

int white_king_shield(int k) {
  const int8_t* b = eng.pos.Board;
  const PlyRecord& rights = eng.pos.PlyState[eng.pos.Ply];
  const int file = file_of(k), rank = rank_of(k);
  const int c = file <= 4 ? 1 : -1;
  int s = 0;
  if (b[k + 11] >= Pawn) s += 8;
  if (b[k + 10] >= Pawn || b[k + 10] == -Pawn) s += 18;
  if (b[k + 9] >= Pawn) s += 8;
  if (b[k + 1] == Pawn) s += 8;
  if (b[k - 1] == Pawn) s += 8;
  if (b[k + c] >= Pawn) s += 4;
  if (rank <= 2 && b[k + c + 10] >= Pawn) s += 4;
  if (k == SQ_B1 || k == SQ_G1) s += 8;
  if (k == SQ_C1) s += 6;
  if (k == SQ_E1 && (rights.castle_white_kingside || rights.castle_white_queenside)) s += 8;
  if (rank <= 2 && file <= 3) s += flank_pawns(1, Pawn, 2, 3);
  if (rank <= 2 && file >= 6) s += flank_pawns(6, Pawn, 2, 3);
  for (int d : {-1, 1, 9, 10, 11})
    if (b[k + d] == Empty && black_attacks(k + d)) s -= 3;
  return s;
}

int black_king_shield(int k) {
  const int8_t* b = eng.pos.Board;
  const PlyRecord& rights = eng.pos.PlyState[eng.pos.Ply];
  const int file = file_of(k), rank = rank_of(k);
  const int c = file <= 4 ? 1 : -1;
  int s = 0;
  if (b[k - 11] <= -Pawn) s -= 8;
  if (b[k - 10] <= -Pawn || b[k - 10] == Pawn) s -= 18;
  if (b[k - 9] <= -Pawn) s -= 8;
  if (b[k + 1] == -Pawn) s -= 8;
  if (b[k - 1] == -Pawn) s -= 8;
  if (b[k + c] <= -Pawn) s -= 4;
  if (b[k + c - 10] <= -Pawn) s -= 4;  // on every rank, unlike White's
  if (k == SQ_B8 || k == SQ_G8) s -= 8;
  if (k == SQ_C8) s -= 6;
  if (k == SQ_E8 && (rights.castle_black_kingside || rights.castle_black_queenside)) s -= 8;
  if (rank >= 7 && file <= 3) s -= flank_pawns(1, -Pawn, 7, 6);
  if (rank >= 7 && file >= 6) s -= flank_pawns(6, -Pawn, 7, 6);
  for (int d : {-1, 1, -9, -10, -11})
    if (b[k + d] == Empty && white_attacks(k + d)) s += 3;
  return s;
}

// A king square the shield tables can read around (on the board).
bool on_board(int k) { return k >= 21 && k <= 98 && eng.pos.Board[k] != OffBoard; }

}  // namespace

int32_t king_safety() {
  if (eng.variant.VariantId == VARIANT_SHATRANJ) return 0;
  int s = 0;
  const int wk = eng.pos.KingSquare[0], bk = eng.pos.KingSquare[1];
  if (on_board(wk)) s += white_king_shield(wk);
  if (on_board(bk)) s += black_king_shield(bk);
  return s;
}
