// The solver's own chess board: a 10x12 mailbox (a1 = 21, h8 = 98) with
// 0 for an empty square and 1 for the border, piece bit sets beside it,
// per-ply move lists and per-ply state for a search of up to kMaxDepth
// plies. Attacks are bit sets over a1..h8 (see solver_attacks.h).
#pragma once
#include <cstdint>

#include "position_check.h"

namespace plaxtrum {

constexpr int kBoardSize = 120;
constexpr int kBorder = 1;
constexpr int kEmpty = 0;
constexpr int kPawn = 2, kKnight = 3, kBishop = 4, kRook = 5, kQueen = 6, kKing = 7;

constexpr int kMaxDepth = 32;             // deepest search the menus accept
constexpr int kPlies = kMaxDepth + 2;     // the search looks one reply past the depth
constexpr int kMaxPiecesPerSide = 16;     // set-up refuses more
// With at most 16 pieces a side no position has more moves than this:
// a king's 8, fifteen queens' 27 each and two castlings.
constexpr int kListCapacity = 8 + 15 * 27 + 2;
// The generator writes a whole line of eight squares at once and keeps as
// many as are moves, so a list has room for seven more (and the end mark).
constexpr int kListSlack = 7;
constexpr int kListEnd = 111;             // from-square marking the end of a list
constexpr int kLastSquare = 98;           // to-squares above it code promotions
constexpr int kTextSize = 256;

enum CastleRight { kWhiteKingSide, kWhiteQueenSide, kBlackKingSide, kBlackQueenSide };

struct BoardGroup {
  int8_t board[kBoardSize];
  // Occupied board squares of White [0] and Black [1], one bit per square in
  // a1..h8 order, so that generation visits only the pieces, still in
  // ascending square order; and the same split by piece kind (index 2-7).
  // make_move and take_back keep them in step with `board`.
  uint64_t occupied[2];
  uint64_t pieces[2][8];
  int8_t side;                       // +1 White, -1 Black to move
  const char* letters;               // "P  NBRQK" or "B  SLTDK"
  int8_t knight_kind;                // 1 knight, 7 nightrider
  char text[kTextSize];              // position text, also square words of the menus
};

struct PlyGroup {
  uint8_t from[kPlies][kListCapacity + kListSlack + 1];
  uint8_t to[kPlies][kListCapacity + kListSlack + 1];
  int move_count[kPlies];
  int move_index[kPlies];
  uint8_t ep_square[kPlies];
  uint8_t castle[kPlies][4];
  uint8_t white_king[kPlies];
  uint8_t black_king[kPlies];
  int8_t moved_piece[kPlies];
  int8_t captured_piece[kPlies];
  int32_t legal_reply[kPlies];
  uint64_t checkers[kPlies];         // pieces attacking the king of the side to move
  int reply_ceiling[kPlies];         // count_moves_ceiling() of the side not to move
  bool made[kPlies];                 // the move tried at p was made on the board
  // Filter state carried along the line (see the helpmate search).
  uint8_t mating_track[kPlies];
  int8_t mating_allowance[kPlies];
  uint8_t mated_track[kPlies];
  int8_t mated_allowance[kPlies];
  int ply;
  int max_moves;                     // most moves generated in one position
};

extern const char kEnglishLetters[];
extern const char kDanishLetters[];

// Square helpers: rank and file 1..8 of a board square.
inline int rank_of(int sq) { return (sq - 10) / 10; }
inline int file_of(int sq) { return sq - 10 * rank_of(sq) - 10; }
inline bool is_board_square(int sq) {
  return sq >= 21 && sq <= 98 && file_of(sq) >= 1 && file_of(sq) <= 8;
}

// Bit number 0..63 of a board square for the occupancy sets, and back.
struct SquareIndex {
  int8_t bit_of[kBoardSize];
  uint8_t square_of[64];
  constexpr SquareIndex() : bit_of(), square_of() {
    for (int sq = 0; sq < kBoardSize; sq++) bit_of[sq] = -1;
    for (int i = 0; i < 64; i++) {
      int sq = 21 + 10 * (i / 8) + i % 8;
      bit_of[sq] = static_cast<int8_t>(i);
      square_of[i] = static_cast<uint8_t>(sq);
    }
  }
};
inline constexpr SquareIndex kSquareIndex{};

// Promotion codes: real to-square and promoted piece kind.
inline bool is_promotion_code(int code) { return code > kLastSquare; }
inline int promotion_step(int code) { return 9 + (code - 111) / 5; }
inline int promotion_kind(int code) {
  static const int8_t kinds[4] = {kQueen, kRook, kBishop, kKnight};
  return kinds[(code - 111) % 5];
}
inline int real_to_square(int from, int code, int side) {
  return is_promotion_code(code) ? from + promotion_step(code) * side : code;
}

// Recomputes the occupancy and piece sets from the board.
void rebuild_occupancy();

// Parses the position text buffer; on success sets up ply 0 and generates
// its move list and returns nullptr. On malformed text, or a position whose
// side not to move stands in check, the current position is kept and a
// short reason is returned. The strict reading refuses more (see
// position_check.h).
const char* set_up_solver_position(PositionReading reading = PositionReading::kLenient);

// Regenerates the move list of the current ply (also after the knight's
// pattern has changed).
void regenerate_current_ply();

// Board picture followed by the RETURN pause.
void show_solver_position();

// Fills the list of the current ply with the moves of the side to move; its
// king keeps off `enemy_attacks` (see attacked_squares()).
void generate_moves(uint64_t enemy_attacks);
// Plays the move at move_index of the current ply into the next ply, then
// applies the helpmate search's tests; S.search.cont tells whether the line
// may go on. Counts a node. A move the line cannot go on with (or, beyond
// S.search.listed_plies, any move) is usually judged without being made on
// the board; the ply and the side to move advance all the same.
void make_move();
// Returns to the previous ply and advances its move_index.
void take_back();

// Text output.
void print_square(int sq);
char piece_letter(int code);  // move-text letter: blank for a pawn
// Move text: letter, from-square, "x" or "-", real to-square, then the
// promotion letter or a blank, and a blank.
void print_move(int from, int code, int moved, bool capture);

}  // namespace plaxtrum
