// Pseudo-legal move generation with attack maps, check information and the
// quiescence filter. Pins are not examined: a move that exposes its own king
// is caught one ply deeper through KingCapture.
#include "movegen.h"

#include "engine_state.h"

const int8_t DefaultDirectionList[5][DIRECTION_LIST_SIZE] = {
    {1, -1, 9, 10, 11, 1, -9, -10, -11, 111},   // king
    {7, -1, 9, 10, 11, 1, -9, -10, -11, 111},   // queen
    {7, -1, 10, 1, -10, 111},                   // rook
    {7, 9, 11, -9, -11, 111},                   // bishop
    {1, 8, 19, 21, 12, -8, -19, -21, -12, 111}  // knight
};

namespace {

// The list being filled by the current GenerateMoves call.
struct ListCursor {
  uint8_t* from;
  uint8_t* to;
  int count;
};
ListCursor cursor;

// Per-call facts that every piece of one generation shares.
struct GenFacts {
  int mode;               // GEN_ATTACKS or GEN_MOVES
  int enemy_king;         // square of the enemy king (0 if none)
  bool in_check;          // move pass: a check was found by the attack pass
  bool grid;              // gridchess: no move inside one 2x2 block
  bool quiescence;        // keep only moves the filter values above 0
};
GenFacts facts;

inline void add_move(int from, int to) {
  MoveGenState& gen = eng.gen;
  if (facts.quiescence) {
    int32_t value = QuiescenceFilter(from, to);
    if (value <= 0) {
      gen.filter_rejects += 1;
      return;
    }
    if (cursor.count < MAX_MOVES_PER_PLY) gen.MoveValue[cursor.count] = value;
  }
  if (cursor.count >= MAX_MOVES_PER_PLY) return;  // cannot happen for chess positions; never overrun
  cursor.from[cursor.count] = (uint8_t)from;
  cursor.to[cursor.count] = (uint8_t)to;
  ++cursor.count;
}

inline bool same_grid_cell(int a, int b) { return eng.variant.GridCell[a] == eng.variant.GridCell[b]; }

// S = +1 White, -1 Black.
template <int S>
void generate_from_square(const int8_t* directions, int from) {
  PositionState& pos = eng.pos;
  MoveGenState& gen = eng.gen;
  const int8_t* board = pos.Board;
  int8_t* map = gen.AttackMap[S > 0 ? 0 : 1];
  const int8_t* enemy_map = gen.AttackMap[S > 0 ? 1 : 0];
  const int code = board[from];
  const bool slider = directions[0] == SLIDER_KIND;
  const bool is_king = code == S * King;
  const int mode = facts.mode;
  for (const int8_t* step = directions + 1; *step != (int8_t)DIRECTION_END; ++step) {
    const int d = *step;
    int t = from;
    for (;;) {
      t += d;
      if ((unsigned)t >= (unsigned)BOARD_SIZE) break;  // long leaps from a corner
      const int c = board[t];
      if (c == OffBoard) break;
      if (S > 0 ? code < map[t] : code > map[t]) {
        map[t] = (int8_t)code;
        if (t == facts.enemy_king) {
          if (mode == GEN_ATTACKS) {
            CheckRecord& ci = gen.CheckInfo;
            if (ci.first_direction == 0) {
              ci.first_direction = (int8_t)d;
              ci.checker = (uint8_t)from;
              ci.king = (uint8_t)t;
            } else {
              ci.second_direction = (int8_t)d;
            }
          } else {
            gen.KingCapture = 1;
          }
        }
      }
      if (S > 0 ? c >= Pawn : c <= -Pawn) break;  // own piece
      if (mode == GEN_MOVES) {
        bool allowed;
        if (is_king) {
          const CheckRecord& ci = gen.CheckInfo;
          allowed = enemy_map[t] == (S > 0 ? NO_BLACK_ATTACKER : NO_WHITE_ATTACKER) &&
                    !(d == ci.first_direction && board[ci.checker] != -S * Pawn) &&
                    !(d == ci.second_direction && board[from - d] != -S * Pawn);
        } else {
          allowed = !facts.in_check || gen.BlockSquares[t];
        }
        if (allowed && !(facts.grid && same_grid_cell(from, t))) add_move(from, t);
      }
      if (!slider || c != Empty) break;
    }
  }
}

template <int S>
void add_promotions(int from, int base, bool under_promotions) {
  add_move(from, base);                 // queen
  if (under_promotions) {
    add_move(from, base + 1);           // rook
    add_move(from, base + 2);           // bishop
  }
  add_move(from, base + 3);             // knight
}

// Rook and bishop promotions only when a stalemate was seen or the engine
// stands worse than a draw (the perft tool allows them always).
bool under_promotions_allowed() {
  const SearchState& search = eng.search;
  if (eng.gen.all_promotions || search.StalemateCounter > 0) return true;
  if (eng.pos.EngineSide == White) return search.bound[0] < search.draw_score;
  return search.bound[0] > search.draw_score;
}

template <int S>
void generate_pawns() {
  PositionState& pos = eng.pos;
  MoveGenState& gen = eng.gen;
  const int8_t* board = pos.Board;
  int8_t* map = gen.AttackMap[S > 0 ? 0 : 1];
  const PieceList& list = pos.PieceLists[S > 0 ? 4 : 9];
  const int mode = facts.mode;
  const int ep = pos.PlyState[pos.Ply].ep_square;
  const bool double_steps = eng.variant.VariantId != VARIANT_SHATRANJ;
  bool under = false;
  if (mode == GEN_MOVES) {
    for (int i = 0; list.square[i]; ++i)
      if (S > 0 ? list.square[i] >= 81 : list.square[i] <= 38) { under = under_promotions_allowed(); break; }
  }
  for (int i = 0; i < PIECE_LIST_CAPACITY && list.square[i]; ++i) {
    const int s = list.square[i];
    const bool promotes = S > 0 ? s >= 81 : s <= 38;
    if (mode == GEN_MOVES) {
      const int t = s + 10 * S;
      if (board[t] == Empty) {
        if ((!facts.in_check || gen.BlockSquares[t] || t == ep) && !(facts.grid && same_grid_cell(s, t))) {
          if (promotes) add_promotions<S>(s, 116, under);
          else add_move(s, t);
        }
        const bool second_rank = S > 0 ? s <= 38 : s >= 81;
        const int t2 = s + 20 * S;
        if (double_steps && second_rank && board[t2] == Empty) {
          if ((!facts.in_check || gen.BlockSquares[t2] || t2 == ep) && !(facts.grid && same_grid_cell(s, t2)))
            add_move(s, t2);
        }
      }
    }
    for (int side_step = 0; side_step < 2; ++side_step) {
      const int d = (side_step == 0 ? 9 : 11) * S;
      const int t = s + d;
      map[t] = (int8_t)(S * Pawn);
      if (mode == GEN_ATTACKS) {
        if (t == facts.enemy_king) {
          CheckRecord& ci = gen.CheckInfo;
          ci.first_direction = (int8_t)d;
          ci.checker = (uint8_t)s;
          ci.king = (uint8_t)t;
        }
        continue;
      }
      if (t == facts.enemy_king) gen.KingCapture = 1;  // the previous move left its king en prise
      const int c = board[t];
      const bool enemy = S > 0 ? c <= -Pawn : c >= Pawn;
      const bool en_passant = ep != 0 && t == ep;
      if (!enemy && !en_passant) continue;
      if (facts.in_check && !gen.BlockSquares[t] && !en_passant) continue;
      if (facts.grid && same_grid_cell(s, t)) continue;
      if (promotes) add_promotions<S>(s, side_step == 0 ? 111 : 121, under);
      else add_move(s, t);
    }
  }
}

template <int S>
void generate_list(int list_index, const int8_t* directions, const int8_t* extra) {
  const PieceList& list = eng.pos.PieceLists[list_index];
  for (int i = 0; i < PIECE_LIST_CAPACITY && list.square[i]; ++i) {
    if (eng.gen.KingCapture) return;
    generate_from_square<S>(directions, list.square[i]);
    if (extra) generate_from_square<S>(extra, list.square[i]);
  }
}

template <int S>
void generate_king() {
  const int k = eng.pos.KingSquare[S > 0 ? 0 : 1];
  if (k) generate_from_square<S>(eng.gen.DirectionList[DIR_KING], k);
}

template <int S>
void generate_castling() {
  const PositionState& pos = eng.pos;
  const int8_t* board = pos.Board;
  const int8_t* enemy_map = eng.gen.AttackMap[S > 0 ? 1 : 0];
  const int free_mark = S > 0 ? NO_BLACK_ATTACKER : NO_WHITE_ATTACKER;
  const PlyRecord& st = pos.PlyState[pos.Ply];
  const int base = S > 0 ? 20 : 90;  // a1 = 21, a8 = 91: file f is base + f
  const bool kingside = S > 0 ? st.castle_white_kingside : st.castle_black_kingside;
  const bool queenside = S > 0 ? st.castle_white_queenside : st.castle_black_queenside;
  const int king = pos.KingSquare[S > 0 ? 0 : 1];
  auto empty = [&](int file) { return board[base + file] == Empty; };
  auto safe = [&](int file) { return enemy_map[base + file] == free_mark; };
  const int e = base + 5, d = base + 4;
  if (eng.variant.VariantId == VARIANT_WILDCASTLE && king == d && board[d] == S * King) {
    if (kingside && board[base + 8] == S * Rook && empty(5) && empty(6) && empty(7) && safe(4) && safe(5) &&
        safe(6) && safe(7))
      add_move(d, base + 7);
    if (queenside && empty(3) && empty(2) && safe(4) && safe(3)) add_move(d, base + 3);
    return;
  }
  // The rights guard that king and rook are at home; the board test keeps
  // fischerandom (which keeps every right) from castling with absent pieces.
  if (king != e || board[e] != S * King) return;
  if (kingside && board[base + 8] == S * Rook && empty(6) && empty(7) && safe(5) && safe(6) && safe(7))
    add_move(e, base + 7);
  if (queenside && board[base + 1] == S * Rook && empty(4) && empty(3) && empty(2) && safe(5) && safe(4) &&
      safe(3))
    add_move(e, base + 3);
}

template <int S>
void generate_all() {
  MoveGenState& gen = eng.gen;
  const int8_t(*dl)[DIRECTION_LIST_SIZE] = gen.DirectionList;
  if (gen.CheckInfo.second_direction != 0 && facts.mode == GEN_MOVES) {
    generate_king<S>();  // double check: only the king may move
    return;
  }
  const int base = S > 0 ? 0 : 5;
  if (gen.KingCapture) return;
  generate_pawns<S>();
  generate_list<S>(base + 1, dl[DIR_ROOK], nullptr);
  generate_list<S>(base + 2, dl[DIR_BISHOP], nullptr);
  generate_list<S>(base + 3, dl[DIR_KNIGHT], nullptr);
  if (gen.KingCapture) return;
  generate_king<S>();
  const int8_t id = eng.variant.VariantId;
  const bool compound_queen = id == VARIANT_CHANCELLOR || id == VARIANT_ARCHBISHOP;
  generate_list<S>(base + 0, dl[DIR_QUEEN], compound_queen ? dl[DIR_KNIGHT] : nullptr);
  if (gen.KingCapture || facts.mode != GEN_MOVES) return;
  generate_castling<S>();
}

void begin_generation() {
  PositionState& pos = eng.pos;
  MoveGenState& gen = eng.gen;
  const int ply = pos.Ply;
  cursor.from = gen.MoveFrom[ply];
  cursor.to = gen.MoveTo[ply];
  cursor.count = 0;
  facts.mode = gen.GenMode;
  facts.enemy_king = pos.KingSquare[pos.SideToMove > 0 ? 1 : 0];
  facts.in_check = gen.CheckInfo.first_direction != 0;
  facts.grid = eng.variant.VariantId == VARIANT_GRIDCHESS;
  facts.quiescence = gen.QuiescenceMode != 0 && facts.mode == GEN_MOVES;
}

// Walks from the first checker to the king (exclusive) and sets the squares.
void mark_block_squares(uint8_t value) {
  const CheckRecord& ci = eng.gen.CheckInfo;
  if (ci.first_direction == 0) return;
  int sq = ci.checker;
  for (int steps = 0; steps < 10 && sq != ci.king && sq > 0 && sq < BOARD_SIZE; ++steps, sq += ci.first_direction)
    eng.gen.BlockSquares[sq] = value;
}

}  // namespace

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
  const int ci = pos.SideToMove > 0 ? 0 : 1;
  for (int sq = 0; sq < BOARD_SIZE; ++sq) gen.AttackMap[ci][sq] = gen.AttackMapTemplate[ci][sq];
  begin_generation();
  if (pos.SideToMove > 0) generate_all<1>();
  else generate_all<-1>();
  gen.MoveCount[pos.Ply] = cursor.count;
}

void GenerateFromSquare(const int8_t* directions, int from) {
  PositionState& pos = eng.pos;
  begin_generation();
  cursor.count = eng.gen.MoveCount[pos.Ply];
  if (pos.SideToMove > 0) generate_from_square<1>(directions, from);
  else generate_from_square<-1>(directions, from);
  eng.gen.MoveCount[pos.Ply] = cursor.count;
}

int AttackPass() {
  PositionState& pos = eng.pos;
  MoveGenState& gen = eng.gen;
  const int side = pos.SideToMove;
  pos.SideToMove = (int8_t)-side;
  gen.GenMode = GEN_ATTACKS;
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
  return eng.gen.KingCapture ? 0 : 1;
}

void FinishNode() {
  mark_block_squares(0);
  eng.gen.MoveFrom[eng.pos.Ply][eng.gen.MoveCount[eng.pos.Ply]] = MOVE_LIST_END;
}
