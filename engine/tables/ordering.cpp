// Move ordering scores and the quiet test.
//
// One routine serves both colours: every term is computed for the side s to
// move and added with the sign of s, so Black's good moves score low. Where
// the two forms are not plain mirrors (board directions, the attack-map codes
// of "no attacker", the e1/e8 castling squares) the code names both.
#include "tables/ordering.h"

#include <algorithm>
#include <cstdlib>

#include "board/board.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "core.h"
#include "engine_state.h"
#include "eval/evaluate.h"
#include "frontend/menus.h"
#include "output.h"
#include "search/search_stack.h"
#include "settings.h"
#include "tables/see.h"
#include "tables/tt.h"

namespace {

constexpr int32_t kPromoteQueen = 150;
constexpr int32_t kPromoteKnight = 90;
constexpr int32_t kPromoteOther = 50;     // rook or bishop
constexpr int32_t kPromotionMover = 300;  // P of a promoting pawn
constexpr int32_t kCheckMoveValue = 50;   // filter value of a checking move
constexpr int32_t kCastleBonus = 30;
constexpr int32_t kDevelopBonus = 10;
constexpr int32_t kQueenContactBonus = 200;
constexpr int32_t kRecaptureBonus = 100;
constexpr int32_t kPawnForkBonus = 300;
constexpr int kDefaultWeight = 7;

int32_t ValueOf(int code) {
  int kind = std::abs(code);
  return kind <= King ? eng.pos.PieceValue[kind] : 0;
}

// A map entry of colour c names a piece (White: 2..7, 8 none; Black: -2..-7, -8 none).
bool Shows(int colour, int entry) { return colour > 0 ? entry <= King : entry >= -King; }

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

}  // namespace

void OrderMoves() {
  PositionState& pos = eng.pos;
  MoveGenState& gen = eng.gen;
  auto& stack = eng.stack;
  TableState& table = eng.tables;
  const Settings& set = eng.settings;

  table.preva_count += 1;
  const int p = pos.Ply;
  if (p < 0 || p >= MAX_PLY) return;
  const int s = pos.SideToMove > 0 ? White : Black;
  const int8_t* own = gen.AttackMap[ColourIndex(s)];
  const int8_t* opp = gen.AttackMap[ColourIndex(-s)];
  int8_t* board = pos.Board;

  // Killer slots; with simple_killers 0 they match nothing.
  int kf1 = -1, kt1 = -1, kf2 = -1, kt2 = -1;
  if (set.simple_killers != 0) {
    kf1 = stack.killer_from[p][0];
    kt1 = stack.killer_to[p][0];
    kf2 = stack.killer_from[p][1];
    kt2 = stack.killer_to[p][1];
  }
  int32_t killer1 = 0, killer2 = 0;
  KillerBonuses(killer1, killer2);

  const int32_t phase =
      (pos.MaterialSum[0][p] + pos.MaterialSum[1][p] - eng.core.both_kings_value) / (phase_divisor / 10);
  eng.ordering.phase = phase;

  const int32_t magic = set.magic_number;
  const int h = magic >= 400 && magic <= 419 ? magic - 400 : kDefaultWeight;
  const int l = magic >= 420 && magic <= 439 ? magic - 420 : kDefaultWeight;
  const int m = magic >= 440 && magic <= 459 ? magic - 440 : kDefaultWeight;
  const int32_t recapture = magic >= 300 && magic <= 349 ? 10 * magic - 3000 : kRecaptureBonus;

  // To-square byte of the move being searched at the parent (a promotion code
  // stays undecoded and so never equals a square).
  int last = -1;
  if (p > 0) {
    const int index = stack.move_index[p - 1];
    if (index >= 0 && index < MOVE_LIST_SLOTS) last = gen.MoveTo[p - 1][index];
  }

  const bool gain_ply = p == stack.horizon - 1;
  const bool rescue_region = p <= stack.full_width_limit + 6;
  int rescue_from = -1;
  int32_t rescue = 0;

  for (int i = 0; i < MAX_MOVES_PER_PLY && gen.MoveFrom[p][i] != MOVE_LIST_END; ++i) {
    const int f = gen.MoveFrom[p][i];
    const int t = gen.MoveTo[p][i];
    const int mover = board[f];
    int32_t S = 0;
    int32_t gain = 0;

    // Table move.
    if (f == table.scratch.from && t == table.scratch.to && magic != 10) {
      S = s * ORDER_TABLE_MOVE;
      table.preva_hit_count += 1;
      if (eng.menus.screen_info == 1 && p == 1) out("hash-pre-hit=");
    }

    // Promotion: the real destination and the mover's stake.
    int d = t;
    int32_t P = ValueOf(mover);
    if (t > 98) {
      int step = 0, piece = 0;
      if (!DecodePromotion(t, step, piece)) {
        gen.MoveScore[p][i] = 0;
        if (gain_ply) stack.exchange_gain[p][i] = 0;
        continue;
      }
      S += s * (piece == Queen ? kPromoteQueen : piece == Knight ? kPromoteKnight : kPromoteOther);
      P = kPromotionMover;
      d = f + step * s;
    }
    const int kind = std::abs(mover);

    // Centre.
    S += s * (h * (CentreTable[d] - CentreTable[f]) / 7);

    // Check at a stand-pat node.
    if (stack.standpat[p] == 1 && gen.MoveValue[i] == kCheckMoveValue) S += s * ORDER_CHECK_BONUS;

    // King: keep it home while material is on; castling.
    if (kind == King) {
      S -= s * phase;
      const int home = s > 0 ? SQ_E1 : SQ_E8;
      if (f == home && (d == home - 2 || d == home + 2)) S += s * kCastleBonus;
    }

    // Development off the back rank.
    if (phase >= 8 && (s > 0 ? (f <= SQ_H1 && d >= 29) : (f >= SQ_A8 && d <= 90))) S += s * kDevelopBonus;

    // Pieces the destination square eyes like a pawn would.
    for (int diagonal : {9, 11}) {
      const int code = board[d + s * diagonal];
      if (code * s <= -Knight && code * s >= -King) S += s * (4 * std::abs(code) * l / 49);
    }

    // Next to the enemy king and covered by a lesser piece.
    if (opp[d] == -s * King && (s > 0 ? own[d] < Queen : own[d] > -Queen)) S += s * kQueenContactBonus;

    // Recapture on the square the parent's move went to.
    if (d == last) S += s * recapture;

    if (kind != King) {
      // Rescue of an attacked piece; depends on f alone.
      if (rescue_region) {
        if (f != rescue_from) {
          rescue_from = f;
          rescue = 0;
          const int a = opp[f];
          if (Shows(-s, a)) {
            rescue = s * (20 - std::abs(a));
            if (!Shows(s, own[f]))
              rescue += s * P;
            else if (ValueOf(a) < P + ValueOf(own[f]))
              rescue += s * ExchangeValue(f);
          }
        }
        S += rescue;
      }

      // Safety of the destination square.
      const bool pawn = kind == Pawn;
      const int distance = std::abs(d - f);
      const bool straight_push = pawn && (distance == 10 || distance == 20);
      const bool pawn_diagonal = pawn && (distance == 9 || distance == 11);
      const bool knight_move = kind == Knight;
      const int J = opp[d];
      int D = own[d];
      if (!straight_push) D = s > 0 ? std::min(D, mover) : std::max(D, mover);  // the mover covers d
      const bool defended = Shows(s, D);

      int xray_step = 0;
      const int xray = knight_move ? 0 : XraySquare(f, d, xray_step);
      const int xray_code = xray ? board[xray] : 0;
      const bool xray_defender = xray && xray_code * s >= Pawn && SlidesAlong(xray_code, xray_step);
      const bool xray_attacker = xray && xray_code * s <= -Pawn && SlidesAlong(xray_code, xray_step);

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
      } else if (Shows(-s, opp[f]) && !knight_move && xray_attacker) {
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
    }
    // 10/12. A king move, or a move nothing threatens, expects no loss.
    if (gain_ply) stack.exchange_gain[p][i] = gain;

    // Capture.
    const int x = board[d];
    if (x * s <= -Pawn) {
      S += s * (ValueOf(x) + m * std::abs(x) / 7);
      if (kind == Pawn && std::abs(x) == Pawn) {
        // The captured pawn attacked these squares: did it fork a piece?
        const int a = board[d - s * 9], b = board[d - s * 11];
        const int threatened = s > 0 ? std::max(a, b) : std::min(a, b);
        if (threatened * s >= Knight && threatened * s <= Queen)
          S += s * (ValueOf(threatened) / 2 + kPawnForkBonus);
      }
    }

    // Killers (a slot holds a promotion as its code, d is a square).
    if (f == kf1 && d == kt1)
      S += s * killer1;
    else if (f == kf2 && d == kt2)
      S += s * killer2;

    // bishop_pair 41 keeps the generation order.
    gen.MoveScore[p][i] = set.bishop_pair == 41 ? 0 : S;
  }
}

int QuietTest() {
  const PositionState& pos = eng.pos;
  const int s = pos.SideToMove > 0 ? White : Black;
  const int8_t* own = eng.gen.AttackMap[ColourIndex(s)];
  const int8_t* opp = eng.gen.AttackMap[ColourIndex(-s)];
  for (int kind : {Queen, Rook, Bishop, Knight}) {
    const PieceList& list = pos.PieceLists[ListIndexOf(s * kind)];
    for (int k = 0; k < PIECE_LIST_CAPACITY && list.square[k] != 0; ++k) {
      const int q = list.square[k];
      const int A = opp[q];
      if (!Shows(-s, A)) continue;
      if (!Shows(s, own[q]) || ValueOf(A) - ValueOf(kind) < -80 || ExchangeValue(q) > 80) return 0;
    }
  }
  return 1;
}
