// Pawn structure: every pawn scored by its side's procedure, rooks on open and
// half-open files, the weighting and the statistics that steer the lazy skip.
// The pawn procedure is written once for a side (+1 White, -1 Black) in that
// side's own view and its result is multiplied by the side. The one deliberate
// difference between the colours: in the severe backward case a White pawn
// counts at most one Black rook on its file, a Black pawn every White rook.
#include "eval/evaluate.h"

#include "board/board.h"
#include "board/movegen.h"
#include "engine_state.h"
#include "eval/eval_bits.h"
#include "eval/eval_internal.h"
#include "eval/pawn_shifts.h"
#include "board/search_stack.h"
#include "settings.h"

using namespace eval_detail;

namespace {

constexpr int FIRST_PASSED_BONUS = 40;

// The squares a pawn of each colour passes from its own square up to its
// sixth rank (White: up to rank 6, Black: down to rank 3), its own included;
// none from beyond.
constexpr std::array<std::array<SquareSet, BOARD_SIZE>, 2> WAY_TO_SIXTH = [] {
  std::array<std::array<SquareSet, BOARD_SIZE>, 2> t{};
  for (int sq = 0; sq < BOARD_SIZE; ++sq) {
    if (BIT_OF[sq] < 0) continue;
    for (int w = sq; w < 81; w += 10) t[0][sq] |= SquareSet{1} << BIT_OF[w];
    for (int b = sq; b > 38; b -= 10) t[1][sq] |= SquareSet{1} << BIT_OF[b];
  }
  return t;
}();

// Rank of every square counted from each side's own back rank ([0] White's
// rank, [1] 9 - rank for Black).
constexpr std::array<std::array<int8_t, BOARD_SIZE>, 2> RANK_FROM_HOME = [] {
  std::array<std::array<int8_t, BOARD_SIZE>, 2> t{};
  for (int sq = 0; sq < BOARD_SIZE; ++sq) {
    t[0][sq] = (int8_t)rank_on_board(sq);
    t[1][sq] = (int8_t)(9 - rank_on_board(sq));
  }
  return t;
}();

// The square table term P x value / 6 of a pawn for every phase P, square
// and colour, and the storm term (8R - 24) x P / 10 for every phase and rank
// from home: both are read once per pawn.
constexpr int PHASES = 11;
using PhaseSquareTable = std::array<std::array<std::array<int16_t, BOARD_SIZE>, 2>, PHASES>;
constexpr PhaseSquareTable PAWN_SQUARE_TERM = [] {
  PhaseSquareTable t{};
  for (int phase = 0; phase < PHASES; ++phase)
    for (int us = 0; us < 2; ++us)
      for (int sq = 0; sq < BOARD_SIZE; ++sq) t[phase][us][sq] = (int16_t)(phase * PAWN_SQUARES[us][sq] / 6);
  return t;
}();
// PAWN_SQUARE_TERM + SQUARE_TERM_OFFSET (0..55) in bit planes: bit k of a
// square's value is the square's bit in plane k, so that the terms of all
// pawns of a side add up from six counts.
constexpr int SQUARE_TERM_OFFSET = 10, SQUARE_TERM_PLANES = 6;
using SquareTermPlanes = std::array<std::array<std::array<SquareSet, SQUARE_TERM_PLANES>, 2>, PHASES>;
constexpr SquareTermPlanes PAWN_SQUARE_PLANES = [] {
  SquareTermPlanes t{};
  for (int phase = 0; phase < PHASES; ++phase)
    for (int us = 0; us < 2; ++us)
      for (int b = 0; b < 64; ++b) {
        const int value = PAWN_SQUARE_TERM[phase][us][SQUARE_OF[b]] + SQUARE_TERM_OFFSET;
        for (int k = 0; k < SQUARE_TERM_PLANES; ++k)
          if (value >> k & 1) t[phase][us][k] |= SquareSet{1} << b;
      }
  return t;
}();
static_assert([] {
  for (const auto& phase : PAWN_SQUARE_TERM)
    for (const auto& side : phase)
      for (int16_t term : side)
        if (term + SQUARE_TERM_OFFSET < 0 || term + SQUARE_TERM_OFFSET >= 1 << SQUARE_TERM_PLANES) return false;
  return true;
}(), "every square term fits the planes");

constexpr std::array<std::array<int8_t, 10>, PHASES> STORM_TERM = [] {
  std::array<std::array<int8_t, 10>, PHASES> t{};
  for (int phase = 0; phase < PHASES; ++phase)
    for (int r = 0; r < 10; ++r) t[phase][r] = (int8_t)((8 * r - 24) * phase / 10);
  return t;
}();

// Penalties of a pawn on a file with n own pawns (n <= 10, the list's
// capacity; none for n = 0): isolated 20 / n, 3 more when not alone;
// doubled 7 for two, 15 / n for more.
constexpr std::array<int8_t, PIECE_LIST_CAPACITY + 1> ISOLATED_PENALTY = [] {
  std::array<int8_t, PIECE_LIST_CAPACITY + 1> t{};
  for (int n = 1; n <= PIECE_LIST_CAPACITY; ++n) t[n] = (int8_t)(20 / n + (n > 1 ? 3 : 0));
  return t;
}();
constexpr std::array<int8_t, PIECE_LIST_CAPACITY + 1> DOUBLED_PENALTY = [] {
  std::array<int8_t, PIECE_LIST_CAPACITY + 1> t{};
  for (int n = 2; n <= PIECE_LIST_CAPACITY; ++n) t[n] = (int8_t)(n == 2 ? 7 : 15 / n);
  return t;
}();

// The board seen from one side: forward step, maps, pieces, kings, the
// files with pawns, and what every pawn of the side reads alike (phase, king files and
// ranks, the first two rooks of each colour).
struct PawnView {
  int side;              // +1 White, -1 Black
  int fwd;               // +10 White, -10 Black
  const int8_t* own;     // own attack map
  const int8_t* enemy;   // enemy attack map
  int own_none, enemy_none;
  unsigned own_files;         // bit f: an own pawn on file f (1..8)
  unsigned enemy_files;       // bit f: an enemy pawn on file f
  const int8_t* rank_from_home;  // the side's row of RANK_FROM_HOME
  const int16_t* square_term;    // the phase's and side's row of PAWN_SQUARE_TERM
  const SquareSet* square_planes;  // the same row in bit planes (PAWN_SQUARE_PLANES)
  const int8_t* storm_term;      // the phase's row of STORM_TERM
  int P, M;                      // phase and 10 - phase
  unsigned storm_files;          // bit f: pawn storm on file f (a-c or f-h against the other wing's king)
  SquareSet storm_squares;       // the squares of those files
  int own_king_file, own_king_rank, enemy_king_file, enemy_king_rank;
  int enemy_rooks[2], own_rooks[2];  // first two rooks' squares, 0 none
  int enemy_rook_files[2], own_rook_files[2];
  SquareSet enemy_pawn_attack_set;   // squares whose least enemy attacker is a pawn

  bool own_pawn_covers(int sq) const { return own[sq] == side * Pawn; }
  bool enemy_pawn_attacks(int sq) const { return enemy[sq] == -side * Pawn; }
  bool defended(int sq) const { return own[sq] != own_none; }
  bool attacked(int sq) const { return enemy[sq] != enemy_none; }
  // A rook behind the pawn: lower square for White, higher for Black.
  bool behind(int rook, int pawn) const { return side > 0 ? rook < pawn : rook > pawn; }
  // The first two enemy rooks that stand on file f.
  int enemy_rooks_on_file(int f) const { return (enemy_rook_files[0] == f) + (enemy_rook_files[1] == f); }
};

// The file of a rook's square; -1, which no pawn stands on, for square 0 (a
// missing rook).
constexpr std::array<int8_t, BOARD_SIZE> ROOK_FILE = [] {
  std::array<int8_t, BOARD_SIZE> t{};
  for (int sq = 0; sq < BOARD_SIZE; ++sq) t[sq] = (int8_t)(sq ? file_on_board(sq) : -1);
  return t;
}();

template <int side>
[[gnu::always_inline]] inline PawnView view_for(const BoardSets& sets, unsigned white_files, unsigned black_files) {
  EvalState& ev = eng.eval;
  constexpr int us = side > 0 ? 0 : 1, them = 1 - us;
  PawnView v{};
  v.side = side;
  v.fwd = 10 * side;
  v.own = eng.gen.AttackMap[us];
  v.enemy = eng.gen.AttackMap[them];
  v.own_none = side > 0 ? NO_WHITE_ATTACKER : NO_BLACK_ATTACKER;
  v.enemy_none = side > 0 ? NO_BLACK_ATTACKER : NO_WHITE_ATTACKER;
  v.own_files = side > 0 ? white_files : black_files;
  v.enemy_files = side > 0 ? black_files : white_files;
  v.rank_from_home = RANK_FROM_HOME[us].data();
  v.enemy_pawn_attack_set = sets.pawn_least[them];
  v.P = ev.phase;
  // Both entries of the evaluation clamp the phase to 0..10; the clamp here
  // only keeps the table rows in bounds.
  const int row = v.P < 0 ? 0 : (v.P >= PHASES ? PHASES - 1 : v.P);
  v.square_term = PAWN_SQUARE_TERM[row][us].data();
  v.square_planes = PAWN_SQUARE_PLANES[row][us].data();
  v.storm_term = STORM_TERM[row].data();
  v.M = 10 - ev.phase;
  const int own_king = eng.pos.KingSquare[us], enemy_king = eng.pos.KingSquare[them];
  const int ek = file_on_board(enemy_king), ok = file_on_board(own_king);
  const bool kings = enemy_king && own_king;
  const bool storm_low = kings && ek <= 3 && ok >= 6;
  const bool storm_high = kings && ek >= 6 && ok <= 3;
  v.storm_files = (storm_low ? 0x00Fu : 0u) | (storm_high ? 0x3C0u : 0u);  // files 0-3, 6-9
  constexpr SquareSet FILES_A_TO_C = 0x0707070707070707ull, FILES_F_TO_H = 0xE0E0E0E0E0E0E0E0ull;
  v.storm_squares = (storm_low ? FILES_A_TO_C : 0) | (storm_high ? FILES_F_TO_H : 0);
  v.own_king_file = ok;
  v.own_king_rank = rank_on_board(own_king);
  v.enemy_king_file = ek;
  v.enemy_king_rank = rank_on_board(enemy_king);
  for (int i = 0; i < 2; ++i) {
    v.enemy_rooks[i] = sets.lists[them].rooks[i];
    v.own_rooks[i] = sets.lists[us].rooks[i];
    v.enemy_rook_files[i] = ROOK_FILE[v.enemy_rooks[i]];
    v.own_rook_files[i] = ROOK_FILE[v.own_rooks[i]];
  }
  return v;
}

// The part of a pawn's score that only pawns on files without enemy pawns
// earn: enemy rooks on the file of an unsupported pawn, and the passed-pawn
// terms. In its own side's view.
[[gnu::always_inline]] inline int open_file_value(const PawnView& v, int s, bool supported, bool severe) {
  const int8_t* board = eng.pos.Board;
  const int M = v.M, P = v.P;
  const int R = v.rank_from_home[s], F = file_on_board(s);
  const int front = s + v.fwd, front2 = s + 2 * v.fwd;
  int val = 0;
  if (!supported) {
    const int rooks = v.enemy_rooks_on_file(F);
    if (!severe) val -= 8 * rooks;
    else if (v.side > 0) val -= 10 + (rooks > 0 ? 10 : 0);  // White counts the Black rooks once
    else val -= 10 + 10 * rooks;                             // Black counts each White rook
  }
  // Passed test: no enemy pawn attack on the way up to the sixth rank.
  if (WAY_TO_SIXTH[v.side > 0 ? 0 : 1][s] & v.enemy_pawn_attack_set) {
    if (R == 6) {
      val += 20;
      if (!v.attacked(front)) val += 10;
    }
    return val;
  }
  // Passed pawn.
  EvalState& ev = eng.eval;
  val += ev.passed_bonus;
  ev.passed_bonus /= 3;
  val += 30 * R * M / 10;
  if (R == 5) {
    val += 10;
  } else if (R == 6) {
    val += 18;
    if (board[front] == Empty && !v.attacked(front)) {
      val += 14;
      if (board[front2] == Empty && !v.attacked(front2)) val += 14;
    }
    if (v.defended(front)) {
      val += 10;
      if (v.defended(front2)) val += 10;
    }
  } else if (R == 7) {
    val += 18;
    if (board[front] == Empty && !v.attacked(front)) val += 45;
    if (v.defended(front)) val += 25;
  }
  if (v.own_pawn_covers(s) || v.own_pawn_covers(front)) val += 5 * R * M / 10;
  if (P < 6) {
    const int w = R * M, rank = rank_on_board(s);
    val -= abs_i(F - v.own_king_file) * w / 10;
    val -= abs_i(rank - v.own_king_rank) * w / 10;
    val += abs_i(rank - v.enemy_king_rank) * w / 10;
    val += abs_i(F - v.enemy_king_file) * w / 10;
  }
  if (board[front] * v.side <= -Pawn && !v.own_pawn_covers(front)) val -= 20 * R * M / 10;
  const int x = R * M;
  for (int i = 0; i < 2; ++i) {
    if (v.enemy_rook_files[i] == F) {
      val -= x;
      if (v.behind(v.enemy_rooks[i], s)) val -= 35;
    }
    if (v.own_rook_files[i] == F) {
      val += x;
      if (v.behind(v.own_rooks[i], s)) val += 35;
    }
  }
  return val;
}

// Score of one pawn on s in its own side's view (positive = good for it),
// read square by square from the board and the maps; any pawn placement.
[[gnu::always_inline]] inline int pawn_value(const PawnView& v, int s) {
  const int8_t* board = eng.pos.Board;
  const int P = v.P;
  const int R = v.rank_from_home[s], F = file_on_board(s);
  const int front = s + v.fwd, front2 = s + 2 * v.fwd, back = s - v.fwd;
  const int own_pawn = v.side * Pawn;

  // Pawn storm against a king castled on the other wing.
  int val = v.storm_term[R] * (int)((v.storm_files >> F) & 1);
  // Square table.
  val += v.square_term[s];
  // Overextended on the fifth rank without both rear diagonals.
  if (R == 5 && P > 3 && !(board[back + 1] == own_pawn && board[back - 1] == own_pawn)) val += 15 - 5 * P;
  // Safety: nothing when defended and not attacked.
  const bool def = v.defended(s), att = v.attacked(s);
  val -= att ? (def ? R : 2 * R + 6) : (def ? 0 : R + 3);
  // Attacked by an enemy pawn.
  if ((R < 5 && v.enemy_pawn_attacks(s)) || (R == 5 && v.enemy_pawn_attacks(s) && v.enemy_pawn_attacks(front))) {
    const int k = v.own_pawn_covers(s) ? 10 : 20;
    if (board[front - 1] == own_pawn || board[front + 1] == own_pawn) val -= k + R;
    else val -= k * R / 5;
  }
  // Isolated and doubled pawns are scored per file (file_terms).
  // Support, backward, blocked by an enemy pawn on the file.
  const bool supported = v.own_pawn_covers(s) || v.own_pawn_covers(front) || v.own_pawn_covers(back);
  const bool severe = v.enemy_pawn_attacks(front) || (v.enemy_pawn_attacks(front2) && !v.own_pawn_covers(front2));
  if (!supported) val -= severe ? 25 : 10;
  if (v.enemy_files >> F & 1) return val;
  return val + open_file_value(v, s, supported, severe);
}

// Rooks on files without own pawns: half-open 10, open 20 + 4 per empty
// square above and below the rook. In the side's own view.
[[gnu::always_inline]] inline int rook_files(const PawnView& v, SquareSet occupied) {
  int total = 0;
  for (int i = 0; i < 2; ++i) {
    const int sq = v.own_rooks[i];
    if (!sq) continue;
    const int f = v.own_rook_files[i];
    if (v.own_files >> f & 1) continue;
    if (v.enemy_files >> f & 1) {
      total += 10;
      continue;
    }
    // The empty squares of the file up to the first piece each way (ray 2
    // runs up the board).
    const int n = count_of_set(line_reach<2>(BIT_OF[sq], occupied) & ~occupied);
    total += 20 + 4 * n;
  }
  return total;
}

// Isolated and doubled pawns of one side: each of the n pawns on a file
// loses 20 / n (3 more when not alone) when no own pawn stands on either
// neighbouring file, and 7 when n is 2, 15 / n when n is more. The same for
// every pawn of a file, so counted once per file.
int file_terms(const int8_t* files) {
  int t = 0;
  for (int f = 1; f <= 8; ++f) {
    const int n = files[f];
    const bool isolated = (files[f - 1] | files[f + 1]) == 0;
    t += n * ((isolated ? ISOLATED_PENALTY[n] : 0) + DOUBLED_PENALTY[n]);
  }
  return t;
}

// The same scores as pawn_value() summed over all pawns of a side at once,
// from square sets: every term that depends only on which sets a pawn is
// in and on its rank is counted per set; only the pawns on files without
// enemy pawns are then read one by one. Holds while no pawn stands on its
// first or last rank (their front or back squares would be off the board).
namespace pawn_sets {

using namespace pawn_shifts;

template <int side>
[[gnu::always_inline]] inline int side_value(const PawnView& v, const BoardSets& b) {
  using K = Ranks<side>;
  constexpr int us = side > 0 ? 0 : 1, them = 1 - us;
  const SquareSet pawns = b.pawns[us];
  const SquareSet covered = b.pawn_least[us], enemy_pawn_attack = b.pawn_least[them];
  const SquareSet defended = b.attacked[us], attacked = b.attacked[them];
  int val = 0;
  for (int k = 0; k < SQUARE_TERM_PLANES; ++k) val += count_of_set(pawns & v.square_planes[k]) << k;
  val -= SQUARE_TERM_OFFSET * count_of_set(pawns);
  for (SquareSet x = pawns & v.storm_squares; x; x &= x - 1) {
    const int rank = (lowest_bit(x) >> 3) + 1;
    val += v.storm_term[side > 0 ? rank : 9 - rank];
  }
  // Overextended on the fifth rank without both rear diagonals.
  if (v.P > 3) {
    const SquareSet behind = K::up(pawns);
    val += (15 - 5 * v.P) * count_of_set(pawns & K::FIFTH & ~(west(behind) & east(behind)));
  }
  // Safety: R when attacked, R more and 6 when also undefended, R + 3 when
  // neither attacked nor defended.
  const SquareSet undefended = pawns & ~defended;
  val -= K::rank_sum(pawns & attacked) + K::rank_sum(undefended) + 6 * count_of_set(undefended & attacked) +
         3 * count_of_set(undefended & ~attacked);
  // Attacked by an enemy pawn: k + R with an own pawn diagonally in front,
  // k x R / 5 without (k 10 when an own pawn covers it, else 20).
  const SquareSet hit = pawns & enemy_pawn_attack & (K::BELOW_FIFTH | (K::FIFTH & K::down(enemy_pawn_attack)));
  if (hit) {
    const SquareSet ahead = K::down(pawns);
    const SquareSet flanked = hit & (west(ahead) | east(ahead)), alone = hit & ~flanked;
    val -= K::rank_sum(flanked) + 10 * count_of_set(flanked & covered) + 20 * count_of_set(flanked & ~covered) +
           2 * K::rank_sum(alone & covered) + 4 * K::rank_sum(alone & ~covered);
  }
  // Support and backward pawns.
  const SquareSet supported = covered | K::down(covered) | K::up(covered);
  const SquareSet severe = K::down(enemy_pawn_attack) | K::down(K::down(enemy_pawn_attack & ~covered));
  const SquareSet loose = pawns & ~supported;
  val -= 10 * count_of_set(loose) + 15 * count_of_set(loose & severe);
  for (SquareSet x = pawns & ~file_fill(b.pawns[them]); x; x &= x - 1) {
    const int bit = lowest_bit(x);
    val += open_file_value(v, SQUARE_OF[bit], supported >> bit & 1, severe >> bit & 1);
  }
  return val;
}

// Bit f set for every file f (1..8) that holds a pawn of the set.
[[gnu::always_inline]] inline unsigned files_of(SquareSet pawns) {
  pawns |= pawns >> 32;
  pawns |= pawns >> 16;
  pawns |= pawns >> 8;
  return (unsigned)(pawns & 0xFF) << 1;
}

// file_terms() of one side's pawns: when no file holds two of them, 20 for
// every pawn without an own pawn on a neighbouring file; otherwise from the
// pawns counted file by file.
[[gnu::always_inline]] inline int set_file_terms(SquareSet pawns) {
  SquareSet above = pawns << 8;
  above |= above << 8;
  above |= above << 16;
  above |= above << 32;
  if (pawns & above) {
    int8_t files[10] = {};
    for (int f = 1; f <= 8; ++f) files[f] = (int8_t)count_of_set(pawns & FILE_A << (f - 1));
    return file_terms(files);
  }
  const SquareSet files = file_fill(pawns);
  return 20 * count_of_set(pawns & ~(west(files) | east(files)));
}

// True when the lists hold exactly the pawns of the board and none stands on
// the first or last rank.
inline bool applies(const BoardSets& b) {
  return !((b.pawns[0] | b.pawns[1]) & (RANK_1 | RANK_8)) && count_of_set(b.pawns[0]) == b.lists[0].pawns_n &&
         count_of_set(b.pawns[1]) == b.lists[1].pawns_n;
}

}  // namespace pawn_sets

// Pawns of one list, walked until the first empty slot.
template <typename F>
void for_each_pawn(int code, F&& fn) {
  const PieceList& list = list_of(code);
  for (int i = 0; i < PIECE_LIST_CAPACITY && list.square[i] != 0; ++i) fn(list.square[i]);
}

// Bit f set for every file f that holds a pawn of the counts.
unsigned files_of(const int8_t* counts) {
  unsigned files = 0;
  for (int f = 1; f <= 8; ++f) files |= (unsigned)(counts[f] > 0) << f;
  return files;
}

// The pawn terms and rooks on files of both sides (White's view) from the
// sets, while the sets hold the lists' pawns.
[[gnu::always_inline]] inline int set_values(const BoardSets& sets) {
  EvalState& ev = eng.eval;
  const unsigned white_files = pawn_sets::files_of(sets.pawns[0]), black_files = pawn_sets::files_of(sets.pawns[1]);
  const PawnView white = view_for<White>(sets, white_files, black_files);
  const PawnView black = view_for<Black>(sets, white_files, black_files);
  int d = 0;
  ev.passed_bonus = FIRST_PASSED_BONUS;
  d += pawn_sets::side_value<White>(white, sets);
  ev.passed_bonus = FIRST_PASSED_BONUS;
  d -= pawn_sets::side_value<Black>(black, sets);
  d -= rook_files(black, sets.occupied);
  d += rook_files(white, sets.occupied);
  d -= pawn_sets::set_file_terms(sets.pawns[0]);
  d += pawn_sets::set_file_terms(sets.pawns[1]);
  return d;
}

// The same, every pawn of both lists scored square by square: the path for
// placements the square sets do not cover. Kept out of line, so that
// pawn_structure() stays small.
[[gnu::noinline]] int list_values(const BoardSets& sets) {
  EvalState& ev = eng.eval;
  for (int f = 0; f < 10; ++f) ev.pawns_on_file_white[f] = ev.pawns_on_file_black[f] = 0;
  for_each_pawn(Pawn, [&](int sq) { ++ev.pawns_on_file_white[file_on_board(sq)]; });
  for_each_pawn(-Pawn, [&](int sq) { ++ev.pawns_on_file_black[file_on_board(sq)]; });
  const unsigned white_files = files_of(ev.pawns_on_file_white), black_files = files_of(ev.pawns_on_file_black);
  const PawnView white = view_for<White>(sets, white_files, black_files);
  const PawnView black = view_for<Black>(sets, white_files, black_files);
  int d = 0;
  ev.passed_bonus = FIRST_PASSED_BONUS;
  for_each_pawn(Pawn, [&](int sq) { d += pawn_value(white, sq); });
  ev.passed_bonus = FIRST_PASSED_BONUS;
  for_each_pawn(-Pawn, [&](int sq) { d -= pawn_value(black, sq); });
  d -= rook_files(black, sets.occupied);
  d += rook_files(white, sets.occupied);
  d -= file_terms(ev.pawns_on_file_white);
  d += file_terms(ev.pawns_on_file_black);
  return d;
}

}  // namespace

namespace eval_detail {

EVAL_POPCOUNT_VERSIONS int32_t pawn_structure(const BoardSets& sets) {
  EvalState& ev = eng.eval;
  const int d = pawn_sets::applies(sets) ? set_values(sets) : list_values(sets);

  const int32_t score = d * weight(eng.settings.pawn_structure_weight) / 8;
  const int32_t a = abs_i(score);
  if (a > ev.pawn_score_max) ev.pawn_score_max = a;
  if (a > eng.stack.lazy_margin) {
    ev.pawn_limit_exceeded += 1;
    eng.stack.lazy_margin = a;
  }
  ev.pawn_evaluations += 1;
  return score;
}

}  // namespace eval_detail

int32_t pawn_structure() { return pawn_structure(read_board_sets()); }
