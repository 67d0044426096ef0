// Move generation: order, check handling, promotions, castling, the
// quiescence filter and the moves of the variants' pieces.
#include <cstring>
#include <vector>

#include "board/board.h"
#include "board/movegen.h"
#include "board/movegen_internal.h"
#include "board_fixture.h"
#include "engine_state.h"
#include "board/search_stack.h"

namespace {

bool has_move(const std::string& moves, const char* word) {
  return (" " + moves + " ").find(std::string(" ") + word + " ") != std::string::npos;
}

struct OrderCase {
  const char* name;
  int variant;
  const char* text;
  const char* moves;  // the whole list in generation order
};

const OrderCase ORDER_CASES[] = {
    {"start: pawns in list order, single before double, then knights", VARIANT_NORMAL,
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w",
     "a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 h2h3 h2h4 b1a3 b1c3 g1f3 g1h3"},
    {"double check: only king moves", VARIANT_NORMAL, "4r2k/8/8/8/1b6/8/8/R3K2R w", "e1d1 e1f2 e1f1"},
    {"promotion: push, left capture; queen and knight only", VARIANT_NORMAL, "r3k3/1P6/8/8/8/8/8/7K w",
     "b7116 b7119 b7111 b7114 h1g1 h1g2 h1h2"},
    {"knight as ferz: eight leaps then four steps", VARIANT_KNIGHT_AS_FERZ, "8/8/8/8/3N4/8/8/8 w",
     "d4b5 d4c6 d4e6 d4f5 d4f3 d4e2 d4c2 d4b3 d4e3 d4e5 d4c5 d4c3"},
    {"nightrider slides along the knight steps", VARIANT_NIGHTRIDER, "8/8/8/8/8/8/8/H7 w",
     "a1b3 a1c5 a1d7 a1c2 a1e3 a1g4"},
    {"chancellor queen: rook lines, then the knight leaps", VARIANT_CHANCELLOR, "8/8/8/8/8/8/8/3Q4 w",
     "d1c1 d1b1 d1a1 d1d2 d1d3 d1d4 d1d5 d1d6 d1d7 d1d8 d1e1 d1f1 d1g1 d1h1 d1b2 d1c3 d1e3 d1f2"},
    {"gridchess: no move inside a 2x2 block", VARIANT_GRIDCHESS, "8/8/8/8/8/8/8/R7 w",
     "a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 a1c1 a1d1 a1e1 a1f1 a1g1 a1h1"},
    {"shatranj: single pawn step, alfil leaps over pieces, no castling", VARIANT_SHATRANJ,
     "4k3/8/8/8/8/8/1PPP4/R1B1K2R w", "b2b3 c2c3 d2d3 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 a1b1 h1g1 h1f1 h1h2 "
                                      "h1h3 h1h4 h1h5 h1h6 h1h7 h1h8 c1e3 c1a3 e1d1 e1e2 e1f2 e1f1"},
    {"shatranj promotion: one move, the queen piece", VARIANT_SHATRANJ, "8/1P6/8/8/8/8/8/8 w", "b7116"},
};

TEST(GenerationOrder, Table) {
  for (const OrderCase& c : ORDER_CASES) {
    fresh_engine(c.variant);
    ASSERT_EQ(set_position(c.text), 1) << c.name;
    EXPECT_EQ(generated_moves(), c.moves) << c.name;
  }
}

TEST(GenerationOrder, UnderPromotionsWhenStalemateSeenOrWorse) {
  fresh_engine();
  ASSERT_EQ(set_position("r3k3/1P6/8/8/8/8/8/7K w"), 1);
  eng.stack.StalemateCounter = 1;
  EXPECT_EQ(generated_moves().substr(0, 47), "b7116 b7117 b7118 b7119 b7111 b7112 b7113 b7114");
  eng.stack.StalemateCounter = 0;
  eng.stack.bound[0] = -50;  // White engine below the draw score
  EXPECT_TRUE(has_move(generated_moves(), "b7117"));
  eng.pos.EngineSide = Black;  // Black engine: -50 is good for it
  EXPECT_FALSE(has_move(generated_moves(), "b7117"));
}

TEST(Checks, KingMovesAgainstCheckingLines) {
  fresh_engine();
  // Rook check on the e-file: the king may not step on down the file.
  ASSERT_EQ(set_position("k3r3/8/8/8/4K3/8/8/8 w"), 1);
  EXPECT_EQ(AttackPass(), 1);
  MovePass();
  FinishNode();
  std::string moves = generated_moves();
  EXPECT_FALSE(has_move(moves, "e4e3"));
  EXPECT_TRUE(has_move(moves, "e4d3"));
  // Pawn check: stepping on along the pawn's diagonal is fine.
  ASSERT_EQ(set_position("k7/8/8/3p4/4K3/8/8/8 w"), 1);
  moves = generated_moves();
  EXPECT_TRUE(has_move(moves, "e4f3"));
  EXPECT_TRUE(has_move(moves, "e4d5"));   // the checker may be taken
}

TEST(Checks, EnPassantCaptureOutOfPawnCheck) {
  fresh_engine();
  ASSERT_EQ(set_position("7k/3p4/8/4P3/4K3/8/8/8 b"), 1);
  MakeMove(sq("d7"), sq("d5"));
  eng.pos.SideToMove = White;
  EXPECT_EQ(eng.pos.PlyState[1].ep_square, sq("d6"));
  const std::string moves = generated_moves();
  EXPECT_TRUE(has_move(moves, "e5d6")) << moves;
  EXPECT_EQ(eng.gen.BlockSquares[sq("d6")], 0);
  EXPECT_EQ(eng.gen.CheckInfo.checker, sq("d5"));
}

// The attack pass records a checker only when it is cheaper than the
// attackers of the king square found before it (pawns first, then rooks,
// bishops, knights, the king and the queens): a queen behind a rook's check
// is no second check, a bishop after a rook is.
TEST(Checks, RecordedInGenerationOrderAndByCheaperAttackers) {
  struct CheckCase {
    const char* text;
    const char* checker;
    const char* king;
    int first, second;
  };
  const CheckCase cases[] = {
      {"4k3/8/8/8/8/8/8/4RK2 b", "e1", "e8", 10, 0},      // rook on the file
      {"4k3/8/8/1B6/8/8/8/4RK2 b", "e1", "e8", 10, 11},   // rook, then a bishop: double check
      {"4k3/8/8/1Q6/8/8/8/4RK2 b", "e1", "e8", 10, 0},    // rook, then a queen: not cheaper, no second
      {"4k3/3P4/8/8/8/8/8/4RK2 b", "d7", "e8", 11, 0},    // a pawn check first: nothing is cheaper
      {"4k3/8/3N4/8/8/8/8/4QK2 b", "d6", "e8", 21, 0},    // knight before the queen
      {"8/8/8/8/8/4k3/8/4QK2 b", "e1", "e3", 10, 0},      // queen alone
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.text);
    fresh_engine();
    ASSERT_EQ(set_position(c.text), 1);
    AttackPass();
    EXPECT_EQ(eng.gen.CheckInfo.checker, sq(c.checker));
    EXPECT_EQ(eng.gen.CheckInfo.first_direction, c.first);
    EXPECT_EQ(eng.gen.CheckInfo.second_direction, c.second);
    EXPECT_EQ(eng.gen.CheckInfo.king, sq(c.king));
  }
}

TEST(Checks, SingleCheckAllowsOnlyCapturesAndBlocks) {
  fresh_engine();
  ASSERT_EQ(set_position("k3r3/8/8/8/8/8/1B6/4K2N w"), 1);
  const std::string moves = generated_moves();
  // The bishop may block on e5; the knight has no answer; the king steps aside.
  EXPECT_EQ(moves, "b2e5 e1d1 e1d2 e1f2 e1f1");
  // The block squares are cleared again after the node.
  for (int s = 0; s < BOARD_SIZE; ++s) EXPECT_EQ(eng.gen.BlockSquares[s], 0);
}

TEST(Castling, NotThroughAttackedSquares) {
  fresh_engine();
  // A black pawn on g2 attacks f1 and h1: only the queen-side castling.
  ASSERT_EQ(set_position("r3k2r/8/8/8/8/8/6p1/R3K2R w"), 1);
  std::string moves = generated_moves();
  EXPECT_FALSE(has_move(moves, "e1g1"));
  EXPECT_TRUE(has_move(moves, "e1c1"));
  // Both castlings come last, king-side first.
  ASSERT_EQ(set_position("r3k2r/8/8/8/8/8/8/R3K2R w"), 1);
  moves = generated_moves();
  EXPECT_EQ(moves.substr(moves.size() - 9), "e1g1 e1c1");
  // A piece between king and rook on the queen side (b1) stops it.
  ASSERT_EQ(set_position("r3k2r/8/8/8/8/8/8/RN2K2R w"), 1);
  EXPECT_FALSE(has_move(generated_moves(), "e1c1"));
}

TEST(Castling, WildcastleFromTheDFile) {
  fresh_engine(VARIANT_WILDCASTLE);
  ASSERT_EQ(set_position("r3k2r/8/8/8/8/8/8/R2K3R w"), 1);
  // A set-up king on d1 has no rights; granted here to exercise the rule.
  EXPECT_EQ(eng.pos.PlyState[0].castle_white_kingside, 0);
  eng.pos.PlyState[0].castle_white_kingside = eng.pos.PlyState[0].castle_white_queenside = 1;
  const std::string moves = generated_moves();
  EXPECT_EQ(moves.substr(moves.size() - 9), "d1g1 d1c1");
  MakeMove(sq("d1"), sq("g1"));
  EXPECT_EQ(eng.pos.Board[sq("g1")], King);
  EXPECT_EQ(eng.pos.Board[sq("f1")], Rook);
  EXPECT_EQ(eng.pos.Board[sq("h1")], Empty);
  EXPECT_EQ(eng.pos.PlyState[1].castle_white_kingside, 0);
  eng.pos.SideToMove = Black;
  TakeBackMove();
  EXPECT_EQ(eng.pos.Board[sq("d1")], King);
  EXPECT_EQ(eng.pos.Board[sq("h1")], Rook);
  EXPECT_EQ(eng.pos.Board[sq("f1")], Empty);
}

TEST(KingCapture, PieceOrPawnAttackingTheEnemyKing) {
  const char* const texts[] = {"4k3/8/8/8/8/8/4R3/4K3 w", "4k3/3P4/8/8/8/8/8/4K3 w", "4k3/8/8/8/8/8/6n1/4K3 b"};
  for (const char* text : texts) {
    fresh_engine();
    ASSERT_EQ(set_position(text), 1);
    eng.gen.CheckInfo = CheckRecord{};
    EXPECT_EQ(MovePass(), 0) << text;
    EXPECT_EQ(eng.gen.KingCapture, 1) << text;
    eng.gen.KingCapture = 0;
    EXPECT_EQ(KingCaptureProbe(), 1) << text;
  }
}

TEST(AttackMaps, LeastValuableAttacker) {
  fresh_engine();
  ASSERT_EQ(set_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"), 1);
  AttackPass();  // Black's map
  MovePass();    // White's map
  FinishNode();
  EXPECT_EQ(eng.gen.AttackMap[0][sq("f3")], Pawn);
  EXPECT_EQ(eng.gen.AttackMap[0][sq("a3")], Pawn);
  EXPECT_EQ(eng.gen.AttackMap[0][sq("d2")], Knight);
  EXPECT_EQ(eng.gen.AttackMap[0][sq("d4")], NO_WHITE_ATTACKER);
  EXPECT_EQ(eng.gen.AttackMap[1][sq("f6")], -Pawn);
  EXPECT_EQ(eng.gen.AttackMap[1][sq("e7")], -Knight);  // king, queen, bishop and knight: the knight
}

TEST(Quiescence, KeepsOnlyForcingMoves) {
  fresh_engine();
  ASSERT_EQ(set_position("4k3/8/8/8/8/5r2/8/4K1N1 w"), 1);
  eng.gen.QuiescenceMode = 1;
  EXPECT_EQ(generated_moves(), "g1f3");
  EXPECT_EQ(eng.gen.MoveValue[0], 20);
  EXPECT_GT(eng.gen.filter_rejects, 0);
  // A quiet knight move that gives no check is dropped; one that checks is kept.
  ASSERT_EQ(set_position("8/8/4k3/8/8/8/8/4K1N1 w"), 1);
  eng.gen.QuiescenceMode = 1;
  EXPECT_EQ(generated_moves(), "");
  ASSERT_EQ(set_position("8/8/8/4k3/8/8/8/4K1N1 w"), 1);
  eng.gen.QuiescenceMode = 1;
  EXPECT_EQ(generated_moves(), "g1f3");
  EXPECT_EQ(eng.gen.MoveValue[0], 50);
  // Pawn moves to the seventh rank and promotions score 5.
  ASSERT_EQ(set_position("8/1P6/8/8/8/8/8/k3K3 w"), 1);
  eng.gen.QuiescenceMode = 1;
  EXPECT_EQ(generated_moves(), "b7116 b7119");
  EXPECT_EQ(eng.gen.MoveValue[0], 5);
}

// The quiescence move pass keeps exactly the moves of the full move pass that
// the filter values above 0, in the same order and with the same values,
// counts the others as rejects, and leaves the same attack map.
TEST(Quiescence, KeepsWhatTheFilterKeepsOfTheFullList) {
  const char* texts[] = {
      "r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R w",
      "r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R b",
      "3B1rk1/1B2bNpp/1pP2p2/pp5n/5n1r/RQP3Pq/R4P1P/6K1/w",
      "1r3kr1/1bR1bp2/p3p3/3pP3/Rn4p1/6B1/1P2BPP1/3N2K1/w",
      "r3rbk1/ppq2pp1/2p3P1/8/2n3P1/2N5/PPP2P2/1KQR3R/b",
      "3nn3/2p2p1k/1p1pp1p1/p2B3p/r2B2N1/4P2N/3PKPP1/6q1/w",
      "8/2P3k1/8/3p4/1P1N4/8/5K2/8/w",
      "q7/1p2pppb/7p/1P5k/4PP1b/2P3PP/1N1N3K/6B1/b",
  };
  const int32_t bounds[] = {-30000, 0, 30000};
  for (const char* text : texts) {
    for (int32_t bound : bounds) {
      for (int near_depth = 0; near_depth < 2; ++near_depth) {
        SCOPED_TRACE(std::string(text) + " bound " + std::to_string(bound) + (near_depth ? " near" : " deep"));
        fresh_engine();
        ASSERT_EQ(set_position(text), 1);
        eng.stack.full_width_limit = near_depth ? 0 : -10;  // the filter's capture test only near the depth
        eng.stack.bound[0] = bound;
        const std::string full = generated_moves();
        const int8_t(&maps)[2][BOARD_SIZE] = eng.gen.AttackMap;
        int8_t full_maps[2][BOARD_SIZE];
        std::memcpy(full_maps, maps, sizeof full_maps);
        std::string expected;
        std::vector<int32_t> values;
        int dropped = 0;
        for (int i = 0; i < eng.gen.MoveCount[0]; ++i) {
          const int from = eng.gen.MoveFrom[0][i], to = eng.gen.MoveTo[0][i];
          const int32_t v = QuiescenceFilter(from, to);
          if (v <= 0) {
            ++dropped;
            continue;
          }
          if (!expected.empty()) expected += ' ';
          expected += std::string(SquareText(from)) + (IsPromotionCode(to) ? std::to_string(to) : SquareText(to));
          values.push_back(v);
        }
        eng.gen.QuiescenceMode = 1;
        const double rejects_before = eng.gen.filter_rejects;
        EXPECT_EQ(generated_moves(), expected);
        EXPECT_EQ(eng.gen.filter_rejects - rejects_before, dropped);
        for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(eng.gen.MoveValue[i], values[i]) << i;
        EXPECT_EQ(std::memcmp(full_maps, maps, sizeof full_maps), 0);
      }
    }
  }
}

// Every generation leaves AttackSets equal to its attack map read square by
// square, whichever pass wrote the map (square sets, the square-by-square
// pass of a variant, or a pass cut short by a king capture).
bool sets_match_map(int colour) {
  uint64_t kept[ATTACKER_KINDS];
  std::memcpy(kept, eng.gen.AttackSets[colour], sizeof kept);
  AttackSetsFromMap(colour);
  return std::memcmp(kept, eng.gen.AttackSets[colour], sizeof kept) == 0;
}

// Visits every node of the tree `depth` plies below the current position.
// visit(node number) generates the node, leaving its moves in the list of
// its ply, and returns false when they are not to be followed (the
// position was illegal). Stops at the first failure.
template <class Visit>
void walk_tree(int depth, int& nodes, Visit visit) {
  const bool follow = visit(nodes++);
  if (::testing::Test::HasFailure() || depth == 0 || !follow) return;
  const int ply = eng.pos.Ply;
  for (int i = 0; i < eng.gen.MoveCount[ply] && !::testing::Test::HasFailure(); ++i) {
    MakeMove(eng.gen.MoveFrom[ply][i], eng.gen.MoveTo[ply][i]);
    eng.pos.SideToMove = (int8_t)-eng.pos.SideToMove;
    walk_tree(depth - 1, nodes, visit);
    TakeBackMove();
  }
}

// Both passes of a node, every third node in QuiescenceMode, with the sets
// of each map checked right after the pass that wrote it.
bool generate_checking_sets(int node) {
  const int me = eng.pos.SideToMove > 0 ? 0 : 1;
  AttackPass();
  EXPECT_TRUE(sets_match_map(1 - me)) << "attack pass, node " << node;
  eng.gen.QuiescenceMode = node % 3 == 2;
  MovePass();
  eng.gen.QuiescenceMode = 0;
  EXPECT_TRUE(sets_match_map(me)) << "move pass, node " << node;
  FinishNode();
  return !eng.gen.KingCapture;
}

TEST(AttackMaps, SetsFollowTheMapInEveryPass) {
  struct WalkCase {
    int variant;
    const char* text;
  };
  const WalkCase cases[] = {
      {VARIANT_NORMAL, "r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R w"},
      {VARIANT_NORMAL, "3B1rk1/1B2bNpp/1pP2p2/pp5n/5n1r/RQP3Pq/R4P1P/6K1/w"},
      {VARIANT_NORMAL, "8/2P3k1/8/3p4/1P1N4/8/5K2/8/w"},
      {VARIANT_NORMAL, "4k3/8/8/8/1b6/8/3P4/4K2R w"},  // pinned pawn: illegal replies
      {VARIANT_NIGHTRIDER, "rhbqkbhr/pppppppp/8/8/8/8/PPPPPPPP/RHBQKBHR/w"},
      {VARIANT_CHANCELLOR, "r3k2r/ppp1bppp/2n1bn2/3pq3/3P4/2N1PN2/PPPBBPPP/R2QK2R w"},
      {VARIANT_GRIDCHESS, "r3k2r/ppp1bppp/2n1bn2/3pq3/3P4/2N1PN2/PPPBBPPP/R2QK2R w"},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.text);
    fresh_engine(c.variant);
    ASSERT_EQ(set_position(c.text), 1);
    int nodes = 0;
    walk_tree(2, nodes, generate_checking_sets);
    if (HasFailure()) return;
    EXPECT_GT(nodes, 20);
  }
}

// What one node's generation leaves: the moves, both maps, the checks.
struct NodeOutput {
  std::vector<int> moves;  // from * 256 + to, then the filter value when kept by one
  int8_t maps[2][BOARD_SIZE];
  CheckRecord checks;
  int king_capture;
  double rejects;

  static NodeOutput generate(bool quiescence) {
    NodeOutput out;
    const double rejects_before = eng.gen.filter_rejects;
    AttackPass();
    eng.gen.QuiescenceMode = quiescence;
    MovePass();
    eng.gen.QuiescenceMode = 0;
    const int ply = eng.pos.Ply;
    for (int i = 0; i < eng.gen.MoveCount[ply]; ++i) {
      out.moves.push_back(eng.gen.MoveFrom[ply][i] * 256 + eng.gen.MoveTo[ply][i]);
      if (quiescence) out.moves.push_back(eng.gen.MoveValue[i]);
    }
    std::memcpy(out.maps, eng.gen.AttackMap, sizeof out.maps);
    out.checks = eng.gen.CheckInfo;
    out.king_capture = eng.gen.KingCapture;
    out.rejects = eng.gen.filter_rejects - rejects_before;
    FinishNode();
    return out;
  }
  bool operator==(const NodeOutput& o) const {
    return moves == o.moves && std::memcmp(maps, o.maps, sizeof maps) == 0 &&
           checks.first_direction == o.checks.first_direction && checks.checker == o.checks.checker &&
           checks.king == o.checks.king && checks.second_direction == o.checks.second_direction &&
           king_capture == o.king_capture && rejects == o.rejects;
  }
};

// The square-set passes write exactly what the square-by-square passes
// write: the same moves in the same order, every byte of both attack maps
// (off the board too), the same checks and king captures.
bool generate_comparing_passes(int node) {
  const bool quiescence = node % 3 == 2;
  const NodeOutput by_sets = NodeOutput::generate(quiescence);
  eng.gen.KingCapture = 0;
  eng.gen.normal_lists = 0;  // as for a variant's lists: square by square
  const NodeOutput by_squares = NodeOutput::generate(quiescence);
  eng.gen.normal_lists = 1;
  EXPECT_TRUE(by_sets == by_squares) << "node " << node;
  return !by_sets.king_capture;
}

TEST(AttackMaps, SquareSetPassesWriteWhatTheSquareBySquarePassesWrite) {
  const char* texts[] = {
      "r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R w",
      "3B1rk1/1B2bNpp/1pP2p2/pp5n/5n1r/RQP3Pq/R4P1P/6K1/w",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w",
      "8/2P3k1/8/3p4/1P1N4/8/5K2/8/w",
      "4k3/8/8/8/1b6/8/3P4/4K2R w",
      "rnbqkbnr/pPpppppp/8/8/8/8/PpPPPPPP/RNBQKBNR w",  // pawns on the edges and next to promotion
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    fresh_engine();
    ASSERT_EQ(set_position(text), 1);
    eng.stack.full_width_limit = 0;  // the filter's capture test applies
    eng.gen.all_promotions = 1;
    ASSERT_TRUE(movegen_detail::sets_serve_generation());  // the lists are ready and normal
    int nodes = 0;
    walk_tree(2, nodes, generate_comparing_passes);
    if (HasFailure()) return;
    EXPECT_GT(nodes, 20);
  }
}

// The piece lists hold ten of a kind: a promotion to a kind with ten on the
// board is not generated (the piece would stand outside its list, and the
// lists would no longer follow the board).
TEST(Promotion, OnlyToAKindWithRoomInItsList) {
  const struct {
    const char* text;
    std::vector<const char*> generated, left_out;
  } cases[] = {
      {"r3k3/1P6/8/8/8/8/QQQQQ3/QQQQQ2K w", {"b7119", "b7114"}, {"b7116", "b7111"}},  // ten queens
      {"r3k3/1P6/8/8/8/8/NNNNN3/NNNNN2K w", {"b7116", "b7111"}, {"b7119", "b7114"}},  // ten knights
      {"r3k3/1P6/8/8/8/8/QQQQQ3/QQQQ3K w", {"b7116", "b7119"}, {}},                   // nine queens
  };
  for (const auto& c : cases) {
    fresh_engine();
    ASSERT_EQ(set_position(c.text), 1) << c.text;
    const std::string moves = generated_moves();
    for (const char* word : c.generated) EXPECT_TRUE(has_move(moves, word)) << c.text << ": " << word;
    for (const char* word : c.left_out) EXPECT_FALSE(has_move(moves, word)) << c.text << ": " << word;
  }
}

TEST(Promotion, DecoderTable) {
  fresh_engine();
  struct DecodeCase {
    int code, step, piece;
  };
  const DecodeCase cases[] = {{111, 9, Queen},  {112, 9, Rook},   {113, 9, Bishop},  {114, 9, Knight},
                              {116, 10, Queen}, {117, 10, Rook},  {118, 10, Bishop}, {119, 10, Knight},
                              {121, 11, Queen}, {122, 11, Rook},  {123, 11, Bishop}, {124, 11, Knight}};
  for (const DecodeCase& c : cases) {
    int step = 0, piece = 0;
    ASSERT_TRUE(DecodePromotion(c.code, step, piece)) << c.code;
    EXPECT_EQ(step, c.step);
    EXPECT_EQ(piece, c.piece);
  }
  int step, piece;
  for (int code : {110, 115, 120, 125, 98, 0}) EXPECT_FALSE(DecodePromotion(code, step, piece)) << code;
  fresh_engine(VARIANT_SHATRANJ);
  ASSERT_TRUE(DecodePromotion(119, step, piece));
  EXPECT_EQ(piece, Queen);
}

}  // namespace
