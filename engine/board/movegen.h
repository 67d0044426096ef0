// Move generation: per-ply move lists, attack maps, check information,
// direction lists.
#pragma once
#include <cstdint>

#include "board.h"

constexpr int MAX_MOVES_PER_PLY = 256;   // no position reaches this many pseudo-legal moves
constexpr int MOVE_LIST_SLOTS = MAX_MOVES_PER_PLY + 1;  // room for the end mark

// End marks of move lists and direction lists (the search keeps its own
// count marks, all above MAX_MOVES_PER_PLY).
constexpr uint8_t MOVE_LIST_END = 111;           // from-square after the last move
constexpr uint8_t DIRECTION_END = 111;           // ends a DirectionList

constexpr int8_t SLIDER_KIND = 7;                // DirectionList kind byte of a slider

// DirectionList rows.
enum DirectionRow : int { DIR_KING = 0, DIR_QUEEN = 1, DIR_ROOK = 2, DIR_BISHOP = 3, DIR_KNIGHT = 4 };
constexpr int DIRECTION_LIST_SIZE = 20;

// Generation modes.
constexpr int8_t GEN_ATTACKS = 1;  // attack pass: attack map and checks only
constexpr int8_t GEN_MOVES = 2;    // move pass: writes moves

// Kinds of least attacker an AttackSets entry keeps: pawn (code 2) to king (code 7).
constexpr int ATTACKER_KINDS = 6;

// Attack map "no attacker" values.
constexpr int8_t NO_WHITE_ATTACKER = 8;
constexpr int8_t NO_BLACK_ATTACKER = -8;

// Promotion codes: base + piece offset, base 111 (step 9), 116 (step 10), 121 (step 11).
constexpr uint8_t PROMO_FIRST = 111;
constexpr uint8_t PROMO_LAST = 124;
inline bool IsPromotionCode(int to) { return to > 98; }

// Check information written by the attack pass.
struct CheckRecord {
  int8_t first_direction = 0;   // step from the first checker to the king, 0 none
  uint8_t checker = 0;          // first checker's square
  uint8_t king = 0;             // king square it hit
  int8_t second_direction = 0;  // step of a second checker, 0 none
};

// One distinct step of the direction lists with the piece kinds (bits by
// absolute code) that attack along it: next to the target, or from further
// away across empty squares.
struct ProbeStep {
  int8_t step = 0;
  uint8_t near_mask = 0;
  uint8_t far_mask = 0;
};
constexpr int MAX_PROBE_STEPS = 48;

struct MoveGenState {
  uint8_t MoveFrom[MAX_PLY][MOVE_LIST_SLOTS] = {};  // from-squares per ply; MOVE_LIST_END after the last
  uint8_t MoveTo[MAX_PLY][MOVE_LIST_SLOTS] = {};    // to-squares or promotion codes
  int32_t MoveScore[MAX_PLY][MOVE_LIST_SLOTS] = {}; // ordering scores (White's view)
  int32_t MoveCount[MAX_PLY] = {};                  // moves written by GenerateMoves per ply, 0..256
  int32_t MoveValue[MOVE_LIST_SLOTS] = {};          // QuiescenceFilter value per entry of the list being generated
  int8_t DirectionList[5][DIRECTION_LIST_SIZE] = {  // kind byte, steps, 111; rows DIR_*
      {1, -1, 9, 10, 11, 1, -9, -10, -11, 111},
      {7, -1, 9, 10, 11, 1, -9, -10, -11, 111},
      {7, -1, 10, 1, -10, 111},
      {7, 9, 11, -9, -11, 111},
      {1, 8, 19, 21, 12, -8, -19, -21, -12, 111}};
  int8_t AttackMap[2][BOARD_SIZE] = {};             // [0] White: smallest attacker code, 8 none; [1] Black: largest, -8 none
  uint64_t AttackSets[2][ATTACKER_KINDS] = {};      // AttackMap as square sets (a1 = bit 0): [colour][kind], kind = least attacker's code - 2
  int8_t AttackMapTemplate[2][BOARD_SIZE] = {};     // 8 / -8 on squares 21..99, filled by the set-up
  CheckRecord CheckInfo;                            // checks found by the attack pass
  uint8_t BlockSquares[BOARD_SIZE] = {};            // 1 on squares that answer a single check
  int8_t KingCapture = 0;                           // 1: the side to move can take the enemy king
  int8_t GenMode = GEN_MOVES;                       // GEN_ATTACKS or GEN_MOVES
  int8_t QuiescenceMode = 0;                        // 1: keep only forcing moves
  double filter_rejects = 0;                        // moves the QuiescenceFilter dropped with value 0
  int32_t all_promotions = 0;                       // 1: rook and bishop promotions always allowed (perft)
  ProbeStep ProbeSteps[MAX_PROBE_STEPS] = {};       // steps of KingCaptureProbe, built from DirectionList
  int32_t probe_step_count = 0;                     // entries of ProbeSteps in use
  int32_t probe_steps_ready = 0;                    // 0: rebuild ProbeSteps and normal_lists (a set-up changed the lists)
  int32_t normal_lists = 0;                         // 1: DirectionList holds normal chess's lists
};

// The built-in direction lists of normal chess (variants start from these).
extern const int8_t DefaultDirectionList[5][DIRECTION_LIST_SIZE];

// Decodes a promotion code into its step (9, 10, 11) and the promoted piece's
// absolute code (queen in shatranj). Returns false for anything that is no code.
bool DecodePromotion(int code, int& step, int& piece);
// Real to-square of a move made by `side`: a promotion code decoded into the
// square the pawn reaches, any other to-square as it is. For a root move,
// made or not, the side is RootSide().
inline int RealToSquare(int from, int to, int side) {
  int step = 0, piece = 0;
  if (IsPromotionCode(to) && DecodePromotion(to, step, piece)) return from + step * side;
  return to;
}
// Generates for the side to move and Ply according to GenMode.
void GenerateMoves();
// The inner step for one non-pawn piece standing on from with its direction list.
void GenerateFromSquare(const int8_t* directions, int from);
// Value of a candidate move in QuiescenceMode (0 = dropped).
int32_t QuiescenceFilter(int from, int to);

// The node protocol, shared by the root, the tree search and the perft tool.
// Attack pass for the side that is not to move (the side that made the last
// move); sets BlockSquares along a single check. Returns 1 if the side to move
// is in check.
int AttackPass();
// Move pass for the side to move; MoveCount[Ply] moves are left in the list of Ply.
// Returns 0 when KingCapture showed the position illegal.
int MovePass();
// The move pass's legality verdict alone, for nodes whose moves are not
// needed (perft leaves): 1 (and KingCapture set) if a piece of the side to
// move attacks the enemy king. Writes no moves and no attack map.
int KingCaptureProbe();
// Marks in pinned[] (indexed by square) each piece of the side to move that
// alone stands between its king and an enemy piece that slides onto the king
// along that line once the square is left. Returns how many were marked.
int MarkPinnedPieces(uint8_t pinned[BOARD_SIZE]);
// Rebuilds AttackSets[colour] from AttackMap[colour]: the passes that write
// the map square by square call it; the square-set passes keep the sets
// themselves.
void AttackSetsFromMap(int colour);
// Clears BlockSquares set by AttackPass and writes the end mark after the moves.
void FinishNode();
