// Move ordering scores and the quiet test.
//
// One routine serves both colours: every term is computed for the side s to
// move and added with the sign of s, so Black's good moves score low. Where
// the two forms are not plain mirrors (board directions, the attack-map codes
// of "no attacker", the e1/e8 castling squares) the code names both.
#include "tables/ordering.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/square_sets.h"
#include "core.h"
#include "engine_state.h"
#include "modes.h"
#include "output.h"
#include "board/search_stack.h"
#include "settings.h"
#include "tables/see.h"
#include "tables/tt.h"

namespace {

constexpr int32_t PROMOTE_QUEEN = 150;
constexpr int32_t PROMOTE_KNIGHT = 90;
constexpr int32_t PROMOTE_OTHER = 50;     // rook or bishop
constexpr int32_t PROMOTION_MOVER = 300;  // P of a promoting pawn
constexpr int32_t CHECK_MOVE_VALUE = 50;   // filter value of a checking move
constexpr int32_t CASTLE_BONUS = 30;
constexpr int32_t DEVELOP_BONUS = 10;
constexpr int32_t QUEEN_CONTACT_BONUS = 200;
constexpr int32_t RECAPTURE_BONUS = 100;
constexpr int32_t PAWN_FORK_BONUS = 300;
constexpr int DEFAULT_WEIGHT = 7;

int32_t ValueOf(int code) {
  int kind = std::abs(code);
  return kind <= King ? eng.pos.PieceValue[kind] : 0;
}

// A map entry of colour c names a piece (White: 2..7, 8 none; Black: -2..-7, -8 none).
bool Shows(int colour, int entry) { return colour > 0 ? entry <= King : entry >= -King; }

// `amount` when `condition` holds, else 0, without a branch: for terms that
// hold for a mix of moves no predictor can learn.
inline int32_t When(bool condition, int32_t amount) { return -(int32_t)condition & amount; }

// A from-square and destination (or to-square byte) as one number, for the
// killer test.
inline int MoveKey(int from, int to) { return from | to << 8; }

// The killer bonuses of slot 1 and slot 2 for White.
void KillerBonuses(int32_t& first, int32_t& second) {
  const int32_t magic = eng.settings.magic_number;
  if (magic >= 200 && magic <= 249) {
    first = 2 * magic - 150;
    second = 2 * magic - 200;
  } else if (magic >= 250 && magic <= 299) {
    first = 298;
    second = 1548 - 5 * magic;
  } else if (eng.settings.simple_killers == 1) {
    first = 298;
    second = 238;
  } else {
    first = 150;
    second = 120;
  }
}

// Exchange value of the mover standing on d, with f emptied; the board is
// restored before returning.
int32_t SimulatedExchange(int f, int d, int mover) {
  int8_t* board = eng.pos.Board;
  const int8_t saved_d = board[d];
  const int8_t saved_f = board[f];
  board[d] = (int8_t)mover;
  board[f] = Empty;
  const int32_t e = ExchangeValue(d);
  board[d] = saved_d;
  board[f] = saved_f;
  return e;
}

// The first occupied square behind f seen from d, along their common line;
// 0 when they share no line or a border comes first. step gets the walk's step.
int XraySquare(int f, int d, int& step) {
  const int distance = std::abs(d - f);
  step = distance < LINE_STEP_SIZE ? eng.core.LineStep[distance] : 0;
  if (step == 0) return 0;
  if (f < d) step = -step;
  int sq = f + step;
  while (sq > 0 && sq < BOARD_SIZE && eng.pos.Board[sq] == Empty) sq += step;
  if (sq <= 0 || sq >= BOARD_SIZE || eng.pos.Board[sq] == OffBoard) return 0;
  return sq;
}

// A queen, a rook on a rank or file, or a bishop on a diagonal, of either colour.
bool SlidesAlong(int code, int step) {
  const int kind = std::abs(code);
  const int s = std::abs(step);
  return kind == Queen || (kind == Rook && (s == 1 || s == 10)) || (kind == Bishop && (s == 9 || s == 11));
}

// Everything one ordering pass shares between the moves of its list.
struct OrderFrame {
  int p = 0;                        // ply of the list
  int s = White;                    // side to move
  const int8_t* own = nullptr;      // attack map of the side to move
  const int8_t* opp = nullptr;      // attack map of the other side
  int killer_key1 = -1, killer_key2 = -1;  // killer slots as move keys (-1: match nothing)
  int32_t killer1 = 0, killer2 = 0;
  int32_t phase = 0;
  bool develop = false;             // phase >= 8: moves off the back rank earn a bonus
  int h = DEFAULT_WEIGHT, l = DEFAULT_WEIGHT, m = DEFAULT_WEIGHT;
  int32_t recapture = RECAPTURE_BONUS;
  int last = -1;                    // to-square byte of the parent's move
  int table_from = -1, table_to = -1;  // the table move (-1: it gets no bonus)
  bool standpat = false;            // the node stood pat: checks earn a bonus
  bool gain_ply = false;            // the list is at ply horizon - 1
  bool rescue_region = false;       // Ply <= full_width_limit + 6
  // By board code + 8: the pawn-threat and capture amounts for the side to
  // move (OrderingTermTables).
  const int32_t* threat = nullptr;
  const int32_t* capture = nullptr;
};

// The pawn-threat and capture amounts per code for both sides to move, worked
// out again only when a weight or a piece value has changed since.
const OrderingTermTables& TermTables(int l, int m) {
  OrderingTermTables& t = eng.ordering.terms;
  const int32_t* values = eng.pos.PieceValue;
  if (t.l == l && t.m == m && std::equal(values, values + 8, t.values)) return t;
  t.l = l;
  t.m = m;
  std::copy(values, values + 8, t.values);
  for (int side : {White, Black})
    for (int code = -7; code <= 7; ++code) {
      const int enemy = code * -side;  // positive for a piece of the other side
      t.threat[ColourIndex(side)][code + 8] = enemy >= Knight && enemy <= King ? 4 * enemy * l / 49 : 0;
      t.capture[ColourIndex(side)][code + 8] = enemy >= Pawn && enemy <= King ? ValueOf(code) + m * enemy / 7 : 0;
    }
  return t;
}

// Preparation steps 1-5; false when Ply lies outside the lists.
bool PrepareFrame(OrderFrame& fr) {
  PositionState& pos = eng.pos;
  MoveGenState& gen = eng.gen;
  auto& stack = eng.stack;
  const Settings& set = eng.settings;

  eng.tables.preva_count += 1;
  const int p = pos.Ply;
  if (p < 0 || p >= MAX_PLY) return false;
  fr.p = p;
  fr.s = pos.SideToMove > 0 ? White : Black;
  fr.own = gen.AttackMap[ColourIndex(fr.s)];
  fr.opp = gen.AttackMap[ColourIndex(-fr.s)];

  // Killer slots; with simple_killers 0 they match nothing.
  if (set.simple_killers != 0) {
    fr.killer_key1 = MoveKey(stack.killer_from[p][0], stack.killer_to[p][0]);
    fr.killer_key2 = MoveKey(stack.killer_from[p][1], stack.killer_to[p][1]);
  }
  KillerBonuses(fr.killer1, fr.killer2);

  fr.phase = (pos.MaterialSum[0][p] + pos.MaterialSum[1][p] - eng.core.both_kings_value) / (phase_divisor / 10);
  eng.ordering.phase = fr.phase;
  fr.develop = fr.phase >= 8;

  const int32_t magic = set.magic_number;
  if (magic >= 400 && magic <= 419) fr.h = magic - 400;
  if (magic >= 420 && magic <= 439) fr.l = magic - 420;
  if (magic >= 440 && magic <= 459) fr.m = magic - 440;
  if (magic >= 300 && magic <= 349) fr.recapture = 10 * magic - 3000;

  // To-square byte of the move being searched at the parent (a promotion code
  // stays undecoded and so never equals a square).
  if (p > 0) {
    const int index = stack.move_index[p - 1];
    if (index >= 0 && index < MOVE_LIST_SLOTS) fr.last = gen.MoveTo[p - 1][index];
  }
  fr.gain_ply = p == stack.horizon - 1;
  fr.rescue_region = p <= stack.full_width_limit + 6;
  if (magic != 10) {
    fr.table_from = eng.tables.scratch.from;
    fr.table_to = eng.tables.scratch.to;
  }
  fr.standpat = stack.standpat[p] == 1;
  const OrderingTermTables& terms = TermTables(fr.l, fr.m);
  fr.threat = terms.threat[ColourIndex(fr.s)];
  fr.capture = terms.capture[ColourIndex(fr.s)];
  return true;
}

// True when the destination-safety step can lower the score of a move
// from f to d (for a piece other than the king): d is attacked, or leaving f
// may open an attacker's line onto d.
bool DestinationAtRisk(const int8_t* opp, int s, int f, int d, bool knight_move) {
  return Shows(-s, opp[d]) || (Shows(-s, opp[f]) && !knight_move);
}

// Safety of the destination square for a move of a piece other than the
// king: the amount (signed by s, never in s's favour) it adds to the score,
// and the expected exchange gain. own and opp are the node's attack maps.
int32_t DestinationSafety(const int8_t* own, const int8_t* opp, int s, int f, int d, int mover, int32_t P,
                          int32_t& gain) {
  int8_t* board = eng.pos.Board;
  const int kind = std::abs(mover);
  const bool pawn = kind == Pawn;
  const int distance = std::abs(d - f);
  const bool straight_push = pawn && (distance == 10 || distance == 20);
  const bool pawn_diagonal = pawn && (distance == 9 || distance == 11);
  const bool knight_move = kind == Knight;
  const int J = opp[d];
  int D = own[d];
  if (!straight_push) D = s > 0 ? std::min(D, mover) : std::max(D, mover);  // the mover covers d
  const bool defended = Shows(s, D);
  gain = 0;
  if (!DestinationAtRisk(opp, s, f, d, knight_move)) return 0;

  int xray_step = 0;
  const int xray = knight_move ? 0 : XraySquare(f, d, xray_step);
  const int xray_code = xray ? board[xray] : 0;
  const bool xray_defender = xray && xray_code * s >= Pawn && SlidesAlong(xray_code, xray_step);
  const bool xray_attacker = xray && xray_code * s <= -Pawn && SlidesAlong(xray_code, xray_step);

  int32_t S = 0;
  if (Shows(-s, J)) {
    // Case A: d is attacked.
    S -= s * (20 - std::abs(J));
    bool has_defence = true;
    int32_t Y = 0;
    if (std::abs(D) == Pawn && defended && !pawn_diagonal) {
      Y = ValueOf(Pawn);
    } else if (defended && xray_defender) {
      Y = std::min(ValueOf(D), ValueOf(xray_code));
    } else if (defended) {
      Y = ValueOf(D);
    } else if (xray_defender) {
      Y = ValueOf(xray_code);
    } else {
      has_defence = false;
    }
    if (!has_defence) {
      S -= s * P;
      gain = -s * P;
    } else {
      int32_t Z = ValueOf(J);
      if (std::abs(J) != Pawn && std::abs(J) != Knight && !knight_move && xray_attacker)
        Z = std::min(Z, ValueOf(xray_code));
      if (Z < P + Y || (defended && P == ValueOf(D))) {
        const int32_t e = SimulatedExchange(f, d, mover);
        S -= s * e;
        gain = -s * e;
      }
    }
  } else if (xray_attacker) {
    // Case B: leaving f opens the line of an attacker behind the mover.
    if (!defended) {
      S -= s * P;
      gain = -s * P;
    } else if (ValueOf(xray_code) < P + ValueOf(D) || P == ValueOf(D)) {
      const int32_t e = SimulatedExchange(f, d, mover);
      S -= s * e;
      gain = -s * e;
    }
  }
  return S;
}

// The real destination and the mover's stake of a move; false for
// a to-square byte that is no promotion code.
bool Destination(int s, int f, int t, int mover, int& d, int32_t& P, int& piece) {
  d = t;
  P = ValueOf(mover);
  piece = 0;
  if (t <= 98) return true;
  int step = 0;
  if (!DecodePromotion(t, step, piece)) return false;
  P = PROMOTION_MOVER;
  d = f + step * s;
  return true;
}

// The terms of a move that depend on its from-square alone, worked out once
// for the consecutive moves of one piece.
struct PieceTerms {
  int from = 0;
  int mover = 0;             // code on the from-square
  int kind = 0;
  int centre = 0;            // centre table value of the from-square
  bool back_rank = false;    // development: leaving the back rank counts
  bool attacked = false;     // the other side's map shows an attacker
  int32_t rescue = 0;        // the rescue amount, signed
};

// The piece terms for the moves from f; `first_to` is the to-square byte of
// the first of them, whose stake the rescue amount uses (a promoting pawn's
// moves are all promotions).
template <int S>
PieceTerms TermsOfPiece(const OrderFrame& fr, int f, int first_to) {
  const int8_t* board = eng.pos.Board;
  PieceTerms pc;
  pc.from = f;
  pc.mover = board[f];
  pc.kind = std::abs(pc.mover);
  pc.centre = CentreTable[f];
  pc.back_rank = fr.develop && (S > 0 ? f <= SQ_H1 : f >= SQ_A8);
  const int a = fr.opp[f];
  pc.attacked = Shows(-S, a);
  // Rescue of an attacked piece other than the king.
  if (pc.kind != King && fr.rescue_region && pc.attacked) {
    const int32_t P = first_to > 98 ? PROMOTION_MOVER : ValueOf(pc.mover);
    const int D = fr.own[f];
    pc.rescue = S * (20 - std::abs(a));
    if (!Shows(S, D))
      pc.rescue += S * P;
    else if (ValueOf(a) < P + ValueOf(D))
      pc.rescue += S * ExchangeValue(f);
  }
  return pc;
}

// Scores move i of the list of fr.p, a move of the piece pc, for side S to
// move. With Defer set, a destination-safety step that could lower the score
// is left out and `pending` is set instead: the score is then an upper bound
// (for the side to move) of the true one.
template <int S, bool Defer>
inline int32_t ScoreMove(const OrderFrame& fr, const PieceTerms& pc, int i, bool& pending) {
  PositionState& pos = eng.pos;
  MoveGenState& gen = eng.gen;
  const int8_t* board = pos.Board;
  const int p = fr.p;
  const int8_t* own = fr.own;
  const int8_t* opp = fr.opp;
  const int f = pc.from;
  const int t = gen.MoveTo[p][i];
  const int kind = pc.kind;
  int32_t S_ = 0;
  int32_t gain = 0;
  pending = false;

  // Table move.
  if ((f == fr.table_from) & (t == fr.table_to)) {
    S_ = S * ORDER_TABLE_MOVE;
    eng.tables.preva_hit_count += 1;
    if (eng.modes.screen_info == 1 && p == 1) out("hash-pre-hit=");
  }

  // Promotion: the real destination (the mover's stake is read only where a
  // term needs it).
  int d = t;
  if (t > 98) {
    int piece = 0;
    int32_t promoting = 0;
    if (!Destination(S, f, t, pc.mover, d, promoting, piece)) {
      if (fr.gain_ply) eng.stack.exchange_gain[p][i] = 0;
      return 0;
    }
    S_ += S * (piece == Queen ? PROMOTE_QUEEN : piece == Knight ? PROMOTE_KNIGHT : PROMOTE_OTHER);
  }

  // Centre.
  const int centre = CentreTable[d] - pc.centre;
  S_ += S * (fr.h == DEFAULT_WEIGHT ? centre : fr.h * centre / 7);

  // Check at a stand-pat node.
  if (fr.standpat && gen.MoveValue[i] == CHECK_MOVE_VALUE) S_ += S * ORDER_CHECK_BONUS;

  // Development off the back rank.
  if (pc.back_rank && (S > 0 ? d >= 29 : d <= 90)) S_ += S * DEVELOP_BONUS;

  // Pieces the destination square eyes like a pawn would.
  S_ += S * (fr.threat[board[d + S * 9] + 8] + fr.threat[board[d + S * 11] + 8]);

  // Next to the enemy king and covered by a lesser piece.
  if (opp[d] == -S * King && (S > 0 ? own[d] < Queen : own[d] > -Queen)) S_ += S * QUEEN_CONTACT_BONUS;

  // Recapture on the square the parent's move went to.
  if (d == fr.last) S_ += S * fr.recapture;

  if (kind == King) {
    // Keep the king home while material is on; castling.
    S_ -= S * fr.phase;
    const int home = S > 0 ? SQ_E1 : SQ_E8;
    if (f == home && (d == home - 2 || d == home + 2)) S_ += S * CASTLE_BONUS;
  } else {
    S_ += pc.rescue;
    // Safety of the destination square (nothing to lower when nothing is at
    // risk). Deferred, only the flag is kept, computed without branches: which
    // moves are at risk follows no pattern a predictor could learn.
    if constexpr (Defer)
      pending = Shows(-S, opp[d]) | (pc.attacked & (kind != Knight));
    else if (DestinationAtRisk(opp, S, f, d, kind == Knight))
      S_ += DestinationSafety(own, opp, S, f, d, pc.mover, t > 98 ? PROMOTION_MOVER : ValueOf(pc.mover), gain);
  }
  // A king move, or a move nothing threatens, expects no loss; a pending
  // entry gets its gain when it is resolved.
  if (fr.gain_ply) {
    int32_t& entry = eng.stack.exchange_gain[p][i];
    entry = Defer ? When(pending, entry) : gain;
  }

  // Capture.
  const int x = board[d];
  S_ += S * fr.capture[x + 8];
  if ((kind == Pawn) & (x == -S * Pawn)) {
    // The captured pawn attacked these squares: did it fork a piece?
    const int a = board[d - S * 9], b = board[d - S * 11];
    const int threatened = S > 0 ? std::max(a, b) : std::min(a, b);
    if (threatened * S >= Knight && threatened * S <= Queen) S_ += S * (ValueOf(threatened) / 2 + PAWN_FORK_BONUS);
  }

  // Killers (a slot holds a promotion as its code, d is a square).
  const int key = MoveKey(f, d);
  S_ += key == fr.killer_key1 ? S * fr.killer1 : key == fr.killer_key2 ? S * fr.killer2 : 0;
  return S_;
}

// Scores every move of the list of fr.p, piece by piece (the generator
// writes the moves of one piece one after another); `deferred` (when given)
// receives the pending flag of each entry.
template <int S, bool Defer>
void ScoreList(const OrderFrame& shared, bool keep_order, uint8_t* deferred) {
  MoveGenState& gen = eng.gen;
  // A copy of its own: the score and gain stores of the loop cannot touch it,
  // so its fields stay in registers instead of being read again per move.
  const OrderFrame fr = shared;
  const int p = fr.p;
  const uint8_t* from = gen.MoveFrom[p];
  bool pending = false;
  int i = 0;
  while (i < MAX_MOVES_PER_PLY && from[i] != MOVE_LIST_END) {
    const int f = from[i];
    const PieceTerms pc = TermsOfPiece<S>(fr, f, gen.MoveTo[p][i]);
    do {
      const int32_t score = ScoreMove<S, Defer>(fr, pc, i, pending);
      // bishop_pair 41 keeps the generation order.
      gen.MoveScore[p][i] = keep_order ? 0 : score;
      if constexpr (Defer) deferred[i] = pending ? 1 : 0;
      ++i;
    } while (i < MAX_MOVES_PER_PLY && from[i] == f);
  }
}

void ScoreList(const OrderFrame& fr, bool keep_order, uint8_t* deferred) {
  if (deferred) {
    if (fr.s > 0) ScoreList<White, true>(fr, keep_order, deferred);
    else ScoreList<Black, true>(fr, keep_order, deferred);
  } else {
    if (fr.s > 0) ScoreList<White, false>(fr, keep_order, deferred);
    else ScoreList<Black, false>(fr, keep_order, deferred);
  }
}

}  // namespace

void OrderMoves() {
  OrderFrame fr;
  if (!PrepareFrame(fr)) return;
  ScoreList(fr, eng.settings.bishop_pair == 41, nullptr);
  std::memset(eng.ordering.pending[fr.p], 0, sizeof eng.ordering.pending[fr.p]);
}

void OrderMovesLazily() {
  // With bishop_pair 41 every score is 0 and there is nothing to defer.
  if (eng.settings.bishop_pair == 41) {
    OrderMoves();
    return;
  }
  OrderFrame fr;
  if (!PrepareFrame(fr)) return;
  MoveGenState& gen = eng.gen;
  OrderingState& ord = eng.ordering;
  const int p = fr.p;
  // The children overwrite the attack maps; a deferred step reads this copy.
  std::memcpy(ord.saved_maps[p], gen.AttackMap, sizeof ord.saved_maps[p]);
  ord.side[p] = (int8_t)fr.s;
  ord.gain_ply[p] = fr.gain_ply ? 1 : 0;
  ScoreList(fr, false, ord.pending[p]);
}

void ResolveMoveScore(int p, int i) {
  OrderingState& ord = eng.ordering;
  if (p < 0 || p >= MAX_PLY || i < 0 || i >= MAX_MOVES_PER_PLY || !ord.pending[p][i]) return;
  ord.pending[p][i] = 0;
  MoveGenState& gen = eng.gen;
  const int s = ord.side[p];
  const int f = gen.MoveFrom[p][i], t = gen.MoveTo[p][i];
  const int mover = eng.pos.Board[f];
  int d = t, piece = 0;
  int32_t P = 0;
  Destination(s, f, t, mover, d, P, piece);  // a deferred move always decodes
  const int8_t* own = ord.saved_maps[p][ColourIndex(s)];
  const int8_t* opp = ord.saved_maps[p][ColourIndex(-s)];
  int32_t gain = 0;
  gen.MoveScore[p][i] += DestinationSafety(own, opp, s, f, d, mover, P, gain);
  if (ord.gain_ply[p]) eng.stack.exchange_gain[p][i] = gain;
}

namespace {

// The squares where a queen, rook, bishop or knight of side s stands and the
// other side's attack map shows an attacker.
template <int S>
square_sets::SquareSet AttackedPieces(const int8_t* board, const int8_t* opp) {
  using namespace square_sets;
  SquareSet set = 0;
#if defined(__SSE2__)
  for (int k = 0; k < 4; ++k) {
    const __m128i cells = two_ranks(board, k);
    const __m128i map = two_ranks(opp, k);
    const __m128i piece = S > 0 ? _mm_and_si128(_mm_cmpgt_epi8(cells, _mm_set1_epi8(Pawn)),
                                                _mm_cmplt_epi8(cells, _mm_set1_epi8(King)))
                                : _mm_and_si128(_mm_cmplt_epi8(cells, _mm_set1_epi8(-Pawn)),
                                                _mm_cmpgt_epi8(cells, _mm_set1_epi8(-King)));
    const __m128i attacked = S > 0 ? _mm_cmpgt_epi8(map, _mm_set1_epi8(-King - 1))
                                   : _mm_cmplt_epi8(map, _mm_set1_epi8(King + 1));
    set |= lane_bits(_mm_and_si128(piece, attacked), k);
  }
#else
  for (int b = 0; b < 64; ++b) {
    const int sq = SQUARE_OF[b];
    const int code = board[sq] * S;
    if (code > Pawn && code < King && Shows(-S, opp[sq])) set |= SquareSet{1} << b;
  }
#endif
  return set;
}

// A piece of kind k on square q, attacked (A is the other side's map entry
// there), is en prise when nothing of its side covers q, when the attacker is
// cheaper by more than 80, or when the exchange on q wins more than 80.
bool EnPrise(int s, int q, int kind, int A, const int8_t* own) {
  return !Shows(s, own[q]) || ValueOf(A) - ValueOf(kind) < -80 || ExchangeValue(q) > 80;
}

}  // namespace

int QuietTest() {
  using namespace square_sets;
  const PositionState& pos = eng.pos;
  const int s = pos.SideToMove > 0 ? White : Black;
  const int8_t* own = eng.gen.AttackMap[ColourIndex(s)];
  const int8_t* opp = eng.gen.AttackMap[ColourIndex(-s)];
  // A piece can be en prise only where the other side attacks.
  const SquareSet attacked = s > 0 ? AttackedPieces<White>(pos.Board, opp) : AttackedPieces<Black>(pos.Board, opp);
  if (!attacked) return 1;
  // Every queen, rook, bishop and knight stands in its piece list unless the
  // list is full: then these attacked pieces are all there is to examine.
  bool full = false;
  for (int kind : {Queen, Rook, Bishop, Knight}) full |= pos.PieceLists[ListIndexOf(s * kind)].count >= PIECE_LIST_CAPACITY;
  if (!full) {
    for (SquareSet left = attacked; left; left &= left - 1) {
      const int q = SQUARE_OF[lowest_bit(left)];
      if (EnPrise(s, q, std::abs(pos.Board[q]), opp[q], own)) return 0;
    }
    return 1;
  }
  for (int kind : {Queen, Rook, Bishop, Knight}) {
    const PieceList& list = pos.PieceLists[ListIndexOf(s * kind)];
    for (int k = 0; k < PIECE_LIST_CAPACITY && list.square[k] != 0; ++k) {
      const int q = list.square[k];
      const int A = opp[q];
      if (Shows(-s, A) && EnPrise(s, q, kind, A, own)) return 0;
    }
  }
  return 1;
}
