// Move ordering scores, exchange gains before the horizon, the quiet test, and
// the colour mirror of the Black form.
#include "tables/ordering.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "board/board.h"
#include "board/movegen.h"
#include "engine_state.h"
#include "frontend/menus.h"
#include "output.h"
#include "board/search_stack.h"
#include "settings.h"
#include "table_fixture.h"
#include "tables/tt.h"

namespace {

// Sets up the text, copies the position facts of ply 0 to ply p, runs the
// node protocol there and orders the moves.
class OrderingTest : public TablesTest {
 protected:
  // The ASSERT_TRUE returns from Prepare alone, not from the calling test, so after a text that
  // cannot be set up the test body still goes on with the state it has.
  void Prepare(const char* text, int p = 0, bool standpat = false) {
    ASSERT_TRUE(SetUpText(text)) << text;
    Expand(p, standpat);
  }

  // Needs a position already set up at ply 0 and can be called again for another ply or other
  // settings without setting it up anew. It leaves pos.Ply at p, which is the ply the lookup
  // helpers below read.
  void Expand(int p, bool standpat = false) {
    PositionState& pos = eng.pos;
    // For p == 0 these copies assign the entries to themselves, so a test may plant a fact such as
    // ep_square in PlyState[0] beforehand and still find it in force here.
    pos.PlyState[p] = pos.PlyState[0];
    pos.MaterialSum[0][p] = pos.MaterialSum[0][0];
    pos.MaterialSum[1][p] = pos.MaterialSum[1][0];
    pos.Ply = (int8_t)p;
    eng.stack.standpat[p] = standpat ? 1 : 0;
    AttackPass();
    // The mode is on for the move pass alone and is cleared before FinishNode, so a stand-pat run
    // does not carry it into the next call.
    eng.gen.QuiescenceMode = standpat ? 1 : 0;
    MovePass();
    eng.gen.QuiescenceMode = 0;
    FinishNode();
    OrderMoves();
  }

  // The generated list as text, for failure messages.
  std::string ListText() {
    std::string text;
    const int p = eng.pos.Ply;
    for (int i = 0; eng.gen.MoveFrom[p][i] != MOVE_LIST_END; ++i)
      text += std::to_string(eng.gen.MoveFrom[p][i]) + "-" + std::to_string(eng.gen.MoveTo[p][i]) + " ";
    return text;
  }

  // Compares the raw to-byte: a promotion is found by its code, not by the square it lands on.
  // Gives -1 when the list of the current ply lacks the move.
  int Index(int from, int to) {
    const int p = eng.pos.Ply;
    for (int i = 0; eng.gen.MoveFrom[p][i] != MOVE_LIST_END; ++i)
      if (eng.gen.MoveFrom[p][i] == from && eng.gen.MoveTo[p][i] == to) return i;
    return -1;
  }

  // Score of a move given as "e2e4" (or "b7b8" with to-square byte `code`).
  int32_t Score(const char* move, int code = 0) {
    // Characters 0-1 name the from-square and 2-3 the destination; a nonzero code replaces the
    // latter, so "b7b8" with 116 looks for the byte 116.
    const int i = Index(Sq(move), code ? code : Sq(move + 2));
    EXPECT_GE(i, 0) << move << " not generated";
    // EXPECT_GE does not stop the test, so a missing move must not index the list at -1; the
    // far-off value makes the caller's own comparison fail as well.
    return i < 0 ? -99999 : eng.gen.MoveScore[eng.pos.Ply][i];
  }

  int32_t Gain(const char* move) {
    const int i = Index(Sq(move), Sq(move + 2));
    EXPECT_GE(i, 0) << move << " not generated";
    return i < 0 ? -99999 : eng.stack.exchange_gain[eng.pos.Ply][i];
  }
};

// Eight ranks from the eighth down to the first, each ended by a slash, then the side to move.
const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w";

TEST_F(OrderingTest, StartPositionScores) {
  Prepare(START);
  const std::pair<const char*, int> expected[] = {
      {"a2a3", 4},  {"b2b3", 4},  {"d2d3", 4},  {"e2e3", 4},  {"h2h3", 4},  {"a2a4", 8},  {"d2d4", 8},
      {"e2e4", 8},  {"h2h4", 8},  {"b1a3", 14}, {"g1h3", 14}, {"b1c3", 22}, {"g1f3", 22},
  };
  for (const auto& [move, score] : expected) EXPECT_EQ(Score(move), score) << move;
  // The selection keeps list order among equal scores: b1-c3 comes first.
  int best = 0;
  // The strict comparison keeps the earlier of two equal scores: b1c3 and g1f3 both have 22, and
  // the first one listed wins.
  for (int i = 1; eng.gen.MoveFrom[0][i] != MOVE_LIST_END; ++i)
    if (eng.gen.MoveScore[0][i] > eng.gen.MoveScore[0][best]) best = i;
  EXPECT_EQ(eng.gen.MoveFrom[0][best], Sq("b1"));
  EXPECT_EQ(eng.gen.MoveTo[0][best], Sq("c3"));
  EXPECT_LT(Index(Sq("b1"), Sq("c3")), Index(Sq("g1"), Sq("f3")));
  EXPECT_EQ(eng.tables.preva_count, 1);
  EXPECT_EQ(eng.tables.preva_hit_count, 0);
}

// With every score equal, a selection that replaces its best only on a strictly greater score
// takes the moves in the order they were generated.
TEST_F(OrderingTest, BishopPair41KeepsGenerationOrder) {
  eng.settings.bishop_pair = 41;
  Prepare(START);
  for (int i = 0; eng.gen.MoveFrom[0][i] != MOVE_LIST_END; ++i) EXPECT_EQ(eng.gen.MoveScore[0][i], 0);
}

// The table move is handed over in tables.scratch, so it has to be there before the ordering runs.
TEST_F(OrderingTest, TableMove) {
  eng.tables.scratch.from = (uint8_t)Sq("e2");
  eng.tables.scratch.to = (uint8_t)Sq("e4");
  // With screen_info on, the hit also prints a marker, which the capture around Prepare checks.
  eng.modes.screen_info = 1;
  out_capture_begin();
  Prepare(START, 1);
  EXPECT_EQ(out_capture_end(), "hash-pre-hit=");
  // 8 is what e2e4 scores in the start position without a table move, so the table bonus is 30002.
  EXPECT_EQ(Score("e2e4"), 30002 + 8);
  EXPECT_EQ(eng.tables.preva_hit_count, 1);

  // magic_number 10: no bonus and no hit.
  eng.settings.magic_number = 10;
  // The ordering is counted again, taking preva_count to 2, while the hit count stays at 1 from
  // the first run.
  Expand(1);
  EXPECT_EQ(Score("e2e4"), 8);
  EXPECT_EQ(eng.tables.preva_hit_count, 1);
  EXPECT_EQ(eng.tables.preva_count, 2);
}

// Slot 1 is tried with g1f3 and slot 2 with a2a3; the bonuses come on top of their plain scores of
// 22 and 4. In the rows with simple_killers 3, magic_number changes the amounts; with
// simple_killers 0 both are nothing, even at 220.
struct KillerCase {
  int simple_killers;
  int magic_number;
  int slot1, slot2;  // expected bonuses
};

TEST_F(OrderingTest, KillerBonuses) {
  const KillerCase cases[] = {
      {3, 1, 150, 120}, {1, 1, 298, 238}, {2, 1, 150, 120}, {0, 1, 0, 0},
      {3, 220, 290, 240}, {3, 260, 298, 248}, {0, 220, 0, 0},
  };
  for (const KillerCase& c : cases) {
    // Each row starts from a reset engine, so settings and killers of the row before cannot leak
    // in. The killers are written after the reset and before Prepare, which orders the moves.
    reset_engine_state();
    TablesTest::SetUp();
    eng.settings.simple_killers = c.simple_killers;
    eng.settings.magic_number = c.magic_number;
    eng.stack.killer_from[0][0] = (uint8_t)Sq("g1");
    eng.stack.killer_to[0][0] = (uint8_t)Sq("f3");
    eng.stack.killer_from[0][1] = (uint8_t)Sq("a2");
    eng.stack.killer_to[0][1] = (uint8_t)Sq("a3");
    Prepare(START);
    EXPECT_EQ(Score("g1f3"), 22 + c.slot1) << c.simple_killers << " " << c.magic_number;
    EXPECT_EQ(Score("a2a3"), 4 + c.slot2) << c.simple_killers << " " << c.magic_number;
    // A move in neither slot keeps its plain score, which shows that the bonus is tied to the
    // killer moves.
    EXPECT_EQ(Score("b1c3"), 22);
  }
}

// 146 is also what the queen promotion row of SCORE_CASES expects with no killer stored, so the
// matching code in the slot adds nothing.
TEST_F(OrderingTest, PromotionNeverEarnsAKillerBonus) {
  // The slot holds the promotion as its code; the move's destination is a square.
  eng.stack.killer_from[0][0] = (uint8_t)Sq("b7");
  eng.stack.killer_to[0][0] = 116;
  Prepare("4k3/1P6/8/8/8/8/8/4K3/w");
  EXPECT_EQ(Score("b7b8", 116), 146);
}

TEST_F(OrderingTest, RecaptureOfTheParentsMove) {
  const char* text = "4k3/8/8/3p4/4P3/8/8/4K3/w";
  ASSERT_TRUE(SetUpText(text));
  // The parent's move is read as MoveTo[0][move_index[0]], so entry 3 of ply 0 stands in for it
  // while the node itself is ordered at ply 1.
  eng.stack.move_index[0] = 3;
  eng.gen.MoveTo[0][3] = (uint8_t)Sq("a1");
  Expand(1);
  // Taken with the parent's move ending on a1, away from d5, so that it holds the score without
  // the recapture bonus.
  const int32_t base = Score("e4d5");
  struct {
    int last;
    int magic;
    int bonus;
  } cases[] = {{Sq("d5"), 1, 100}, {Sq("d5"), 320, 200}, {Sq("d5"), 300, 0}, {111, 1, 0}, {Sq("e5"), 1, 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(SetUpText(text));
    eng.settings.magic_number = c.magic;
    // Only the destination of the parent's move varies. A match on d5 earns 100, or 200 at
    // magic_number 320 and nothing at 300; e5 and the promotion code 111 do not match d5.
    eng.gen.MoveTo[0][3] = (uint8_t)c.last;
    Expand(1);
    EXPECT_EQ(Score("e4d5") - base, c.bonus) << c.last << " " << c.magic;
  }
}

// The same checking rook move is ordered twice, and the stand-pat flag is the only difference, so
// the subtraction isolates the bonus for the check.
TEST_F(OrderingTest, CheckAtAStandPatNode) {
  const char* text = "4k3/8/8/8/8/8/8/R3K3/w";
  Prepare(text, 0, false);
  const int32_t quiet = Score("a1a8");
  Prepare(text, 0, true);
  EXPECT_EQ(Score("a1a8") - quiet, 15000);
}

// Exact scores (and exchange gains at ply horizon - 1) of single moves.
struct ScoreCase {
  const char* what;
  const char* position;
  const char* move;
  int code;    // promotion code, else 0
  int score;
  int gain;
};

// GoogleTest finds this overload by the argument's type and prints the description in place of the
// struct's raw bytes; it must stay in the same namespace as the struct.
void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.what; }

// Two rows can be added up from tests below: e4d5 is 102 plus 118 for rescuing the attacked pawn,
// giving 220, and e3e4 into the reach of d5 is 4 - 18 - 100 = -114 with a gain of -100. Score and
// gain are separate results: with the rook behind the pawn, e3e4 scores 19 though its gain is
// -100.
const ScoreCase SCORE_CASES[] = {
    {"pawn takes pawn, rescuing itself", "4k3/8/8/3p4/4P3/8/8/4K3/w", "e4d5", 0, 220, 0},
    {"pawn takes the pawn that forked a knight", "4k3/8/8/3p4/2N1P3/8/8/4K3/w", "e4d5", 0, 670, 0},
    {"pawn push into an undefended attacked square", "4k3/8/8/3p4/8/4P3/8/4K3/w", "e3e4", 0, -114, -100},
    {"king move expects no loss", "4k3/8/8/3p4/8/4P3/8/4K3/w", "e1d1", 0, 0, 0},
    {"knight covers its own square: exchange loss", "4k3/8/8/8/4p3/8/6P1/4K1N1/w", "g1f3", 0, -206, -200},
    {"quiet move out of reach expects no loss", "4k3/8/8/8/4p3/8/6P1/4K1N1/w", "g2g3", 0, 4, 0},
    {"rook leaves the line of an attacker behind it", "4k3/4r3/8/8/4R3/8/8/4K3/w", "e4e2", 0, 507, 0},
    {"pawn push opens the file to a rook behind it", "4k2K/8/8/8/8/4P3/8/4r3/w", "e3e4", 0, 19, -100},
    {"queen next to the king, covered by a bishop", "4k3/Q7/8/2B5/8/8/8/6K1/w", "a7e7", 0, 199, 0},
    {"attacked knight defended by a pawn", "4k3/8/5b2/8/3N4/2P5/8/4K3/w", "d4b5", 0, 8, 0},
    {"queen promotion", "4k3/1P6/8/8/8/8/8/4K3/w", "b7b8", 116, 146, 0},
    {"castling king side", "r3k2r/8/8/8/8/8/8/R3K2R/w", "e1g1", 0, 20, 0},
    {"castling queen side", "r3k2r/8/8/8/8/8/8/R3K2R/w", "e1c1", 0, 24, 0},
};

// OrderingTest is already a test fixture, so only the parameter interface is added; it supplies
// GetParam.
class OrderingScoreTest : public OrderingTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(OrderingScoreTest, Score) {
  const ScoreCase& c = GetParam();
  ASSERT_TRUE(SetUpText(c.position));
  eng.stack.horizon = 1;  // ply 0 is horizon - 1: gains are recorded
  eng.stack.full_width_limit = 1;
  // 777 marks an entry as unwritten. Filling the whole row lets the last loop tell a gain of 0
  // that was recorded from one that was left out.
  for (int i = 0; i < SEARCH_LIST_SIZE; ++i) eng.stack.exchange_gain[0][i] = 777;
  int8_t before[BOARD_SIZE];
  // The ordering must hand the board back as it found it, since the search goes on from the same
  // array.
  std::memcpy(before, eng.pos.Board, sizeof before);
  Expand(0);
  EXPECT_EQ(std::memcmp(before, eng.pos.Board, sizeof before), 0) << "board restored";
  const int i = Index(Sq(c.move), c.code ? c.code : Sq(c.move + 2));
  ASSERT_GE(i, 0) << c.move << " not in " << ListText();
  EXPECT_EQ(eng.gen.MoveScore[0][i], c.score);
  EXPECT_EQ(eng.stack.exchange_gain[0][i], c.gain);
  // Every move of the list gets a gain entry.
  for (int k = 0; eng.gen.MoveFrom[0][k] != MOVE_LIST_END; ++k) EXPECT_NE(eng.stack.exchange_gain[0][k], 777);
}

// A TEST_P body runs only through an instantiation; each row becomes a test of its own.
INSTANTIATE_TEST_SUITE_P(Cases, OrderingScoreTest, ::testing::ValuesIn(SCORE_CASES));

TEST_F(OrderingTest, EnPassantCaptureEarnsNoCaptureTerm) {
  ASSERT_TRUE(SetUpText("4k3/8/8/3pP3/8/8/8/4K3/w"));
  // The text has no field for the en passant square, so it is planted after the set-up and before
  // Expand generates the moves. The destination d6 is empty; the pawn taken stands on d5.
  eng.pos.PlyState[0].ep_square = (uint8_t)Sq("d6");
  Expand(0);
  EXPECT_EQ(Score("e5d6"), -4);  // the centre term alone
}

// The score differences follow from the two formulas: a knight worth 400 instead of 300 adds 100,
// and a capture weight of 0 removes 7 * 3 / 7 = 3. The threat term is cut to a whole number: 4 * 3
// * 7 / 49 gives 1 and 4 * 3 * 19 / 49 gives 4, hence the 3 more at the end.
TEST_F(OrderingTest, CaptureAndThreatAmountsFollowTheWeightsAndValuesInForce) {
  // One state throughout: amounts worked out for one ordering must not
  // outlive a change of weight or piece value.
  const char* capture = "4k3/8/8/3n4/4P3/8/8/4K3/w";  // e4xd5: value 300 + 7 * 3 / 7
  const char* threat = "4k3/8/2n5/8/3P4/8/8/4K3/w";   // d4-d5 eyes c6: 4 * 3 * 7 / 49
  Prepare(threat);
  const int32_t threatens = Score("d4d5");
  Prepare(capture);
  const int32_t captures = Score("e4d5");
  eng.pos.PieceValue[Knight] = 400;
  Prepare(capture);
  EXPECT_EQ(Score("e4d5"), captures + 100);
  // Put back so that the next difference comes from the weight alone.
  eng.pos.PieceValue[Knight] = 300;
  eng.settings.magic_number = 440;  // capture weight m = 0
  Prepare(capture);
  EXPECT_EQ(Score("e4d5"), captures - 3);
  eng.settings.magic_number = 439;  // threat weight l = 19
  Prepare(threat);
  EXPECT_EQ(Score("d4d5"), threatens + 3);
}

// Gains belong to ply horizon - 1, here ply 2, so ordering ply 0 must leave the marker in place.
TEST_F(OrderingTest, GainsAreWrittenOnlyBeforeTheHorizon) {
  ASSERT_TRUE(SetUpText("4k3/8/8/3p4/8/4P3/8/4K3/w"));
  eng.stack.horizon = 3;
  eng.stack.exchange_gain[0][0] = 777;
  Expand(0);
  EXPECT_EQ(eng.stack.exchange_gain[0][0], 777);
}

TEST_F(OrderingTest, RescueOnlyNearTheFullWidthRegion) {
  // Beyond full_width_limit + 6 the attacked pawn's rescue term is left out.
  const char* text = "4k3/8/8/3p4/4P3/8/8/4K3/w";
  ASSERT_TRUE(SetUpText(text));
  eng.stack.full_width_limit = 1;
  // Ply 7 is exactly full_width_limit + 6 and still counts as near. With the limit at 0 the same
  // ply is one too far, and the score drops by the rescue term, 220 - 102 = 118.
  Expand(7);
  EXPECT_EQ(Score("e4d5"), 220);
  eng.stack.full_width_limit = 0;
  ASSERT_TRUE(SetUpText(text));
  Expand(7);
  EXPECT_EQ(Score("e4d5"), 102);
}

// ---- The Black form is the colour mirror of the White form ----

int MirrorSquare(int sq) { return 10 * (11 - sq / 10) + sq % 10; }

// Ranks reversed, colours exchanged, the other side to move.
std::string MirrorText(const std::string& text) {
  std::vector<std::string> ranks;
  size_t start = 0;
  for (int r = 0; r < 8; ++r) {
    size_t slash = text.find('/', start);
    ranks.push_back(text.substr(start, slash - start));
    // After the eighth round this points at the side letter, which is why the text needs a slash
    // after its last rank too.
    start = slash + 1;
  }
  const char side = text[start];
  std::string out;
  for (int r = 7; r >= 0; --r) {
    // Digits for empty squares pass through unchanged. The cast to unsigned char is needed because
    // the ctype tests are undefined for negative values.
    for (char c : ranks[r]) out += (char)(std::isalpha((unsigned char)c) ? (std::isupper((unsigned char)c) ? std::tolower(c) : std::toupper(c)) : c);
    out += '/';
  }
  out += side == 'w' ? 'b' : 'w';
  return out;
}

// Move key independent of how promotion codes encode the direction.
using MoveKey = std::tuple<int, int, int>;  // from, real to-square, promoted piece

// To-bytes above 98 are promotion codes. The piece stays in the key, so promotions to different
// pieces on one square do not collapse into one entry; it is 0 for other moves.
MoveKey KeyOf(int from, int to, int side, bool mirror) {
  int piece = 0, real = to;
  if (to > 98) {
    int step = 0;
    DecodePromotion(to, step, piece);
    // The sign of the side turns the step round for Black. With a step of 10, Black from 35 lands
    // on 25, which mirrors to 95; White's twin from 85 lands on 95 as well.
    real = from + step * side;
  }
  return mirror ? MoveKey{MirrorSquare(from), MirrorSquare(real), piece} : MoveKey{from, real, piece};
}

// Keyed by move, not by list position, so the two colours may generate their moves in a different
// order and still be compared.
struct ListScores {
  std::map<MoveKey, std::pair<int32_t, int32_t>> by_move;  // score, gain
};

class OrderingMirrorTest : public OrderingTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Orders the position at ply 1 with the test's killers, table move and
  // parent move (given in the White form's squares; mirrored for Black).
  ListScores Run(const std::string& text, bool mirror) {
    // Run is called twice in one test, so the first colour's killers, table move and gains are
    // wiped before the second.
    reset_engine_state();
    TablesTest::SetUp();
    eng.settings.simple_killers = 1;
    // EXPECT and not ASSERT, as a fatal assertion can only be used in a function returning void.
    EXPECT_TRUE(SetUpText(text.c_str()));
    auto sq = [&](const char* name) { return (uint8_t)(mirror ? MirrorSquare(Sq(name)) : Sq(name)); };
    eng.stack.killer_from[1][0] = sq("c4");
    eng.stack.killer_to[1][0] = sq("f7");
    eng.stack.killer_from[1][1] = sq("d1");
    eng.stack.killer_to[1][1] = sq("d8");
    eng.tables.scratch.from = sq("f3");
    eng.tables.scratch.to = sq("e5");
    // Entry 0 of ply 0 serves as the parent's move to d5, so captures on d5 can earn the recapture
    // bonus.
    eng.stack.move_index[0] = 0;
    eng.gen.MoveTo[0][0] = sq("d5");
    // Makes ply 1 the one before the horizon, so that gains are recorded there and can be compared
    // too.
    eng.stack.horizon = 2;
    eng.stack.full_width_limit = 1;
    Expand(1);
    ListScores r;
    const int side = eng.pos.SideToMove;
    for (int i = 0; eng.gen.MoveFrom[1][i] != MOVE_LIST_END; ++i)
      r.by_move[KeyOf(eng.gen.MoveFrom[1][i], eng.gen.MoveTo[1][i], side, mirror)] = {
          eng.gen.MoveScore[1][i], eng.stack.exchange_gain[1][i]};
    return r;
  }
};

TEST_P(OrderingMirrorTest, BlackFormNegatesTheWhiteForm) {
  const std::string white_text = GetParam();
  const ListScores white = Run(white_text, false);
  const ListScores black = Run(MirrorText(white_text), true);
  // Equal sizes together with every White key being found below mean that both lists hold the same
  // moves. The check for an empty list keeps the loop from passing without comparing anything.
  ASSERT_EQ(white.by_move.size(), black.by_move.size());
  ASSERT_FALSE(white.by_move.empty());
  for (const auto& [key, sg] : white.by_move) {
    auto it = black.by_move.find(key);
    ASSERT_NE(it, black.by_move.end());
    // Scores are signed from White's point of view: what is good for Black is negative, and the
    // gains follow the same rule.
    EXPECT_EQ(it->second.first, -sg.first) << "move " << std::get<0>(key) << "-" << std::get<1>(key);
    EXPECT_EQ(it->second.second, -sg.second) << "gain of " << std::get<0>(key) << "-" << std::get<1>(key);
  }
}

// White is to move in each row, because Run names its killer, table and parent moves in White's
// squares. The fourth row has a pawn on b7 with b8 free, which brings promotion codes into the
// comparison.
const char* const ORDERING_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w",
    "r1bqkb1r/pppp1ppp/2n2n2/3Np3/2B1P3/5N2/PPPP1PPP/R1BQK2R/w",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R/w",
    "r2q1rk1/1P3ppp/2n2n2/3pp1B1/1bB5/2N2N2/P1PQ1PPP/R3K2R/w",
    "3r2k1/5ppp/8/3pP3/2nP4/2P2Q2/5PPP/3R2K1/w",
    "4k3/8/8/3p4/2N1P3/8/8/4K3/w",
    "4k2K/8/8/8/8/4P3/8/4r3/w",
    "1r2k2r/1P1n1ppp/p1q5/3b4/1Q1R4/B1N5/5PPP/4K2R/w"};

INSTANTIATE_TEST_SUITE_P(Positions, OrderingMirrorTest, ::testing::ValuesIn(ORDERING_POSITIONS));

// Lazy ordering: every pending score bounds the true one from the side to
// move's view, the rest are exact, and resolving gives OrderMoves' scores and
// gains even after the children's generations have overwritten the maps.
class LazyOrderingTest : public OrderingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LazyOrderingTest, ResolvesToTheFullOrdering) {
  // Each position is tried in both colours, so the White and the Black form of the lazy ordering
  // are both covered.
  for (const std::string& text : {std::string(GetParam()), MirrorText(GetParam())}) {
    ASSERT_TRUE(SetUpText(text.c_str())) << text;
    eng.stack.horizon = 2;  // ply 1 records gains
    eng.stack.full_width_limit = 1;
    Expand(1);
    const int n = eng.gen.MoveCount[1];
    ASSERT_GT(n, 0) << text;
    // Copies of the full ordering's results, taken before the lazy ordering writes to the same
    // arrays.
    std::vector<int32_t> score(eng.gen.MoveScore[1], eng.gen.MoveScore[1] + n);
    std::vector<int32_t> gain(eng.stack.exchange_gain[1], eng.stack.exchange_gain[1] + n);
    const int side = eng.pos.SideToMove;

    OrderMovesLazily();
    // Resolving must therefore work from what the lazy ordering has kept, not from the attack map.
    std::memset(eng.gen.AttackMap, 0, sizeof eng.gen.AttackMap);  // as a child's generation would
    for (int i = 0; i < n; ++i) {
      if (eng.ordering.pending[1][i]) {
        // Multiplying by the side turns both scores to the mover's view: a pending score may be
        // too good but not too bad. A search that picks the best score first can thus resolve an
        // entry when it comes up without having passed over a better move.
        EXPECT_GE(side * eng.gen.MoveScore[1][i], side * score[i]) << text << " entry " << i;
        ResolveMoveScore(1, i);
        EXPECT_FALSE(eng.ordering.pending[1][i]);
      }
      // Also reached by entries that were not pending, whose scores have to be exact without any
      // resolving.
      EXPECT_EQ(eng.gen.MoveScore[1][i], score[i]) << text << " entry " << i;
      EXPECT_EQ(eng.stack.exchange_gain[1][i], gain[i]) << text << " entry " << i;
    }
  }
}

// The pawn on d5 covers e4 but not d1, so the push is left pending and the king move is settled at
// once. Resolving the push takes 4 down to 4 - 18 - 100 = -114 and writes its gain.
TEST_F(OrderingTest, LazyOrderingDefersOnlyAThreatenedDestination) {
  ASSERT_TRUE(SetUpText("4k3/8/8/3p4/8/4P3/8/4K3/w"));
  eng.stack.horizon = 1;
  eng.stack.full_width_limit = 1;
  Expand(0);
  OrderMovesLazily();
  const int push = Index(Sq("e3"), Sq("e4")), king = Index(Sq("e1"), Sq("d1"));
  ASSERT_GE(push, 0);
  ASSERT_GE(king, 0);
  EXPECT_TRUE(eng.ordering.pending[0][push]);
  EXPECT_EQ(eng.gen.MoveScore[0][push], 4);  // the centre term; d5 takes 18 + 100 off
  EXPECT_FALSE(eng.ordering.pending[0][king]);
  ResolveMoveScore(0, push);
  EXPECT_EQ(eng.gen.MoveScore[0][push], -114);
  EXPECT_EQ(eng.stack.exchange_gain[0][push], -100);
}

INSTANTIATE_TEST_SUITE_P(Positions, LazyOrderingTest, ::testing::ValuesIn(ORDERING_POSITIONS));

// ---- Quiet test ----

struct QuietCase {
  const char* what;
  const char* position;
  int quiet;
};

void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.what; }

// In these rows an attacked piece without a defender is not quiet, and a defended one is quiet
// only if the attacker is no cheaper: bishop against knight and rook against rook pass, knight
// against pawn and queen against rook do not. Attacked pawns and kings are left out.
const QuietCase QUIET_CASES[] = {
    {"nothing attacked", "4k3/8/8/8/8/8/8/RNBQK3/w", 1},
    {"knight attacked by a pawn, defended", "4k3/8/8/3p4/4N3/5P2/8/4K3/w", 0},
    {"knight attacked by a pawn, undefended", "4k3/8/8/3p4/4N3/8/8/4K3/w", 0},
    {"bishop attacked by a knight, defended", "4k3/8/8/2n5/4B3/5P2/8/4K3/w", 1},
    {"bishop attacked by a knight, undefended", "4k3/8/8/2n5/4B3/8/8/K7/w", 0},
    {"pawn en prise does not count", "4k3/8/8/3p4/4P3/8/8/4K3/w", 1},
    {"attacked king does not count", "4k3/8/8/8/8/8/8/r3K3/w", 1},
    {"black king and pawn attacked do not count", "4k2R/8/8/3p4/4P3/8/8/4K3/b", 1},
    // Ten knights fill their list: the lists are asked.
    {"full knight list, a knight attacked by a pawn", "4k3/8/8/8/8/1p6/NNN5/NNNNKNNN/w", 0},
    {"full knight list, a rook attacked and defended", "3rk3/8/8/8/3R4/8/NNNR4/NNNNKNNN/w", 1},
    {"queen attacked by a rook, defended", "3rk3/8/8/8/3Q4/8/3R4/4K3/w", 0},
    {"rook attacked by a rook, defended", "3rk3/8/8/8/3R4/8/3R4/4K3/w", 1},
    {"black knight attacked by a white pawn", "4k3/8/5p2/4n3/3P4/8/8/4K3/b", 0},
    {"black bishop attacked by a knight, defended", "4k3/8/5p2/4b3/8/3N4/8/4K3/b", 1},
};

class QuietTestCases : public OrderingTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietTestCases, Verdict) {
  const QuietCase& c = GetParam();
  ASSERT_TRUE(SetUpText(c.position));
  // The opponent's map from its attack pass, the own one from a move pass.
  AttackPass();
  MovePass();
  FinishNode();
  EXPECT_EQ(QuietTest(), c.quiet);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuietTestCases, ::testing::ValuesIn(QUIET_CASES));

}  // namespace
