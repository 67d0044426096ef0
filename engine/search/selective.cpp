// The selective search: credits and extensions along forcing lines, the check
// test at the horizon, stand pat, the null move, move skipping in the
// selective region, the static leaf value and the material draws.
#include <cstdlib>

#include "board/board.h"
#include "board/history.h"
#include "board/movegen.h"
#include "board/square_sets.h"
#include "board/variants.h"
#include "core.h"
#include "engine_state.h"
#include "eval/evaluate.h"
#include "modes.h"
#include "output.h"
#include "search/search_internal.h"
#include "board/search_stack.h"
#include "search/search_state.h"
#include "settings.h"
#include "tables/ordering.h"
#include "trace.h"

namespace search_detail {

namespace {

// Credit earned by an ordering score (one preferred-move bonus removed first).
int32_t credit_for_score(int32_t s) {
  if (s > 28000)
    s -= 30000;
  else if (s < -28000)
    s += 30000;
  else if (s > 12000)
    s -= 15000;
  else if (s < -12000)
    s += 15000;
  struct Band { int32_t at_least; int32_t credit; };
  static constexpr Band POSITIVE[] = {{800, 12}, {400, 9}, {150, 6}, {71, 3}};
  static constexpr Band NEGATIVE[] = {{-800, -12}, {-400, -9}, {-150, -6}, {-70, -3}};
  for (const auto& b : POSITIVE)
    if (s >= b.at_least) return b.credit;
  for (const auto& b : NEGATIVE)
    if (s <= b.at_least) return b.credit;
  return 0;
}

int32_t king_value() { return eng.pos.PieceValue[King]; }

int count_of(int code) { return eng.pos.PieceLists[ListIndexOf(code)].count; }
const uint8_t* squares_of(int code) { return eng.pos.PieceLists[ListIndexOf(code)].square; }

bool bare(int colour, int p) { return eng.pos.MaterialSum[colour][p] <= king_value(); }

constexpr int KNIGHT_STEPS[8] = {8, 19, 21, 12, -8, -19, -21, -12};

// True when a rook (straight steps) or a bishop (diagonal steps) standing on
// `from` slides onto the king square over empty squares.
bool slides_to_king(bool straight, bool diagonal, int from, int king) {
  using namespace square_sets;
  if (BIT_OF[from] < 0 || BIT_OF[king] < 0) return false;
  const int step = STEP_TOWARDS[BIT_OF[from]][BIT_OF[king]];
  const bool is_straight = step == 1 || step == -1 || step == 10 || step == -10;
  if (step == 0 || !(is_straight ? straight : diagonal)) return false;
  int sq = from + step;
  while (eng.pos.Board[sq] == Empty) sq += step;
  return sq == king;
}

bool leaps_to_king(int from, int king) {
  for (int step : KNIGHT_STEPS)
    if (from + step == king) return true;
  return false;
}

// Material draw of test 1 for the stronger side `c` (0 White, 1 Black).
bool cannot_mate_alone(int side) {
  const int s = side;  // +1 White, -1 Black
  if (count_of(Pawn * s) || count_of(Queen * s) || count_of(Rook * s)) return false;
  const int bishops = count_of(Bishop * s);
  const int knights = count_of(Knight * s);
  if (bishops == 0 && knights == 0) return true;
  if (bishops == 1 && knights == 0) return true;
  if (bishops == 0 && knights == 1) return true;
  if (bishops >= 2 && knights == 0 && !BishopsOnTwoColours(squares_of(Bishop * s))) return true;
  return false;
}

// Test 3 for the side `s` against a bare enemy king (ply > 3).
bool fortress_draw(int s) {
  if (count_of(Queen * s) || count_of(Rook * s)) return false;
  const int bishops = count_of(Bishop * s);
  const int knights = count_of(Knight * s);
  const int pawns = count_of(Pawn * s);
  if (knights == 2 && bishops == 0 && pawns == 0) return true;
  if (pawns == 0 || bishops == 0) return false;
  if (bishops > 1 && BishopsOnTwoColours(squares_of(Bishop * s))) return false;
  const int enemy_king = eng.pos.KingSquare[ColourIndex(-s)];
  int corner = 0;
  const int in_region = s > 0 ? BlackCornerRegion(enemy_king, corner) : WhiteCornerRegion(enemy_king, corner);
  if (!in_region || corner == 0) return false;
  if (SquareColour(corner) == SquareColour(squares_of(Bishop * s)[0])) return false;
  return AllOnFile(squares_of(Pawn * s), eng.pos.FileOf[corner]) != 0;
}

// Nothing on the board but the kings and the given side's single pawn.
bool lone_pawn(int s) {
  for (int code = Pawn; code <= Queen; ++code) {
    const int own = count_of(code * s), other = count_of(-code * s);
    if (other) return false;
    if (code == Pawn ? own != 1 : own != 0) return false;
  }
  return true;
}

}  // namespace

void pre_credit(int p) {
  auto& ss = eng.stack;
  const int parent = p - 1;
  const int idx = ss.move_index[parent];
  if (idx < 0 || idx >= SEARCH_LIST_SIZE) return;  // a move made outside a search
  const int32_t c = credit_for_score(eng.gen.MoveScore[parent][idx]);
  if (c == 0) return;
  ss.credit[p] += eng.pos.SideToMove > 0 ? c : -c;
  if (file_trace(p)) search_trace_write(" sd-pre=%d ", ss.credit[p]);
}

void promotion_credit(int p, int from, int to) {
  (void)from;
  if (p <= 3 || !IsPromotionCode(to)) return;
  int step = 0, piece = 0;
  if (!DecodePromotion(to, step, piece) || piece != Queen) return;
  auto& s = eng.search;
  auto& ss = eng.stack;
  if (p == ss.horizon)
    ss.credit[p] += 2 + 2 * (s.credit_unit / 4);
  else if (p + 1 == ss.horizon)
    ss.credit[p] += 3 + s.credit_unit / 4;
  else
    ss.credit[p] += 3;
}

void move_count_credit(int p, int n) {
  auto& ss = eng.stack;
  int32_t c = 0;
  if (n <= 1)
    c = 18;
  else if (n == 2)
    c = 10;
  else if (n <= 4)
    c = 6;
  else if (n <= 8)
    c = 3;
  if (c) {
    ss.credit[p] += c;
    if (file_trace(p)) search_trace_write(" sd-mv=%d ", ss.credit[p]);
  }
  const int free_plies = ss.full_width_limit + 6;
  if (p > free_plies) ss.credit[p] -= p - free_plies;
}

// Full-width plies grow the tree exponentially, so extensions may at most
// double the plies the iteration asked for. Credits come from move ordering
// scores, and with a small credit unit (selektiv_search_dynamic near 0) and
// inflated piece values every capture would otherwise widen the tree up to
// the horizon cap: a depth-2 search then never ends.
static int full_width_ceiling() {
  const auto& s = eng.search;
  const auto& ss = eng.stack;
  const int nominal = ss.iteration_depth > 0 ? ss.iteration_depth : s.mate_horizon;
  return 2 * nominal + FULL_WIDTH_SLACK;
}

void full_width_extension(int p) {
  auto& s = eng.search;
  auto& ss = eng.stack;
  if (s.credit_unit <= 0) return;  // a non-positive unit would never use the credit up
  const auto& m = eng.pos.MaterialSum;
  while (ss.credit[p] >= s.credit_unit + 8 && std::abs(m[0][p] - m[1][p]) < 1300) {
    ss.credit[p] -= s.credit_unit;
    if (ss.horizon < HORIZON_CAP && ss.full_width_limit < full_width_ceiling()) {
      ss.full_width_limit += 1;
      ss.horizon += 1;
      ss.saved_full_width_limit[p] = ss.full_width_limit;
      ss.saved_horizon[p] = ss.horizon;
    }
    set_trace_mark(17, 'G');
  }
}

void selective_extension(int p) {
  auto& s = eng.search;
  auto& ss = eng.stack;
  if (s.credit_unit <= 0) return;
  while (ss.credit[p] >= s.credit_unit && !ss.in_check[p] && ss.null_on_path[p] == 0) {
    ss.credit[p] -= s.credit_unit;
    if (ss.horizon < HORIZON_CAP) {
      ss.horizon += 1;
      ss.saved_horizon[p] = ss.horizon;
    }
    set_trace_mark(18, 'H');
  }
}

bool moved_piece_gives_check(int to) {
  const auto& pos = eng.pos;
  if (to <= 0 || to >= BOARD_SIZE) return false;
  const int piece = pos.Board[to];
  const int side = piece > 0 ? 1 : -1;
  const int king = pos.KingSquare[ColourIndex(-side)];
  if (king == 0 || piece == Empty || piece == OffBoard) return false;
  const bool knight_queen = eng.variant.VariantId == VARIANT_CHANCELLOR ||
                            eng.variant.VariantId == VARIANT_ARCHBISHOP;
  switch (std::abs(piece)) {
    case Pawn: return king == to + 9 * side || king == to + 11 * side;
    case Knight: return leaps_to_king(to, king);
    case Bishop: return slides_to_king(false, true, to, king);
    case Rook: return slides_to_king(true, false, to, king);
    case Queen: return slides_to_king(true, true, to, king) || (knight_queen && leaps_to_king(to, king));
    default: return false;  // a king never gives check
  }
}

void null_move_decision(int p) {
  auto& ss = eng.stack;
  const auto& pos = eng.pos;
  const int32_t enough = king_value() + 800;
  if (p > ss.full_width_limit - 2 || ss.in_check[p] || ss.null_state[p - 1] != NULL_STATE_NORMAL ||
      ss.iteration_depth <= 0 || pos.MaterialSum[0][p] <= enough || pos.MaterialSum[1][p] <= enough ||
      eng.settings.magic_number == 7 || eng.settings.bishop_pair == 42 ||
      (eng.modes.PlayMode == PLAY_EVERPLAY && pos.EngineSide < 0))
    return;
  eng.pos.PlyState[p].null_move_flag = 1;
  ss.null_state[p] = NULL_STATE_PENDING;
  ss.full_width_limit -= 1;
  ss.horizon -= 1;
}

bool stand_pat(int p) {
  auto& ss = eng.stack;
  const int side = eng.pos.SideToMove;
  const int magic = eng.settings.magic_number;
  int32_t v = leaf_value(p);
  ss.standpat[p] = 1;
  if (p == ss.full_width_limit) ss.horizon_tag[p] = HORIZON_TAG;
  if (magic == 2) ss.material_only[p] = 1;
  if (magic == 33 && (p > ss.full_width_limit + 3 || ss.iteration_depth == 0)) {
    // The side to move has lost material since the root: take the full value.
    const auto& m = eng.pos.MaterialSum;
    const int32_t now = m[0][p] - m[1][p], root = m[0][0] - m[1][0];
    if ((side > 0 && now < root) || (side < 0 && now > root)) {
      v = evaluate_full();
      if (file_trace(p)) search_trace_write(" v-recap=%d", v);
      if (screen_trace(p)) out(" (sel-recap) ");
    }
  }
  if (magic != 34) ss.extreme[p] = v;
  if (magic == 23) ss.override[p] = v;
  if ((side > 0 && v > ss.bound[p]) || (side < 0 && v < ss.bound[p])) ss.bound[p] = v;
  if (file_trace(p)) search_trace_write(" v-sel=%d", v);
  if (screen_trace(p)) {
    print_line();
    out(" (sel) ");
  }
  if (side > 0) return ss.bound[p] >= ss.bound[p - 1];
  return ss.bound[p] <= ss.bound[p - 1];
}

bool skip_move(int e, int index, bool& late) {
  const auto& ss = eng.stack;
  const int D = ss.saved_full_width_limit[e];
  const int magic = eng.settings.magic_number;
  if (magic != 46 && ss.standpat[e] &&
      ((e > D + 7 && index > 3) || (e > D + 11 && index > 2))) {
    late = true;
    return true;
  }
  if (e < D || !ss.standpat[e] || magic == 11) return false;
  ResolveMoveScore(e, index);
  const int32_t score = eng.gen.MoveScore[e][index];
  return eng.pos.SideToMove > 0 ? score <= -50 : score >= 50;
}

int32_t leaf_value(int p) {
  auto& ss = eng.stack;
  auto& ev = eng.eval;
  const auto& m = eng.pos.MaterialSum;
  if (eng.settings.magic_number == 9 && ev.eval_cache_nodes == ss.node_count) return ev.eval_cache_value;
  set_drawish_flags();
  const int32_t W = m[0][p], B = m[1][p];
  int32_t phase = (W + B - eng.core.both_kings_value) / 812;
  if (phase > 10) phase = 10;
  if (phase < 0) phase = 0;  // a set-up without kings has less than no material
  const int32_t cp_mat = W - B;
  int32_t d = cp_mat;
  if (p == ss.horizon && p >= 1) {
    const int idx = ss.move_index[p - 1];
    if (idx >= 0 && idx < SEARCH_LIST_SIZE) d += ss.exchange_gain[p - 1][idx];
  }
  if (ss.material_only[p] || p > ss.full_width_limit + 6 || full_evaluation_in_force() == 0) {
    if (ev.black_cannot_win && d < ss.draw_score)
      d = ss.draw_score;
    else if (ev.white_cannot_win && d > ss.draw_score)
      d = ss.draw_score;
    return d;
  }
  ev.phase = phase;
  ev.checkpoints.cp_mat = cp_mat;
  ev.running_value = d;
  ev.centre_sum = 0;
  return evaluate_node(B, W);
}

bool material_draw(int p, bool capture) {
  const auto& pos = eng.pos;
  // Every rule below needs one side with its king alone.
  if (!bare(0, p) && !bare(1, p)) return false;
  // Bare king against a side that cannot mate.
  if (capture || p == 1) {
    if (bare(1, p) && cannot_mate_alone(White)) return true;
    if (bare(0, p) && cannot_mate_alone(Black)) return true;
  }
  // King and pawn against king with the pawn blocked by the king.
  if (eng.settings.magic_number != 26) {
    const int wk = pos.KingSquare[0], bk = pos.KingSquare[1];
    if (bare(1, p) && lone_pawn(White) && bk != 0 && pos.RankOf[bk] != 8 &&
        bk - 10 > 0 && pos.Board[bk - 10] == Pawn)
      return true;
    if (bare(0, p) && lone_pawn(Black) && wk != 0 && pos.RankOf[wk] != 1 &&
        wk + 10 < BOARD_SIZE && pos.Board[wk + 10] == -Pawn)
      return true;
  }
  // Two knights, or bishop and rook pawns of the wrong colour.
  if (p > 3) {
    if (bare(1, p) && fortress_draw(White)) return true;
    if (bare(0, p) && fortress_draw(Black)) return true;
  }
  return false;
}

}  // namespace search_detail
