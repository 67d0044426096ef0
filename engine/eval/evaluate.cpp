// Evaluation driver: material and phase, the smaller terms, the weights, the
// checkpoints, the drawish clamp and the diagnostic values.
#include "eval/evaluate.h"

#include "board/board.h"
#include "board/movegen.h"
#include "board/variants.h"
#include "core.h"
#include "engine_state.h"
#include "eval/eval_bits.h"
#include "eval/eval_internal.h"
#include "board/search_stack.h"
#include "settings.h"

using namespace eval_detail;

namespace {

// Piece counts of both sides, read once per evaluation.
struct Counts {
  int wq, wr, wb, wn, wp;
  int bq, br, bb, bn, bp;
};

// The counts of the lists' pieces an evaluation has read.
Counts counts_of(const ListPieces& w, const ListPieces& b) {
  return {w.queens_n, w.rooks_n, w.bishops_n, w.knights_n, w.pawns_n,
          b.queens_n, b.rooks_n, b.bishops_n, b.knights_n, b.pawns_n};
}

// 1 when every bishop of the list stands on squares of one colour.
bool bishops_on_one_colour(int code) {
  int n = count_of(code);
  if (n == 0) return true;
  int first = (file_of(nth_square(code, 0)) + rank_of(nth_square(code, 0))) & 1;
  for (int i = 1; i < n; ++i) {
    int sq = nth_square(code, i);
    if (((file_of(sq) + rank_of(sq)) & 1) != first) return false;
  }
  return true;
}

// The material of one side (+1 White, -1 Black) cannot force a win (kings
// apart). Queens, rooks and pawns are looked at first: they settle nearly
// every call.
bool cannot_win(int side) {
  if (count_of(side * Queen) | count_of(side * Rook) | count_of(side * Pawn)) return false;
  const int b = count_of(side * Bishop), n = count_of(side * Knight), bishop_code = side * Bishop;
  if (b == 0 && n <= 1) return true;
  if (b == 0 && n == 2 && eng.pos.Ply > 3) return true;
  if (n == 0 && b <= 1) return true;
  if (n == 0 && b >= 2 && bishops_on_one_colour(bishop_code)) return true;
  return false;
}

// File plus rank distance between two squares ([king][square]); 8 for the
// empty slot (square 0), where every tropism term base - step x 8 is 0.
constexpr std::array<std::array<int8_t, BOARD_SIZE>, BOARD_SIZE> TROPISM_DISTANCE = [] {
  std::array<std::array<int8_t, BOARD_SIZE>, BOARD_SIZE> t{};
  for (int k = 0; k < BOARD_SIZE; ++k) {
    for (int sq = 1; sq < BOARD_SIZE; ++sq) {
      const int df = file_on_board(k) - file_on_board(sq), dr = rank_on_board(k) - rank_on_board(sq);
      t[k][sq] = (int8_t)((df < 0 ? -df : df) + (dr < 0 ? -dr : dr));
    }
    t[k][0] = 8;
  }
  return t;
}();

// King tropism of one side's first queen, rooks, bishops and knights to the
// enemy king: 24 - 3d, 16 - 2d, 8 - d and 32 - 4d for a distance d.
int tropism(const ListPieces& l, int enemy_king) {
  const int8_t* d = TROPISM_DISTANCE[enemy_king].data();
  int t = 24 - 3 * d[l.queen] + 32 - 2 * (d[l.rooks[0]] + d[l.rooks[1]]) + 16 - (d[l.bishops[0]] + d[l.bishops[1]]);
  if (eng.variant.VariantId != VARIANT_NIGHTRIDER) t += 64 - 4 * (d[l.knights[0]] + d[l.knights[1]]);
  return t;
}

// Connected rooks of one side (side +1 White, -1 Black); White's view.
template <int side>
int connected_rooks(const ListPieces& l) {
  const int r1 = l.rooks[0], r2 = l.rooks[1];
  if (r2 == 0) return 0;
  int guard = eng.gen.AttackMap[side > 0 ? 0 : 1][r1] == side * Rook ||
              eng.gen.AttackMap[side > 0 ? 0 : 1][r2] == side * Rook;
  if (!guard) return 0;
  int seventh = side > 0 ? 7 : 2, home = side > 0 ? 1 : 8;
  int enemy_king = eng.pos.KingSquare[side > 0 ? 1 : 0];
  int enemy_home = side > 0 ? 8 : 1;
  if (file_of(r1) == file_of(r2)) return side * 25;
  bool same_rank = rank_of(r1) == rank_of(r2);
  if (same_rank && rank_of(r1) == seventh && enemy_king && rank_of(enemy_king) == enemy_home)
    return side * 50;
  if (same_rank && (rank_of(r1) == home || rank_of(r1) == seventh)) return side * 25;
  return side * 10;
}

// c(x) = |(9 - 2x) / 2|: 3, 2, 1, 0, 0, 1, 2, 3 for x = 1..8, for the file
// ([0]) and the rank ([1]) of every square.
constexpr std::array<std::array<int8_t, BOARD_SIZE>, 2> CENTRE_DISTANCE = [] {
  std::array<std::array<int8_t, BOARD_SIZE>, 2> t{};
  for (int sq = 0; sq < BOARD_SIZE; ++sq) {
    const int f = (9 - 2 * file_on_board(sq)) / 2, r = (9 - 2 * rank_on_board(sq)) / 2;
    t[0][sq] = (int8_t)(f < 0 ? -f : f);
    t[1][sq] = (int8_t)(r < 0 ? -r : r);
  }
  return t;
}();

// Endgame rules of normal chess (complete material apart from kings).
int endgame_rules(const Counts& c) {
  // Every rule asks for a side without a queen and the other without one too
  // (bare, a lone piece, or no pieces at all).
  if (c.wq | c.bq) return 0;
  int u = 0;
  const bool w_bare = !(c.wq | c.wr | c.wb | c.wn | c.wp);
  const bool b_bare = !(c.bq | c.br | c.bb | c.bn | c.bp);
  const bool w_knight_bishop = c.wn == 1 && c.wb == 1 && !(c.wq | c.wr | c.wp);
  const bool b_knight_bishop = c.bn == 1 && c.bb == 1 && !(c.bq | c.br | c.bp);
  const bool w_lone_rook = c.wr == 1 && !(c.wq | c.wb | c.wn | c.wp);
  const bool b_lone_rook = c.br == 1 && !(c.bq | c.bb | c.bn | c.bp);
  const bool w_lone_minor = c.wn + c.wb == 1 && !(c.wq | c.wr | c.wp);
  const bool b_lone_minor = c.bn + c.bb == 1 && !(c.bq | c.br | c.bp);
  const bool w_rooks_minor = c.wr >= 1 && c.wn + c.wb == 1 && !(c.wq | c.wp);
  const bool b_rooks_minor = c.br >= 1 && c.bn + c.bb == 1 && !(c.bq | c.bp);
  if (w_knight_bishop && b_bare) u -= 250;
  if (b_knight_bishop && w_bare) u += 250;
  if (w_lone_rook && b_lone_minor) u -= 200;
  if (b_lone_rook && w_lone_minor) u += 200;
  if (w_rooks_minor && b_lone_rook) u -= 200;
  if (b_rooks_minor && w_lone_rook) u += 200;
  if (!(c.wq | c.wr | c.wb | c.wn | c.bq | c.br | c.bb | c.bn)) {
    if (c.wp > c.bp) u += 70;
    if (c.bp > c.wp) u -= 70;
  }
  return u;
}

// King centralisation, corner drive, bare side and endgame rules.
int king_terms(int32_t W, int32_t B, const Counts& c) {
  const Settings& set = eng.settings;
  const int wk = eng.pos.KingSquare[0], bk = eng.pos.KingSquare[1];
  const int phase = eng.eval.phase;
  int u = 0;
  if (set.king_in_centre != 0) {
    int g = weight(set.king_in_centre) * (7 - (phase > 4 ? phase : 4));
    if (wk) {
      u -= CENTRE_DISTANCE[0][wk] * g / 100;
      u -= CENTRE_DISTANCE[1][wk] * g / 100;
    }
    if (bk) {
      u += CENTRE_DISTANCE[0][bk] * g / 100;
      u += CENTRE_DISTANCE[1][bk] * g / 100;
    }
  }
  if (set.king_in_corner != 0 && wk && bk) {
    const int rook_value = eng.pos.PieceValue[Rook];
    const int rank_gap = abs_i(rank_of(wk) - rank_of(bk)), file_gap = abs_i(file_of(wk) - file_of(bk));
    if (W - B >= rook_value) {
      int f = file_of(bk), r = rank_of(bk);
      u += 3 * (f * f + r * r) - 4 * rank_gap - 4 * file_gap;
    } else if (B - W >= rook_value) {
      int f = file_of(wk), r = rank_of(wk);
      u += 4 * rank_gap + 4 * file_gap - 3 * (f * f + r * r);
    }
  }
  if (W > B + 250 && c.bp == 0) u += 125;
  else if (B > W + 250 && c.wp == 0) u -= 125;
  if (eng.variant.VariantActive == 0) u += endgame_rules(c);
  return u;
}

// The positional terms in their fixed order, on top of running_value.
void run_terms(int32_t W, int32_t B) {
  EvalState& ev = eng.eval;
  EvalCheckpoints& cp = ev.checkpoints;
  const Settings& set = eng.settings;
  const auto& ss = eng.stack;
  const BoardSets sets = read_board_sets();
  const ListPieces& white = sets.lists[0];
  const ListPieces& black = sets.lists[1];
  const Counts c = counts_of(white, black);
  const int phase = ev.phase;
  int32_t u = ev.running_value;

  if (ss.opening_factor >= 3) u += opening_development();
  cp.cp_opn = u;

  if (ss.opening_factor >= 3 && set.open_random_moves_weight > 0) u += ss.root_noise;
  cp.cp_rnd = u;

  if (phase > 3) u += phase * (c.wq + 2 * weight(set.king_safety_weight) + c.bq) * king_safety(sets) / 160;
  cp.cp_saf = u;

  const int e = 13 - abs_i(10 - c.wp - c.bp);
  if (c.wb > 1) u += e * weight(set.bishop_pair) / 13;
  if (c.bb > 1) u -= e * weight(set.bishop_pair) / 13;
  cp.cp_bhp = u;

  if (set.pieces_near_enemy_king != 0) {
    const int t = tropism(white, eng.pos.KingSquare[1]) - tropism(black, eng.pos.KingSquare[0]);
    u += weight(set.pieces_near_enemy_king) * t / 8;
  }
  cp.cp_nearK = u;

  u += piece_activity(sets);
  cp.cp_pincov = u;

  u += (ev.safe_squares / 2 + ev.mobility_sum) * weight(set.mobility_weight) / 8;
  cp.cp_mob = u;

  u += ev.centre_sum * weight(set.centre_weight) * phase / 80;
  cp.cp_cen = u;

  if (set.rooks_placement != 0) u += connected_rooks<White>(white) + connected_rooks<Black>(black);
  cp.cp_rook = u;

  int f = (W - B) + (c.bp - c.wp) * eng.pos.PieceValue[Pawn];
  f = f > 400 ? 400 : (f < -400 ? -400 : f);
  if (f > 100) u += c.bp * f / 25;
  if (f < -100) u += c.wp * f / 25;
  cp.cp_3paw = u;

  if (phase > 4) {
    if (int sq = black.queen) u += (9 - rank_of(sq)) * phase;
    if (int sq = white.queen) u -= rank_of(sq) * phase;
  }
  cp.cp_exch = u;

  if (set.pawn_structure_weight != 0) {
    bool skip = false;
    const int ply = eng.pos.Ply;
    if (set.magic_number == 4 && ply >= 1) {
      const int32_t bound = ss.bound[ply - 1];
      skip = eng.pos.SideToMove < 0 ? u + ss.lazy_margin < bound : u - ss.lazy_margin > bound;
    }
    if (!skip) u += pawn_structure(sets);
  }
  cp.cp_pawn = u;

  u += king_terms(W, B, c);
  cp.cp_king = u;

  ev.running_value = u;
}

// Result for the diagnostic magic numbers 100..113 (only called in that range).
int32_t diagnostic_value(int magic) {
  const EvalCheckpoints& cp = eng.eval.checkpoints;
  const int32_t base = cp.cp_mat + (cp.cp_rnd - cp.cp_opn);
  switch (magic) {
    case 100: return cp.cp_mob - cp.cp_pincov;
    case 101: return base;
    case 102: return cp.cp_opn;
    case 103: return base + (cp.cp_saf - cp.cp_rnd);
    case 104: return base + (cp.cp_mob - cp.cp_pincov);
    case 105: return base + (cp.cp_cen - cp.cp_mob);
    case 106: return base + (cp.cp_bhp - cp.cp_saf);
    case 107: return base + (cp.cp_nearK - cp.cp_bhp);
    case 108: return base + (cp.cp_rook - cp.cp_cen);
    case 109: return base + (cp.cp_3paw - cp.cp_rook);
    case 110: return base + (cp.cp_exch - cp.cp_3paw);
    case 111: return base + (cp.cp_pawn - cp.cp_exch);
    case 112: return base + (cp.cp_king - cp.cp_pawn);
    default:  return base + (cp.cp_pincov - cp.cp_nearK);  // 113
  }
}

// Drawish clamp, diagnostic values and the stores common to both entries.
int32_t finish(int32_t u) {
  EvalState& ev = eng.eval;
  const int32_t draw = eng.stack.draw_score;
  if (ev.black_cannot_win && u < draw) u = draw;
  else if (ev.white_cannot_win && u > draw) u = draw;
  const int magic = eng.settings.magic_number;
  if (magic >= 100 && magic <= 113) u = diagnostic_value(magic);
  ev.running_value = u;
  ev.eval_cache_value = u;
  return u;
}

}  // namespace

void set_drawish_flags() {
  EvalState& ev = eng.eval;
  ev.white_cannot_win = ev.black_cannot_win = 0;
  if (eng.variant.VariantActive != 0) return;
  ev.white_cannot_win = cannot_win(White);
  ev.black_cannot_win = cannot_win(Black);
}

int32_t evaluate_full() {
  EvalState& ev = eng.eval;
  const auto& ss = eng.stack;
  if (ss.node_count == ev.eval_cache_nodes && eng.settings.magic_number == 9) return ev.eval_cache_value;
  ev.eval_cache_nodes = ss.node_count;

  set_drawish_flags();

  const int ply = eng.pos.Ply;
  const int32_t W = eng.pos.MaterialSum[0][ply], B = eng.pos.MaterialSum[1][ply];
  // Clamped below as well: a position without kings has less than both kings' value.
  int phase = (W + B - eng.core.both_kings_value) / (phase_divisor / 10);
  ev.phase = phase > 10 ? 10 : (phase < 0 ? 0 : phase);
  ev.checkpoints.cp_mat = W - B;
  int32_t u = W - B;
  if (ply == ss.horizon && ply >= 1) {
    // The gain recorded for the move just played, at its place in the parent's list.
    const int index = ss.move_index[ply - 1];
    if (index >= 0 && index < SEARCH_LIST_SIZE) u += ss.exchange_gain[ply - 1][index];
  }
  ev.running_value = u;

  const bool full = ss.material_only[ply] == 0 && ply <= ss.full_width_limit + 6 &&
                    full_evaluation_in_force() != 0;
  if (!full) return finish(u);

  ev.centre_sum = 0;
  run_terms(W, B);
  return finish(ev.running_value);
}

int32_t evaluate_node(int32_t black_material, int32_t white_material) {
  run_terms(white_material, black_material);
  return finish(eng.eval.running_value);
}
