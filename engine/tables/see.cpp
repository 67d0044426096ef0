// Static exchange evaluation over queues of attackers.
//
// Queues 0..3 hold the rooks and queens (or a king) along the four rook
// directions, queues 4..7 the bishops, queens and pawns (or a king) along the
// four diagonals; the white and the black knights form one queue each. Each
// ray queue lists signed piece values (White positive) from the target
// outwards. The exchange runs in stages: each side picks its cheapest front
// piece as the stage begins, the first side captures, then the second side if
// it had a piece to capture with. Pieces are used strictly in queue order, so
// a piece uncovered behind a capturer joins from the next stage on.
#include "tables/see.h"

#include <cstdlib>

#include "board/board.h"
#include "board/square_sets.h"
#include "engine_state.h"
#include "output.h"

namespace {

constexpr int RAYS = 8;         // queues 0..7
constexpr int QUEUE_SLOTS = 8;  // a ray holds at most 7 pieces
constexpr int KNIGHT_QUEUE = RAYS;  // the choice of a side's own knight queue
constexpr int NO_CHOICE = -1;
constexpr int MAX_CAPTURES = RAYS * QUEUE_SLOTS + 2 * 8 + 1;

// The normal pieces' steps, whatever a variant has made of the lists:
// queues 0..3 the rook steps, 4..7 the bishop steps, then the knight steps.
constexpr int RAY_STEPS[RAYS] = {-1, 10, 1, -10, 9, 11, -9, -11};
constexpr int KNIGHT_STEPS[8] = {8, 19, 21, 12, -8, -19, -21, -12};
// The line of square_sets::LINE_STEPS each queue's step runs along.
constexpr int LINE_OF_RAY[RAYS] = {4, 2, 0, 6, 1, 3, 5, 7};

// The attackers of one square: per ray the signed piece values (White
// positive) from the target outwards, and per colour the number of knights
// one knight step away (a knight queue holds equal values, so a count is all
// it needs).
struct Attackers {
  int32_t value[RAYS][QUEUE_SLOTS];
  uint8_t length[RAYS];
  uint8_t front[RAYS];
  uint8_t used[RAYS];   // the rays that hold a piece, in queue order
  int used_count = 0;
  int knights[2] = {0, 0};  // [0] White's, [1] Black's, not yet used
  int32_t knight_cost = 0;
};

inline int32_t signed_value(int code, const int32_t* piece_value) {
  return code > 0 ? piece_value[code] : -piece_value[-code];
}

// Fills the rays from the board's occupied squares, nearest piece first.
void GatherAttackers(int s, Attackers& a) {
  using namespace square_sets;
  const int8_t* board = eng.pos.Board;
  const int32_t* piece_value = eng.pos.PieceValue;

  // Knights: squares 21..98 keep every knight step inside the table.
  for (int step : KNIGHT_STEPS) {
    const int code = board[s + step];
    a.knights[0] += code == Knight;
    a.knights[1] += code == -Knight;
  }
  a.knight_cost = piece_value[Knight] < 0 ? -piece_value[Knight] : piece_value[Knight];

  const SquareSet occupied = occupied_squares(board);
  const int from = BIT_OF[s];
  for (int dir = 0; dir < RAYS; ++dir) {
    const int line = LINE_OF_RAY[dir];
    SquareSet pieces = RAY[line][from] & occupied;
    if (!pieces) continue;
    int bit = nearest(pieces, line);
    int code = board[SQUARE_OF[bit]];
    int kind = code > 0 ? code : -code;
    const bool rook_ray = dir < 4;
    int n = 0;
    if (SQUARE_OF[bit] == s + RAY_STEPS[dir]) {
      if (kind == King) {
        a.value[dir][0] = signed_value(code, piece_value);
        a.length[dir] = 1;
        a.front[dir] = 0;
        a.used[a.used_count++] = (uint8_t)dir;
        continue;
      }
      if (!rook_ray && kind == Pawn) {
        // A pawn attacks the target only from below (White) or above (Black).
        if ((code == Pawn) != (RAY_STEPS[dir] < 0)) continue;
        a.value[dir][n++] = signed_value(code, piece_value);
        pieces &= RAY[line][bit];
        if (pieces) {
          bit = nearest(pieces, line);
          code = board[SQUARE_OF[bit]];
          kind = code > 0 ? code : -code;
        } else {
          kind = 0;
        }
      }
    }
    const int slider = rook_ray ? Rook : Bishop;
    while (kind == Queen || kind == slider) {
      a.value[dir][n++] = signed_value(code, piece_value);
      pieces &= RAY[line][bit];
      if (!pieces) break;
      bit = nearest(pieces, line);
      code = board[SQUARE_OF[bit]];
      kind = code > 0 ? code : -code;
    }
    if (!n) continue;
    a.length[dir] = (uint8_t)n;
    a.front[dir] = 0;
    a.used[a.used_count++] = (uint8_t)dir;
  }
}

// The queue whose front is the side's cheapest piece: its own knights
// first, then queues 0..7, a later queue only when strictly cheaper.
int Choose(const Attackers& a, int side) {
  int best = NO_CHOICE;
  int32_t best_cost = 0;
  if (a.knights[side > 0 ? 0 : 1]) {
    best = KNIGHT_QUEUE;
    best_cost = a.knight_cost;
  }
  for (int k = 0; k < a.used_count; ++k) {
    const int r = a.used[k];
    if (a.front[r] >= a.length[r]) continue;
    const int32_t v = a.value[r][a.front[r]];
    if ((side > 0) != (v > 0)) continue;
    const int32_t cost = v < 0 ? -v : v;
    if (best == NO_CHOICE || cost < best_cost) {
      best = r;
      best_cost = cost;
    }
  }
  return best;
}

// Takes the chosen piece off its queue; returns its value (what it puts on
// the square).
int32_t TakeChoice(Attackers& a, int choice, int side) {
  if (choice == KNIGHT_QUEUE) {
    a.knights[side > 0 ? 0 : 1] -= 1;
    return a.knight_cost;
  }
  const int32_t v = a.value[choice][a.front[choice]++];
  return v < 0 ? -v : v;
}

}  // namespace

int32_t ExchangeValue(int square) {
  if (square < 21 || square > 98) return 0;
  const int target = eng.pos.Board[square];
  if (target == Empty || target == OffBoard) return 0;

  Attackers a;
  GatherAttackers(square, a);

  const int first = target > 0 ? Black : White;
  const int second = -first;
  int32_t captured[MAX_CAPTURES];
  int n = 0;
  int32_t standing = eng.pos.PieceValue[std::abs(target)];
  for (;;) {
    const int first_choice = Choose(a, first);
    const int second_choice = Choose(a, second);
    if (first_choice == NO_CHOICE) break;
    captured[n++] = standing;
    standing = TakeChoice(a, first_choice, first);
    if (second_choice == NO_CHOICE) break;
    captured[n++] = standing;
    standing = TakeChoice(a, second_choice, second);
  }

  // Each side may stop capturing once going on would lose.
  int32_t v = 0;
  for (int i = n - 1; i >= 0; --i) {
    const int32_t gain = captured[i] - v;
    v = gain > 0 ? gain : 0;
  }
  return v;
}

void ExchangeListing() {
  out("\n");
  for (int sq = 21; sq <= 98; ++sq) {
    const int code = eng.pos.Board[sq];
    if (code == Empty || code == OffBoard) continue;
    out(" ** SEE %d ", eng.pos.PieceValue[std::abs(code)]);
    out(" %1c%1c", (char)('a' - 1 + (sq - 10) % 10), (char)('0' + (sq - 10) / 10));
    out(" %d ** ", ExchangeValue(sq));
    out("\n");
  }
}
