/*
 * Turns a position text into the solver's starting state, and prints squares, moves and the board.
 * The text is parsed into a local structure and checked there; only then is it copied into the
 * shared S.pos and S.plies, so a refused text leaves the current position as it was. After the
 * copy the piece bit sets are rebuilt from the mailbox before any move is generated, because the
 * attack map and the generator read those sets. The printing functions read the same shared state
 * and take their piece letters from S.pos.letters.
 */
#include <cctype>
#include <cstring>

#include "position_check.h"
#include "solver_attacks.h"
#include "solver_output.h"
#include "solver_state.h"

namespace plaxtrum {

// Indexed by piece kind 2-7. Index 2 is blank, so move text shows no pawn letter, while index 0
// holds the letter the board picture uses for pawns.
const char kEnglishLetters[] = "P  NBRQK";
const char kDanishLetters[] = "B  SLTDK";

namespace {

// A position read from text, committed only when the whole text is sound.
struct ParsedPosition {
  int8_t board[kBoardSize];
  int side;
  // Mailbox squares; 0 means no king read yet, as square 0 is border.
  int white_king, black_king;
  bool rook_cancels[4];  // an 'S'/'s' on a rook's home square
};

// Takes either case, and the English letters whichever letter set is used for printing.
int piece_code(char c) {
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'P': return kPawn;
    case 'N': return kKnight;
    case 'B': return kBishop;
    case 'R': case 'S': return kRook;
    case 'Q': return kQueen;
    case 'K': return kKing;
    default: return 0;
  }
}

// Reads the board field and side letter. Returns nullptr or a reason.
const char* parse_position(const char* text, ParsedPosition* out) {
  for (int sq = 0; sq < kBoardSize; sq++) out->board[sq] = kBorder;
  for (int sq = 21; sq <= 98; sq++)
    if (is_board_square(sq)) out->board[sq] = kEmpty;
  std::memset(out->rook_cancels, 0, sizeof out->rook_cancels);
  out->white_king = out->black_king = 0;
  int white_pieces = 0, black_pieces = 0;

  int rank = 8, file = 1, i = 0;
  for (;;) {
    char c = text[i];
    if (c == '\0') {
      // A text may stop right after rank 1 (the side then defaults to White).
      if (rank == 1 && file > 1) break;
      return "the text ends before rank 1";
    }
    i++;
    // The index is already past the separator, so on leaving the loop here text[i] is the side
    // letter. When the text ends early it is the terminator instead, which reads as White. A blank
    // before rank 1 falls through and is refused as an unknown character.
    if (c == '/' || (c == ' ' && rank == 1)) {
      if (rank == 1) break;
      rank--;
      file = 1;
      continue;
    }
    if (c >= '0' && c <= '8') {
      file += c - '0';
      // File 9 means the rank is exactly full: a digit 8 takes file from 1 to 9, and any piece
      // after it is refused below.
      if (file > 9) return "a rank has more than eight squares";
      continue;
    }
    int code = piece_code(c);
    if (code == 0) return "a character that is no piece letter, digit or '/'";
    if (file > 8) return "a rank has more than eight squares";
    bool white = std::isupper(static_cast<unsigned char>(c));
    int sq = 10 * (rank + 1) + file;
    out->board[sq] = static_cast<int8_t>(white ? code : -code);
    if (white ? ++white_pieces > kMaxPiecesPerSide : ++black_pieces > kMaxPiecesPerSide)
      return "more than sixteen pieces of one colour";
    // A further king of the same colour replaces the square noted before.
    if (code == kKing) (white ? out->white_king : out->black_king) = sq;
    // The letter places an ordinary rook, but on its home corner (28 is h1) it also withholds that
    // castling right.
    if (c == 'S' && sq == 28) out->rook_cancels[kWhiteKingSide] = true;
    if (c == 'S' && sq == 21) out->rook_cancels[kWhiteQueenSide] = true;
    if (c == 's' && sq == 98) out->rook_cancels[kBlackKingSide] = true;
    if (c == 's' && sq == 91) out->rook_cancels[kBlackQueenSide] = true;
    file++;
  }
  if (!out->white_king || !out->black_king) return "each side needs a king";
  out->side = text[i] == 'b' ? -1 : 1;
  return nullptr;
}

}  // namespace

const char* set_up_solver_position(PositionReading reading) {
  // The strict form first: a text of the wrong shape is named as such
  // rather than by what the lenient parse would make of it.
  const bool strict = reading == PositionReading::kStrict;
  if (strict)
    if (const char* reason = strict_text_fault(S.pos.text)) return reason;
  ParsedPosition parsed;
  if (const char* reason = parse_position(S.pos.text, &parsed)) return reason;
  if (strict)
    if (const char* reason = strict_board_fault(parsed.board)) return reason;
  const int king_not_to_move = parsed.side > 0 ? parsed.black_king : parsed.white_king;
  // Works on the parsed mailbox because the bit sets in S.pos still describe the old position. The
  // knight kind matters, since a riding knight can give check from afar.
  if (const char* reason = check_fault(parsed.board, parsed.side, king_not_to_move, S.pos.knight_kind))
    return reason;

  BoardGroup& pos = S.pos;
  PlyGroup& L = S.plies;
  std::memcpy(pos.board, parsed.board, sizeof pos.board);
  rebuild_occupancy();
  pos.side = static_cast<int8_t>(parsed.side);
  L.white_king[0] = static_cast<uint8_t>(parsed.white_king);
  L.black_king[0] = static_cast<uint8_t>(parsed.black_king);
  const int8_t* b = pos.board;
  // The text has no castling field, so a right is assumed whenever king and rook stand at home,
  // here e1 (25) and h1 (28).
  L.castle[0][kWhiteKingSide] = b[25] == kKing && b[28] == kRook && !parsed.rook_cancels[kWhiteKingSide];
  L.castle[0][kWhiteQueenSide] = b[25] == kKing && b[21] == kRook && !parsed.rook_cancels[kWhiteQueenSide];
  L.castle[0][kBlackKingSide] = b[95] == -kKing && b[98] == -kRook && !parsed.rook_cancels[kBlackKingSide];
  L.castle[0][kBlackQueenSide] = b[95] == -kKing && b[91] == -kRook && !parsed.rook_cancels[kBlackQueenSide];
  L.ep_square[0] = 0;
  L.legal_reply[0] = 0;
  L.ply = 0;
  // Needs the board, bit sets, side, ply, castling rights and e.p. square set above.
  regenerate_current_ply();
  return nullptr;
}

void rebuild_occupancy() {
  BoardGroup& P = S.pos;
  std::memset(P.occupied, 0, sizeof P.occupied);
  std::memset(P.pieces, 0, sizeof P.pieces);
  // Walks only the 64 real squares, so the border value 1 is never taken for a white piece. A
  // black rook (-5) on 98 sets bit 63 in occupied[1] and pieces[1][5].
  for (int i = 0; i < 64; i++) {
    const int code = P.board[kSquareIndex.square_of[i]];
    if (code == kEmpty) continue;
    const int colour = code > 0 ? 0 : 1;
    P.occupied[colour] |= uint64_t{1} << i;
    P.pieces[colour][code > 0 ? code : -code] |= uint64_t{1} << i;
  }
}

void regenerate_current_ply() {
  generate_moves(attacked_squares(-S.pos.side));
}

void print_square(int sq) {
  sout("%1c%1c", 'a' - 1 + file_of(sq), '0' + rank_of(sq));
}

char piece_letter(int code) {
  int kind = code < 0 ? -code : code;
  return S.pos.letters[kind];
}

void print_move(int from, int code, int moved, bool capture) {
  // The sign of the moved piece gives the pawn's direction. From 81 with code 116 the step is 9 +
  // 5 / 5 = 10, giving square 91 and kind 0, a queen: a7-a8Q with English letters.
  int to = real_to_square(from, code, moved > 0 ? 1 : -1);
  sout("%c", piece_letter(moved));
  print_square(from);
  sout("%s", capture ? "x" : "-");
  print_square(to);
  sout("%c ", is_promotion_code(code) ? piece_letter(promotion_kind(code)) : ' ');
}

void show_solver_position() {
  const PlyGroup& L = S.plies;
  const uint8_t* rights = L.castle[L.ply];
  sout("\n white 0-0 & 0-0-0: ");
  sout("%s", rights[kWhiteKingSide] ? "+   " : "-   ");
  sout("%s", rights[kWhiteQueenSide] ? "+   " : "-   ");
  sout("   black 0-0 & 0-0-0: ");
  sout("%s", rights[kBlackKingSide] ? "+   " : "-   ");
  sout("%s", rights[kBlackQueenSide] ? "+   " : "-   ");
  sout(" e.p. : ");
  if (L.ep_square[L.ply])
    print_square(L.ep_square[L.ply]);
  else
    sout(" no");
  sout("%s", S.pos.side > 0 ? "\n     white to move " : "\n     black to move ");
  for (int rank = 8; rank >= 1; rank--) {
    sout("\n%29s", "");
    for (int file = 1; file <= 8; file++) {
      int code = S.pos.board[10 * (rank + 1) + file];
      char c;
      if (code == kEmpty) {
        c = (rank + file) % 2 == 0 ? '*' : ' ';  // a1 is dark
      } else {
        int kind = code < 0 ? -code : code;
        c = S.pos.letters[kind == kPawn ? 0 : kind];
        // Adding 32 turns an ASCII capital into its small letter, which marks Black.
        if (code < 0) c = static_cast<char>(c + 32);
      }
      sout(" %c", c);
    }
  }
  wait_for_return();
}

}  // namespace plaxtrum
