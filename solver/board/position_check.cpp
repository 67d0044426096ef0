#include "position_check.h"

#include <cstdio>
#include <cstring>

#include "solver_board.h"

namespace plaxtrum {

namespace {

bool is_piece_letter(char c) { return c != '\0' && std::strchr("KQRBNPSkqrbnps", c) != nullptr; }

// Steps of the pieces from the attacked square back towards an attacker.
const int kKingSteps[8] = {-1, 9, 10, 11, 1, -9, -10, -11};
const int kKnightSteps[8] = {8, 19, 21, 12, -8, -19, -21, -12};
const int kRookSteps[4] = {-1, 10, 1, -10};
const int kBishopSteps[4] = {9, 11, -9, -11};

// What stands on the first square along `step` from `sq` that is not empty
// (a piece or the border); without `ride`, on the next square only.
int8_t first_met(const int8_t* board, int sq, int step, bool ride) {
  int at = sq + step;
  while (ride && board[at] == kEmpty) at += step;
  return board[at];
}

// "rank N has fewer/more than eight squares": the rank named, so that a
// missing rank or a miscounted one is found at once.
const char* rank_fault(int rank, const char* fewer_or_more) {
  static thread_local char reason[48];
  std::snprintf(reason, sizeof reason, "rank %d has %s than eight squares", rank, fewer_or_more);
  return reason;
}

}  // namespace

const char* strict_text_fault(const char* text) {
  int i = 0;
  for (int rank = 8; rank >= 1; rank--) {
    int squares = 0;
    for (; text[i] != '\0' && text[i] != '/' && !(rank == 1 && text[i] == ' '); i++) {
      const char c = text[i];
      if (c >= '0' && c <= '8') squares += c - '0';
      else if (is_piece_letter(c)) squares++;
      else return "a character that is no piece letter, digit or '/'";
    }
    if (squares != 8) return rank_fault(rank, squares < 8 ? "fewer" : "more");
    if (text[i] == '\0') return rank == 1 ? "the side to move is missing: w or b after rank 1"
                                          : "the text ends before rank 1";
    i++;  // the '/' (or the blank after rank 1)
  }
  if (text[i] == '\0') return "the side to move is missing: w or b after rank 1";
  if (text[i] != 'w' && text[i] != 'b')
    return std::strchr(text + i, '/') ? "more than eight ranks" : "the side to move must be w or b";
  if (text[i + 1] != '\0') return "text after the side to move";
  return nullptr;
}

const char* strict_board_fault(const int8_t* board) {
  int white_kings = 0, black_kings = 0;
  for (int sq = 21; sq <= 98; sq++) {
    if (!is_board_square(sq)) continue;
    const int code = board[sq];
    if (code == kKing) white_kings++;
    if (code == -kKing) black_kings++;
    const int rank = rank_of(sq);
    if ((code == kPawn || code == -kPawn) && (rank == 1 || rank == 8)) return "a pawn on the first or last rank";
  }
  if (white_kings > 1) return "more than one white king";
  if (black_kings > 1) return "more than one black king";
  return nullptr;
}

bool mailbox_attacks(const int8_t* board, int side, int sq, int knight_kind) {
  // A White pawn attacks one rank up, so it stands one rank below sq.
  const int pawn = side * kPawn;
  if (board[sq - 9 * side] == pawn || board[sq - 11 * side] == pawn) return true;
  for (int step : kKingSteps)
    if (first_met(board, sq, step, false) == side * kKing) return true;
  for (int step : kKnightSteps)
    if (first_met(board, sq, step, knight_kind == 7) == side * kKnight) return true;
  for (int step : kRookSteps) {
    const int8_t met = first_met(board, sq, step, true);
    if (met == side * kRook || met == side * kQueen) return true;
  }
  for (int step : kBishopSteps) {
    const int8_t met = first_met(board, sq, step, true);
    if (met == side * kBishop || met == side * kQueen) return true;
  }
  return false;
}

const char* check_fault(const int8_t* board, int side_to_move, int king_not_to_move, int knight_kind) {
  if (king_not_to_move && mailbox_attacks(board, side_to_move, king_not_to_move, knight_kind))
    return "the side not to move is in check";
  return nullptr;
}

}  // namespace plaxtrum
