// Pseudo-legal move generation with attack maps, check information and the
// quiescence filter. Pins are not examined: a move that exposes its own king
// is caught one ply deeper through KingCapture.
#include "movegen.h"

#include <cstring>

#include "board/board.h"
#include "board/movegen_internal.h"
#include "board/square_sets.h"
#include "board/variants.h"
#include "engine_state.h"
#include "board/search_stack.h"

// Fills move lists and attack maps by walking direction lists over a board whose rows are ten
// squares apart. A node first runs AttackPass, which flips the side, maps the opponent's attacks,
// records checks and marks the squares that answer them. MovePass then reads that map, check
// record and marks to write the moves of Ply. Both go through GenerateMoves, which tries a
// square-set pass before falling back on the walking templates. FinishNode closes the node while
// the check record is still the one the marks came from. The state is shared through eng.
const int8_t DefaultDirectionList[5][DIRECTION_LIST_SIZE] = {
    {1, -1, 9, 10, 11, 1, -9, -10, -11, 111},   // king
    {7, -1, 9, 10, 11, 1, -9, -10, -11, 111},   // queen
    {7, -1, 10, 1, -10, 111},                   // rook
    {7, 9, 11, -9, -11, 111},                   // bishop
    {1, 8, 19, 21, 12, -8, -19, -21, -12, 111}  // knight
};

void build_probe_steps();

namespace movegen_detail {

// The rebuild has to come first because it also computes normal_lists, which the result reads.
// Chancellor and archbishop are ruled out by id: generate_all adds knight steps to their
// queen-list pieces, which comparing DirectionList would not reveal.
bool sets_serve_generation() {
  MoveGenState& gen = eng.gen;
  if (!gen.probe_steps_ready) build_probe_steps();
  const int8_t id = eng.variant.VariantId;
  return !gen.KingCapture && gen.normal_lists && id != VARIANT_CHANCELLOR && id != VARIANT_ARCHBISHOP;
}

}  // namespace movegen_detail

namespace {

using namespace movegen_detail;

// S = +1 White, -1 Black.
template <int S, int K>
inline void generate_from_square(Gen& g, const int8_t* directions, int from) {
  const int8_t* board = g.board;
  int8_t* map = g.map;
  const int code = board[from];
  // Entry 0 is the kind byte, so the steps start at entry 1. A kind other than 7 takes each step
  // once.
  const bool slider = directions[0] == SLIDER_KIND;
  const bool is_king = code == S * King;
  const int enemy_king = g.enemy_king;
  for (const int8_t* step = directions + 1; *step != (int8_t)DIRECTION_END; ++step) {
    const int d = *step;
    int t = from;
    for (;;) {
      t += d;
      if ((unsigned)t >= (unsigned)BOARD_SIZE) break;  // long leaps from a corner
      const int c = board[t];
      if (c == OffBoard) break;
      // The map keeps the least valuable attacker. White starts from 8 and takes smaller codes,
      // Black mirrors this from -8: a pawn (2) written first is not replaced by the king (7). The
      // write comes before the own-piece test, so defended pieces count as attacked and a king may
      // not capture them.
      if (S > 0 ? code < map[t] : code > map[t]) {
        map[t] = (int8_t)code;
        if (t == enemy_king) {
          if (K == ATTACKS) {
            record_check(from, t, d);
          } else {
            g.king_capture = true;
          }
        }
      }
      if (S > 0 ? c >= Pawn : c <= -Pawn) break;  // own piece
      if (K != ATTACKS) {
        bool allowed;
        if (is_king) {
          const CheckRecord& ci = eng.gen.CheckInfo;
          // A king may not step on along a checking line, which the attack
          // map cannot show behind the king; a checker that only leaps (a
          // pawn, or a leaper of a variant) does not reach that square.
          allowed = g.enemy_map[t] == (S > 0 ? NO_BLACK_ATTACKER : NO_WHITE_ATTACKER) &&
                    !(d == ci.first_direction && !g.first_checker_leaps) &&
                    !(d == ci.second_direction && !checker_leaps(board[from - d] * -S));
        } else {
          // In check, another piece must land on a marked square, which includes the checker's own
          // and so permits its capture. Double check does not reach this through generate_all,
          // which then moves the king alone.
          allowed = !g.in_check || eng.gen.BlockSquares[t];
        }
        // A grid move inside one cell is not written, although its map entry has been made above.
        if (allowed && !(g.grid && same_grid_cell(from, t))) add_move<K>(g, from, t);
      }
      if (!slider || c != Empty) break;
    }
  }
}

// The walk ends at the first 0, so it relies on packed lists: RemoveFromList moves the last entry
// into the hole and zeroes the tail. A king capture ends it early, as the position is then
// illegal.
template <int S, int K>
inline void generate_list(Gen& g, int list_index, const int8_t* directions, const int8_t* extra) {
  const uint8_t* squares = eng.pos.PieceLists[list_index].square;
  for (int i = 0; i < PIECE_LIST_CAPACITY && squares[i]; ++i) {
    if (g.king_capture) return;
    generate_from_square<S, K>(g, directions, squares[i]);
    if (extra) generate_from_square<S, K>(g, extra, squares[i]);
  }
}

template <int S, int K>
inline void generate_king(Gen& g) {
  // Square 0 stands for a side without a king, which then generates no king moves.
  const int k = eng.pos.KingSquare[S > 0 ? 0 : 1];
  if (k) generate_from_square<S, K>(g, eng.gen.DirectionList[DIR_KING], k);
}

template <int S, int K>
void generate_all(Gen& g) {
  MoveGenState& gen = eng.gen;
  const int8_t(*dl)[DIRECTION_LIST_SIZE] = gen.DirectionList;
  if (K != ATTACKS && gen.CheckInfo.second_direction != 0) {
    generate_king<S, K>(g);  // double check: only the king may move
    return;
  }
  // White's lists start at index 0 and Black's at 5, so Black's bishops are list 5 + 2 = 7.
  const int base = S > 0 ? 0 : 5;
  if (g.king_capture) return;
  generate_pawns<S, K>(g);
  generate_list<S, K>(g, base + 1, dl[DIR_ROOK], nullptr);
  generate_list<S, K>(g, base + 2, dl[DIR_BISHOP], nullptr);
  generate_list<S, K>(g, base + 3, dl[DIR_KNIGHT], nullptr);
  if (g.king_capture) return;
  generate_king<S, K>(g);
  const int8_t id = eng.variant.VariantId;
  const bool compound_queen = id == VARIANT_CHANCELLOR || id == VARIANT_ARCHBISHOP;
  generate_list<S, K>(g, base + 0, dl[DIR_QUEEN], compound_queen ? dl[DIR_KNIGHT] : nullptr);
  // Castling attacks nothing, so the attack pass stops before it.
  if (K == ATTACKS || g.king_capture) return;
  generate_castling<S, K>(g);
}

Gen begin_generation() {
  PositionState& pos = eng.pos;
  MoveGenState& gen = eng.gen;
  const int ply = pos.Ply;
  const int me = pos.SideToMove > 0 ? 0 : 1;
  Gen g;
  g.board = pos.Board;
  g.map = gen.AttackMap[me];
  g.enemy_map = gen.AttackMap[1 - me];
  g.list_from = gen.MoveFrom[ply];
  g.list_to = gen.MoveTo[ply];
  g.count = 0;
  g.enemy_king = pos.KingSquare[1 - me];
  // The attack pass is itself producing the check record, so it must not be restricted by it.
  g.in_check = gen.GenMode != GEN_ATTACKS && gen.CheckInfo.first_direction != 0;
  g.grid = eng.variant.VariantId == VARIANT_GRIDCHESS;
  g.king_capture = gen.KingCapture != 0;
  // AttackPass resets the directions but not the checker square, hence the direction test before
  // the square is used. The factor turns the enemy's code positive: with Black to move, a white
  // pawn gives 2 * 1 = 2.
  g.first_checker_leaps = gen.CheckInfo.first_direction != 0 &&
                          checker_leaps(pos.Board[gen.CheckInfo.checker] * -pos.SideToMove);
  return g;
}

template <int S>
void dispatch(Gen& g) {
  const MoveGenState& gen = eng.gen;
  const int me = S > 0 ? 0 : 1;
  if (gen.GenMode == GEN_ATTACKS) {
    if (attack_pass_from_sets(g, S)) return;
    generate_all<S, ATTACKS>(g);
  } else if (gen.QuiescenceMode) {
    if (filtered_pass_from_sets(g, S)) return;
    generate_all<S, FILTERED>(g);
  } else {
    if (move_pass_from_sets(g, S)) return;
    // Start again from the template and an empty list.
    std::memcpy(eng.gen.AttackMap[me], eng.gen.AttackMapTemplate[me], BOARD_SIZE);
    g.count = 0;
    g.king_capture = gen.KingCapture != 0;
    generate_all<S, MOVES>(g);
  }
  // The early returns skip this because the square-set passes keep AttackSets up to date
  // themselves.
  AttackSetsFromMap(me);
}

// Walks from the first checker to the king (exclusive) and sets the squares.
void mark_block_squares(uint8_t value) {
  const CheckRecord& ci = eng.gen.CheckInfo;
  if (ci.first_direction == 0) return;
  int sq = ci.checker;
  // With a checker on 95, the king on 25 and step -10, this marks 95, 85 and so on to 35. A leaper
  // reaches the king in one step, so just its own square is marked.
  for (int steps = 0; steps < 10 && sq != ci.king && sq > 0 && sq < BOARD_SIZE; ++steps, sq += ci.first_direction)
    eng.gen.BlockSquares[sq] = value;
}

}  // namespace

// The codes form groups of five with the fifth unused, which is why 115 and 120 are refused. Code
// 117 is offset 6: 6 / 5 gives step 10 and 6 % 5 gives the rook. On false, step and piece are left
// untouched.
bool DecodePromotion(int code, int& step, int& piece) {
  if (code < PROMO_FIRST || code > PROMO_LAST || code == 115 || code == 120) return false;
  int offset = (code - PROMO_FIRST) % 5;
  step = 9 + (code - PROMO_FIRST) / 5;
  static const int pieces[4] = {Queen, Rook, Bishop, Knight};
  piece = eng.variant.VariantId == VARIANT_SHATRANJ ? Queen : pieces[offset];
  return true;
}

void GenerateMoves() {
  PositionState& pos = eng.pos;
  MoveGenState& gen = eng.gen;
  const int me = pos.SideToMove > 0 ? 0 : 1;
  // The template resets the map of the side to move to "no attacker"; without it, attackers from
  // an earlier position would remain, since entries are only ever improved.
  memcpy(gen.AttackMap[me], gen.AttackMapTemplate[me], BOARD_SIZE);
  Gen g = begin_generation();
  if (pos.SideToMove > 0) dispatch<1>(g);
  else dispatch<-1>(g);
  gen.MoveCount[pos.Ply] = g.count;
  // The flag is raised here but not lowered; TakeBackMove clears it. A flag left set makes the
  // next generation stop early.
  if (g.king_capture) gen.KingCapture = 1;
}

void GenerateFromSquare(const int8_t* directions, int from) {
  PositionState& pos = eng.pos;
  MoveGenState& gen = eng.gen;
  Gen g = begin_generation();
  // begin_generation starts at zero, so the count is restored to append to the list of Ply. The
  // map is likewise extended, not reset from its template.
  g.count = gen.MoveCount[pos.Ply];
  const int kind = gen.GenMode == GEN_ATTACKS ? ATTACKS : gen.QuiescenceMode ? FILTERED : MOVES;
  if (pos.SideToMove > 0) {
    if (kind == ATTACKS) generate_from_square<1, ATTACKS>(g, directions, from);
    else if (kind == FILTERED) generate_from_square<1, FILTERED>(g, directions, from);
    else generate_from_square<1, MOVES>(g, directions, from);
  } else {
    if (kind == ATTACKS) generate_from_square<-1, ATTACKS>(g, directions, from);
    else if (kind == FILTERED) generate_from_square<-1, FILTERED>(g, directions, from);
    else generate_from_square<-1, MOVES>(g, directions, from);
  }
  AttackSetsFromMap(pos.SideToMove > 0 ? 0 : 1);
  gen.MoveCount[pos.Ply] = g.count;
  if (g.king_capture) gen.KingCapture = 1;
}

int AttackPass() {
  PositionState& pos = eng.pos;
  MoveGenState& gen = eng.gen;
  const int side = pos.SideToMove;
  // GenerateMoves works for SideToMove, so the side is flipped for the call and restored before
  // the king lookup.
  pos.SideToMove = (int8_t)-side;
  gen.GenMode = GEN_ATTACKS;
  // Zero means no check; without the reset, a check from an earlier node would be marked and would
  // restrict the move pass.
  gen.CheckInfo.first_direction = 0;
  gen.CheckInfo.second_direction = 0;
  GenerateMoves();
  mark_block_squares(1);
  pos.SideToMove = (int8_t)side;
  const int king = pos.KingSquare[side > 0 ? 0 : 1];
  const int8_t none = side > 0 ? NO_BLACK_ATTACKER : NO_WHITE_ATTACKER;
  return king != 0 && gen.AttackMap[side > 0 ? 1 : 0][king] != none;
}

int MovePass() {
  eng.gen.GenMode = GEN_MOVES;
  GenerateMoves();
  // In double check only the king's moves are generated, so a capture of the
  // other king by any other piece goes unseen: the probe looks for one.
  if (!eng.gen.KingCapture && eng.gen.CheckInfo.second_direction != 0) KingCaptureProbe();
  return eng.gen.KingCapture ? 0 : 1;
}

// Gathers the distinct steps of all direction lists with the piece kinds
// that attack along them next to the target (near) or from further away over
// empty squares (far), and whether the lists are normal chess's. Rebuilt
// whenever a set-up has changed the lists.
void build_probe_steps() {
  MoveGenState& gen = eng.gen;
  static const int8_t row_code[5] = {King, Queen, Rook, Bishop, Knight};
  const int8_t id = eng.variant.VariantId;
  const bool compound_queen = id == VARIANT_CHANCELLOR || id == VARIANT_ARCHBISHOP;
  gen.probe_step_count = 0;
  // Row 5 is an extra round that files the knight steps under the queen's bit for the two compound
  // variants.
  for (int row = 0; row < 6; ++row) {
    if (row == 5 && !compound_queen) break;
    const int8_t* list = gen.DirectionList[row == 5 ? DIR_KNIGHT : row];
    const uint8_t bit = (uint8_t)(1u << (row == 5 ? Queen : row_code[row]));
    const bool slider = list[0] == SLIDER_KIND;
    for (int i = 1; i < DIRECTION_LIST_SIZE && list[i] != (int8_t)DIRECTION_END; ++i) {
      // Equal steps share one entry: in the normal lists, step 10 collects king, queen and rook as
      // near attackers, but just queen and rook as far ones.
      int k = 0;
      while (k < gen.probe_step_count && gen.ProbeSteps[k].step != list[i]) ++k;
      if (k == gen.probe_step_count) {
        if (k >= MAX_PROBE_STEPS) continue;
        gen.ProbeSteps[k] = ProbeStep{list[i], 0, 0};
        ++gen.probe_step_count;
      }
      gen.ProbeSteps[k].near_mask |= bit;
      if (slider) gen.ProbeSteps[k].far_mask |= bit;
    }
  }
  // The comparison covers whole rows, bytes after the end mark included, so the same steps in
  // another order do not count as normal.
  gen.normal_lists = std::memcmp(gen.DirectionList, DefaultDirectionList, sizeof DefaultDirectionList) == 0;
  gen.probe_steps_ready = 1;
}

int KingCaptureProbe() {
  // Walks outward from the enemy king (all direction lists are symmetric)
  // and looks for a piece of the side to move that attacks along the step.
  const PositionState& pos = eng.pos;
  MoveGenState& gen = eng.gen;
  const int side = pos.SideToMove;
  const int king = pos.KingSquare[side > 0 ? 1 : 0];
  if (king == 0) return 0;
  const int8_t* board = pos.Board;
  // Pawns are in no direction list and are tested apart. A white pawn attacks by +9 and +11, so
  // against a king on 95 it must stand on 86 or 84.
  if (board[king - 9 * side] == side * Pawn || board[king - 11 * side] == side * Pawn) {
    gen.KingCapture = 1;
    return 1;
  }
  if (!gen.probe_steps_ready) build_probe_steps();
  for (int k = 0; k < gen.probe_step_count; ++k) {
    const ProbeStep& ps = gen.ProbeSteps[k];
    int t = king + ps.step;
    if ((unsigned)t >= (unsigned)BOARD_SIZE) continue;
    int c = board[t] * side;  // positive for a piece of the side to move
    if (c >= Pawn) {
      if (ps.near_mask & (1u << c)) {
        gen.KingCapture = 1;
        return 1;
      }
      // A piece of the side to move that does not attack along this step still blocks what lies
      // behind it.
      continue;
    }
    if (board[t] != Empty) continue;  // enemy piece or border
    if (!ps.far_mask) continue;
    for (;;) {
      t += ps.step;
      if ((unsigned)t >= (unsigned)BOARD_SIZE) break;
      if (board[t] == Empty) continue;
      c = board[t] * side;
      if (c >= Pawn && (ps.far_mask & (1u << c))) {
        gen.KingCapture = 1;
        return 1;
      }
      break;
    }
  }
  return 0;
}

// With the king on 25, an own bishop on 45 and an enemy rook on 85, step 10 finds 45 as blocker
// and then 85, so pinned[45] is set. Entries are set but not cleared, so the caller must supply a
// zeroed array.
int MarkPinnedPieces(uint8_t pinned[BOARD_SIZE]) {
  // Walks outward from the own king along every step some piece slides on;
  // the direction lists are symmetric, so the masks serve both colours.
  const PositionState& pos = eng.pos;
  MoveGenState& gen = eng.gen;
  const int side = pos.SideToMove;
  const int king = pos.KingSquare[side > 0 ? 0 : 1];
  if (king == 0) return 0;
  if (!gen.probe_steps_ready) build_probe_steps();
  const int8_t* board = pos.Board;
  int marked = 0;
  for (int k = 0; k < gen.probe_step_count; ++k) {
    const ProbeStep& ps = gen.ProbeSteps[k];
    if (!ps.far_mask) continue;
    int t = king + ps.step;
    while ((unsigned)t < (unsigned)BOARD_SIZE && board[t] == Empty) t += ps.step;
    if ((unsigned)t >= (unsigned)BOARD_SIZE || board[t] * side < Pawn) continue;  // no own piece first
    const int blocker = t;
    do t += ps.step; while ((unsigned)t < (unsigned)BOARD_SIZE && board[t] == Empty);
    if ((unsigned)t >= (unsigned)BOARD_SIZE) continue;
    const int c = board[t] * -side;  // positive for an enemy piece
    // The upper bound keeps other board values, such as the border, out of the shift.
    if (c >= Pawn && c <= King && (ps.far_mask & (1u << c))) {
      pinned[blocker] = 1;
      ++marked;
    }
  }
  return marked;
}

void AttackSetsFromMap(int colour) {
  const int8_t* map = eng.gen.AttackMap[colour];
  uint64_t* sets = eng.gen.AttackSets[colour];
  for (int kind = 0; kind < ATTACKER_KINDS; ++kind) sets[kind] = 0;
  for (int bit = 0; bit < 64; ++bit) {
    const int code = colour == 0 ? map[square_sets::SQUARE_OF[bit]] : -map[square_sets::SQUARE_OF[bit]];
    // Each square enters at most one set, that of its least attacker: Black's -2 becomes 2 and
    // goes to set 0. "No attacker" becomes 8 for both colours and is skipped.
    if (code >= Pawn && code <= King) sets[code - Pawn] |= uint64_t{1} << bit;
  }
}

// Must run before another AttackPass replaces CheckInfo, since the marks are found again by
// retracing that check; otherwise they would stay set. Ply must be the node's own. A full list of
// 256 moves puts the end mark in the extra slot, index 256.
void FinishNode() {
  mark_block_squares(0);
  eng.gen.MoveFrom[eng.pos.Ply][eng.gen.MoveCount[eng.pos.Ply]] = MOVE_LIST_END;
}
