// Perft counts: published numbers for normal chess, and for the variants the
// numbers of Fairy-Stockfish where its rules match, else of an independent
// brute-force legal-move generator written for these rules.
#include <cctype>

#include "board/board.h"
#include "board_fixture.h"
#include "engine_state.h"

namespace {

struct PerftCase {
  const char* name;
  int variant;
  const char* text;
  int depth;
  uint64_t nodes;
};

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w";
// The castling-rich test position (KQkq follows from the placement).
const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w";

const PerftCase NORMAL_CHESS[] = {
    {"start d1", VARIANT_NORMAL, START, 1, 20},
    {"start d2", VARIANT_NORMAL, START, 2, 400},
    {"start d3", VARIANT_NORMAL, START, 3, 8902},
    {"start d4", VARIANT_NORMAL, START, 4, 197281},
    {"start d5", VARIANT_NORMAL, START, 5, 4865609},
    {"kiwipete d1", VARIANT_NORMAL, KIWIPETE, 1, 48},
    {"kiwipete d2", VARIANT_NORMAL, KIWIPETE, 2, 2039},
    {"kiwipete d3", VARIANT_NORMAL, KIWIPETE, 3, 97862},
    {"kiwipete d4", VARIANT_NORMAL, KIWIPETE, 4, 4085603},
    // Rook and pawns endgame (no castling).
    {"position 3 d5", VARIANT_NORMAL, "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w", 5, 674624},
    // Promotion-heavy position, Black castles both ways (kq), and its mirror.
    {"position 4 d4", VARIANT_NORMAL, "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w", 4, 422333},
    {"position 4 mirrored d4", VARIANT_NORMAL, "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b", 4, 422333},
    // White may castle both ways (KQ); Black has no right, its king is on f8.
    {"position 5 d3", VARIANT_NORMAL, "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w", 3, 62379},
    {"position 6 d3", VARIANT_NORMAL, "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w", 3, 89890},
    // 218 legal moves: the lists must hold them.
    {"218 moves", VARIANT_NORMAL, "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w", 1, 218},
};

const PerftCase VARIANTS[] = {
    // Fairy-Stockfish (knightmate, shatranj, nocastle; chancellor and
    // archbishop through a variants file that replaces the queen).
    {"knightmate start d4", VARIANT_KNIGHTMATE, "rmbqubmr/pppppppp/8/8/8/8/PPPPPPPP/RMBQUBMR/w", 4, 139774},
    {"knightmate castling d3", VARIANT_KNIGHTMATE,
     "r3u2r/p1ppqpb1/bm2pmp1/3PM3/1p2P3/2M2Q1p/PPPBBPPP/R3U2R w", 3, 83093},
    {"chancellor start d4", VARIANT_CHANCELLOR, START, 4, 290522},
    {"chancellor kiwipete d3", VARIANT_CHANCELLOR, KIWIPETE, 3, 106494},
    {"archbishop start d4", VARIANT_ARCHBISHOP, START, 4, 292282},
    {"archbishop kiwipete d3", VARIANT_ARCHBISHOP, KIWIPETE, 3, 96357},
    {"shatranj start d5", VARIANT_SHATRANJ, "rnbkqbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKQBNR/w", 5, 1164248},
    {"nocastle kiwipete d3", VARIANT_NOCASTLE, KIWIPETE, 3, 86677},
    // Independent brute-force generator (Fairy-Stockfish has no such pieces
    // or rules); depth 1 and 2 of the start positions also checked by hand.
    {"nightrider start d3", VARIANT_NIGHTRIDER, "rhbqkbhr/pppppppp/8/8/8/8/PPPPPPPP/RHBQKBHR/w", 3, 15586},
    {"nightrider kiwipete d2", VARIANT_NIGHTRIDER,
     "r3k2r/p1ppqpb1/bh2php1/3PH3/1p2P3/2H2Q1p/PPPBBPPP/R3K2R w", 2, 2272},
    {"knight as wazir start d3", VARIANT_KNIGHT_AS_WAZIR, START, 3, 9182},
    {"knight as wazir kiwipete d2", VARIANT_KNIGHT_AS_WAZIR, KIWIPETE, 2, 2460},
    {"knight as ferz start d3", VARIANT_KNIGHT_AS_FERZ, START, 3, 9182},
    {"knight as ferz kiwipete d2", VARIANT_KNIGHT_AS_FERZ, KIWIPETE, 2, 2336},
    {"knight as (2,0)-leaper start d3", VARIANT_KNIGHT_AS_ZEMBRIT, START, 3, 11816},
    {"knight as (2,0)-leaper kiwipete d2", VARIANT_KNIGHT_AS_ZEMBRIT, KIWIPETE, 2, 2708},
    {"knight as alfil start d3", VARIANT_KNIGHT_AS_ALFIL, START, 3, 11772},
    {"knight as alfil kiwipete d2", VARIANT_KNIGHT_AS_ALFIL, KIWIPETE, 2, 2287},
    {"gridchess start d3", VARIANT_GRIDCHESS, START, 3, 8342},
    {"gridchess kiwipete d2", VARIANT_GRIDCHESS, KIWIPETE, 2, 1369},
    {"gridchess endgame d3", VARIANT_GRIDCHESS, "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w", 3, 981},
    {"shatranj promotions d3", VARIANT_SHATRANJ, "4k3/1P4p1/2n5/8/3B4/8/1p4P1/2N1K3 w", 3, 3341},
    // A checking leaper does not bar the king's step away from it.
    {"shatranj ferz check d3", VARIANT_SHATRANJ, "4k3/8/8/8/3q4/8/3K4/8 w", 3, 311},
    {"knight as ferz check d3", VARIANT_KNIGHT_AS_FERZ, "4k3/8/8/3n4/8/3K4/8/8 w", 3, 426},
    {"knight as wazir check d3", VARIANT_KNIGHT_AS_WAZIR, "4k3/8/8/8/3n4/3K4/8/8 w", 3, 309},
    {"knightmate commoner check d3", VARIANT_KNIGHTMATE, "4u3/8/8/8/3m4/3U4/8/8 w", 3, 282},
    // Castling variants: wildcastle plays normal chess from an e-file king;
    // fischerandom keeps the rights of a d-file king but castles only from e1.
    {"wildcastle kiwipete d3", VARIANT_WILDCASTLE, KIWIPETE, 3, 97862},
    {"fischerandom kiwipete d3", VARIANT_FISCHERANDOM, KIWIPETE, 3, 97862},
    {"fischerandom d-file kings d3", VARIANT_FISCHERANDOM, "r2k3r/pppppppp/8/8/8/8/PPPPPPPP/R2K3R w", 3, 12035},
    {"extinct kiwipete d3", VARIANT_EXTINCT, KIWIPETE, 3, 97862},
    {"rooksquare kiwipete d3", VARIANT_ROOKSQUARE, KIWIPETE, 3, 97862},
};

class PerftTable : public ::testing::TestWithParam<PerftCase> {};

TEST_P(PerftTable, CountsLegalSequences) {
  const PerftCase& c = GetParam();
  fresh_engine(c.variant);
  ASSERT_EQ(set_position(c.text), 1) << c.text;
  int8_t board_before[BOARD_SIZE];
  memcpy(board_before, eng.pos.Board, BOARD_SIZE);
  EXPECT_EQ(PerftCount(c.depth), c.nodes) << c.name;
  // The count leaves the position as it found it.
  EXPECT_EQ(eng.pos.Ply, 0);
  EXPECT_EQ(memcmp(board_before, eng.pos.Board, BOARD_SIZE), 0);
}

std::string case_name(const ::testing::TestParamInfo<PerftCase>& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!isalnum((unsigned char)ch)) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(NormalChess, PerftTable, ::testing::ValuesIn(NORMAL_CHESS), case_name);
INSTANTIATE_TEST_SUITE_P(Variants, PerftTable, ::testing::ValuesIn(VARIANTS), case_name);

}  // namespace
