/*
 * Fills kGoal once, when it is constructed, with move counts on an empty board. King distances
 * come first; then each row and start square gets a breadth-first search over (form, square)
 * states, so that a pawn's promotions are part of its path. The resulting distances are folded
 * into byte tables and into bitsets by move count. Attack sets are read from kTables, which must
 * therefore be filled before kGoal is constructed.
 */
#include "goal_tables.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "solver_board.h"
#include "solver_lines.h"

namespace plaxtrum {

namespace {

// Forms a unit may take: a pawn and what it promotes to.
enum Form { kPawnForm, kQueenForm, kRookForm, kBishopForm, kKnightForm, kNightriderForm, kKingForm, kForms };

// Board squares are numbered ten to a rank, from 21 for bit 0 to 98 for bit 63; bit 12 gives 21 +
// 10 + 4 = 35.
inline int square_of_bit(int i) { return 21 + 10 * (i / 8) + i % 8; }
inline uint64_t bit(int i) { return uint64_t{1} << i; }

// Directions 0 to 7 alternate between rook lines (even) and bishop lines (odd), and 8 to 15 are
// the nightrider's, so a step of 2 picks one kind.
uint64_t rays(int i, int first, int last, int step) {
  uint64_t reach = 0;
  for (int d = first; d <= last; d += step) reach |= kTables.ray[d][i];
  return reach;
}

// Squares a unit of the form on bit i attacks on an empty board (a pawn of
// colour `white`).
uint64_t form_attacks(int form, int i, bool white) {
  switch (form) {
    case kPawnForm: return kTables.pawn[white ? 0 : 1][i];
    case kQueenForm: return rays(i, 0, 7, 1);
    case kRookForm: return rays(i, 0, 6, 2);
    case kBishopForm: return rays(i, 1, 7, 2);
    case kKnightForm: return kTables.knight[i];
    case kNightriderForm: return rays(i, 8, 15, 1);
    default: return kTables.king[i];
  }
}

// One move of the form from bit i on an empty board: the (form, bit)
// states it may arrive in. A pawn moves as the generator lists its moves:
// a step, a double step from its first two ranks, a diagonal step (a
// capture or e.p.), each onto the last rank as any promotion.
void form_moves(int form, int i, bool white, bool nightriders, std::vector<std::pair<int, int>>& out) {
  out.clear();
  if (form != kPawnForm) {
    for (uint64_t b = form_attacks(form, i, white); b; b &= b - 1) out.push_back({form, __builtin_ctzll(b)});
    return;
  }
  const int s = square_of_bit(i);
  const int side = white ? 1 : -1;
  // The last rank passes this test too, but such a pawn returns before any arrival is listed.
  const bool on_seventh = white ? s >= 81 : s <= 38;
  const bool on_second = white ? s <= 38 : s >= 81;
  // Off-board targets are dropped here, so a pawn on an edge file needs no test of its own for the
  // diagonal steps.
  auto arrive = [&](int t) {
    if (!on_board(t)) return;
    const int j = __builtin_ctzll(bit_of_square(t));
    if (!on_seventh) {
      out.push_back({kPawnForm, j});
      return;
    }
    for (int promoted : {kQueenForm, kRookForm, kBishopForm, nightriders ? kNightriderForm : kKnightForm})
      out.push_back({promoted, j});
  };
  if (!on_board(s + 10 * side)) return;  // a pawn on its last rank has no move
  arrive(s + 10 * side);
  if (on_second && !on_seventh && on_board(s + 20 * side)) arrive(s + 20 * side);
  arrive(s + 9 * side);
  arrive(s + 11 * side);
}

}  // namespace

const GoalTables kGoal;

GoalTables::GoalTables() {
  for (int i = 0; i < 64; i++)
    for (int j = 0; j < 64; j++) {
      const int df = std::abs(i % 8 - j % 8), dr = std::abs(i / 8 - j / 8);
      king_steps[i][j] = static_cast<uint8_t>(std::max(df, dr));
    }
  // Radius 7 already covers the whole board from any square, which is why king_radius stops there.
  for (int i = 0; i < 64; i++)
    for (int r = 0; r < 8; r++) {
      ball[i][r] = 0;
      for (int j = 0; j < 64; j++)
        if (king_steps[i][j] <= r) ball[i][r] |= bit(j);
    }
  for (int row = 0; row < kDistanceRows; row++)
    for (int from = 0; from < 64; from++) fill(row, from);
}

// Breadth-first search over (form, square) states from the unit's start.
void GoalTables::fill(int row, int from) {
  const bool white = row == kWhitePawnRow || row == kWhitePawnRiderRow;
  const bool nightriders = row == kWhitePawnRiderRow || row == kBlackPawnRiderRow;
  // Indexed by DistanceRow, so the order must match that enum.
  static const int kStartForm[kDistanceRows] = {kKingForm,   kQueenForm,      kRookForm, kBishopForm,
                                                kKnightForm, kNightriderForm, kPawnForm, kPawnForm,
                                                kPawnForm,   kPawnForm};
  int dist[kForms][64];
  for (auto& form : dist)
    for (int& d : form) d = kUnreachable;
  std::vector<std::pair<int, int>> queue = {{kStartForm[row], from}}, next;
  dist[kStartForm[row]][from] = 0;
  // The queue grows inside the loop, so it is walked by index and the state is copied out:
  // push_back may move the elements. Every move costs one, so the first arrival in a state has its
  // fewest moves.
  for (size_t k = 0; k < queue.size(); k++) {
    const auto [form, i] = queue[k];
    form_moves(form, i, white, nightriders, next);
    for (const auto& [f, j] : next)
      if (dist[f][j] == kUnreachable) {
        dist[f][j] = dist[form][i] + 1;
        queue.push_back({f, j});
      }
  }
  const bool pawn = kStartForm[row] == kPawnForm;
  // The slot order is the form index used by form_stand_within and attacked_from. Rows other than
  // pawns use slot 0 alone.
  const int row_forms[kMaxForms] = {kStartForm[row], kQueenForm, kRookForm, kBishopForm,
                                    nightriders ? kNightriderForm : kKnightForm};
  forms[row] = pawn ? kMaxForms : 1;
  for (int slot = 0; slot < forms[row]; slot++) {
    const int form = row_forms[slot];
    // These sets don't depend on the start square, so one pass is enough. Each s is tested for
    // attacking t, not the reverse, because pawn attacks aren't symmetric.
    if (from == 0)
      for (int t = 0; t < 64; t++) {
        uint64_t squares = 0;
        for (int s = 0; s < 64; s++)
          if (form_attacks(form, s, white) & bit(t)) squares |= bit(s);
        attacked_from[row][slot][t] = squares;
      }
    for (int level = 0; level < kLevels; level++) {
      uint64_t stands = 0;
      // Levels are cumulative: level 2 holds squares at distance 0, 1 or 2. The last takes every
      // finite distance, so clamping larger counts to it with level() loses no square.
      const int most = level == kLevels - 1 ? kUnreachable - 1 : level;
      for (int t = 0; t < 64; t++)
        if (dist[form][t] <= most) stands |= bit(t);
      form_stand_within[row][slot][from][level] = stands;
    }
  }
  for (int t = 0; t < 64; t++) stand[row][from][t] = attack[row][from][t] = kUnreachable;
  for (int form = 0; form < kForms; form++)
    for (int i = 0; i < 64; i++) {
      const int d = dist[form][i];
      if (d == kUnreachable) continue;
      stand[row][from][i] = static_cast<uint8_t>(std::min<int>(stand[row][from][i], d));
      // An attack costs the moves to reach the attacking square, not the capture itself: a rook on
      // a1 attacks h1 at 0 and b2 at 1, by way of b1 or a2.
      for (uint64_t b = form_attacks(form, i, white); b; b &= b - 1) {
        uint8_t& a = attack[row][from][__builtin_ctzll(b)];
        a = static_cast<uint8_t>(std::min<int>(a, d));
      }
    }
  for (int level = 0; level < kLevels; level++) {
    uint64_t stands = 0, attacks = 0;
    const int most = level == kLevels - 1 ? kUnreachable - 1 : level;
    for (int t = 0; t < 64; t++) {
      if (stand[row][from][t] <= most) stands |= bit(t);
      if (attack[row][from][t] <= most) attacks |= bit(t);
    }
    stand_within[row][from][level] = stands;
    attack_within[row][from][level] = attacks;
  }
}

int distance_row(int code, bool nightriders) {
  // Colour matters only for pawns, the one kind whose moves depend on direction; the other kinds
  // share a row.
  const bool white = code > 0;
  switch (white ? code : -code) {
    case kPawn:
      return nightriders ? (white ? kWhitePawnRiderRow : kBlackPawnRiderRow) : (white ? kWhitePawnRow : kBlackPawnRow);
    case kKnight: return nightriders ? kNightriderRow : kKnightRow;
    case kBishop: return kBishopRow;
    case kRook: return kRookRow;
    case kQueen: return kQueenRow;
    default: return kKingRow;
  }
}

}  // namespace plaxtrum
