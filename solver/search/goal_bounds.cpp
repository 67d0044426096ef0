#include "goal_bounds.h"

#include <algorithm>

#include "goal_tables.h"
#include "solver_lines.h"
#include "solver_state.h"

namespace plaxtrum {

namespace {

constexpr int kMaxUnits = 32;   // more than a side can have (set-up allows 16)
constexpr int kMaxTasks = 9;    // the check and eight flights
// Ways of sharing the tasks tried per node before the bound gives up and
// lets the search go on (which is always safe).
constexpr int kStepLimit = 2000;

inline uint64_t bit(int i) { return uint64_t{1} << i; }

// The final picture around one square k of the mated king: tasks (give
// check to k, guard or block each flight of k) shared among the units. A
// mating unit must end on a square from which it does all its tasks (on
// an empty board); a blocker stands on one flight. Each side's moves,
// summed over its units, must fit what it has left.
struct Picture {
  struct Guard {
    int row, i;
    bool king;
    uint64_t allowed[kMaxForms];  // where it may end, by form
    int cost;                     // fewest moves to get there; 0 while it has no task
  };
  struct Task {
    uint64_t square;
    bool check;
  };
  Guard guard[kMaxUnits];
  uint8_t block_cost[kMaxTasks][kMaxUnits];  // moves of blocker v to stand on task t's flight
  uint8_t cheapest_block[kMaxTasks];         // the fewest of any blocker
  uint8_t cheapest_blocker[kMaxTasks];       // and which one
  Task task[kMaxTasks];
  int tasks = 0, guards = 0, blockers = 0;
  int guard_budget = 0, block_budget = 0;
  int guard_sum = 0, block_sum = 0;
  uint32_t blocked = 0;                      // the flight tasks given to blockers
  int blocked_count = 0;
  uint64_t near_k = 0;        // k and its flights
  int checker = -1;           // the unit giving check, once chosen
  uint64_t checker_square = 0;  // the flight it stands on, if it stands next to k
  int mc = 0, mki = 0;
  const uint8_t* rights = nullptr;
  int steps = 0;

  // Fewest moves for the guard to stand where `allowed` says, if at most
  // `limit`; else limit + 1. The squares are a part of those it had, so the
  // count starts from its cost so far.
  int cost_to(const Guard& g, const uint64_t* allowed, int limit) const {
    if (g.king) {
      for (int j = g.cost; j <= limit; j++)
        if (king_stands(mc, g.i, j, rights) & allowed[0]) return j;
      return limit + 1;
    }
    const int forms = kGoal.forms[g.row];
    for (int j = g.cost; j <= limit; j++)
      for (int f = 0; f < forms; f++)
        if (kGoal.form_stand_within[g.row][f][g.i][level(j)] & allowed[f]) return j;
    return limit + 1;
  }

  // Gives task t to guard u, its squares cut to `keep`; true when the rest
  // can be shared.
  bool try_guard(int t, int u, uint64_t keep) {
    Guard& g = guard[u];
    const int forms = g.king ? 1 : kGoal.forms[g.row];
    uint64_t allowed[kMaxForms];
    bool any = false;
    for (int f = 0; f < forms; f++) {
      allowed[f] = g.allowed[f] & kGoal.attacked_from[g.row][f][__builtin_ctzll(task[t].square)] & keep;
      any = any || allowed[f];
    }
    if (!any) return false;
    const int limit = guard_budget - (guard_sum - g.cost);
    const int cost = cost_to(g, allowed, limit);
    if (cost > limit) return false;
    uint64_t saved[kMaxForms];
    const int saved_cost = g.cost;
    for (int f = 0; f < forms; f++) saved[f] = g.allowed[f], g.allowed[f] = allowed[f];
    g.cost = cost;
    guard_sum += cost - saved_cost;
    const bool done = share(t + 1);
    guard_sum -= cost - saved_cost;
    g.cost = saved_cost;
    for (int f = 0; f < forms; f++) g.allowed[f] = saved[f];
    return done;
  }

  bool share(int t) {
    if (t == tasks) return blockers_fit();
    if (++steps > kStepLimit) return true;  // too many ways to try: no cut
    const Task& job = task[t];
    if (job.check) {
      // The checker stands away from k, or on one of its flights, which
      // then needs a guard of another unit (the king could take it).
      for (int u = 0; u < guards; u++) {
        if (guard[u].king) continue;
        checker = u;
        if (try_guard(t, u, ~near_k)) return true;
        for (uint64_t f = near_k & ~job.square; f; f &= f - 1) {
          checker_square = f & -f;
          const bool done = try_guard(t, u, checker_square);
          checker_square = 0;
          if (done) return true;
        }
      }
      checker = -1;
      return false;
    }
    const bool taken = job.square == checker_square;
    for (int u = 0; u < guards; u++)
      if (!(taken && u == checker) && try_guard(t, u, ~uint64_t{0})) return true;
    // Blocked: which blocker stands there is settled once every task has
    // its way (see blockers_fit); here the cheapest one is counted.
    const int cost = cheapest_block[t];
    if (taken || blocked_count == blockers || block_sum + cost > block_budget) return false;
    blocked |= 1u << t;
    blocked_count++;
    block_sum += cost;
    const bool done = share(t + 1);
    blocked &= ~(1u << t);
    blocked_count--;
    block_sum -= cost;
    return done;
  }

  // Whether distinct blockers can stand on the blocked flights within the
  // budget; the cheapest blocker of each is counted so far.
  bool blockers_fit() const {
    uint32_t seen = 0;
    bool distinct = true;
    int flights[kMaxTasks], n = 0;
    for (uint32_t b = blocked; b; b &= b - 1) {
      const int t = __builtin_ctz(b);
      flights[n++] = t;
      distinct = distinct && !(seen & (1u << cheapest_blocker[t]));
      seen |= 1u << cheapest_blocker[t];
    }
    if (distinct) return true;
    // The cheapest assignment, by the subsets of the blocked flights each
    // blocker count covers.
    constexpr int kNone = 1 << 20;
    int best[1 << kMaxTasks];
    for (int sub = 0; sub < (1 << n); sub++) best[sub] = kNone;
    best[0] = 0;
    for (int v = 0; v < blockers; v++)
      for (int sub = (1 << n) - 1; sub >= 0; sub--) {
        if (best[sub] == kNone) continue;
        for (int j = 0; j < n; j++) {
          const int cost = block_cost[flights[j]][v];
          if (!(sub & (1 << j)) && cost != kUnreachable)
            best[sub | 1 << j] = std::min(best[sub | 1 << j], best[sub] + cost);
        }
      }
    return best[(1 << n) - 1] <= block_budget;
  }
};

struct UnitAt {
  int row, i;
  bool king;
};

// The position's facts for one node.
class Bound {
 public:
  explicit Bound(int rest);
  // The squares among `candidates` where the mated king may still be
  // mated (all squares when the bound has nothing to reason about).
  uint64_t final_squares(uint64_t candidates);

 private:
  const BoardGroup& P = S.pos;
  const PlyGroup& L = S.plies;
  int m_ = 0, x_ = 0, mc_ = 0, xc_ = 0, mki_ = 0, xki_ = 0;
  const uint8_t* rights_ = nullptr;
  bool riders_ = false, kings_known_ = false;
  uint64_t checks_ = 0, guards_ = 0;
  UnitAt mating_[kMaxUnits], mated_[kMaxUnits];
  int mating_count_ = 0, mated_count_ = 0;

  void list_units(int c, uint64_t king_bit, UnitAt* units, int& count) const;
  bool picture_fits(int k);
};

Bound::Bound(int rest) {
  const int n = L.ply;
  const int mating = S.search.mating_side;
  // The mating side makes the last of the plies left.
  if ((rest % 2 == 1) != (P.side == mating)) return;
  m_ = P.side == mating ? (rest + 1) / 2 : rest / 2;
  x_ = rest - m_;
  mc_ = mating > 0 ? 0 : 1;
  xc_ = 1 - mc_;
  const int mating_king = mating > 0 ? L.white_king[n] : L.black_king[n];
  const int mated_king = mating > 0 ? L.black_king[n] : L.white_king[n];
  if (!is_board_square(mating_king) || !is_board_square(mated_king) ||
      P.board[mated_king] != -mating * kKing || P.board[mating_king] != mating * kKing)
    return;  // no kings to reason about
  kings_known_ = true;
  mki_ = kSquareIndex.bit_of[mating_king];
  xki_ = kSquareIndex.bit_of[mated_king];
  rights_ = L.castle[n];
  riders_ = P.knight_kind != 1;
}

void Bound::list_units(int c, uint64_t king_bit, UnitAt* units, int& count) const {
  count = 0;
  const int colour = c == 0 ? 1 : -1;
  for (int kind = kPawn; kind <= kKing; kind++)
    for (uint64_t b = P.pieces[c][kind]; b; b &= b - 1) {
      const int i = __builtin_ctzll(b);
      if (count < kMaxUnits) units[count++] = {distance_row(colour * kind, riders_), i, bit(i) == king_bit};
    }
}

uint64_t Bound::final_squares(uint64_t candidates) {
  if (!kings_known_) return ~uint64_t{0};
  // Squares some mating unit other than its king may attack after at most
  // m moves (a checker); with its king, the guards.
  for (int kind = kPawn; kind <= kKing; kind++) {
    const int row = distance_row((mc_ == 0 ? 1 : -1) * kind, riders_);
    uint64_t units = P.pieces[mc_][kind];
    if (kind == kKing) units &= ~bit(mki_);
    for (; units; units &= units - 1) checks_ |= kGoal.attack_within[row][__builtin_ctzll(units)][level(m_)];
  }
  guards_ = checks_;
  for (uint64_t b = king_stands(mc_, mki_, m_, rights_); b; b &= b - 1) guards_ |= kTables.king[__builtin_ctzll(b)];

  uint64_t finals = king_stands(xc_, xki_, x_, rights_) & checks_ & candidates;
  if (!finals) return 0;

  list_units(mc_, bit(mki_), mating_, mating_count_);
  list_units(xc_, bit(xki_), mated_, mated_count_);
  uint64_t possible = 0;
  for (; finals; finals &= finals - 1)
    if (picture_fits(__builtin_ctzll(finals))) possible |= finals & -finals;
  return possible;
}

bool Bound::picture_fits(int k) {
  // Flights no mating unit can reach in time need blockers of their own.
  const uint64_t open = kTables.king[k] & ~guards_;
  const int blocker_count = mated_count_ - 1;  // the king is no blocker
  if (__builtin_popcountll(open) > blocker_count) return false;
  // Castling moves a rook with the king's one move: a side that may still
  // castle gets one move more than it has.
  const int block_slack = rights_[2 * xc_] || rights_[2 * xc_ + 1] ? 1 : 0;
  const int guard_slack = rights_[2 * mc_] || rights_[2 * mc_ + 1] ? 1 : 0;
  Picture pic;
  pic.block_budget = x_ - king_moves_to(xc_, xki_, k, rights_) + block_slack;
  pic.guard_budget = m_ + guard_slack;
  if (pic.block_budget < 0) return false;
  for (uint64_t f = open; f; f &= f - 1) {
    const int s = __builtin_ctzll(f);
    int cheapest = kUnreachable;
    for (int w = 0; w < mated_count_; w++)
      if (!mated_[w].king) cheapest = std::min<int>(cheapest, kGoal.stand[mated_[w].row][mated_[w].i][s]);
    pic.block_sum += cheapest;
  }
  if (pic.block_sum > pic.block_budget) return false;
  pic.block_sum = 0;
  pic.mc = mc_;
  pic.mki = mki_;
  pic.rights = rights_;
  pic.near_k = kTables.king[k] | bit(k);

  // The check first, then the flights no blocker can reach in time (they
  // need guards), then the rest.
  pic.task[pic.tasks++] = {bit(k), true};
  for (int pass = 0; pass < 2; pass++)
    for (uint64_t f = kTables.king[k]; f; f &= f - 1) {
      const int s = __builtin_ctzll(f);
      bool blockable = false;
      for (int w = 0; w < mated_count_ && !blockable; w++)
        blockable = !mated_[w].king && kGoal.stand[mated_[w].row][mated_[w].i][s] <= pic.block_budget;
      if (blockable == (pass == 1)) pic.task[pic.tasks++] = {f & -f, false};
    }

  // A mating unit never ends on k; its king keeps off k's flights too.
  pic.guards = mating_count_;
  for (int u = 0; u < mating_count_; u++) {
    const UnitAt& unit = mating_[u];
    Picture::Guard& g = pic.guard[u];
    g = {unit.row, unit.i, unit.king, {}, 0};
    const uint64_t keep = unit.king ? ~pic.near_k : ~bit(k);
    for (int f = 0; f < kMaxForms; f++) g.allowed[f] = keep;
  }
  for (int t = 0; t < pic.tasks; t++) {
    pic.cheapest_block[t] = kUnreachable;
    pic.cheapest_blocker[t] = 0;
  }
  int v = 0;
  for (int w = 0; w < mated_count_; w++) {
    if (mated_[w].king) continue;
    for (int t = 1; t < pic.tasks; t++) {
      const uint8_t cost = kGoal.stand[mated_[w].row][mated_[w].i][__builtin_ctzll(pic.task[t].square)];
      pic.block_cost[t][v] = cost;
      if (cost < pic.cheapest_block[t]) pic.cheapest_block[t] = cost, pic.cheapest_blocker[t] = static_cast<uint8_t>(v);
    }
    v++;
  }
  pic.blockers = v;
  return pic.share(0);
}

// The squares still possible at each ply of this thread's walk. A square
// ruled out stays ruled out below: a move brings one unit at most one
// move nearer (two with castling, whose slack is then lost) and spends a
// move of its side, and a capture only takes units away. So a position
// need only try the squares its parent kept, and the answer is the one a
// full test would give. Ply 0 is never tested: every square is open there.
thread_local uint64_t possible_at[kPlies + 1] = {~uint64_t{0}};

}  // namespace

bool mate_may_follow(int rest) {
  const int n = S.plies.ply;
  Bound bound(rest);
  const uint64_t possible = bound.final_squares(n > 0 ? possible_at[n - 1] : ~uint64_t{0});
  if (n > 0) possible_at[n] = possible;
  return possible != 0;
}

}  // namespace plaxtrum
