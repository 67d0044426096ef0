// Positions and moves as UCI writes them: "position startpos | fen F
// [moves m1 m2 ...]", and moves in long algebraic coordinates (e2e4, e7e8q;
// castling as the king's two-square move, or king takes own rook while
// UCI_Chess960 is on).
#pragma once
#include <string>
#include <vector>

struct UciMove {
  int from = 0;
  int to = 0;  // the to-square, or the promotion code of the move lists
};

// Castling written as king takes own rook (UCI_Chess960) instead of the
// king's two-square move.
void set_uci_chess960(bool on);
bool uci_chess960();

// The legal moves of the side to move on the board (ply 0), under-promotions
// included, each once.
std::vector<UciMove> uci_legal_moves();

// The UCI text of a move of `side` made by the piece `piece` (its code);
// promotions by the real to-square and the piece's letter.
std::string uci_move_text(int from, int to, int side, int piece);

// Sets up the position of a "position" command's arguments (the text after
// the word) and plays its moves. On failure returns false with the reason;
// the board is then undefined and the caller sets up a good position again.
bool uci_set_up_position(const std::string& arguments, std::string& reason);
