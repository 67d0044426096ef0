#include "goal_bounds.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "solver_lines.h"
#include "solver_state.h"

namespace plaxtrum {

namespace {

// Forms a unit may take: a pawn and what it promotes to.
enum Form { kPawnForm, kQueenForm, kRookForm, kBishopForm, kKnightForm, kNightriderForm, kKingForm, kForms };

constexpr int kLevels = 16;  // move counts kept as sets; the last holds every reachable square

inline int square_of_bit(int i) { return 21 + 10 * (i / 8) + i % 8; }
inline uint64_t bit(int i) { return uint64_t{1} << i; }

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
  const bool on_seventh = white ? s >= 81 : s <= 38;
  const bool on_second = white ? s <= 38 : s >= 81;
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

struct GoalTables {
  uint8_t stand[kDistanceRows][64][64];
  uint8_t attack[kDistanceRows][64][64];
  uint64_t stand_within[kDistanceRows][64][kLevels];
  uint64_t attack_within[kDistanceRows][64][kLevels];
  uint64_t ball[64][8];  // squares at most r king steps away
  uint8_t king_steps[64][64];

  GoalTables() {
    for (int i = 0; i < 64; i++)
      for (int j = 0; j < 64; j++) {
        const int df = std::abs(i % 8 - j % 8), dr = std::abs(i / 8 - j / 8);
        king_steps[i][j] = static_cast<uint8_t>(std::max(df, dr));
      }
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
  void fill(int row, int from) {
    const bool white = row == kWhitePawnRow || row == kWhitePawnRiderRow;
    const bool nightriders = row == kWhitePawnRiderRow || row == kBlackPawnRiderRow;
    static const int kStartForm[kDistanceRows] = {kKingForm,   kQueenForm,      kRookForm, kBishopForm,
                                                  kKnightForm, kNightriderForm, kPawnForm, kPawnForm,
                                                  kPawnForm,   kPawnForm};
    int dist[kForms][64];
    for (auto& form : dist)
      for (int& d : form) d = kUnreachable;
    std::vector<std::pair<int, int>> queue = {{kStartForm[row], from}}, next;
    dist[kStartForm[row]][from] = 0;
    for (size_t k = 0; k < queue.size(); k++) {
      const auto [form, i] = queue[k];
      form_moves(form, i, white, nightriders, next);
      for (const auto& [f, j] : next)
        if (dist[f][j] == kUnreachable) {
          dist[f][j] = dist[form][i] + 1;
          queue.push_back({f, j});
        }
    }
    for (int t = 0; t < 64; t++) stand[row][from][t] = attack[row][from][t] = kUnreachable;
    for (int form = 0; form < kForms; form++)
      for (int i = 0; i < 64; i++) {
        const int d = dist[form][i];
        if (d == kUnreachable) continue;
        stand[row][from][i] = static_cast<uint8_t>(std::min<int>(stand[row][from][i], d));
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
};

const GoalTables kGoal;

inline int level(int moves) { return moves < kLevels ? moves : kLevels - 1; }
inline int radius(int moves) { return moves < 7 ? moves : 7; }

// The king's home, and where castling takes it, for the side with index c.
struct CastlingSquares {
  int home, king_side, queen_side;  // bits
};
constexpr CastlingSquares kCastling[2] = {{4, 6, 2}, {60, 62, 58}};

// Squares the king on bit i may stand on after at most `moves` moves,
// castling included while a right remains.
inline uint64_t king_stands(int c, int i, int moves, const uint8_t* rights) {
  uint64_t reach = kGoal.ball[i][radius(moves)];
  if (moves >= 1 && i == kCastling[c].home) {
    if (rights[2 * c]) reach |= kGoal.ball[kCastling[c].king_side][radius(moves - 1)];
    if (rights[2 * c + 1]) reach |= kGoal.ball[kCastling[c].queen_side][radius(moves - 1)];
  }
  return reach;
}

// Fewest moves of the king on bit i to bit k, castling included.
inline int king_moves_to(int c, int i, int k, const uint8_t* rights) {
  int d = kGoal.king_steps[i][k];
  if (i == kCastling[c].home) {
    if (rights[2 * c]) d = std::min(d, 1 + kGoal.king_steps[kCastling[c].king_side][k]);
    if (rights[2 * c + 1]) d = std::min(d, 1 + kGoal.king_steps[kCastling[c].queen_side][k]);
  }
  return d;
}

}  // namespace

int distance_row(int code, bool nightriders) {
  const bool white = code > 0;
  switch (white ? code : -code) {
    case kPawn: return nightriders ? (white ? kWhitePawnRiderRow : kBlackPawnRiderRow) : (white ? kWhitePawnRow : kBlackPawnRow);
    case kKnight: return nightriders ? kNightriderRow : kKnightRow;
    case kBishop: return kBishopRow;
    case kRook: return kRookRow;
    case kQueen: return kQueenRow;
    default: return kKingRow;
  }
}

int unit_distance(int row, int from, int to) { return kGoal.stand[row][from][to]; }
int unit_attack_distance(int row, int from, int target) { return kGoal.attack[row][from][target]; }

bool mate_may_follow(int rest) {
  const BoardGroup& P = S.pos;
  const PlyGroup& L = S.plies;
  const int n = L.ply;
  const int mating = S.search.mating_side;
  // The mating side makes the last of the rest plies.
  if ((rest % 2 == 1) != (P.side == mating)) return true;
  const int m = P.side == mating ? (rest + 1) / 2 : rest / 2;  // moves left to the mating side
  const int x = rest - m;                                      // and to the mated side
  const int mc = mating > 0 ? 0 : 1, xc = 1 - mc;
  const int mating_king = mating > 0 ? L.white_king[n] : L.black_king[n];
  const int mated_king = mating > 0 ? L.black_king[n] : L.white_king[n];
  if (!is_board_square(mating_king) || !is_board_square(mated_king) || P.board[mated_king] != -mating * kKing ||
      P.board[mating_king] != mating * kKing)
    return true;  // no kings to reason about
  const int mki = kSquareIndex.bit_of[mating_king], xki = kSquareIndex.bit_of[mated_king];
  const uint8_t* rights = L.castle[n];
  const bool riders = P.knight_kind != 1;

  // Squares some mating unit other than its king may attack after at most
  // m moves (a checker), and the same with its king (guards).
  uint64_t checks = 0;
  for (int kind = kPawn; kind <= kKing; kind++) {
    const int row = distance_row(mating * kind, riders);
    uint64_t units = P.pieces[mc][kind];
    if (kind == kKing) units &= ~bit(mki);
    for (; units; units &= units - 1) checks |= kGoal.attack_within[row][__builtin_ctzll(units)][level(m)];
  }
  // The mating king attacks what lies one step beyond where it may stand.
  uint64_t guards = checks;
  for (uint64_t b = king_stands(mc, mki, m, rights); b; b &= b - 1) guards |= kTables.king[__builtin_ctzll(b)];

  uint64_t finals = king_stands(xc, xki, x, rights) & checks;
  if (!finals) return false;

  // Blockers: the mated side's units other than its king. Castling moves a
  // rook with the king's move, so the counts may be one over what is spent.
  const uint64_t blockers = P.occupied[xc] & ~bit(xki);
  const int blocker_count = __builtin_popcountll(blockers);
  const int slack = rights[2 * xc] || rights[2 * xc + 1] ? 1 : 0;
  uint64_t blockable[kLevels + 1];
  int levels_known = 0;
  auto blockable_within = [&](int moves) {
    while (levels_known <= moves) {
      uint64_t b = 0;
      for (int kind = kPawn; kind <= kKing; kind++) {
        const int row = distance_row(-mating * kind, riders);
        for (uint64_t u = P.pieces[xc][kind] & blockers; u; u &= u - 1)
          b |= kGoal.stand_within[row][__builtin_ctzll(u)][level(levels_known)];
      }
      blockable[levels_known++] = b;
    }
    return blockable[moves];
  };

  for (; finals; finals &= finals - 1) {
    const int k = __builtin_ctzll(finals);
    const uint64_t open = kTables.king[k] & ~guards;
    if (!open) return true;
    if (__builtin_popcountll(open) > blocker_count) continue;
    const int budget = std::min(x - king_moves_to(xc, xki, k, rights) + slack, kLevels - 1);
    if (budget < 0) continue;
    // Each open flight needs its own blocker; the cheapest one per flight
    // is a lower bound for any assignment.
    int sum = 0;
    for (uint64_t f = open; f && sum <= budget; f &= f - 1) {
      const uint64_t flight = f & -f;
      int d = 0;
      while (d <= budget && !(blockable_within(d) & flight)) d++;
      sum += d;
    }
    if (sum <= budget) return true;
  }
  return false;
}

}  // namespace plaxtrum
