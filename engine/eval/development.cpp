// Opening development: forty-three square patterns that reward sound
// development and punish typical opening errors. The patterns are written
// once, as White's; Black's are the same patterns read through a mirror
// (rank r becomes 9 - r, colours exchanged) and counted with the opposite sign.
#include "eval/evaluate.h"

#include "board/board.h"
#include "engine_state.h"
#include "eval/eval_internal.h"
#include "board/search_stack.h"
#include "settings.h"

using namespace eval_detail;

namespace {

// Numbered from 1 like file_of(), so a pattern can compare a real square's file directly with
// these names. Unscoped, so they pass as plain int arguments.
enum File : int { a = 1, b, c, d, e, f, g, h };

// The board as seen by side S: own pieces positive, enemy pieces negative,
// ranks counted from the side's own back rank. S is a template argument so
// that every pattern square is a constant.
template <int S>
struct Mirror {
  static constexpr int side = S;  // +1 White, -1 Black

  // Squares are 10 * (rank + 1) + file: e2 is 35 for White, and for Black rank 2 turns into 7,
  // giving 85 (e7). Files are not mirrored, so the kingside stays the kingside. The mapping is its
  // own inverse, which lets mirrored() use it to turn a real square back into the side's view.
  static constexpr int square(int file, int rank) { return 10 * ((S > 0 ? rank : 9 - rank) + 1) + file; }
  // The piece on (file, rank) is `code` (own positive, enemy negative; never Empty).
  bool is(int file, int rank, int code) const { return eng.pos.Board[square(file, rank)] == code * S; }
  bool empty(int file, int rank) const { return eng.pos.Board[square(file, rank)] == Empty; }
  // Tests the raw board value without the side factor because a pawn of either colour blocks a
  // line equally.
  bool any_pawn(int file, int rank) const {
    const int raw = eng.pos.Board[square(file, rank)];
    return raw == Pawn || raw == -Pawn;
  }
  // An enemy rook, queen or king.
  bool enemy_major(int file, int rank) const { return eng.pos.Board[square(file, rank)] * S <= -Rook; }
  // A square number as the mirrored side would see it.
  int mirrored(int sq) const { return S > 0 ? sq : square(file_of(sq), rank_of(sq)); }
};

// Pattern sum of one side in its own view (positive = good for that side).
template <int S>
int patterns(const Mirror<S>& m) {
  const int side = m.side;
  const PlyRecord& ply = eng.pos.PlyState[eng.pos.Ply];
  const bool castle_short = side > 0 ? ply.castle_white_kingside : ply.castle_black_kingside;
  const bool castle_long = side > 0 ? ply.castle_white_queenside : ply.castle_black_queenside;
  // A real square, not a mirrored one, and 0 without a king. Pattern 39 uses only its file, which
  // the mirror leaves unchanged.
  const int enemy_king = eng.pos.KingSquare[side > 0 ? 1 : 0];
  const int P = Pawn, N = Knight, B = Bishop, R = Rook, K = King;
  auto enemy_major = [&](int file, int rank) { return m.enemy_major(file, rank); };
  // With the normal starting array a side scores -26: +8 and +20 from patterns 1, 8 and 9, then
  // -50 from 16 and 17 and -4 from 34 and 35. Both sides score the same, so the difference is 0.
  int s = 0;

  // Below 52 means ranks 1 to 3, or a4 (51). The test of q is needed: the 0 of a missing queen
  // would otherwise pass as a low square for White.
  if (int q = nth_square(side * Queen, 0); q && m.mirrored(q) < 52) s += 8;                   // 1
  if (m.is(a, 3, N) || m.is(h, 3, N) || m.is(a, 4, N) || m.is(h, 4, N)) s -= 25;               // 2
  if (m.is(e, 3, P) && m.is(c, 1, B) && m.is(b, 2, P)) s -= 20;                                // 3
  if (m.is(d, 3, P) && m.is(f, 1, B) && m.is(g, 2, P)) s -= 20;                                // 4
  // Patterns 5 to 7 ask only whether the pawn has left its square, so a captured pawn counts like
  // an advanced one. Playing e2-e4 from the starting array gains 48: 10 here, 8 from pattern 25,
  // and the 30 that pattern 16 no longer takes.
  if (!m.is(e, 2, P)) s += 10;                                                                 // 5
  if (!m.is(d, 2, P)) s += 10;                                                                 // 6
  if (!m.is(c, 2, P)) s += 5;                                                                  // 7
  if (m.is(h, 2, P)) s += 10;                                                                  // 8
  if (m.is(a, 2, P)) s += 10;                                                                  // 9
  if (m.is(g, 2, B) && m.is(g, 3, P)) s += 8;                                                  // 10
  if (m.is(b, 2, B) && m.is(b, 3, P)) s += 5;                                                  // 11
  // Patterns 12 to 15 likewise reward the empty home square, so exchanging a developed piece does
  // not lose its bonus.
  if (!m.is(g, 1, N)) s += 33;                                                                 // 12
  if (!m.is(b, 1, N)) s += 23;                                                                 // 13
  if (!m.is(f, 1, B)) s += 17;                                                                 // 14
  if (!m.is(c, 1, B)) s += 14;                                                                 // 15
  // A piece of either colour on e2 shuts the bishop in, since g2 already blocks its other
  // diagonal.
  if (m.is(f, 1, B) && m.is(g, 2, P) && !m.empty(e, 2)) s -= 30;                               // 16
  if (m.is(c, 1, B) && m.is(b, 2, P) && !m.empty(d, 2)) s -= 20;                               // 17
  if (m.is(e, 2, P) && !m.empty(e, 3)) s -= 25;                                                // 18
  if (m.is(d, 2, P) && !m.empty(d, 3)) s -= 25;                                                // 19
  if (m.is(c, 2, P) && !m.empty(c, 3) && m.is(d, 4, P) && m.is(d, 5, -P)) s -= 11;             // 20
  // Above 38 (h2) means rank 3 or beyond, charged for each of the first two rooks. An empty slot
  // must be skipped: for Black, square 0 would mirror to 100 and cost 20.
  for (int i = 0; i < 2; ++i)                                                                  // 21
    if (int r = nth_square(side * Rook, i); r && m.mirrored(r) > 38) s -= 20;
  if (m.is(h, 1, K) && m.is(f, 2, P) && (m.is(g, 2, P) || m.is(g, 3, P))) s -= 22;             // 22
  if (m.is(a, 1, K) && m.is(c, 2, P) && (m.is(b, 2, P) || m.is(b, 3, P))) s -= 22;             // 23
  if ((m.is(f, 1, K) || m.is(g, 1, K)) && m.is(h, 1, R)) s -= 32;                              // 24
  // Adds to pattern 5: a pawn on e3 earns only the 10, one on e4 earns 18.
  if (!m.is(e, 2, P) && !m.is(e, 3, P)) s += 8;                                                // 25
  if (!m.is(d, 2, P) && !m.is(d, 3, P)) s += 8;                                                // 26
  if (m.is(e, 4, P) && m.is(d, 4, P)) s += 12;                                                 // 27
  if (m.is(c, 4, P) && m.is(d, 4, P)) s += 6;                                                  // 28
  if (m.is(e, 3, P) && (m.is(d, 2, B) || m.is(c, 1, B))) s -= 2;                               // 29
  if (m.is(b, 2, B) && (m.any_pawn(d, 4) || m.is(c, 3, P))) s -= 2;                            // 30
  if (m.is(g, 2, B) && (m.any_pawn(e, 4) || m.is(f, 3, P))) s -= 2;                            // 31
  if (m.is(b, 1, N) && m.is(c, 3, P)) s -= 2;                                                  // 32
  if (m.is(g, 1, N) && m.is(f, 3, P)) s -= 2;                                                  // 33
  if (m.is(a, 1, R) && !m.empty(b, 1) && (m.is(a, 2, P) || m.is(a, 3, P))) s -= 2;             // 34
  if (m.is(h, 1, R) && !m.empty(g, 1) && (m.is(h, 2, P) || m.is(h, 3, P))) s -= 2;             // 35
  if (m.is(e, 1, K) && m.is(h, 4, P)) s -= 2;                                                  // 36
  if (m.is(e, 1, K) && m.is(a, 4, P)) s -= 2;                                                  // 37
  // The penalty halves when a knight on c6 blocks the c-pawn's step that would attack the bishop.
  if (m.is(b, 5, B) && m.is(b, 7, -P) && m.is(c, 7, -P) && m.is(d, 7, -P))                     // 38
    s -= m.is(c, 6, -N) ? 1 : 2;
  // The diagonal towards f7 must be free of pawns on c4 and d5 and of an enemy pawn on e6. A
  // bishop standing on c4 meets the c4 test by itself.
  if ((m.is(c, 4, B) || m.is(b, 3, B) || m.is(a, 2, B)) && enemy_king &&                       // 39
      file_of(enemy_king) >= e && !m.is(e, 6, -P) && !m.any_pawn(d, 5) && !m.any_pawn(c, 4))
    s += 8;
  // The knight is pinned to a rook, queen or king directly behind it on e7, or on d8 through an
  // empty e7. Pattern 41 is the same idea on the other wing.
  if ((m.is(g, 5, B) || m.is(h, 4, B)) && m.is(f, 6, -N) &&                                    // 40
      (enemy_major(e, 7) || (m.empty(e, 7) && enemy_major(d, 8))))
    s += 6;
  if ((m.is(b, 5, B) || m.is(a, 4, B)) && m.is(c, 6, -N) &&                                    // 41
      (enemy_major(d, 7) || (m.empty(d, 7) && enemy_major(e, 8))))
    s += 6;
  // The f-pawn's departure costs 16, but only 6 if h2 is held and the pawn is on f3 beside e4, or
  // on f4 beside e3 or e5. Pawns on f4 and e4 therefore still cost 16.
  if (castle_short && !m.is(f, 2, P)) {                                                        // 42
    const bool sound = m.is(h, 2, P) && ((m.is(f, 3, P) && m.is(e, 4, P)) ||
                                         (m.is(f, 4, P) && (m.is(e, 3, P) || m.is(e, 5, P))));
    s -= sound ? 6 : 16;
  }
  // Adds to pattern 42, so the two together can cost 40. The cost halves when the queenside flag
  // is set too and the b- and c-pawns are still on their second or third rank.
  if (castle_short && !m.is(g, 2, P) && !m.is(g, 3, P)) {                                      // 43
    const bool sound = castle_long && (m.is(b, 2, P) || m.is(b, 3, P)) && (m.is(c, 2, P) || m.is(c, 3, P));
    s -= sound ? 12 : 24;
  }
  return s;
}

}  // namespace

// Pattern sum D of both sides, White's view (exposed for the tests).
int32_t opening_pattern_sum() { return patterns(Mirror<White>{}) - patterns(Mirror<Black>{}); }

// The product is formed before the division, so small sums are not lost early: factor 3, weight 8
// and a sum of 48 give 1152 / 64 = 18. Division truncates towards zero, which treats both colours
// alike. run_terms() calls this only from an opening factor of 3 upwards.
int32_t opening_development() {
  return eng.stack.opening_factor * weight(eng.settings.open_weight) * opening_pattern_sum() / 64;
}
