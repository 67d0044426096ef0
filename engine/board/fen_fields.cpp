// The fields of a FEN that follow the side letter (castling rights and the
// e.p. square), which the position text does not carry.
#include "board/fen_fields.h"

#include <cstring>

#include "board/board.h"
#include "board/history.h"
#include "board/keys.h"
#include "engine_state.h"

namespace {

// The square of a FEN e.p. field ("e3"), 0 when it is none.
int ep_square_of(const char* w) {
  if (std::strlen(w) != 2) return 0;
  if (w[0] < 'a' || w[0] > 'h' || w[1] < '1' || w[1] > '8') return 0;
  return 10 * (w[1] - '0' + 1) + (w[0] - 'a' + 1);
}

// True when the side to move could capture en passant onto sq.
bool ep_capture_possible(int sq) {
  const int8_t* board = eng.pos.Board;
  int side = eng.pos.SideToMove;
  int need_rank = side > 0 ? 6 : 3;
  if (eng.pos.RankOf[sq] != need_rank) return false;
  int passed = sq - 10 * side;  // the enemy pawn that made the double step
  if (board[sq] != Empty || board[sq + 10 * side] != Empty) return false;
  if (board[passed] != -Pawn * side) return false;
  return board[passed - 1] == Pawn * side || board[passed + 1] == Pawn * side;
}

}  // namespace

bool IsCastlingField(const char* w) {
  if (std::strcmp(w, "-") == 0) return true;
  if (*w == '\0') return false;
  for (; *w; ++w)
    if (std::strchr("KQkq", *w) == nullptr) return false;
  return true;
}

int SideWordIndex(char words[][POSITION_BUFFER_SIZE], int count) {
  for (int i = 1; i < count; ++i)
    if (std::strcmp(words[i], "w") == 0 || std::strcmp(words[i], "b") == 0) return i;
  if (count > 0) {
    size_t n = std::strlen(words[0]);
    if (n >= 2 && words[0][n - 2] == '/' && (words[0][n - 1] == 'w' || words[0][n - 1] == 'b'))
      return 0;
  }
  return -1;
}

void ApplyFenFields(const char* castling, const char* ep) {
  PlyRecord& ply0 = eng.pos.PlyState[0];
  auto keep = [&](uint8_t& right, char letter) {
    if (std::strchr(castling, letter) == nullptr) right = 0;
  };
  keep(ply0.castle_white_kingside, 'K');
  keep(ply0.castle_white_queenside, 'Q');
  keep(ply0.castle_black_kingside, 'k');
  keep(ply0.castle_black_queenside, 'q');
  int sq = ep != nullptr ? ep_square_of(ep) : 0;
  if (sq == 0 || !ep_capture_possible(sq)) return;
  ply0.ep_square = (uint8_t)sq;
  // The e.p. entry is part of the keys: recompute them for ply 0 and the
  // game history's first entry.
  ComputeKeys();
  ply0.KeyA = eng.keys.ScratchKeyA;
  ply0.KeyB = eng.keys.ScratchKeyB;
  eng.history.HistoryKeyA[eng.history.history_length] = ply0.KeyA;
  eng.history.HistoryKeyB[eng.history.history_length] = ply0.KeyB;
}
