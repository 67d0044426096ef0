// The tree search: one loop that walks the game tree over the per-ply search
// stack with three operations, descend, ascend and cut. No recursion and no
// allocation: every node's state lives in fixed per-ply arrays.
#include <cstdint>
#include <utility>

#include "board/board.h"
#include "board/history.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/variants.h"
#include "core.h"
#include "modes.h"
#include "output.h"
#include "search/search_internal.h"
#include "board/search_stack.h"
#include "search/search_threads.h"
#include "search/search_state.h"
#include "settings.h"
#include "tables/ordering.h"
#include "tables/tt.h"
#include "trace.h"

using namespace search_detail;

static_assert(SEARCH_PLIES == MAX_PLY, "search stack and board plies differ");
static_assert(SEARCH_LIST_SIZE == MAX_MOVES_PER_PLY, "exchange gains and move lists differ");

int32_t RootScore() { return eng.stack.bound[0]; }

namespace {

constexpr int64_t MAX_NOISE = 10000;  // bound of the opening noise, centipawns

// The first entry from i to n with the highest score (White to move) or the
// lowest (Black); i itself when no score passes the start value.
int best_scored(int p, int i, int n) {
  const int32_t* score = eng.gen.MoveScore[p];
  int best = i;
  if (eng.pos.SideToMove > 0) {
    int32_t top = -30000;
    for (int j = i; j < n; ++j)
      if (score[j] > top) { top = score[j]; best = j; }
  } else {
    int32_t low = 30000;
    for (int j = i; j < n; ++j)
      if (score[j] < low) { low = score[j]; best = j; }
  }
  return best;
}

// One step of the lazy selection sort: the best-scored move from move_index
// on is swapped into position move_index (ties keep list order). A pending
// score is an upper bound of the true one, so a best entry whose score is
// exact is the true best; a pending best is made exact and the scan repeats.
void select_move(int p) {
  auto& s = eng.search;
  auto& ss = eng.stack;
  auto& g = eng.gen;
  auto& pending = eng.ordering.pending[p];
  const int i = ss.move_index[p];
  const int n = ss.move_count[p];
  int best = best_scored(p, i, n);
  while (best < n && pending[best]) {
    const int32_t pending_score = g.MoveScore[p][best];
    ResolveMoveScore(p, best);
    // A score that did not get worse for the side to move is still the
    // first best one: the others did not change.
    const int32_t score = g.MoveScore[p][best];
    if (eng.pos.SideToMove > 0 ? score >= pending_score : score <= pending_score) break;
    best = best_scored(p, i, n);
  }
  if (best == i) return;
  std::swap(g.MoveFrom[p][i], g.MoveFrom[p][best]);
  std::swap(g.MoveTo[p][i], g.MoveTo[p][best]);
  std::swap(g.MoveScore[p][i], g.MoveScore[p][best]);
  std::swap(pending[i], pending[best]);
  std::swap(ss.exchange_gain[p][i], ss.exchange_gain[p][best]);
  if (p == 0) std::swap(s.root_move_flag[i], s.root_move_flag[best]);
}

// Back-up of bound[p] into the node above.
void back_up(int p) {
  auto& ss = eng.stack;
  const int q = p - 1;
  const int32_t v = ss.bound[p];
  bool better;
  if (eng.pos.SideToMove > 0) {  // White to move at p: Black chose at q
    if (v < ss.extreme[q]) ss.extreme[q] = v;
    better = v < ss.bound[q];
  } else {
    if (v > ss.extreme[q]) ss.extreme[q] = v;
    better = v > ss.bound[q];
  }
  if (!better) return;
  const int idx = ss.move_index[q];
  ss.bound[q] = v;
  ss.override[q] = NO_OVERRIDE;
  ss.horizon_tag[q] = ss.horizon_tag[p];
  ss.best_from[q] = eng.gen.MoveFrom[q][idx];
  ss.best_to[q] = eng.gen.MoveTo[q][idx];
  const int use = hashtables_in_force();
  if (use != 11 && use != 111) {
    set_trace_mark(1, '1');
    StoreEntry(q, ss.best_from[q], ss.best_to[q], v, STORE_NORMAL);
  }
  if (q == 0) report_new_best_move();
}

// Cut test at p >= 2 after the back-up.
bool refutes(int p) {
  if (p < 2) return false;
  const auto& ss = eng.stack;
  if (eng.pos.SideToMove > 0) return ss.bound[p] <= ss.bound[p - 2];
  return ss.bound[p] >= ss.bound[p - 2];
}

// The end of a node whose value is settled: the ztrace line, the root
// bookkeeping at ply 1, the back-up, the cut test and the ascend.
void leave_node(int p) {
  maybe_print_line(p);
  if (p == 1) root_move_finished();
  back_up(p);
  if (refutes(p)) cut();
  ascend();
}

// An exhausted node at p > 0.
void exhausted_node(int p) {
  auto& ss = eng.stack;
  if (ss.legal_count[p] == 0 && !ss.in_check[p]) {
    ss.bound[p] = ss.extreme[p] = ss.draw_score < INT32_MAX - 7 ? ss.draw_score + 7 : ss.draw_score;
    ss.StalemateCounter += 1;
    set_trace_mark(10, '0');
    if (file_trace(p)) search_trace_write(" v=stalemate2");
  }
  if (eng.settings.magic_number == 32 && hashtables_in_force() > 0) {
    // An entry of this node that is not marked complete becomes complete.
    const auto& ps = eng.pos.PlyState[p];
    ReadSlot(ps.KeyA & eng.tables.index_mask);
    auto& e = eng.tables.scratch;
    if (e.check_key == ps.KeyB && e.full_key == ps.KeyA && (e.complete & SLOT_COMPLETE) == 0) {
      e.complete = SLOT_COMPLETE | eng.tables.helper_mark;
      WriteSlot(ps.KeyA & eng.tables.index_mask);
    }
  }
  leave_node(p);
}

// A leaf at the horizon.
void leaf_node(int p) {
  auto& ss = eng.stack;
  if (ss.legal_count[p] == 0) {
    if (!ss.in_check[p]) {  // in check: mated, bound keeps its value
      ss.bound[p] = ss.draw_score;
      ss.StalemateCounter += 1;
      set_trace_mark(6, '6');
      if (file_trace(p)) search_trace_write(" v=stalemate");
    }
  } else {
    ss.bound[p] = leaf_value(p);
    if (file_trace(p)) search_trace_write(" v=%d", ss.bound[p]);
  }
  ss.extreme[p] = ss.bound[p];
  leave_node(p);
}

// The illegal move just made (KingCapture) is abandoned.
void illegal_move() {
  auto& ss = eng.stack;
  const int root_index = ss.move_index[0];
  ascend();
  const int e = eng.pos.Ply;
  ss.legal_count[e] -= 1;
  if (e == 0) {
    remove_root_move(root_index);
    if (ss.move_index[0] != MOVE_INDEX_CLOSED) ss.move_index[0] = root_index;
  }
  if (file_trace(e)) search_trace_write(" pseudomove");
}

// True when the move just made leaves the mover's king capturable (the side
// now to move probes for a king capture; KingCapture stays set).
bool root_move_illegal() {
  auto& pos = eng.pos;
  pos.SideToMove = (int8_t)-pos.SideToMove;
  KingCaptureProbe();
  pos.SideToMove = (int8_t)-pos.SideToMove;
  return eng.gen.KingCapture != 0;
}

// The magic_number 45 trace follows iteration 4: every root move, and the
// whole subtree of the root move from square 81 to square 91.
bool magic45_traced(int p) {
  const auto& ss = eng.stack;
  if (ss.iteration_depth != 4) return false;
  if (p == 1) return true;
  const int root = ss.move_index[0];
  return root >= 0 && root < SEARCH_LIST_SIZE && eng.gen.MoveFrom[0][root] == 81 && eng.gen.MoveTo[0][root] == 91;
}

// One move of the magic_number 45 trace: node count at a root move, the
// move's squares with its ply, the parent's bound and the ordering score.
void trace_move_45(int p, int from, int to) {
  const auto& ss = eng.stack;
  const int parent = p - 1;
  const int idx = ss.move_index[parent];
  if (p == 1) search_trace_write(" NODES=%8.0f  // ", ss.node_count);
  const auto file = [](int sq) { return (char)('a' - 1 + (sq - 10) % 10); };
  const auto rank = [](int sq) { return (char)('0' + (sq - 10) / 10); };
  const int real_to = RealToSquare(from, to, eng.pos.SideToMove);
  search_trace_write(" %1c%1c", file(from), rank(from));
  search_trace_write("%1c%1c[%d]", file(real_to), rank(real_to), p);
  search_trace_write(",%d", ss.bound[parent]);
  if (eng.modes.print_prevalue_trace && idx >= 0 && idx < SEARCH_LIST_SIZE)
    search_trace_write(" preval:%d", eng.gen.MoveScore[parent][idx]);
}

// Known-value tests of descend, after the table probe; true when bound[p] was set.
bool known_value(int p) {
  auto& s = eng.search;
  auto& ss = eng.stack;
  auto& pos = eng.pos;
  const bool white_moved = pos.SideToMove > 0;  // not yet flipped
  const int opp = white_moved ? 1 : 0;
  const bool capture = pos.MaterialSum[opp][p] != pos.MaterialSum[opp][p - 1];
  if (!eng.variant.VariantActive) {
    if (material_draw(p, capture)) {
      ss.bound[p] = ss.draw_score;
      return true;
    }
  } else if (eng.variant.VariantId == VARIANT_ROOKSQUARE) {
    const auto& b = pos.Board;
    if (b[SQ_A8] >= Pawn || b[SQ_H8] >= Pawn) {
      ss.bound[p] = MATE_VALUE - p;
      return true;
    }
    if (b[SQ_A1] <= -Pawn || b[SQ_H1] <= -Pawn) {
      ss.bound[p] = -MATE_VALUE + p;
      return true;
    }
  } else if (eng.variant.VariantId == VARIANT_EXTINCT) {
    if (capture && SpeciesExtinct()) {
      ss.bound[p] = white_moved ? 30002 - p : -30002 + p;
      return true;
    }
  } else if (eng.variant.VariantId == VARIANT_SHATRANJ) {
    // Bare king: a side left with its king alone has one move to bare the
    // other king too; a bare side that moved and still faces a piece lost.
    const int32_t king = pos.PieceValue[King];
    if (pos.MaterialSum[1 - opp][p] <= king && pos.MaterialSum[opp][p] > king) {
      ss.bound[p] = white_moved ? -30002 + p : 30002 - p;
      return true;
    }
  }
  if (DrawnInSearch(p)) {
    if (pos.PlyState[p].halfmove_clock < 100) s.repetition_count += 1;
    ss.bound[p] = ss.draw_score;
    return true;
  }
  int32_t stored = 0;
  if (eng.settings.bishop_pair != 39 && ReuseStoredValue(&stored)) {
    ss.bound[p] = stored;
    return true;
  }
  return false;
}

}  // namespace

void descend(int from, int to, int mode) {
  poll_helper_stop();  // a helper ends here once the engine's search is over
  auto& s = eng.search;
  auto& ss = eng.stack;
  auto& pos = eng.pos;
  auto& g = eng.gen;
  const int parent = pos.Ply;
  const int p = parent + 1;
  const bool null_move = from == to;
  const int mover = pos.SideToMove;

  // Credit inherited; outside the magic_number 45 trace only what was written
  // before the first descend reaches the trace file.
  ss.credit[p] = ss.credit[parent];
  const bool traced_move = eng.settings.magic_number == 45 && magic45_traced(p);
  if (eng.settings.magic_number != 45) eng.trace.search_trace_depth = 0;
  if (traced_move) {
    eng.trace.search_trace_depth = 32;
    trace_move_45(p, from, to);
  }
  s.descent_status = DESCENT_NORMAL;

  // Bound from two plies up; the root move's random offset.
  if (p == 1) {
    ss.bound[1] = ss.worst[1];
    const int32_t r = next_random();
    const int32_t X = ss.opening_factor;
    if (X < 6) {
      ss.root_noise = 0;
    } else {
      // 64 bits, then kept within a pawn-scale range: the weight is a setting.
      int64_t noise = (int64_t)((r % 13 - 6) * X / (X == 8 ? 4 : 8)) * eng.settings.open_random_moves_weight / 8;
      if (noise > MAX_NOISE) noise = MAX_NOISE;
      if (noise < -MAX_NOISE) noise = -MAX_NOISE;
      ss.root_noise = (int32_t)noise;
    }
    if (ss.move_index[0] == 0) ss.credit[1] += 8;
  } else {
    ss.bound[p] = ss.bound[p - 2] == ss.worst[p - 2] ? ss.worst[p] : ss.bound[p - 2];
  }

  // The new node: no override, no child value yet, not expanded.
  ss.override[p] = NO_OVERRIDE;
  ss.extreme[p] = mover > 0 ? MATE_VALUE + p : -MATE_VALUE - p;
  ss.move_count[p] = 0;

  // Pre-credit from the move's ordering score.
  pre_credit(p);

  // Per-ply marks of the new node; the limits it starts from are saved for
  // the ascent.
  ss.legal_count[p] = LEGAL_NOT_GENERATED;
  ss.null_state[p] = NULL_STATE_NORMAL;
  ss.material_only[p] = ss.material_only[parent];
  ss.saved_full_width_limit[p] = ss.full_width_limit;
  ss.saved_horizon[p] = ss.horizon;
  ss.standpat[p] = 0;
  ss.horizon_tag[p] = 0;
  ss.in_check[p] = 0;  // set by the attack pass for nodes that are generated

  // Make the move.
  MakeMove(from, to);
  if (null_move) {
    ss.legal_count[parent] = LEGAL_NEVER_MATE;
    ss.null_on_path[p] = 1;
  } else {
    ss.null_on_path[p] = ss.null_on_path[parent];
    promotion_credit(p, from, to);
  }

  // Table probe.
  if (p < ss.iteration_depth + s.selective_plies && hashtables_in_force() > 0) {
    set_trace_mark(1, '1');
    int32_t stored = 0;
    const ProbeOutcome probe = ProbeNode(&stored);
    if (traced_move && probe != PROBE_MISS) search_trace_write(",H!");
    if (probe == PROBE_CUT) {
      ss.bound[p] = stored;
      s.descent_status = DESCENT_CLOSED;
      goto finish;
    }
  }
  if (mode == 1) goto finish;

  // The root list must hold legal moves only, and a root move's node may end
  // without a move pass of its own (known value, quiet leaf, stand pat), which
  // is where an illegal move shows; so a root move is proved legal first.
  if (p == 1 && root_move_illegal()) {
    s.illegal_count += 1;
    goto finish;
  }

  // Known values.
  if (known_value(p)) {
    s.descent_status = DESCENT_KNOWN;
    goto finish;
  }

  // A quiet move at the horizon makes a leaf; a checking move is generated so
  // that a mate there is seen.
  if (p >= ss.horizon) {
    s.leaf_count += 1;
    if (!moved_piece_gives_check(RealToSquare(from, to, mover))) {
      ss.legal_count[p] = LEGAL_NEVER_MATE;
      ss.in_check[p] = 0;
      goto finish;
    }
  }

  // Attack pass of the side that moved, then the other side is to move.
  pos.SideToMove = (int8_t)-mover;
  ss.in_check[p] = (int8_t)AttackPass();

  // Extensions, null move, stand pat.
  if (p < ss.full_width_limit) full_width_extension(p);
  null_move_decision(p);
  if (p >= ss.full_width_limit) selective_extension(p);
  {
    bool sp = false;
    if (!g.KingCapture && p >= ss.full_width_limit && !ss.in_check[p] && QuietTest()) {
      if (stand_pat(p)) {
        s.descent_status = DESCENT_CLOSED;
        goto finish;
      }
      sp = true;
    }

    // Move pass.
    g.QuiescenceMode = sp ? 1 : 0;
    const double rejects_before = g.filter_rejects;
    MovePass();
    g.QuiescenceMode = 0;
    const int n = g.MoveCount[p];
    ss.move_count[p] = n;
    ss.legal_count[p] = n;
    if (g.KingCapture || (sp && g.filter_rejects != rejects_before)) ss.legal_count[p] = LEGAL_NEVER_MATE;
    move_count_credit(p, n);
    if (p >= ss.full_width_limit) selective_extension(p);
    ss.move_index[p] = 0;
    FinishNode();
    if (g.KingCapture) {
      s.illegal_count += 1;
    } else {
      if (p < ss.horizon) OrderMovesLazily();
      // Mate-search weights.
      if (ss.iteration_depth == 0) {
        const double w = ss.mate_weight[parent];
        if (n == 0)
          ss.mate_weight[p] = w;
        else if (pos.SideToMove == pos.EngineSide)
          ss.mate_weight[p] = w / n;
        else {
          int width = mate_width(w);
          if (width < 1) width = 1;
          if (width > n) width = n;
          ss.mate_weight[p] = w / width;
        }
      }
    }
  }

finish:
  // Every descent counts as a node; the side to move is the mover's opponent.
  ss.node_count += 1;
  pos.SideToMove = (int8_t)-mover;
}

void ascend() {
  auto& s = eng.search;
  auto& ss = eng.stack;
  TakeBackMove();
  const int e = eng.pos.Ply;
  ss.full_width_limit = ss.saved_full_width_limit[e];
  ss.horizon = ss.saved_horizon[e];
  s.descent_status = DESCENT_NORMAL;
  if (ss.null_state[e] < NULL_STATE_NORMAL) {  // the null move returns
    ss.null_state[e] = NULL_STATE_NORMAL;
    return;
  }
  if (ss.bound[e] == ss.worst[e + 1]) {  // the side to move at e mates at once
    ss.move_index[e] = MOVE_INDEX_CLOSED;
    return;
  }
  bool late = false;
  for (;;) {
    const int idx = ++ss.move_index[e];
    if (idx >= ss.move_count[e]) break;
    if (!skip_move(e, idx, late)) return;
  }
  const int use = hashtables_in_force();
  if ((use == 78 || use == 79) && !late) {
    set_trace_mark(1, '1');
    StoreEntry(e, ss.best_from[e], ss.best_to[e], ss.extreme[e], STORE_EXHAUSTED);
  }
}

void cut() {
  auto& s = eng.search;
  auto& ss = eng.stack;
  const int p = eng.pos.Ply;
  const int q = p - 1;
  const int idx = ss.move_index[q];
  const int from = eng.gen.MoveFrom[q][idx];
  const int to = eng.gen.MoveTo[q][idx];

  // The refuted node is stored with its refuting move.
  const int use = hashtables_in_force();
  if (use != 0 && use != 22 && use != 222) {
    set_trace_mark(1, '1');
    StoreEntry(q, from, to, ss.extreme[p], STORE_NORMAL);
  }
  // A root move refuted at ply 2 gets the refuting value.
  if (p == 2) {
    const int32_t v = ss.override[2] == NO_OVERRIDE ? ss.bound[2] : ss.override[2];
    eng.gen.MoveScore[0][ss.move_index[0]] = v;
    if (eng.modes.screen_info == 1 && !ss.one_ply_running) out(" %d", v);
  }
  // The refuting value (an override replaces it).
  if (ss.override[p] != NO_OVERRIDE) ss.bound[p] = ss.override[p];
  if (screen_trace(p)) out(" Cut %d %d", ss.bound[p], ss.bound[p - 2]);
  s.cut_count += 1;

  // Killer moves of ply q, unless the refutation recaptures on the square of
  // the move two plies above.
  const int above = ss.move_index[p - 2];
  if (to != eng.gen.MoveTo[p - 2][above]) {
    auto& kf = ss.killer_from[q];
    auto& kt = ss.killer_to[q];
    auto& kc = ss.killer_count[q];
    if (kf[0] == from && kt[0] == to) {
      kc[0] += 1;
      kc[1] -= 1;
    } else if (kf[1] == from && kt[1] == to) {
      kc[1] += 1;
      kc[0] -= 1;
    } else {
      if (kc[0] > kc[1]) {
        kf[1] = (uint8_t)from;
        kt[1] = (uint8_t)to;
        kc[1] = kc[0] + 1;
      } else {
        kf[0] = (uint8_t)from;
        kt[0] = (uint8_t)to;
        kc[0] = kc[1] + 1;
      }
      if (eng.settings.simple_killers <= 2 && kc[0] < kc[1]) {
        std::swap(kf[0], kf[1]);
        std::swap(kt[0], kt[1]);
        std::swap(kc[0], kc[1]);
      }
    }
  }
  // Iteration 2 (and iteration 1 with magic_number 3) searches every reply to
  // every root move.
  if (p == 2 && ss.iteration_depth != last_iteration()) {
    const bool no_cut = (ss.iteration_depth == 1 && eng.settings.magic_number == 3) ||
                        (ss.iteration_depth == 2 && s.always_cut_in_force != 1);
    if (no_cut) {
      if (eng.modes.screen_info == 1 && !ss.one_ply_running) out(" no-cut ");
      return;
    }
  }
  // Leave the refuted node (an illegal move is abandoned by its caller).
  if (!eng.gen.KingCapture) ascend();
}

void unwind_to_root() {
  while (eng.pos.Ply > 0) ascend();
}

void search_loop() {
  auto& s = eng.search;
  auto& ss = eng.stack;
  auto& pos = eng.pos;
  for (;;) {
    const int p = pos.Ply;
    // Exhausted node, or closed by the mate search or a stop check.
    if (ss.move_index[p] >= ss.move_count[p]) {
      if (p == 0) return;
      exhausted_node(p);
      continue;
    }
    if (ss.iteration_depth == 0 && pos.SideToMove == pos.EngineSide && mate_search_closes(p)) {
      ss.move_index[p] = MOVE_INDEX_CLOSED;
      continue;
    }
    if (p >= 1 && overrun_check()) continue;
    if (p == 1 && root_check_ply1()) continue;

    // Select the next move.
    select_move(p);
    if (p == 0 && !root_check_ply0()) continue;

    // Descend (null move first when one is pending).
    const int idx = ss.move_index[p];
    const int from = eng.gen.MoveFrom[p][idx];
    const int to = eng.gen.MoveTo[p][idx];
    if (ss.null_state[p] < NULL_STATE_NORMAL)
      descend(from, from, 0);
    else
      descend(from, to, 0);

    // Classify the node reached.
    const int c = pos.Ply;
    if (s.descent_status == DESCENT_KNOWN) {
      leave_node(c);
    } else if (eng.gen.KingCapture) {
      illegal_move();
    } else if (s.descent_status == DESCENT_CLOSED && eng.settings.magic_number == 25) {
      if (ss.override[c] != NO_OVERRIDE) ss.bound[c] = ss.override[c];
      if (c == 1) eng.gen.MoveScore[0][ss.move_index[0]] = ss.bound[1];
      if (screen_trace(c)) out("S/tpo-cut %d %d", ss.bound[c], ss.bound[c - 1]);
      leave_node(c);
    } else if (c >= ss.horizon && s.descent_status != DESCENT_CLOSED) {
      leaf_node(c);
    }
    // Otherwise the new node is expanded (or exhausted at once).
  }
}
