// The square sets one evaluation reads from the board and both attack maps.
// They let the activity terms count squares along a line at once instead of
// walking it square by square.
#pragma once
#include <array>
#include <cstdint>

#include "board/square_sets.h"

namespace eval_detail {

using namespace square_sets;

// The pieces of one colour's lists that the evaluation reads: the first
// queen, the first two rooks, bishops and knights (0 where the list is
// shorter), and the number of pieces of each list.
struct ListPieces {
  int queen;
  int rooks[2], bishops[2], knights[2];
  int queens_n, rooks_n, bishops_n, knights_n, pawns_n;
};

// The sets one evaluation reads. Index 0 is White, 1 Black. Every field is
// written by the readers below; the members have no initializers, so that
// the record is not cleared first on every evaluation (value-initialize,
// BoardSets{}, where it must start empty).
struct BoardSets {
  SquareSet occupied;
  SquareSet pieces[2];        // every piece of the colour, the king included
  SquareSet pawns[2];
  SquareSet attacked[2];      // the colour's map shows an attacker
  SquareSet pawn_least[2];    // its least attacker is a pawn
  SquareSet rook_least[2];    // its least attacker is a rook, queen or king
  SquareSet queen_least[2];   // its least attacker is a queen or king
  ListPieces lists[2];        // the first pieces and counts of the lists
};

// Line reading by lookup: the occupancy of the six inner squares of a line
// is gathered into a 6-bit index by one multiplication, and a table holds
// the squares reached for every index.
namespace line_tables {

// The squares of the line (ray `Up` and ray Up + 4) through every bit, the
// bit itself left out.
inline constexpr std::array<std::array<SquareSet, 64>, 4> LINE_MASK = [] {
  std::array<std::array<SquareSet, 64>, 4> t{};
  for (int up = 0; up < 4; ++up)
    for (int b = 0; b < 64; ++b) t[up][b] = RAY[up][b] | RAY[up + 4][b];
  return t;
}();

// A line with at most one square per file (a rank or a diagonal), its
// squares on files b to g as index bits 0 to 5: the multiplication copies
// each square's bit to the top byte at its file (distinct files never carry).
constexpr int spread_index(SquareSet line_occupied) { return (int)((line_occupied * 0x0202020202020202ull) >> 58); }

// The squares a slider on file f of a rank reaches (up to and including the
// first piece each way) for every index of the inner files, copied to all
// eight ranks, so that a line's mask picks its own squares.
inline constexpr std::array<std::array<SquareSet, 64>, 8> SPREAD_REACH = [] {
  std::array<std::array<SquareSet, 64>, 8> t{};
  for (int f = 0; f < 8; ++f)
    for (int index = 0; index < 64; ++index) {
      unsigned rank = 0;
      for (int dir : {-1, 1})
        for (int x = f + dir; x >= 0 && x < 8; x += dir) {
          rank |= 1u << x;
          if (x >= 1 && x <= 6 && (index >> (x - 1) & 1)) break;
        }
      t[f][index] = rank * 0x0101010101010101ull;
    }
  return t;
}();

// The a-file's squares a2 to a7 as index bits (a7 the lowest): the
// multiplication moves each to its own top bit (no two products meet).
constexpr SquareSet A_FILE_INNER = 0x0001010101010100ull;
constexpr int file_index(SquareSet a_file_occupied) { return (int)((a_file_occupied * 0x0080402010080400ull) >> 58); }

// The squares a slider on the a-file at rank r reaches for every index.
inline constexpr std::array<std::array<SquareSet, 64>, 8> A_FILE_REACH = [] {
  std::array<std::array<SquareSet, 64>, 8> t{};
  for (int r = 0; r < 8; ++r)
    for (int subset = 0; subset < 64; ++subset) {
      SquareSet occupied = 0;
      for (int i = 0; i < 6; ++i)
        if (subset >> i & 1) occupied |= SquareSet{1} << (8 * (i + 1));
      SquareSet reach = 0;
      for (int dir : {-1, 1})
        for (int y = r + dir; y >= 0 && y < 8; y += dir) {
          reach |= SquareSet{1} << (8 * y);
          if (occupied >> (8 * y) & 1) break;
        }
      t[r][file_index(occupied)] = reach;
    }
  return t;
}();

}  // namespace line_tables

// The squares of the line through bit `from` along ray Up (towards higher
// bits) and ray Up + 4 (towards lower bits), each way up to and including
// the first square of `occupied`.
template <int Up>
inline SquareSet line_reach(int from, SquareSet occupied) {
  using namespace line_tables;
  if constexpr (Up == 2) {
    // The file, moved to the a-file.
    const int f = from & 7;
    return A_FILE_REACH[from >> 3][file_index(occupied >> f & A_FILE_INNER)] << f;
  } else {
    const SquareSet line = LINE_MASK[Up][from];
    return line & SPREAD_REACH[from & 7][spread_index(occupied & line)];
  }
}

// The sets of the board and both attack maps, from the square sets the
// board and move generation keep alongside them.
BoardSets read_board_sets();

// piece_activity(), pawn_structure() and king_safety() on sets already
// read, so that one evaluation reads them once.
int32_t piece_activity(const BoardSets& sets);
int32_t pawn_structure(const BoardSets& sets);
int32_t king_safety(const BoardSets& sets);

}  // namespace eval_detail
