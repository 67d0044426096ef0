// Position text, move generation, and making and taking back moves.
#include <algorithm>
#include <cstring>

#include "solver_attacks.h"
#include "solver_test_support.h"

using namespace plaxtrum;

namespace {

struct SetUpCase {
  const char* text;
  int side;
  uint8_t rights[4];  // White K, White Q, Black K, Black Q
  int move_count;     // of the side to move
};

const SetUpCase kSetUpCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w", 1, {1, 1, 1, 1}, 20},
    {"8/8/8/8/8/1B2KN1k/8/8/b", -1, {0, 0, 0, 0}, 3},
    // 'S' is a rook that has lost its right; 's' likewise for Black.
    {"4k3/8/8/8/8/8/8/R3K2S/w", 1, {0, 1, 0, 0}, 25},
    {"s3k2r/8/8/8/8/8/8/4K3/b", -1, {0, 0, 1, 0}, 25},
    // A right needs both its king and rook at home.
    {"r3k3/8/8/8/8/8/8/4K2R/w", 1, {1, 0, 0, 1}, 15},
    // Rank 1 may end with a blank, or with the end of the text.
    {"4k3/8/8/8/8/8/8/4K3 b", -1, {0, 0, 0, 0}, 5},
    {"4k3/8/8/8/8/8/8/4K3", 1, {0, 0, 0, 0}, 5},
};

TEST_F(SolverTest, PositionTextSetsSideRightsAndMoveList) {
  for (const SetUpCase& c : kSetUpCases) {
    SCOPED_TRACE(c.text);
    set_position(c.text);
    EXPECT_EQ(S.pos.side, c.side);
    for (int r = 0; r < 4; r++) EXPECT_EQ(S.plies.castle[0][r], c.rights[r]) << "right " << r;
    EXPECT_EQ(S.plies.ep_square[0], 0);
    EXPECT_EQ(S.plies.move_count[0], c.move_count);
  }
}

TEST_F(SolverTest, MalformedTextIsRefusedAndKeepsThePosition) {
  const char* bad_texts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX/w",   // unknown letter
      "rnbqkbnr/pppp pppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w",   // blank inside the board
      "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w",   // nine squares in a rank
      "rnbqkbnr/pppppppp/54/8/8/8/PPPPPPPP/RNBQKBNR/w",  // digits past the rank
      "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR/w",   // no such digit
      "8/8/8/8/8/8/8/8/w",                                // no kings
      "4k3/8/8/8/8/8/8/8/w",                              // no White king
      "QQQQQQQQ/QQQQQQQQ/8/8/8/8/8/K6k/w",                // seventeen White pieces
      "4k3/8/8",                                          // text ends early
      "",
  };
  set_position("8/8/8/8/8/1B2KN1k/8/8/b");
  int8_t board_before[kBoardSize];
  std::memcpy(board_before, S.pos.board, sizeof board_before);
  for (const char* text : bad_texts) {
    SCOPED_TRACE(text);
    std::strcpy(S.pos.text, text);
    EXPECT_NE(set_up_solver_position(), nullptr);
    EXPECT_EQ(std::memcmp(board_before, S.pos.board, sizeof board_before), 0);
    EXPECT_EQ(S.pos.side, -1);
    EXPECT_EQ(S.plies.move_count[0], 3);
  }
}

TEST_F(SolverTest, PawnOnSeventhRankMakesTwelvePromotions) {
  set_position("r1r1k3/1P6/8/8/8/8/8/4K3/w");
  std::vector<int> codes;
  for (auto [from, code] : current_moves())
    if (from == square("b7")) codes.push_back(code);
  // Pushes first (queen, rook, bishop, knight), then the captures left and right.
  EXPECT_EQ(codes, (std::vector<int>{116, 117, 118, 119, 111, 112, 113, 114, 121, 122, 123, 124}));

  const int8_t expected_piece[4] = {kQueen, kRook, kBishop, kKnight};
  int8_t board_before[kBoardSize];
  std::memcpy(board_before, S.pos.board, sizeof board_before);
  for (int code : codes) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(select_move(square("b7"), code));
    make_move();
    const int to = square("b7") + promotion_step(code);
    EXPECT_EQ(S.pos.board[to], expected_piece[(code - 111) % 5]);
    EXPECT_EQ(S.pos.board[square("b7")], kEmpty);
    EXPECT_EQ(S.plies.captured_piece[0], code < 116 || code > 119 ? -kRook : kEmpty);
    take_back();
    EXPECT_EQ(std::memcmp(board_before, S.pos.board, sizeof board_before), 0);
  }
}

TEST_F(SolverTest, EnPassantCaptureIsMadeAndTakenBack) {
  set_position("4k3/3p4/8/4P3/8/8/8/4K3/b");
  ASSERT_TRUE(select_move(square("d7"), square("d5")));
  make_move();
  EXPECT_EQ(S.plies.ep_square[1], square("d6"));
  int8_t board_before[kBoardSize];
  std::memcpy(board_before, S.pos.board, sizeof board_before);
  uint64_t occupied_before[2] = {S.pos.occupied[0], S.pos.occupied[1]};

  ASSERT_TRUE(select_move(square("e5"), square("d6")));
  make_move();
  EXPECT_EQ(S.pos.board[square("d6")], kPawn);
  EXPECT_EQ(S.pos.board[square("d5")], kEmpty);
  EXPECT_EQ(S.plies.captured_piece[1], kEmpty);
  take_back();
  EXPECT_EQ(std::memcmp(board_before, S.pos.board, sizeof board_before), 0);
  EXPECT_EQ(S.pos.occupied[0], occupied_before[0]);
  EXPECT_EQ(S.pos.occupied[1], occupied_before[1]);
  EXPECT_EQ(S.pos.side, 1);
}

TEST_F(SolverTest, CastlingMovesTheRookAndTakingBackRestoresIt) {
  set_position("r3k2r/8/8/8/8/8/8/R3K2R/w");
  auto moves = current_moves();
  ASSERT_GE(moves.size(), 2u);
  // Castling comes last, king-side first.
  EXPECT_EQ(moves[moves.size() - 2], std::make_pair(25, 27));
  EXPECT_EQ(moves[moves.size() - 1], std::make_pair(25, 23));
  int8_t board_before[kBoardSize];
  std::memcpy(board_before, S.pos.board, sizeof board_before);
  struct { int king_to, rook_from, rook_to; } cases[] = {{27, 28, 26}, {23, 21, 24}};
  for (auto c : cases) {
    ASSERT_TRUE(select_move(25, c.king_to));
    make_move();
    EXPECT_EQ(S.pos.board[c.king_to], kKing);
    EXPECT_EQ(S.pos.board[c.rook_to], kRook);
    EXPECT_EQ(S.pos.board[c.rook_from], kEmpty);
    EXPECT_EQ(S.plies.castle[1][kWhiteKingSide], 0);
    EXPECT_EQ(S.plies.castle[1][kWhiteQueenSide], 0);
    EXPECT_EQ(S.plies.castle[1][kBlackKingSide], 1);
    take_back();
    EXPECT_EQ(std::memcmp(board_before, S.pos.board, sizeof board_before), 0);
  }
}

TEST_F(SolverTest, NoCastlingThroughAnAttackedSquare) {
  set_position("4kr2/8/8/8/8/8/8/R3K2R/w");  // the rook on f8 guards f1
  auto moves = current_moves();
  EXPECT_EQ(std::count(moves.begin(), moves.end(), std::make_pair(25, 27)), 0);
  EXPECT_EQ(std::count(moves.begin(), moves.end(), std::make_pair(25, 23)), 1);
}

TEST_F(SolverTest, NightriderSlidesAlongItsLines) {
  set_position("8/8/8/8/8/8/8/1N2K2k/w");
  auto targets_from_b1 = [&] {
    std::vector<int> targets;
    for (auto [from, code] : current_moves())
      if (from == square("b1")) targets.push_back(code);
    std::sort(targets.begin(), targets.end());
    return targets;
  };
  EXPECT_EQ(targets_from_b1(), (std::vector<int>{square("d2"), square("a3"), square("c3")}));
  S.pos.knight_kind = 7;
  regenerate_current_ply();
  EXPECT_EQ(targets_from_b1(), (std::vector<int>{square("d2"), square("a3"), square("c3"), square("f3"),
                                                 square("h4"), square("d5"), square("e7")}));
}

TEST_F(SolverTest, ListsHoldEveryMoveOfTheBusiestPositions) {
  // The position with the most legal moves known (218): all listed and playable.
  set_position("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1/w");
  const int count = S.plies.move_count[0];
  EXPECT_EQ(count, 218);
  EXPECT_LE(count, kListCapacity);
  EXPECT_EQ(S.plies.max_moves, count);
  int8_t board_before[kBoardSize];
  std::memcpy(board_before, S.pos.board, sizeof board_before);
  while (S.plies.move_index[0] < count) {
    make_move();
    take_back();
  }
  EXPECT_EQ(std::memcmp(board_before, S.pos.board, sizeof board_before), 0);
}

// Counts legal move sequences of the given length (make_move drops illegal moves).
double perft(int depth) {
  if (depth == 0) return 1;
  PlyGroup& L = S.plies;
  const int p = L.ply;
  double total = 0;
  while (L.move_index[p] < L.move_count[p]) {
    make_move();
    if (S.search.cont) total += perft(depth - 1);
    take_back();
  }
  return total;
}

TEST_F(SolverTest, PerftMatchesPublishedCounts) {
  struct { const char* text; int depth; double nodes; } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w", 4, 197281},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R/w", 3, 97862},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8/w", 4, 43238},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1/w", 3, 9467},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R/w", 3, 62379},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.text);
    set_position(c.text);
    int8_t board_before[kBoardSize];
    std::memcpy(board_before, S.pos.board, sizeof board_before);
    EXPECT_EQ(perft(c.depth), c.nodes);
    EXPECT_EQ(S.plies.ply, 0);
    EXPECT_EQ(std::memcmp(board_before, S.pos.board, sizeof board_before), 0);
  }
}

// Walks every line of the given length and checks at each position that the
// piece sets match the board, and that the counters and the attack queries
// agree with the listed moves and with each other.
void expect_counts_agree(int depth) {
  PlyGroup& L = S.plies;
  const int p = L.ply;
  BoardGroup kept = S.pos;
  rebuild_occupancy();
  ASSERT_EQ(std::memcmp(kept.occupied, S.pos.occupied, sizeof kept.occupied), 0);
  ASSERT_EQ(std::memcmp(kept.pieces, S.pos.pieces, sizeof kept.pieces), 0);
  const uint64_t enemy_attacks = attacked_squares(-S.pos.side);
  ASSERT_EQ(count_moves(S.pos.side, enemy_attacks), L.move_count[p]);
  ASSERT_GE(count_moves_bound(S.pos.side), L.move_count[p]);
  for (int i = 0; i < 64; i++) {
    const int sq = kSquareIndex.square_of[i];
    ASSERT_EQ(attacks_square(-S.pos.side, sq), (enemy_attacks & square_bit(sq)) != 0) << sq;
  }
  if (depth == 0) return;
  const int ceiling = count_moves_ceiling(-S.pos.side);
  while (L.move_index[p] < L.move_count[p]) {
    L.max_moves = -1;  // any count may raise it: every move is made on the board
    make_move();
    const int m = L.moved_piece[p], from = L.from[p][L.move_index[p]], to = L.to[p][L.move_index[p]];
    const bool en_passant = (m == kPawn || m == -kPawn) && to <= kLastSquare && (to - from) % 10 != 0 &&
                            L.captured_piece[p] == kEmpty;
    if (!en_passant) {
      ASSERT_LE(count_moves_bound(S.pos.side), ceiling);
    }
    if (S.search.cont) expect_counts_agree(depth - 1);
    take_back();
  }
}

TEST_F(SolverTest, MoveCounterAgreesWithTheListedMoves) {
  struct { const char* text; int depth; bool nightrider; } cases[] = {
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R/w", 2, false},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8/w", 3, false},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1/w", 2, false},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R/w", 2, false},
      {"8/2n3n1/4N3/4N3/4K3/8/4p3/4k3/b", 3, true},
      {"r3k2r/8/2n5/8/4N3/8/8/R3K2R/w", 2, true},
      // Pawns on their first and last ranks (set-up accepts them).
      {"Pp2k3/7p/8/8/8/8/1P6/P3K2p/w", 3, false},
      {"Pp2k3/7p/8/8/8/8/1P6/P3K2p/b", 3, false},
      // The ceiling is reached: a free king and a pawn with two captures.
      {"8/8/1k6/4p3/3N1N2/8/8/7K/w", 1, false},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.text);
    S.pos.knight_kind = c.nightrider ? 7 : 1;
    set_position(c.text);
    expect_counts_agree(c.depth);
  }
}

// Plays every move of every line of the given length twice: as a last move
// (legal and giving check to go on) and as an inner move (legal to go on);
// make_move's shortcuts must agree with plain attack queries.
void expect_legality_and_check_agree(int depth) {
  PlyGroup& L = S.plies;
  const int p = L.ply;
  while (L.move_index[p] < L.move_count[p]) {
    const int mover = S.pos.side;
    for (int last : {1, 0}) {
      S.search.depth = last ? p + 1 : kMaxDepth;
      L.max_moves = -1;  // any count may raise it: every move is made on the board
      make_move();
      const int own_king = mover > 0 ? L.white_king[p + 1] : L.black_king[p + 1];
      const int their_king = mover > 0 ? L.black_king[p + 1] : L.white_king[p + 1];
      const bool legal = !attacks_square(-mover, own_king);
      const bool check = attacks_square(mover, their_king);
      ASSERT_EQ(S.search.cont, legal && (check || !last)) << "ply " << p << " move " << L.move_index[p];
      if (!last && S.search.cont && depth > 1) expect_legality_and_check_agree(depth - 1);
      take_back();
      L.move_index[p]--;
    }
    L.move_index[p]++;
  }
}

TEST_F(SolverTest, LegalityAndCheckAgreeWithFullAttackQueries) {
  struct { const char* text; int depth; bool nightrider; } cases[] = {
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R/w", 2, false},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8/w", 3, false},   // e.p. along a rank
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1/w", 2, false},
      {"4k3/8/8/8/8/8/8/R3K2R/b", 3, false},              // castling gives check
      {"8/2n3n1/4N3/4N3/4K3/8/4p3/4k3/b", 3, true},
      {"4k3/8/2n5/8/4N3/8/8/4K3/w", 3, true},
      {"4k3/8/8/8/8/8/8/R3K2r/w", 2, false},              // the side not to move is in check
      {"4k3/8/8/8/8/8/3B4/r3K3/w", 3, false},             // block, or step along the checking line
      {"4r2k/8/8/8/8/8/4R3/4K3/w", 3, false},             // a pinned rook
      {"4k3/8/8/8/8/5n2/3B4/r3K3/w", 2, false},           // double check
      {"7k/8/1n6/8/2N5/8/3K4/8/w", 3, true},              // pinned by a nightrider
      {"4k3/8/8/8/8/8/8/r3K1N1/w", 3, true},              // a nightrider checks from afar
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.text);
    S.pos.knight_kind = c.nightrider ? 7 : 1;
    set_position(c.text);
    PlyGroup& L = S.plies;
    L.mating_track[0] = L.mated_track[0] = kNone;  // no allowance can run out
    L.mating_allowance[0] = L.mated_allowance[0] = kAnyAllowance;
    expect_legality_and_check_agree(c.depth);
  }
}

TEST_F(SolverTest, BoardPictureShowsRightsSideAndPieces) {
  show_solver_position();
  const std::string row = "\n" + std::string(29, ' ');
  EXPECT_EQ(output.substr(0, output.find(row)),
            "\n white 0-0 & 0-0-0: +   +      black 0-0 & 0-0-0: +   +    e.p. :  no"
            "\n     white to move ");
  EXPECT_NE(output.find(row + " r n b q k b n r" + row + " p p p p p p p p" + row + "   *   *   *   *"),
            std::string::npos);
  EXPECT_NE(output.find(row + " P P P P P P P P" + row + " R N B Q K B N R\n Press RETURN"),
            std::string::npos);
}

}  // namespace
