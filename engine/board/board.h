// The position: board, piece lists, king squares, side to move, piece values,
// material, per-ply state and the position text buffer.
#pragma once
#include <cstdint>

// Piece codes on the board: positive White, negative Black.
constexpr int8_t OffBoard = 1;  // border square
constexpr int8_t Empty = -1;    // empty on-board square
constexpr int8_t Pawn = 2;
constexpr int8_t Knight = 3;
constexpr int8_t Bishop = 4;
constexpr int8_t Rook = 5;
constexpr int8_t Queen = 6;
constexpr int8_t King = 7;

constexpr int8_t White = 1;
constexpr int8_t Black = -1;

constexpr int BOARD_SIZE = 120;        // 10x12 mailbox
constexpr int MAX_PLY = 52;            // plies 0..51 of the line being searched
constexpr int MATERIAL_PLIES = 56;     // entries of each MaterialSum array
// Material of both sides at the start with the default piece values, kings
// excluded; a tenth of it is one step of the game phase (read by the
// evaluation and by move ordering).
constexpr int32_t phase_divisor = 8120;
constexpr int PIECE_LIST_COUNT = 10;   // white Q R B N P, black Q R B N P
constexpr int PIECE_LIST_SLOTS = 11;   // ten pieces plus a terminating 0
constexpr int PIECE_LIST_CAPACITY = 10;
constexpr int POSITION_BUFFER_SIZE = 256;  // one input line
constexpr int POSITION_TEXT_LIMIT = 81;    // the parser reads indices 0..80

// Named squares used by castling and the set-up checks.
constexpr uint8_t SQ_A1 = 21, SQ_B1 = 22, SQ_C1 = 23, SQ_D1 = 24, SQ_E1 = 25, SQ_F1 = 26, SQ_G1 = 27, SQ_H1 = 28;
constexpr uint8_t SQ_A8 = 91, SQ_B8 = 92, SQ_C8 = 93, SQ_D8 = 94, SQ_E8 = 95, SQ_F8 = 96, SQ_G8 = 97, SQ_H8 = 98;

// Index 0 for White, 1 for Black (KingSquare, MaterialSum, AttackMap).
inline int ColourIndex(int side) { return side > 0 ? 0 : 1; }

// The squares of one piece kind of one colour, packed at the front, 0 after.
struct PieceList {
  uint8_t square[PIECE_LIST_SLOTS] = {};  // occupied squares, then 0s
  uint8_t count = 0;                      // number of occupied slots, 0..10
  int8_t code = 0;                        // piece code of the list
};

// Index into PositionState::PieceLists of a non-king piece code.
inline int ListIndexOf(int code) { return code > 0 ? 6 - code : 11 + code; }

// Position facts of one ply; a move copies the parent's record first.
struct PlyRecord {
  uint8_t castle_white_kingside = 0;   // 1 while White may castle king-side
  uint8_t castle_black_kingside = 0;   // 1 while Black may castle king-side
  uint8_t castle_white_queenside = 0;  // 1 while White may castle queen-side
  uint8_t castle_black_queenside = 0;  // 1 while Black may castle queen-side
  uint8_t ep_square = 0;               // square passed over by the last double step, 0 none
  uint8_t halfmove_clock = 0;          // plies since the last capture or pawn move (saturates at 255)
  uint32_t KeyA = 0;                   // first position key
  uint32_t KeyB = 0;                   // second position key
  uint8_t null_move_flag = 0;          // 1 below a node that tried a null move
};

// The test position's move to find ('!') or to avoid ('?').
struct SolutionMoveRecord {
  char mark = '!';    // '!' or '?'
  uint8_t from = 0;   // from-square, 0 none
  uint8_t to = 0;     // to-square, 0 none
};

// The board as square sets (a1 = bit 0), by colour: [0] White, [1] Black.
struct PieceSets {
  uint64_t ColourSet[2] = {};  // squares of the colour's pieces, kings included
  uint64_t PawnSet[2] = {};    // squares of the colour's pawns
};

struct PositionState {
  int8_t Board[BOARD_SIZE] = {};                 // piece codes, +1 border, -1 empty
  PieceList PieceLists[PIECE_LIST_COUNT] = {};   // white Q R B N P, black Q R B N P
  uint8_t KingSquare[2] = {};                    // [0] White, [1] Black; 0 = no king
  PieceSets Sets;                                // the board as square sets, kept by MakeMove/TakeBackMove
  int8_t SideToMove = White;                     // +1 White, -1 Black
  int8_t EngineSide = White;                     // side the engine plays, +1/-1
  int32_t PieceValue[8] = {0, 0, 100, 300, 320, 500, 1200, 6666};  // by absolute code, centipawns
  int32_t MaterialSum[2][MATERIAL_PLIES] = {};   // [colour][ply], kings included
  PlyRecord PlyState[MAX_PLY] = {};              // per-ply position facts
  int8_t Ply = 0;                                // current depth of the line, 0 between searches
  int8_t FileOf[BOARD_SIZE] = {};                // 1..8 on the board
  int8_t RankOf[BOARD_SIZE] = {};                // 1..8 on the board
  char PieceLetters[9] = "P  NBRQK";             // by absolute code; [0] is the picture's pawn
  char PositionBuffer[POSITION_BUFFER_SIZE] = {};  // text to set up from
  char PositionBackup[POSITION_BUFFER_SIZE] = {};  // untouched copy of the last parsed text
  SolutionMoveRecord SolutionMove;               // from the position text's suffix
  uint8_t move_from[MAX_PLY] = {};               // undo: from-square of the move made at the parent ply
  uint8_t move_to[MAX_PLY] = {};                 // undo: its to-square (or promotion code)
  int8_t moved_piece[MAX_PLY] = {};              // undo: code of the piece moved from the parent ply
  int8_t captured_piece[MAX_PLY] = {};           // undo: previous content of the to-square, -1 none
  PieceSets saved_sets[MAX_PLY] = {};            // undo: Sets before the move made at the parent ply
  uint32_t work_key_a = 0;                       // working KeyA while a move is made
  uint32_t work_key_b = 0;                       // working KeyB while a move is made
  int32_t setup_rejected = 0;                    // 1 when the last SetUpPosition text was malformed
  char square_text[3] = {};                      // shared buffer of SquareText
};

// Builds the whole position from the text in PositionBuffer. Returns 1 when the
// text was well formed; a malformed text leaves an empty board (see board.cpp).
int SetUpPosition();
// Piece code of a board-field letter, 0 for a character that is no piece.
// 'S'/'s' give a rook (the set-up clears the corner's castling right).
int PieceCodeOfLetter(char c);
// Sums the material of ply 0 anew from the board and the piece values, for
// when a piece value changes under a position already set up.
void RecountMaterial();
// Rebuilds Sets from the board (the set-up calls it; making
// and taking back moves keep them up to date).
void IndexBoardSets();
// Sets the four rights of ply 0 to 1, or 0 in the variants without castling.
void GrantCastlingRights();
// Prints the board picture of the current ply (nothing in xboard mode).
void ShowBoard();
// Two-character text of a square in a shared buffer ("e4").
const char* SquareText(int square);
// Prints the letter of a piece code with "%1c" (nothing in xboard mode).
void PrintPieceLetter(int code);
// File and rank (1..8 on the board) of a square.
void CoordinatesOf(int square, int& file, int& rank);
// Column of the key tables for a piece code (bell and white use if invalid).
int KeyIndexOf(int code);
// Prints the move text ("Ng1-f3 ", "e7xd8Q", or "e2e4 " in xboard mode).
void PrintMoveText(int from, int to);
// Writes the move text into buf (size >= 16); returns buf.
const char* MoveText(int from, int to, char* buf);
// Side to move at ply 0, also while the search has moves of the line made
// (the side of a root move, for RealToSquare while the move is made).
int RootSide();
