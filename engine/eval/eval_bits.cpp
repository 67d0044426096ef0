#include "board/board.h"
#include "board/movegen.h"
#include "engine_state.h"
#include "eval/eval_bits.h"
#include "eval/eval_internal.h"

namespace eval_detail {

namespace {

// The first pieces and counts of one colour's lists (side +1 White, -1 Black).
inline void read_list_pieces(ListPieces& l, int side) {
  const PieceList& queens = list_of(side * Queen);
  const PieceList& rooks = list_of(side * Rook);
  const PieceList& bishops = list_of(side * Bishop);
  const PieceList& knights = list_of(side * Knight);
  l.queens_n = count_of(side * Queen);
  l.rooks_n = count_of(side * Rook);
  l.bishops_n = count_of(side * Bishop);
  l.knights_n = count_of(side * Knight);
  l.pawns_n = count_of(side * Pawn);
  // A list keeps 0 in every slot after its last piece.
  l.queen = queens.square[0];
  for (int i = 0; i < 2; ++i) {
    l.rooks[i] = rooks.square[i];
    l.bishops[i] = bishops.square[i];
    l.knights[i] = knights.square[i];
  }
}

}  // namespace

BoardSets read_board_sets() {
  // The board keeps its pieces as square sets and move generation keeps each
  // attack map as sets by least attacker (kind = code - 2), so nothing is
  // read square by square here.
  BoardSets b;
  for (int c = 0; c < 2; ++c) {
    b.pieces[c] = eng.pos.Sets.ColourSet[c];
    b.pawns[c] = eng.pos.Sets.PawnSet[c];
    const uint64_t* least = eng.gen.AttackSets[c];
    b.pawn_least[c] = least[Pawn - Pawn];
    b.queen_least[c] = least[Queen - Pawn] | least[King - Pawn];
    b.rook_least[c] = least[Rook - Pawn] | b.queen_least[c];
    b.attacked[c] = least[Knight - Pawn] | least[Bishop - Pawn] | b.pawn_least[c] | b.rook_least[c];
  }
  b.occupied = b.pieces[0] | b.pieces[1];
  read_list_pieces(b.lists[0], White);
  read_list_pieces(b.lists[1], Black);
  return b;
}

}  // namespace eval_detail
