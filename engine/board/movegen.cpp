// Pseudo-legal move generation with attack maps, check information and the
// quiescence filter. Pins are not examined: a move that exposes its own king
// is caught one ply deeper through KingCapture.
#include "movegen.h"

#include <array>
#include <bit>
#include <cstring>

#include "board/board.h"
#include "board/square_sets.h"
#include "board/variants.h"
#include "engine_state.h"
#include "search/search_stack.h"

const int8_t DefaultDirectionList[5][DIRECTION_LIST_SIZE] = {
    {1, -1, 9, 10, 11, 1, -9, -10, -11, 111},   // king
    {7, -1, 9, 10, 11, 1, -9, -10, -11, 111},   // queen
    {7, -1, 10, 1, -10, 111},                   // rook
    {7, 9, 11, -9, -11, 111},                   // bishop
    {1, 8, 19, 21, 12, -8, -19, -21, -12, 111}  // knight
};

void build_probe_steps();

namespace {

// Generation kinds: the attack pass, the move pass, and the move pass with
// the quiescence filter.
enum Kind { ATTACKS = 1, MOVES = 2, FILTERED = 3 };

// Everything one generation shares, copied into locals so that the hot loops
// keep it in registers (the byte stores of the move list alias everything).
struct Gen {
  int8_t* board;
  int8_t* map;              // attack map of the side to move
  const int8_t* enemy_map;  // attack map of the other side
  uint8_t* list_from;
  uint8_t* list_to;
  int count;                // moves written so far
  int enemy_king;           // square of the enemy king (0 if none)
  bool in_check;            // move pass: the attack pass found a check
  bool grid;                // gridchess: no move inside one 2x2 block
  bool king_capture;        // a piece of the side to move attacks the enemy king
  bool first_checker_leaps; // the first checker only leaps (pawn or leaper)
};

// True for an enemy piece (code made positive) that attacks by single leaps
// only: a pawn, or a piece whose direction list is not a slider's.
inline bool checker_leaps(int code) {
  static const int8_t row_of_code[8] = {-1, -1, -1, DIR_KNIGHT, DIR_BISHOP, DIR_ROOK, DIR_QUEEN, DIR_KING};
  if (code == Pawn) return true;
  if (code < Knight || code > King) return false;
  return eng.gen.DirectionList[row_of_code[code]][0] != SLIDER_KIND;
}

template <int K>
inline void add_move(Gen& g, int from, int to) {
  if (K == FILTERED) {
    int32_t value = QuiescenceFilter(from, to);
    if (value <= 0) {
      eng.gen.filter_rejects += 1;
      return;
    }
    if (g.count < MAX_MOVES_PER_PLY) eng.gen.MoveValue[g.count] = value;
  }
  if (g.count >= MAX_MOVES_PER_PLY) return;  // beyond any chess position; never overrun
  g.list_from[g.count] = (uint8_t)from;
  g.list_to[g.count] = (uint8_t)to;
  ++g.count;
}

inline bool same_grid_cell(int a, int b) { return eng.variant.GridCell[a] == eng.variant.GridCell[b]; }

// S = +1 White, -1 Black.
template <int S, int K>
inline void generate_from_square(Gen& g, const int8_t* directions, int from) {
  const int8_t* board = g.board;
  int8_t* map = g.map;
  const int code = board[from];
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
      if (S > 0 ? code < map[t] : code > map[t]) {
        map[t] = (int8_t)code;
        if (t == enemy_king) {
          if (K == ATTACKS) {
            CheckRecord& ci = eng.gen.CheckInfo;
            if (ci.first_direction == 0) {
              ci.first_direction = (int8_t)d;
              ci.checker = (uint8_t)from;
              ci.king = (uint8_t)t;
            } else {
              ci.second_direction = (int8_t)d;
            }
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
          allowed = !g.in_check || eng.gen.BlockSquares[t];
        }
        if (allowed && !(g.grid && same_grid_cell(from, t))) add_move<K>(g, from, t);
      }
      if (!slider || c != Empty) break;
    }
  }
}

template <int K>
inline void add_promotions(Gen& g, int from, int base, bool under_promotions) {
  add_move<K>(g, from, base);       // queen
  // In shatranj every code promotes to the queen piece: one move suffices.
  if (eng.variant.VariantId == VARIANT_SHATRANJ) return;
  if (under_promotions) {
    add_move<K>(g, from, base + 1);  // rook
    add_move<K>(g, from, base + 2);  // bishop
  }
  add_move<K>(g, from, base + 3);    // knight
}

// Rook and bishop promotions only when a stalemate was seen or the engine
// stands worse than a draw (the perft tool allows them always).
bool under_promotions_allowed() {
  const auto& stack = eng.stack;
  if (eng.gen.all_promotions || stack.StalemateCounter > 0) return true;
  if (eng.pos.EngineSide == White) return stack.bound[0] < stack.draw_score;
  return stack.bound[0] > stack.draw_score;
}

template <int S, int K>
inline void generate_pawns(Gen& g) {
  const PositionState& pos = eng.pos;
  const int8_t* board = g.board;
  int8_t* map = g.map;
  const uint8_t* squares = pos.PieceLists[S > 0 ? 4 : 9].square;
  const int ep = pos.PlyState[pos.Ply].ep_square;
  const bool double_steps = eng.variant.VariantId != VARIANT_SHATRANJ;
  const uint8_t* block = eng.gen.BlockSquares;
  int under = -1;  // under-promotions allowed: -1 not yet asked
  for (int i = 0; i < PIECE_LIST_CAPACITY && squares[i]; ++i) {
    const int s = squares[i];
    const bool promotes = S > 0 ? s >= 81 : s <= 38;
    if (K != ATTACKS && promotes && under < 0) under = under_promotions_allowed();
    if (K != ATTACKS) {
      const int t = s + 10 * S;
      if (board[t] == Empty) {
        if ((!g.in_check || block[t] || t == ep) && !(g.grid && same_grid_cell(s, t))) {
          if (promotes) add_promotions<K>(g, s, 116, under > 0);
          else add_move<K>(g, s, t);
        }
        const bool second_rank = S > 0 ? s <= 38 : s >= 81;
        const int t2 = s + 20 * S;
        if (double_steps && second_rank && board[t2] == Empty) {
          if ((!g.in_check || block[t2] || t2 == ep) && !(g.grid && same_grid_cell(s, t2))) add_move<K>(g, s, t2);
        }
      }
    }
    for (int side_step = 0; side_step < 2; ++side_step) {
      const int d = (side_step == 0 ? 9 : 11) * S;
      const int t = s + d;
      map[t] = (int8_t)(S * Pawn);
      if (K == ATTACKS) {
        if (t == g.enemy_king) {
          CheckRecord& ci = eng.gen.CheckInfo;
          ci.first_direction = (int8_t)d;
          ci.checker = (uint8_t)s;
          ci.king = (uint8_t)t;
        }
        continue;
      }
      if (t == g.enemy_king) g.king_capture = true;  // the previous move left its king en prise
      const int c = board[t];
      const bool enemy = S > 0 ? c <= -Pawn : c >= Pawn;
      const bool en_passant = ep != 0 && t == ep;
      if (!enemy && !en_passant) continue;
      if (g.in_check && !block[t] && !en_passant) continue;
      if (g.grid && same_grid_cell(s, t)) continue;
      if (promotes) add_promotions<K>(g, s, side_step == 0 ? 111 : 121, under > 0);
      else add_move<K>(g, s, t);
    }
  }
}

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
  const int k = eng.pos.KingSquare[S > 0 ? 0 : 1];
  if (k) generate_from_square<S, K>(g, eng.gen.DirectionList[DIR_KING], k);
}

template <int S, int K>
void generate_castling(Gen& g) {
  const PositionState& pos = eng.pos;
  const int8_t* board = g.board;
  const int8_t* enemy_map = g.enemy_map;
  const int free_mark = S > 0 ? NO_BLACK_ATTACKER : NO_WHITE_ATTACKER;
  const PlyRecord& st = pos.PlyState[pos.Ply];
  const int base = S > 0 ? 20 : 90;  // a1 = 21, a8 = 91: file f is base + f
  const bool kingside = S > 0 ? st.castle_white_kingside : st.castle_black_kingside;
  const bool queenside = S > 0 ? st.castle_white_queenside : st.castle_black_queenside;
  if (!kingside && !queenside) return;
  const int king = pos.KingSquare[S > 0 ? 0 : 1];
  auto empty = [&](int file) { return board[base + file] == Empty; };
  auto safe = [&](int file) { return enemy_map[base + file] == free_mark; };
  const int e = base + 5, d = base + 4;
  if (eng.variant.VariantId == VARIANT_WILDCASTLE && king == d && board[d] == S * King) {
    if (kingside && board[base + 8] == S * Rook && empty(5) && empty(6) && empty(7) && safe(4) && safe(5) &&
        safe(6) && safe(7))
      add_move<K>(g, d, base + 7);
    if (queenside && empty(3) && empty(2) && safe(4) && safe(3)) add_move<K>(g, d, base + 3);
    return;
  }
  // The rights guard that king and rook are at home; the board test keeps
  // fischerandom (which keeps every right) from castling with absent pieces.
  if (king != e || board[e] != S * King) return;
  if (kingside && board[base + 8] == S * Rook && empty(6) && empty(7) && safe(5) && safe(6) && safe(7))
    add_move<K>(g, e, base + 7);
  if (queenside && board[base + 1] == S * Rook && empty(4) && empty(3) && empty(2) && safe(5) && safe(4) &&
      safe(3))
    add_move<K>(g, e, base + 3);
}

template <int S, int K>
void generate_all(Gen& g) {
  MoveGenState& gen = eng.gen;
  const int8_t(*dl)[DIRECTION_LIST_SIZE] = gen.DirectionList;
  if (K != ATTACKS && gen.CheckInfo.second_direction != 0) {
    generate_king<S, K>(g);  // double check: only the king may move
    return;
  }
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
  g.in_check = gen.GenMode != GEN_ATTACKS && gen.CheckInfo.first_direction != 0;
  g.grid = eng.variant.VariantId == VARIANT_GRIDCHESS;
  g.king_capture = gen.KingCapture != 0;
  g.first_checker_leaps = gen.CheckInfo.first_direction != 0 &&
                          checker_leaps(pos.Board[gen.CheckInfo.checker] * -pos.SideToMove);
  return g;
}

using square_sets::SquareSet;

// True when square sets may stand in for the square-by-square walks: the
// lists are normal chess's (and no variant's queen also leaps like a
// knight), and no king capture is pending.
bool sets_serve_generation() {
  MoveGenState& gen = eng.gen;
  if (!gen.probe_steps_ready) build_probe_steps();
  const int8_t id = eng.variant.VariantId;
  return !gen.KingCapture && gen.normal_lists && id != VARIANT_CHANCELLOR && id != VARIANT_ARCHBISHOP;
}

// Targets of side S's pieces by kind: king, queens, rooks, bishops, knights.
struct PieceTargets {
  SquareSet by_kind[5] = {};
  SquareSet all() const { return by_kind[0] | by_kind[1] | by_kind[2] | by_kind[3] | by_kind[4]; }
};

// The lines of normal chess's steps in list order: the queen's and the
// king's (-1, 9, 10, 11, 1, -9, -10, -11), the rook's (-1, 10, 1, -10) and
// the bishop's (9, 11, -9, -11).
constexpr int8_t QUEEN_LINE_ORDER[9] = {4, 1, 2, 3, 0, 5, 6, 7, -1};
constexpr int8_t ROOK_LINE_ORDER[5] = {4, 2, 0, 6, -1};
constexpr int8_t BISHOP_LINE_ORDER[5] = {1, 3, 5, 7, -1};

// The squares a slider on bit b reaches along `lines` (the first piece of
// each line included); with MOVES, also writes its moves, in list order and
// outward along each line, to the squares outside `closed` (own pieces, and
// in check every square that does not answer the check).
template <int K>
SquareSet slider_reach(Gen& g, int from, const int8_t* lines, SquareSet occupied, SquareSet closed) {
  using namespace square_sets;
  const int b = BIT_OF[from];
  SquareSet reach = 0;
  for (; *lines >= 0; ++lines) {
    const int line = *lines;
    const SquareSet ray = RAY[line][b];
    const SquareSet pieces = ray & occupied;
    // Without a piece the nearest is the far corner, whose ray is empty.
    const int first = line < 4 ? lowest_bit(pieces | SquareSet{1} << 63) : highest_bit(pieces | 1);
    const SquareSet span = ray ^ RAY[line][first];
    reach |= span;
    if (K != MOVES) continue;
    SquareSet to = span & ~closed;
    if (line < 4) {
      for (; to; to &= to - 1) add_move<MOVES>(g, from, SQUARE_OF[lowest_bit(to)]);
    } else {
      for (; to; to ^= SquareSet{1} << highest_bit(to)) add_move<MOVES>(g, from, SQUARE_OF[highest_bit(to)]);
    }
  }
  return reach;
}

// Side S's targets by kind; with MOVES the sliders' moves are written on
// the way (rooks, bishops, then queens: the caller writes the others').
template <int S, int K>
void slider_targets(Gen& g, PieceTargets& pt, SquareSet occupied, SquareSet closed) {
  const PositionState& pos = eng.pos;
  const int base = S > 0 ? 0 : 5;
  const auto each = [&](int list, const int8_t* lines) {
    SquareSet reach = 0;
    const uint8_t* sq = pos.PieceLists[base + list].square;
    for (int i = 0; i < PIECE_LIST_CAPACITY && sq[i]; ++i) reach |= slider_reach<K>(g, sq[i], lines, occupied, closed);
    return reach;
  };
  pt.by_kind[2] = each(1, ROOK_LINE_ORDER);
  pt.by_kind[3] = each(2, BISHOP_LINE_ORDER);
  if (K == MOVES) return;  // the queens come after the knights and the king
  pt.by_kind[1] = each(0, QUEEN_LINE_ORDER);
}

template <int S>
void leaper_targets(PieceTargets& pt) {
  using namespace square_sets;
  const PositionState& pos = eng.pos;
  const uint8_t* knights = pos.PieceLists[S > 0 ? 3 : 8].square;
  for (int i = 0; i < PIECE_LIST_CAPACITY && knights[i]; ++i) pt.by_kind[4] |= KNIGHT_TARGETS[BIT_OF[knights[i]]];
  const int king = pos.KingSquare[S > 0 ? 0 : 1];
  if (king) pt.by_kind[0] = KING_TARGETS[BIT_OF[king]];
}

// True when a piece or pawn of side S attacks the enemy king.
template <int S>
bool attacks_enemy_king(const PieceTargets& pt) {
  using namespace square_sets;
  const PositionState& pos = eng.pos;
  const int enemy_king = pos.KingSquare[S > 0 ? 1 : 0];
  if (!enemy_king) return false;
  const uint8_t* pawns = pos.PieceLists[S > 0 ? 4 : 9].square;
  for (int i = 0; i < PIECE_LIST_CAPACITY && pawns[i]; ++i)
    if (pawns[i] + 9 * S == enemy_king || pawns[i] + 11 * S == enemy_king) return true;
  return BIT_OF[enemy_king] >= 0 && (pt.all() & (SquareSet{1} << BIT_OF[enemy_king]));
}

// Byte i of entry m is 0xFF when bit i of m is set: a rank's eight bits
// spread over the eight map entries of that rank.
constexpr std::array<uint64_t, 256> RANK_BYTES = [] {
  std::array<uint64_t, 256> t{};
  for (int m = 0; m < 256; ++m)
    for (int i = 0; i < 8; ++i)
      if (m & (1 << i)) t[m] |= uint64_t{0xFF} << (8 * i);
  return t;
}();

// Writes side S's attack map from the targets: each kind from the dearest to
// the cheapest, so that every square keeps its least valuable attacker, one
// rank of eight entries at a time; pawns last, square by square, because they
// also mark squares off the board.
template <int S>
void write_attack_map(const PieceTargets& pt) {
  using namespace square_sets;
  int8_t* map = eng.gen.AttackMap[S > 0 ? 0 : 1];
  if constexpr (std::endian::native == std::endian::little) {
    const auto bytes = [](int code) { return uint64_t{0x0101010101010101} * (uint8_t)code; };
    const uint64_t none = bytes(S > 0 ? NO_WHITE_ATTACKER : NO_BLACK_ATTACKER);
    uint64_t codes[5];
    for (int k = 0; k < 5; ++k) codes[k] = bytes(S * (King - k));
    for (int rank = 0; rank < 8; ++rank) {
      uint64_t row = none;
      for (int k = 0; k < 5; ++k) {
        const uint64_t mask = RANK_BYTES[(pt.by_kind[k] >> (8 * rank)) & 0xFF];
        row = (row & ~mask) | (codes[k] & mask);
      }
      std::memcpy(map + 21 + 10 * rank, &row, sizeof row);
    }
  } else {
    for (int k = 0; k < 5; ++k)
      for (SquareSet set = pt.by_kind[k]; set; set &= set - 1) map[SQUARE_OF[lowest_bit(set)]] = (int8_t)(S * (King - k));
  }
  const uint8_t* pawns = eng.pos.PieceLists[S > 0 ? 4 : 9].square;
  for (int i = 0; i < PIECE_LIST_CAPACITY && pawns[i]; ++i) {
    map[pawns[i] + 9 * S] = (int8_t)(S * Pawn);
    map[pawns[i] + 11 * S] = (int8_t)(S * Pawn);
  }
}

// The checks of side S's pieces and pawns on the enemy king, recorded as the
// square-by-square pass records them: pawns first, each overwriting the
// first check; then rooks, bishops, knights, the king and queens in list
// order, each only when it is cheaper than every attacker of the king square
// so far (what that pass finds in the map there), the first as the first
// check and any later one as the second.
template <int S>
void record_checks(Gen& g, SquareSet occupied) {
  using namespace square_sets;
  const PositionState& pos = eng.pos;
  CheckRecord& ci = eng.gen.CheckInfo;
  const int k = g.enemy_king;
  const int base = S > 0 ? 0 : 5;
  int least = S > 0 ? NO_WHITE_ATTACKER : NO_BLACK_ATTACKER;
  const uint8_t* pawns = pos.PieceLists[base + 4].square;
  for (int i = 0; i < PIECE_LIST_CAPACITY && pawns[i]; ++i)
    for (int d : {9 * S, 11 * S}) {
      if (pawns[i] + d != k) continue;
      ci.first_direction = (int8_t)d;
      ci.checker = pawns[i];
      ci.king = (uint8_t)k;
      least = S * Pawn;
    }
  const SquareSet king_bit = SquareSet{1} << BIT_OF[k];
  const auto record = [&](int from, int code, SquareSet reach, int d) {
    if (!(reach & king_bit) || (S > 0 ? code >= least : code <= least)) return;
    least = code;
    if (ci.first_direction == 0) {
      ci.first_direction = (int8_t)d;
      ci.checker = (uint8_t)from;
      ci.king = (uint8_t)k;
    } else {
      ci.second_direction = (int8_t)d;
    }
  };
  const auto sliders = [&](int list, const int8_t* lines, int code) {
    const uint8_t* sq = pos.PieceLists[base + list].square;
    for (int i = 0; i < PIECE_LIST_CAPACITY && sq[i]; ++i)
      record(sq[i], code, slider_reach<ATTACKS>(g, sq[i], lines, occupied, 0), STEP_TOWARDS[BIT_OF[sq[i]]][BIT_OF[k]]);
  };
  sliders(1, ROOK_LINE_ORDER, S * Rook);
  sliders(2, BISHOP_LINE_ORDER, S * Bishop);
  const uint8_t* knights = pos.PieceLists[base + 3].square;
  for (int i = 0; i < PIECE_LIST_CAPACITY && knights[i]; ++i)
    record(knights[i], S * Knight, KNIGHT_TARGETS[BIT_OF[knights[i]]], k - knights[i]);
  const int king = pos.KingSquare[S > 0 ? 0 : 1];
  if (king) record(king, S * King, KING_TARGETS[BIT_OF[king]], k - king);
  sliders(0, QUEEN_LINE_ORDER, S * Queen);
}

// The attack pass from square sets, checks included.
template <int S>
bool attack_pass_from_sets(Gen& g) {
  if (!sets_serve_generation()) return false;
  PieceTargets pt;
  const SquareSet occupied = square_sets::occupied_squares(eng.pos.Board);
  slider_targets<S, ATTACKS>(g, pt, occupied, 0);
  leaper_targets<S>(pt);
  if (attacks_enemy_king<S>(pt)) record_checks<S>(g, occupied);
  write_attack_map<S>(pt);
  return true;
}

// A leaper's moves, in the order of its steps, to every square without an
// own piece; in check only to the squares that answer it, or for the king to
// squares the other side does not attack, not on along a checking line (the
// attack map cannot show the square behind the king). The attack map is
// written from the sets afterwards.
template <int S>
void add_leaper_moves(Gen& g, int from, const int8_t* steps, bool king) {
  const int8_t none = S > 0 ? NO_BLACK_ATTACKER : NO_WHITE_ATTACKER;
  const CheckRecord& ci = eng.gen.CheckInfo;
  for (const int8_t* step = steps + 1; *step != (int8_t)DIRECTION_END; ++step) {
    const int t = from + *step;
    if ((unsigned)t >= (unsigned)BOARD_SIZE) continue;
    const int c = g.board[t];
    if (c == OffBoard || (S > 0 ? c >= Pawn : c <= -Pawn)) continue;
    if (king) {
      if (g.enemy_map[t] != none || (*step == ci.first_direction && !g.first_checker_leaps)) continue;
    } else if (g.in_check && !eng.gen.BlockSquares[t]) {
      continue;
    }
    add_move<MOVES>(g, from, t);
  }
}

// The squares that answer a single check (BlockSquares) as a set.
SquareSet block_set() {
  using namespace square_sets;
  const CheckRecord& ci = eng.gen.CheckInfo;
  SquareSet set = 0;
  int sq = ci.checker;
  for (int steps = 0; steps < 10 && sq != ci.king && sq > 0 && sq < BOARD_SIZE && BIT_OF[sq] >= 0;
       ++steps, sq += ci.first_direction)
    set |= SquareSet{1} << BIT_OF[sq];
  return set;
}

// The move pass without the quiescence filter, out of check or in a single
// check: the sliders' moves come from square sets, in the order the
// square-by-square pass writes them, the other pieces' from that pass's own
// steps, and the map from the sets at the end. False, with the map and the
// list to be written anew, when the side to move can take the enemy king or
// the position needs the square-by-square pass (double check, gridchess,
// variant lists).
template <int S>
bool move_pass_from_sets(Gen& g) {
  if (g.grid || eng.gen.CheckInfo.second_direction != 0 || !sets_serve_generation()) return false;
  const int8_t* board = eng.pos.Board;
  const SquareSet occupied = square_sets::occupied_squares(board);
  const SquareSet own = square_sets::own_squares<S>(board);
  const SquareSet closed = g.in_check ? own | ~block_set() : own;
  const int8_t(*dl)[DIRECTION_LIST_SIZE] = eng.gen.DirectionList;
  PieceTargets pt;
  generate_pawns<S, MOVES>(g);
  slider_targets<S, MOVES>(g, pt, occupied, closed);
  const uint8_t* knights = eng.pos.PieceLists[S > 0 ? 3 : 8].square;
  for (int i = 0; i < PIECE_LIST_CAPACITY && knights[i]; ++i) add_leaper_moves<S>(g, knights[i], dl[DIR_KNIGHT], false);
  const int king = eng.pos.KingSquare[S > 0 ? 0 : 1];
  if (king) add_leaper_moves<S>(g, king, dl[DIR_KING], true);
  const uint8_t* queens = eng.pos.PieceLists[S > 0 ? 0 : 5].square;
  for (int i = 0; i < PIECE_LIST_CAPACITY && queens[i]; ++i)
    pt.by_kind[1] |= slider_reach<MOVES>(g, queens[i], QUEEN_LINE_ORDER, occupied, closed);
  generate_castling<S, MOVES>(g);
  leaper_targets<S>(pt);
  if (g.king_capture || attacks_enemy_king<S>(pt)) return false;
  write_attack_map<S>(pt);
  return true;
}

// What the quiescence filter keeps of a piece's moves (not a pawn's), as
// square sets: captures whose gain can lift the score (only near the nominal
// depth), and moves to a square from which the piece gives check with its
// from-square still occupied.
struct ForcingTargets {
  SquareSet good_captures = 0;
  SquareSet checks_by_kind[5] = {};  // king (none), queens, rooks, bishops, knights
};

template <int S>
ForcingTargets forcing_targets(Gen& g, SquareSet occupied) {
  using namespace square_sets;
  const PositionState& pos = eng.pos;
  ForcingTargets ft;
  const int ply = pos.Ply;
  if (ply <= eng.stack.full_width_limit + 6) {
    // Test 5 of the filter: (White's material - Black's) + the victim's value
    // + 75 above the current value of the ply (below it for Black).
    const int32_t balance = pos.MaterialSum[0][ply] - pos.MaterialSum[1][ply];
    const int32_t current = eng.stack.bound[ply];
    const auto lifts = [&](int kind) {
      const int32_t gain = pos.PieceValue[kind] + 75;
      return S > 0 ? balance + gain > current : balance - gain < current;
    };
    const int enemy_base = S > 0 ? 5 : 0;
    for (int list = 0; list < 5; ++list) {
      if (!lifts(Queen - list)) continue;
      const uint8_t* sq = pos.PieceLists[enemy_base + list].square;
      for (int i = 0; i < PIECE_LIST_CAPACITY && sq[i]; ++i) ft.good_captures |= SquareSet{1} << BIT_OF[sq[i]];
    }
    const int enemy_king = g.enemy_king;
    if (enemy_king && BIT_OF[enemy_king] >= 0 && lifts(King)) ft.good_captures |= SquareSet{1} << BIT_OF[enemy_king];
  }
  const int k = g.enemy_king;
  if (k && BIT_OF[k] >= 0) {
    ft.checks_by_kind[2] = slider_reach<ATTACKS>(g, k, ROOK_LINE_ORDER, occupied, 0);
    ft.checks_by_kind[3] = slider_reach<ATTACKS>(g, k, BISHOP_LINE_ORDER, occupied, 0);
    ft.checks_by_kind[1] = ft.checks_by_kind[2] | ft.checks_by_kind[3];
    ft.checks_by_kind[4] = KNIGHT_TARGETS[BIT_OF[k]];
  }
  return ft;
}

// Writes a kept move with its filter value: 20 for a good capture, 50 for a check.
inline void add_forcing_move(Gen& g, int from, int to, SquareSet good_captures) {
  using namespace square_sets;
  if (g.count >= MAX_MOVES_PER_PLY) return;  // beyond any chess position; never overrun
  eng.gen.MoveValue[g.count] = (good_captures >> BIT_OF[to]) & 1 ? 20 : 50;
  g.list_from[g.count] = (uint8_t)from;
  g.list_to[g.count] = (uint8_t)to;
  ++g.count;
}

// A slider's kept moves, in list order and outward along each line.
void add_forcing_slides(Gen& g, int from, const int8_t* lines, SquareSet reach, SquareSet kept,
                        SquareSet good_captures) {
  using namespace square_sets;
  const int b = BIT_OF[from];
  for (; *lines >= 0; ++lines) {
    const int line = *lines;
    SquareSet to = reach & kept & RAY[line][b];
    if (line < 4) {
      for (; to; to &= to - 1) add_forcing_move(g, from, SQUARE_OF[lowest_bit(to)], good_captures);
    } else {
      for (; to; to ^= SquareSet{1} << highest_bit(to)) add_forcing_move(g, from, SQUARE_OF[highest_bit(to)], good_captures);
    }
  }
}

// A leaper's kept moves, in the order of its steps.
void add_forcing_leaps(Gen& g, int from, const int8_t* steps, SquareSet kept, SquareSet good_captures) {
  using namespace square_sets;
  if (!kept) return;
  for (const int8_t* step = steps + 1; *step != (int8_t)DIRECTION_END; ++step) {
    const int t = from + *step;
    if ((unsigned)t < (unsigned)BOARD_SIZE && BIT_OF[t] >= 0 && ((kept >> BIT_OF[t]) & 1))
      add_forcing_move(g, from, t, good_captures);
  }
}

// The move pass in QuiescenceMode out of check: the pawns' and castlings'
// moves go through the filter one by one as in the square-by-square pass;
// the pieces' moves are kept or dropped by square sets, in the same order,
// with the drops counted. False, with nothing written, where that pass is
// needed (check, gridchess, variant lists, a king capture).
template <int S>
bool filtered_pass_from_sets(Gen& g) {
  using namespace square_sets;
  if (g.in_check || g.grid || eng.gen.CheckInfo.second_direction != 0 || !sets_serve_generation()) return false;
  const PositionState& pos = eng.pos;
  const int8_t* board = pos.Board;
  const SquareSet occupied = occupied_squares(board);
  const SquareSet own = own_squares<S>(board);
  const int base = S > 0 ? 0 : 5;

  // Each piece's reach first: a king capture must be known before anything is written.
  struct Reach {
    int from;
    SquareSet squares;
  };
  Reach sliders[3][PIECE_LIST_CAPACITY];  // rooks, bishops, queens
  int slider_count[3] = {};
  static const int8_t* const LINES[3] = {ROOK_LINE_ORDER, BISHOP_LINE_ORDER, QUEEN_LINE_ORDER};
  static const int LIST_OF[3] = {1, 2, 0};
  static const int KIND_OF[3] = {2, 3, 1};  // PieceTargets / ForcingTargets index
  PieceTargets pt;
  for (int k = 0; k < 3; ++k) {
    const uint8_t* sq = pos.PieceLists[base + LIST_OF[k]].square;
    for (int i = 0; i < PIECE_LIST_CAPACITY && sq[i]; ++i) {
      const SquareSet reach = slider_reach<ATTACKS>(g, sq[i], LINES[k], occupied, own);
      sliders[k][slider_count[k]++] = Reach{sq[i], reach};
      pt.by_kind[KIND_OF[k]] |= reach;
    }
  }
  leaper_targets<S>(pt);
  if (attacks_enemy_king<S>(pt)) return false;

  const ForcingTargets ft = forcing_targets<S>(g, occupied);
  double dropped = 0;
  const auto slides = [&](int k) {
    for (int i = 0; i < slider_count[k]; ++i) {
      const Reach& r = sliders[k][i];
      const SquareSet moves = r.squares & ~own;
      const SquareSet kept = moves & (ft.good_captures | ft.checks_by_kind[KIND_OF[k]]);
      dropped += count_of_set(moves & ~kept);
      add_forcing_slides(g, r.from, LINES[k], moves, kept, ft.good_captures);
    }
  };
  const int8_t(*dl)[DIRECTION_LIST_SIZE] = eng.gen.DirectionList;
  generate_pawns<S, FILTERED>(g);
  slides(0);
  slides(1);
  const uint8_t* knights = pos.PieceLists[base + 3].square;
  for (int i = 0; i < PIECE_LIST_CAPACITY && knights[i]; ++i) {
    const SquareSet moves = KNIGHT_TARGETS[BIT_OF[knights[i]]] & ~own;
    const SquareSet kept = moves & (ft.good_captures | ft.checks_by_kind[4]);
    dropped += count_of_set(moves & ~kept);
    add_forcing_leaps(g, knights[i], dl[DIR_KNIGHT], kept, ft.good_captures);
  }
  const int king = pos.KingSquare[S > 0 ? 0 : 1];
  if (king) {
    // Out of check a king steps to every square without an own piece that
    // the other side does not attack; it never gives check.
    const int8_t* enemy_map = g.enemy_map;
    const int8_t none = S > 0 ? NO_BLACK_ATTACKER : NO_WHITE_ATTACKER;
    SquareSet moves = 0;
    for (SquareSet t = KING_TARGETS[BIT_OF[king]] & ~own; t; t &= t - 1)
      if (enemy_map[SQUARE_OF[lowest_bit(t)]] == none) moves |= t & -t;
    const SquareSet kept = moves & ft.good_captures;
    dropped += count_of_set(moves & ~kept);
    add_forcing_leaps(g, king, dl[DIR_KING], kept, ft.good_captures);
  }
  slides(2);
  generate_castling<S, FILTERED>(g);
  eng.gen.filter_rejects += dropped;
  write_attack_map<S>(pt);
  return true;
}

template <int S>
void dispatch(Gen& g) {
  const MoveGenState& gen = eng.gen;
  if (gen.GenMode == GEN_ATTACKS) {
    if (!attack_pass_from_sets<S>(g)) generate_all<S, ATTACKS>(g);
  } else if (gen.QuiescenceMode) {
    if (!filtered_pass_from_sets<S>(g)) generate_all<S, FILTERED>(g);
  } else if (!move_pass_from_sets<S>(g)) {
    // Start again from the template and an empty list.
    const int me = S > 0 ? 0 : 1;
    std::memcpy(eng.gen.AttackMap[me], eng.gen.AttackMapTemplate[me], BOARD_SIZE);
    g.count = 0;
    g.king_capture = gen.KingCapture != 0;
    generate_all<S, MOVES>(g);
  }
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
  const int me = pos.SideToMove > 0 ? 0 : 1;
  memcpy(gen.AttackMap[me], gen.AttackMapTemplate[me], BOARD_SIZE);
  Gen g = begin_generation();
  if (pos.SideToMove > 0) dispatch<1>(g);
  else dispatch<-1>(g);
  gen.MoveCount[pos.Ply] = g.count;
  if (g.king_capture) gen.KingCapture = 1;
}

void GenerateFromSquare(const int8_t* directions, int from) {
  PositionState& pos = eng.pos;
  MoveGenState& gen = eng.gen;
  Gen g = begin_generation();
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
  gen.MoveCount[pos.Ply] = g.count;
  if (g.king_capture) gen.KingCapture = 1;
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
  for (int row = 0; row < 6; ++row) {
    if (row == 5 && !compound_queen) break;
    const int8_t* list = gen.DirectionList[row == 5 ? DIR_KNIGHT : row];
    const uint8_t bit = (uint8_t)(1u << (row == 5 ? Queen : row_code[row]));
    const bool slider = list[0] == SLIDER_KIND;
    for (int i = 1; i < DIRECTION_LIST_SIZE && list[i] != (int8_t)DIRECTION_END; ++i) {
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
    if (c >= Pawn && c <= King && (ps.far_mask & (1u << c))) {
      pinned[blocker] = 1;
      ++marked;
    }
  }
  return marked;
}

void FinishNode() {
  mark_block_squares(0);
  eng.gen.MoveFrom[eng.pos.Ply][eng.gen.MoveCount[eng.pos.Ply]] = MOVE_LIST_END;
}
