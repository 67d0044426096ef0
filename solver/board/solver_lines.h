// Board geometry on the a1..h8 bit sets: the sixteen lines from every
// square (eight king and queen steps, eight knight steps along which a
// nightrider slides), leaper patterns and sliding along a line.
#pragma once
#include <cstdint>
#include <initializer_list>

namespace plaxtrum {

// Lines from each square: directions 0-7 are the king's and queen's steps,
// 8-15 the knight's (a nightrider slides along them).
constexpr int kDirections = 16;
constexpr int kStep[kDirections] = {-1, 9, 10, 11, 1, -9, -10, -11,
                                    8, 19, 21, 12, -8, -19, -21, -12};
constexpr int kRookDirections[4] = {0, 2, 4, 6};
constexpr int kBishopDirections[4] = {1, 3, 5, 7};
constexpr int kKnightDirections[8] = {8, 9, 10, 11, 12, 13, 14, 15};

constexpr bool on_board(int sq) { return sq >= 21 && sq <= 98 && sq % 10 >= 1 && sq % 10 <= 8; }
constexpr uint64_t bit_of_square(int sq) {
  return on_board(sq) ? uint64_t{1} << (8 * ((sq - 21) / 10) + (sq - 21) % 10) : 0;
}

struct AttackTables {
  uint64_t ray[kDirections][64];  // squares along a line up to the edge
  uint64_t king[64], knight[64];  // one step along each line
  uint64_t pawn[2][64];           // diagonals forward: White [0], Black [1]
  // Every square a bishop, rook or nightrider could reach on an empty board.
  uint64_t bishop_lines[64], rook_lines[64], rider_lines[64];
  int8_t direction[64][64];       // the line from one square to another, or -1
  constexpr AttackTables()
      : ray(), king(), knight(), pawn(), bishop_lines(), rook_lines(), rider_lines(), direction() {
    for (int i = 0; i < 64; i++) {
      const int sq = 21 + 10 * (i / 8) + i % 8;
      for (int j = 0; j < 64; j++) direction[i][j] = -1;
      for (int d = 0; d < kDirections; d++)
        for (int t = sq + kStep[d]; on_board(t); t += kStep[d]) {
          ray[d][i] |= bit_of_square(t);
          direction[i][__builtin_ctzll(bit_of_square(t))] = static_cast<int8_t>(d);
        }
      for (int d = 0; d < 8; d++) {
        king[i] |= bit_of_square(sq + kStep[d]);
        knight[i] |= bit_of_square(sq + kStep[d + 8]);
      }
      for (int step : {9, 11}) {
        pawn[0][i] |= bit_of_square(sq + step);
        pawn[1][i] |= bit_of_square(sq - step);
      }
      for (int d : kBishopDirections) bishop_lines[i] |= ray[d][i];
      for (int d : kRookDirections) rook_lines[i] |= ray[d][i];
      for (int d : kKnightDirections) rider_lines[i] |= ray[d][i];
    }
  }
};
inline constexpr AttackTables kTables{};

// The squares a slider reaches along one line: the ray cut behind the first
// occupied square. Lines with positive steps run towards higher bits; the
// extra bit stands for "no blocker" and cuts nothing, as the ray from the
// far corner square is empty.
inline uint64_t slide(int d, int i, uint64_t occupied) {
  const uint64_t reach = kTables.ray[d][i];
  const int first = kStep[d] > 0 ? __builtin_ctzll((reach & occupied) | (uint64_t{1} << 63))
                                 : 63 - __builtin_clzll((reach & occupied) | 1);
  return reach ^ kTables.ray[d][first];
}

template <int N>
inline uint64_t slide_all(const int (&directions)[N], int i, uint64_t occupied) {
  uint64_t reach = 0;
  for (int d : directions) reach |= slide(d, i, occupied);
  return reach;
}

}  // namespace plaxtrum
