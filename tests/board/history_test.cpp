// Game history, committing moves, move lookup and the draw rules.
#include "board_fixture.h"

#include "board/board.h"
#include "board/history.h"
#include "board/keys.h"
#include "board/movegen.h"
#include "engine_state.h"
#include "output.h"

namespace {

// Plays a move of the game: made as ply 1, side flipped, committed.
void commit(const char* from, const char* to) {
  MakeMove(sq(from), sq(to));
  eng.pos.SideToMove = (int8_t)-eng.pos.SideToMove;
  CommitMove();
}

// One knight tour out and back for both sides: the start position recurs.
void shuffle_knights() {
  commit("g1", "f3");
  commit("g8", "f6");
  commit("f3", "g1");
  commit("f6", "g8");
}

std::string drawn_text() {
  out_capture_begin();
  const int drawn = IsDrawn();
  std::string text = out_capture_end();
  return std::to_string(drawn) + text;
}

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w";

TEST(History, CommitCopiesPlyOneAndAppendsKeys) {
  fresh_engine();
  ASSERT_EQ(set_position(START), 1);
  commit("e2", "e4");
  EXPECT_EQ(eng.pos.Ply, 0);
  EXPECT_EQ(eng.pos.PlyState[0].ep_square, sq("e3"));
  EXPECT_EQ(eng.history.history_length, 1);
  EXPECT_EQ(eng.history.game_half_moves, 1);
  ComputeKeys();
  EXPECT_EQ(eng.history.HistoryKeyA[1], eng.keys.ScratchKeyA);
  EXPECT_EQ(eng.pos.PlyState[0].KeyB, eng.keys.ScratchKeyB);
}

TEST(History, ShiftsAtTheLastIndex) {
  fresh_engine();
  ASSERT_EQ(set_position(START), 1);
  uint32_t previous = 0;
  for (int i = 0; i < 150; ++i) {
    previous = eng.pos.PlyState[0].KeyA;
    if (i % 2 == 0) commit(i % 4 == 0 ? "g1" : "f3", i % 4 == 0 ? "f3" : "g1");
    else commit(i % 4 == 1 ? "g8" : "f6", i % 4 == 1 ? "f6" : "g8");
  }
  EXPECT_EQ(eng.history.history_length, HISTORY_LAST);
  EXPECT_EQ(eng.history.game_half_moves, 150);
  EXPECT_EQ(eng.history.HistoryKeyA[HISTORY_LAST], eng.pos.PlyState[0].KeyA);
  EXPECT_EQ(eng.history.HistoryKeyA[HISTORY_LAST - 1], previous);
  // The knights shuffle with period four: entries four apart are equal.
  EXPECT_EQ(eng.history.HistoryKeyA[HISTORY_LAST - 4], eng.history.HistoryKeyA[HISTORY_LAST]);
}

TEST(Draws, ThreefoldRepetition) {
  fresh_engine();
  ASSERT_EQ(set_position(START), 1);
  shuffle_knights();
  EXPECT_EQ(drawn_text(), "0");  // second occurrence
  shuffle_knights();
  EXPECT_EQ(drawn_text(), "1\ndraw by 3 x repeat\ngame is a draw\n");
  // The null-move flag switches the game-level test off.
  eng.pos.PlyState[0].null_move_flag = 1;
  EXPECT_EQ(drawn_text(), "0");
}

TEST(Draws, FiftyMovesAndRepetitionFirst) {
  fresh_engine();
  ASSERT_EQ(set_position("4k3/8/8/8/8/8/8/R3K3 w"), 1);
  eng.pos.PlyState[0].halfmove_clock = 99;
  EXPECT_EQ(drawn_text(), "0");
  commit("a1", "a2");
  EXPECT_EQ(drawn_text(), "1draw by 50 move rule\ngame is a draw\n");
  // Both at once: the repetition is reported.
  ASSERT_EQ(set_position(START), 1);
  shuffle_knights();
  shuffle_knights();
  eng.pos.PlyState[0].halfmove_clock = 120;
  EXPECT_EQ(drawn_text(), "1\ndraw by 3 x repeat\ngame is a draw\n");
}

struct MaterialCase {
  const char* text;
  int drawn;
};
const MaterialCase MATERIAL_CASES[] = {
    {"4k3/8/8/8/8/8/8/4K3 w", 1},         // bare kings
    {"4k3/8/8/8/8/8/8/2B1K3 w", 1},       // bishop
    {"4k3/8/8/8/8/8/8/1N2K3 w", 1},       // knight
    {"4k3/8/8/8/8/8/2B5/2B1K3 w", 0},     // bishops on both colours
    {"4k3/8/8/8/8/8/8/B1B1K3 w", 1},      // two bishops on one colour
    {"4k3/8/8/8/8/8/8/1NN1K3 w", 0},      // two knights
    {"4k3/8/8/8/8/8/8/1NB1K3 w", 0},      // bishop and knight
    {"4kb2/8/8/8/8/8/8/1N2K3 w", 0},      // a minor piece each
    {"4k3/8/8/8/8/8/P7/4K3 w", 0},        // a pawn
    {"4k3/8/8/8/8/8/8/R3K3 w", 0},        // a rook
    {"3nk3/8/8/8/8/8/8/4K3 b", 1},        // Black's knight
};

TEST(Draws, InsufficientMaterial) {
  for (const MaterialCase& c : MATERIAL_CASES) {
    fresh_engine();
    ASSERT_EQ(set_position(c.text), 1) << c.text;
    EXPECT_EQ(InsufficientMaterial(), c.drawn) << c.text;
    out_capture_begin();
    EXPECT_EQ(IsDrawn(), c.drawn) << c.text;
    EXPECT_EQ(out_capture_end(), c.drawn ? "\ndraw by insuff. mat.\ngame is a draw\n" : "") << c.text;
  }
  // Not in a variant with rules of its own.
  fresh_engine(VARIANT_CHANCELLOR);
  ASSERT_EQ(set_position("4k3/8/8/8/8/8/8/4K3 w"), 1);
  out_capture_begin();
  EXPECT_EQ(IsDrawn(), 0);
  out_capture_end();
}

TEST(Draws, InsideTheSearch) {
  fresh_engine();
  ASSERT_EQ(set_position(START), 1);
  const char* line[4][2] = {{"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}};
  for (auto& m : line) {
    MakeMove(sq(m[0]), sq(m[1]));
    eng.pos.SideToMove = (int8_t)-eng.pos.SideToMove;
  }
  // Four plies back the position was the same; one occurrence is enough.
  EXPECT_EQ(DrawnInSearch(4), 1);
  EXPECT_EQ(DrawnInSearch(3), 0);
  while (eng.pos.Ply > 0) TakeBackMove();
  // Reaching back into the game history.
  commit("g1", "f3");
  commit("g8", "f6");
  MakeMove(sq("f3"), sq("g1"));
  eng.pos.SideToMove = Black;
  MakeMove(sq("f6"), sq("g8"));
  eng.pos.SideToMove = White;
  EXPECT_EQ(DrawnInSearch(2), 1);
  TakeBackMove();
  TakeBackMove();
  // The halfmove clock.
  MakeMove(sq("b1"), sq("c3"));
  eng.pos.PlyState[1].halfmove_clock = 100;
  EXPECT_EQ(DrawnInSearch(1), 1);
}

TEST(MoveLookup, FindsOnlyListedMoves) {
  fresh_engine();
  ASSERT_EQ(set_position(START), 1);
  AttackPass();
  MovePass();
  FinishNode();
  EXPECT_EQ(FindMoveIndex(sq("e2"), sq("e4")), 9);
  out_capture_begin();
  EXPECT_EQ(FindMoveIndex(sq("e2"), sq("e5")), -1);
  EXPECT_EQ(out_capture_end(), "\nLooooooooooop! find-move-index\n\n");
  // Entries after the end mark are left over from an earlier list.
  eng.gen.MoveFrom[0][25] = (uint8_t)sq("e1");
  eng.gen.MoveTo[0][25] = (uint8_t)sq("e2");
  out_capture_begin();
  EXPECT_EQ(FindMoveIndex(sq("e1"), sq("e2")), -1);
  out_capture_end();
}

TEST(GameEnd, VariantTests) {
  fresh_engine(VARIANT_ROOKSQUARE);
  ASSERT_EQ(set_position("R3k3/8/8/8/8/8/8/4K3 b"), 1);
  EXPECT_EQ(GameOver(), 1);
  ASSERT_EQ(set_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"), 1);
  EXPECT_EQ(GameOver(), 0);
  fresh_engine(VARIANT_EXTINCT);
  ASSERT_EQ(set_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"), 1);
  EXPECT_EQ(GameOver(), 0);
  ASSERT_EQ(set_position("r1bqkb1r/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"), 1);
  EXPECT_EQ(GameOver(), 1);
  // Normal chess: only the draws end a game.
  fresh_engine();
  ASSERT_EQ(set_position("R3k3/8/8/8/8/8/8/4K2R b"), 1);
  EXPECT_EQ(GameOver(), 0);
}

TEST(Predicates, ColoursFilesCorners) {
  fresh_engine();
  EXPECT_EQ(SquareColour(sq("a1")), -1);
  EXPECT_EQ(SquareColour(sq("b2")), -1);
  EXPECT_EQ(SquareColour(sq("h1")), 1);
  const uint8_t same[] = {(uint8_t)sq("c1"), (uint8_t)sq("f4"), 0};
  const uint8_t mixed[] = {(uint8_t)sq("c1"), (uint8_t)sq("f1"), 0};
  EXPECT_EQ(BishopsOnTwoColours(same), 0);
  EXPECT_EQ(BishopsOnTwoColours(mixed), 1);
  const uint8_t pawns[] = {(uint8_t)sq("a2"), (uint8_t)sq("a5"), 0};
  EXPECT_EQ(AllOnFile(pawns, 1), 1);
  EXPECT_EQ(AllOnFile(pawns, 2), 0);
  int corner = 0;
  EXPECT_EQ(WhiteCornerRegion(sq("g2"), corner), 1);
  EXPECT_EQ(corner, sq("h1"));
  EXPECT_EQ(WhiteCornerRegion(sq("b1"), corner), 1);
  EXPECT_EQ(corner, sq("a1"));
  EXPECT_EQ(WhiteCornerRegion(sq("c1"), corner), 0);
  EXPECT_EQ(BlackCornerRegion(sq("a7"), corner), 1);
  EXPECT_EQ(corner, sq("a8"));
  EXPECT_EQ(BlackCornerRegion(sq("h8"), corner), 1);
  EXPECT_EQ(corner, sq("h8"));
  // In a variant with rules of its own every predicate answers 1.
  fresh_engine(VARIANT_GRIDCHESS);
  EXPECT_EQ(BishopsOnTwoColours(same), 1);
  EXPECT_EQ(AllOnFile(pawns, 2), 1);
  EXPECT_EQ(WhiteCornerRegion(sq("c1"), corner), 1);
}

}  // namespace
