// UCI positions and move words over the board's position text: a FEN's
// board and side become the position text, its castling and e.p. fields are
// applied as "setboard" applies them, and each move is looked up among the
// legal moves and then played and committed like an opponent's move.
#include "frontend/uci_position.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "board/board.h"
#include "board/fen_fields.h"
#include "board/history.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/search_stack.h"
#include "board/variants.h"
#include "engine_state.h"
#include "frontend/loop_state.h"
#include "frontend/records.h"
#include "search/search.h"

namespace {

// Affects only how castling is written and read, as the king moving onto its own rook; move
// generation here does not consult it.
bool chess960 = false;

// The perft callback has no argument for a destination, so uci_legal_moves points this at its own
// vector. It is null outside that call, and collect uses it unchecked.
std::vector<UciMove>* collecting = nullptr;

// Keeps one entry per from/to pair. For a promotion `to` is a code rather than a square, so
// different codes from one square remain separate moves.
void collect(int from, int to, uint64_t) {
  for (const UciMove& m : *collecting)
    if (m.from == from && m.to == to) return;
  collecting->push_back({from, to});
}

// Squares count ten to a rank, with a1 = 21 and h8 = 98: e4 gives 10 * (4 + 1) + 5 = 55. No valid
// square is 0, so 0 stands for text off the board.
int square_of(char file, char rank) {
  if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return 0;
  return 10 * (rank - '0' + 1) + (file - 'a' + 1);
}

// The king's castling move that a king-takes-own-rook word stands for.
int castling_target(int from, int to) {
  const int8_t* b = eng.pos.Board;
  const int side = eng.pos.SideToMove;
  if (b[from] != King * side || b[to] != Rook * side) return 0;
  if (from != (side > 0 ? SQ_E1 : SQ_E8)) return 0;
  if (to == from + 3) return from + 2;
  if (to == from - 4) return from - 2;
  return 0;
}

// A FEN castling field in the letters the position text's rights know:
// Shredder-style file letters become K or Q by the side of the king they are on.
std::string castling_letters(const std::string& field) {
  if (field == "-") return field;
  std::string letters;
  for (char c : field) {
    if (std::strchr("KQkq", c) != nullptr) {
      letters += c;
      continue;
    }
    const bool white = std::isupper((unsigned char)c);
    const char file = (char)std::tolower((unsigned char)c);
    if (file < 'a' || file > 'h') return "";
    const int king = eng.pos.KingSquare[white ? 0 : 1];
    const int king_file = king != 0 ? (king - 10) % 10 : 5;
    const char side = (file - 'a' + 1) > king_file ? 'k' : 'q';
    letters += white ? (char)std::toupper(side) : side;
  }
  return letters;
}

bool kings_in_place(std::string& reason) {
  int white = 0, black = 0;
  for (int sq = 21; sq <= 98; ++sq) {
    if (eng.pos.Board[sq] == King) ++white;
    if (eng.pos.Board[sq] == -King) ++black;
    const bool back_rank = sq <= 28 || sq >= 91;
    if (back_rank && std::abs(eng.pos.Board[sq]) == Pawn) {
      reason = "a pawn stands on the first or last rank";
      return false;
    }
  }
  if (white != 1 || black != 1) {
    reason = "each side needs exactly one king";
    return false;
  }
  return true;
}

// False when the side to move could take the enemy king.
bool side_not_to_move_safe() {
  AttackPass();
  const bool legal = MovePass() != 0;
  FinishNode();
  eng.gen.KingCapture = 0;
  return legal;
}

bool set_up_fen(std::istringstream& words, std::string& reason) {
  std::string board, side, castling = "-", ep = "-", word;
  words >> board >> side;
  if (side != "w" && side != "b") {
    reason = "the FEN has no side to move (w or b)";
    return false;
  }
  // Castling, e.p., half-move clock and move number are optional.
  std::streampos mark = words.tellg();
  if (words >> word && word != "moves") {
    castling = word;
    mark = words.tellg();
    if (words >> word && word != "moves") {
      ep = word;
      mark = words.tellg();
      for (int i = 0; i < 2 && words >> word && word != "moves"; ++i) mark = words.tellg();
    }
  }
  // Going back to `mark` lets the caller read "moves" itself. If the last field ended the text,
  // tellg gave -1; the seek then fails, and so does the caller's next read, which it takes as no
  // moves.
  words.clear();
  words.seekg(mark);
  const std::string text = board + " " + side;
  // The length is checked before the copy, so snprintf cannot cut the text short. Eight ranks have
  // seven slashes between them.
  if (text.size() >= sizeof eng.pos.PositionBuffer || std::count(board.begin(), board.end(), '/') != 7) {
    reason = "the FEN's board does not have eight ranks";
    return false;
  }
  std::snprintf(eng.pos.PositionBuffer, sizeof eng.pos.PositionBuffer, "%s", text.c_str());
  if (SetUpPosition() == 0) {
    reason = "the FEN's board is malformed";
    return false;
  }
  if (!kings_in_place(reason)) return false;
  // Comes after SetUpPosition and the king count, because file letters are judged by where the
  // kings stand.
  const std::string rights = castling_letters(castling);
  if (rights.empty() || !IsCastlingField(rights.c_str())) {
    reason = "the FEN's castling field is malformed";
    return false;
  }
  ApplyFenFields(rights.c_str(), ep.c_str());
  if (!side_not_to_move_safe()) {
    reason = "the side not to move is in check";
    return false;
  }
  eng.loop.custom_position = 1;
  return true;
}

// The legal move a word names, with its promotion piece.
bool find_move(const std::string& word, const std::vector<UciMove>& legal, UciMove& found) {
  if (word.size() < 4 || word.size() > 5) return false;
  const int from = square_of(word[0], word[1]);
  int to = square_of(word[2], word[3]);
  if (from == 0 || to == 0) return false;
  if (chess960) {
    const int king_to = castling_target(from, to);
    if (king_to != 0) to = king_to;
  }
  const char letter = word.size() == 5 ? (char)std::tolower((unsigned char)word[4]) : '\0';
  for (const UciMove& m : legal) {
    if (m.from != from) continue;
    int step = 0, piece = 0;
    if (DecodePromotion(m.to, step, piece)) {
      // The step is seen from White's side, so it is multiplied by the side to move: a step of 10
      // takes e7 (85) to e8 (95), and for Black e2 (35) to e1 (25). A promotion without its letter
      // matches nothing.
      if (from + step * eng.pos.SideToMove != to || letter == '\0') continue;
      const char own = (char)std::tolower((unsigned char)eng.pos.PieceLetters[piece]);
      // In shatranj every promotion is the queen (the ferz): any letter names it.
      if (letter != own && eng.variant.VariantId != VARIANT_SHATRANJ) continue;
    } else if (m.to != to || letter != '\0') {
      continue;
    }
    found = m;
    return true;
  }
  return false;
}

void play(const UciMove& m) {
  eng.stack.iteration_depth = 0;
  eng.stack.horizon = 77;
  descend(m.from, m.to, 1);
  CommitMove();
}

}  // namespace

void set_uci_chess960(bool on) { chess960 = on; }
bool uci_chess960() { return chess960; }

std::vector<UciMove> uci_legal_moves() {
  std::vector<UciMove> moves;
  collecting = &moves;
  eng.pos.Ply = 0;
  PerftDivide(1, collect);
  collecting = nullptr;
  return moves;
}

std::string uci_move_text(int from, int to, int side, int piece) {
  char text[8] = {};
  char suffix = '\0';
  int step = 0, promoted = 0;
  if (IsPromotionCode(to) && DecodePromotion(to, step, promoted)) {
    to = from + step * side;
    suffix = (char)std::tolower((unsigned char)eng.pos.PieceLetters[promoted]);
  }
  // The reverse of castling_target: g1 (27) is written as h1 (28), c1 (23) as a1 (21). A
  // two-square move from the king's home square is what identifies castling.
  if (chess960 && std::abs(piece) == King && from == (side > 0 ? SQ_E1 : SQ_E8) && std::abs(to - from) == 2)
    to = to > from ? from + 3 : from - 4;  // onto the rook
  if (from < 21 || from > 98 || to < 21 || to > 98) return "0000";
  // Undoes square_of: 55 - 10 = 45, whose last digit 5 is the e file and whose tens digit 4 is the
  // rank. Without a promotion the suffix is a null character, which ends the text after four
  // letters.
  std::snprintf(text, sizeof text, "%c%c%c%c%c", 'a' + (from - 10) % 10 - 1, '0' + (from - 10) / 10,
                'a' + (to - 10) % 10 - 1, '0' + (to - 10) / 10, suffix);
  return text;
}

bool uci_set_up_position(const std::string& arguments, std::string& reason) {
  std::istringstream words(arguments);
  std::string kind;
  words >> kind;
  if (kind == "startpos") {
    eng.loop.custom_position = 0;
    set_up_start_position();
  } else if (kind == "fen") {
    if (!set_up_fen(words, reason)) return false;
  } else {
    reason = "expected startpos or fen";
    return false;
  }
  // Needed here for the return without moves, and again after the loop, because each move played
  // changes the side to move.
  eng.pos.EngineSide = eng.pos.SideToMove;
  std::string word;
  if (!(words >> word)) return true;
  if (word != "moves") {
    reason = "unexpected word '" + word + "' (expected moves)";
    return false;
  }
  while (words >> word) {
    UciMove m;
    // The legal moves are generated afresh for every word, as the previous one has been committed
    // to the board.
    if (!find_move(word, uci_legal_moves(), m)) {
      reason = "illegal move " + word;
      return false;
    }
    play(m);
  }
  eng.pos.EngineSide = eng.pos.SideToMove;
  return true;
}
