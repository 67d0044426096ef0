// Position set-up from the position text, the board picture, square and move text.
#include "board.h"

#include <cstdint>
#include <cstring>

#include "board/history.h"
#include "board/keys.h"
#include "board/movegen.h"
#include "board/square_sets.h"
#include "board/variants.h"
#include "clock.h"
#include "engine_state.h"
#include "modes.h"
#include "output.h"
#include "board/search_stack.h"
#include "trace.h"

namespace {

// A piece's value added to a side's material. The menus let a value go up to
// the int32 limit, so the sum stops at the limits instead of overflowing.
int32_t AddMaterial(int32_t sum, int32_t value) {
  const int64_t total = (int64_t)sum + value;
  if (total > INT32_MAX) return INT32_MAX;
  if (total < INT32_MIN) return INT32_MIN;
  return (int32_t)total;
}

// Empties the board, the piece lists and the per-square tables.
void clear_position() {
  PositionState& pos = eng.pos;
  for (int sq = 0; sq < BOARD_SIZE; ++sq) {
    int file = sq % 10, rank = sq / 10;
    bool on_board = file >= 1 && file <= 8 && rank >= 2 && rank <= 9;
    pos.Board[sq] = on_board ? Empty : OffBoard;
  }
  static const int8_t list_codes[PIECE_LIST_COUNT] = {6, 5, 4, 3, 2, -6, -5, -4, -3, -2};
  for (int i = 0; i < PIECE_LIST_COUNT; ++i) {
    pos.PieceLists[i] = PieceList{};
    pos.PieceLists[i].code = list_codes[i];
  }
  pos.KingSquare[0] = pos.KingSquare[1] = 0;
  pos.MaterialSum[0][0] = pos.MaterialSum[1][0] = 0;
  IndexBoardSets();
}

// A rook written 'S'/'s' on its corner has no castling right.
void clear_right_of_rook(char c, int sq) {
  PlyRecord& st = eng.pos.PlyState[0];
  if (c == 'S' && sq == SQ_A1) st.castle_white_queenside = 0;
  if (c == 'S' && sq == SQ_H1) st.castle_white_kingside = 0;
  if (c == 's' && sq == SQ_A8) st.castle_black_queenside = 0;
  if (c == 's' && sq == SQ_H8) st.castle_black_kingside = 0;
}

// Parses the board field of text (at most POSITION_TEXT_LIMIT characters).
// Returns the index of the side letter, or -1 when the field is malformed:
// a character the grammar does not know, a text that ends before eight ranks,
// or a rank of more than eight squares. The parser only writes squares 1..8
// of each rank, so the border stays intact whatever the text holds.
int parse_board_field(char* text) {
  int i = 0;
  for (int rank = 8; rank >= 1; --rank) {
    int file = 1;
    for (;;) {
      if (i >= POSITION_TEXT_LIMIT) return -1;
      char c = text[i];
      if (c == '/' || c == ' ') {  // end of the rank; one '/' is skipped before the next
        ++i;
        if (rank > 1 && text[i] == '/') ++i;
        break;
      }
      if (c >= '0' && c <= '8') {
        // The digit counts down in place, one empty square per step.
        if (c == '0') { ++i; continue; }
        if (file > 8) return -1;
        ++file;
        text[i] = (char)(c - 1);
        continue;
      }
      int code = PieceCodeOfLetter(c);
      if (code == 0 || file > 8) return -1;
      int sq = 10 * (rank + 1) + file;
      eng.pos.Board[sq] = (int8_t)code;
      clear_right_of_rook(c, sq);
      ++file;
      ++i;
    }
  }
  if (i >= POSITION_TEXT_LIMIT) return -1;
  return i;
}

// Clears each castling right whose king or rook is not at home.
void check_castling_pieces() {
  const int8_t* b = eng.pos.Board;
  PlyRecord& st = eng.pos.PlyState[0];
  if (b[SQ_A8] != -Rook || b[SQ_E8] != -King) st.castle_black_queenside = 0;
  if (b[SQ_H8] != -Rook || b[SQ_E8] != -King) st.castle_black_kingside = 0;
  if (b[SQ_A1] != Rook || b[SQ_E1] != King) st.castle_white_queenside = 0;
  if (b[SQ_H1] != Rook || b[SQ_E1] != King) st.castle_white_kingside = 0;
}

// True when some non-king kind has more than ten pieces on the board.
bool too_many_of_a_kind() {
  int count[PIECE_LIST_COUNT] = {};
  for (int sq = 21; sq <= 98; ++sq) {
    int code = eng.pos.Board[sq];
    if (code == OffBoard || code == Empty || code == King || code == -King) continue;
    if (++count[ListIndexOf(code)] > PIECE_LIST_CAPACITY) return true;
  }
  return false;
}

// Fills FileOf/RankOf, MaterialSum[.][0], the piece lists (ascending square
// order) and the king squares (the last king of a colour wins).
void index_pieces() {
  PositionState& pos = eng.pos;
  for (int sq = 21; sq <= 98; ++sq) {
    pos.FileOf[sq] = (int8_t)((sq - 10) % 10);
    pos.RankOf[sq] = (int8_t)((sq - 10) / 10);
    int code = pos.Board[sq];
    if (code == OffBoard || code == Empty) continue;
    int side_index = ColourIndex(code);
    int abs_code = code > 0 ? code : -code;
    if (abs_code == King) {
      pos.KingSquare[side_index] = (uint8_t)sq;
    } else {
      PieceList& list = pos.PieceLists[ListIndexOf(code)];
      list.square[list.count++] = (uint8_t)sq;
    }
    pos.MaterialSum[side_index][0] = AddMaterial(pos.MaterialSum[side_index][0], pos.PieceValue[abs_code]);
  }
  IndexBoardSets();
}

// Reads the optional suffix (e.g. " Re4-e8+!") into SolutionMove, scanning from
// the side letter to index 80 at most.
void parse_suffix(const char* text, int side_index) {
  SolutionMoveRecord& sol = eng.pos.SolutionMove;
  sol = SolutionMoveRecord{};
  if (side_index >= POSITION_TEXT_LIMIT) return;
  char last = 0;
  int found = 0;
  for (int i = side_index; i < POSITION_TEXT_LIMIT; ++i) {
    char c = text[i];
    if (c == '\0' || c == '\n') break;
    if (c == ' ' && found >= 2) break;
    if (c == '?') { sol.mark = '?'; continue; }
    if (c >= '1' && c <= '8') {
      int sq = (last - 96) + 10 * (c - '0') + 10;
      if (sq < 0 || sq >= BOARD_SIZE) sq = 0;  // no file letter before the digit
      if (found == 0) sol.from = (uint8_t)sq; else sol.to = (uint8_t)sq;
      ++found;
      continue;
    }
    if (c == ' ' || (c >= '0' && c <= '9')) continue;
    last = c;
  }
}

void fill_attack_templates() {
  MoveGenState& gen = eng.gen;
  for (int sq = 0; sq < BOARD_SIZE; ++sq) {
    bool in_range = sq >= 21 && sq <= 99;
    gen.AttackMapTemplate[0][sq] = in_range ? 8 : 0;
    gen.AttackMapTemplate[1][sq] = in_range ? -8 : 0;
    gen.BlockSquares[sq] = 0;
  }
}

}  // namespace

int PieceCodeOfLetter(char c) {
  switch (c) {
    case 'P': return Pawn;
    case 'N': case 'H': case 'M': return Knight;
    case 'B': return Bishop;
    case 'R': case 'S': return Rook;
    case 'Q': return Queen;
    case 'K': case 'U': return King;
    case 'p': return -Pawn;
    case 'n': case 'h': case 'm': return -Knight;
    case 'b': return -Bishop;
    case 'r': case 's': return -Rook;
    case 'q': return -Queen;
    case 'k': case 'u': return -King;
    default: return 0;
  }
}

void GrantCastlingRights() {
  int8_t id = eng.variant.VariantId;
  uint8_t right = (id == VARIANT_SHATRANJ || id == VARIANT_NOCASTLE) ? 0 : 1;
  PlyRecord& st = eng.pos.PlyState[0];
  st.castle_white_kingside = st.castle_black_kingside = right;
  st.castle_white_queenside = st.castle_black_queenside = right;
}

void IndexBoardSets() {
  PositionState& pos = eng.pos;
  for (int colour = 0; colour < 2; ++colour) pos.Sets.ColourSet[colour] = pos.Sets.PawnSet[colour] = 0;
  for (int bit = 0; bit < 64; ++bit) {
    const int code = pos.Board[square_sets::SQUARE_OF[bit]];
    if (code >= -1 && code <= 1) continue;  // empty or border
    const int colour = ColourIndex(code);
    pos.Sets.ColourSet[colour] |= uint64_t{1} << bit;
    if (code == Pawn || code == -Pawn) pos.Sets.PawnSet[colour] |= uint64_t{1} << bit;
  }
}

int SetUpPosition() {
  PositionState& pos = eng.pos;
  pos.PositionBuffer[POSITION_BUFFER_SIZE - 1] = '\0';
  if (eng.trace.search_trace_depth > 0) search_trace_write("%s ", pos.PositionBuffer);
  memcpy(pos.PositionBackup, pos.PositionBuffer, POSITION_BUFFER_SIZE);

  // Parse a working copy: the digits are consumed in place.
  char text[POSITION_BUFFER_SIZE];
  memcpy(text, pos.PositionBuffer, POSITION_BUFFER_SIZE);

  clear_position();
  PlyRecord& st = pos.PlyState[0];
  st.ep_square = 0;
  st.halfmove_clock = 0;
  st.null_move_flag = 0;
  eng.stack.null_on_path[0] = 0;
  eng.history.game_half_moves = 0;
  pos.setup_rejected = 0;
  GrantCastlingRights();

  int side_at = parse_board_field(text);
  if (side_at >= 0 && too_many_of_a_kind()) side_at = -1;
  if (side_at < 0) {
    // A malformed text is rejected whole: an empty board, White to move.
    clear_position();
    GrantCastlingRights();
    pos.setup_rejected = 1;
    pos.SideToMove = White;
  } else {
    pos.SideToMove = text[side_at] == 'b' ? Black : White;
  }
  pos.EngineSide = pos.SideToMove;

  if (eng.variant.VariantId != VARIANT_FISCHERANDOM) check_castling_pieces();
  index_pieces();

  if (eng.modes.XboardMode) pos.SolutionMove = SolutionMoveRecord{};
  else if (side_at >= 0) parse_suffix(pos.PositionBuffer, side_at);
  else pos.SolutionMove = SolutionMoveRecord{};

  fill_attack_templates();
  eng.gen.probe_steps_ready = 0;
  pos.Ply = 0;

  ComputeKeys();
  st.KeyA = eng.keys.ScratchKeyA;
  st.KeyB = eng.keys.ScratchKeyB;
  eng.history.HistoryKeyA[0] = st.KeyA;
  eng.history.HistoryKeyB[0] = st.KeyB;
  eng.history.history_length = 0;

  eng.clock.start_time = now_cs();
  return pos.setup_rejected ? 0 : 1;
}

const char* SquareText(int square) {
  char* text = eng.pos.square_text;
  text[0] = (char)('a' - 1 + (square - 10) % 10);
  text[1] = (char)('0' + (square - 10) / 10);
  text[2] = '\0';
  return text;
}

void CoordinatesOf(int square, int& file, int& rank) {
  file = (square - 10) % 10;
  rank = (square - 10) / 10;
}

int KeyIndexOf(int code) {
  if (code >= -7 && code <= -2) return code + 7;
  if (code >= 2 && code <= 7) return code + 4;
  out("\a");
  // Used as if white; clamped so that the key tables are never overrun.
  int column = code + 4;
  return column < 0 ? 0 : column > 11 ? 11 : column;
}

void PrintPieceLetter(int code) {
  if (eng.modes.XboardMode) return;
  int abs_code = code < 0 ? -code : code;
  if (abs_code > 7) return;
  out("%1c", eng.pos.PieceLetters[abs_code]);
}

int RootSide() {
  const PositionState& pos = eng.pos;
  if (pos.Ply == 0) return pos.SideToMove;
  // The root move is made: the piece it moved tells its side (the side to
  // move now depends on how deep the line is and where descend stands).
  return pos.moved_piece[0] > 0 ? White : Black;
}

const char* MoveText(int from, int to, char* buf) {
  const PositionState& pos = eng.pos;
  int real_to = RealToSquare(from, to, RootSide());
  char promo = ' ';
  int step, piece;
  if (IsPromotionCode(to) && DecodePromotion(to, step, piece)) promo = pos.PieceLetters[piece];
  char from_text[3], to_text[3];
  memcpy(from_text, SquareText(from), 3);
  memcpy(to_text, SquareText(real_to), 3);
  if (eng.modes.XboardMode) {
    snprintf(buf, 16, "%s%s%c", from_text, to_text, promo);
  } else {
    int mover = pos.Board[from];
    int abs_mover = mover < 0 ? -mover : mover;
    char letter = abs_mover <= 7 ? pos.PieceLetters[abs_mover] : ' ';
    char sep = (real_to > 0 && real_to < BOARD_SIZE && pos.Board[real_to] != Empty) ? 'x' : '-';
    snprintf(buf, 16, "%c%s%c%s%c", letter, from_text, sep, to_text, promo);
  }
  return buf;
}

void PrintMoveText(int from, int to) {
  char buf[16];
  out("%s", MoveText(from, to, buf));
}

void ShowBoard() {
  const PositionState& pos = eng.pos;
  if (eng.modes.XboardMode) return;
  const PlyRecord& st = pos.PlyState[pos.Ply];
  out("\n white 0-0 & 0-0-0: ");
  out("%s", st.castle_white_kingside ? "+   " : "-   ");
  out("%s", st.castle_white_queenside ? "+   " : "-   ");
  out("   black 0-0 & 0-0-0: ");
  out("%s", st.castle_black_kingside ? "+   " : "-   ");
  out("%s", st.castle_black_queenside ? "+   " : "-   ");
  out(" e.p. : ");
  if (st.ep_square) out("%s", SquareText(st.ep_square));
  else out(" no");
  out(pos.SideToMove == White ? "\n     white to move " : "\n     black to move ");
  for (int rank = 8; rank >= 1; --rank) {
    out("\n                             ");
    for (int file = 1; file <= 8; ++file) {
      int code = pos.Board[10 * (rank + 1) + file];
      char c;
      if (code == Empty || code == OffBoard) {
        c = ((file + rank) % 2 == 0) ? '*' : ' ';
      } else {
        int abs_code = code < 0 ? -code : code;
        c = abs_code == Pawn ? pos.PieceLetters[0] : pos.PieceLetters[abs_code];
        if (code < 0) c = (char)(c + 32);
      }
      out(" %c", c);
    }
  }
}

void RecountMaterial() {
  PositionState& pos = eng.pos;
  pos.MaterialSum[0][0] = pos.MaterialSum[1][0] = 0;
  for (int sq = 21; sq <= 98; ++sq) {
    const int code = pos.Board[sq];
    if (code == OffBoard || code == Empty) continue;
    int32_t& sum = pos.MaterialSum[ColourIndex(code)][0];
    sum = AddMaterial(sum, pos.PieceValue[code > 0 ? code : -code]);
  }
}
