// Setting up positions from their text, the board picture, square and move text.
#include "board_fixture.h"

#include "board/board.h"
#include "board/history.h"
#include "engine_state.h"
#include "frontend/loop_state.h"
#include "output.h"

namespace {

// Each '/' ends a rank, and the one after the eighth rank leads into the side letter. The tests
// also expect this text back unchanged in PositionBackup.
const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w";

// Board squares that must stay +1 whatever text is parsed.
void expect_border_intact() {
  // Squares run ten to a row, so a1 is 21 and h8 is 98. A step past the h-file from 28 lands on 29
  // (file 9) and then on 30 (file 0), both border.
  for (int s = 0; s < BOARD_SIZE; ++s) {
    const int file = s % 10, rank = s / 10;
    if (file < 1 || file > 8 || rank < 2 || rank > 9) {
      EXPECT_EQ(eng.pos.Board[s], OffBoard) << "square " << s;
    }
  }
}

// Lists ascending, packed, zero beyond their counts, and in agreement with the board.
void expect_lists_consistent() {
  int pieces_on_board = 0;
  for (int s = 21; s <= 98; ++s) {
    const int code = eng.pos.Board[s];
    // Kings are left out because no piece list holds one; KingSquare tracks them instead. The
    // range 21 to 98 still crosses border squares such as 29 and 30, hence the OffBoard test.
    if (code != Empty && code != OffBoard && code != King && code != -King) ++pieces_on_board;
  }
  int listed = 0;
  for (const PieceList& list : eng.pos.PieceLists) {
    // Runs over every slot, not just the filled ones, so that a stale square left beyond the count
    // is noticed.
    for (int i = 0; i < PIECE_LIST_SLOTS; ++i) {
      if (i < list.count) {
        EXPECT_EQ(eng.pos.Board[list.square[i]], list.code);
        if (i > 0) {
          // Strictly less, so a square entered twice in one list fails as well as one out of
          // order.
          EXPECT_LT(list.square[i - 1], list.square[i]);
        }
      } else {
        EXPECT_EQ(list.square[i], 0);
      }
    }
    listed += list.count;
  }
  // The loop above shows that each entry matches the board; equal totals add the other direction,
  // that no piece on the board is missing from the lists.
  EXPECT_EQ(listed, pieces_on_board);
}

TEST(PositionText, StartPosition) {
  fresh_engine();
  ASSERT_EQ(set_position(START), 1);
  // 800 + 600 + 640 + 1000 + 1200 + 6666 = 10906. The king counts in the material sum with 6666
  // although it is in no piece list.
  const int32_t side_material = 8 * 100 + 2 * 300 + 2 * 320 + 2 * 500 + 1200 + 6666;
  EXPECT_EQ(eng.pos.MaterialSum[0][0], side_material);
  EXPECT_EQ(eng.pos.MaterialSum[1][0], side_material);
  const PieceList& white_queens = eng.pos.PieceLists[ListIndexOf(Queen)];
  EXPECT_EQ(white_queens.count, 1);
  EXPECT_EQ(white_queens.square[0], sq("d1"));
  const PieceList& white_rooks = eng.pos.PieceLists[ListIndexOf(Rook)];
  EXPECT_EQ(white_rooks.count, 2);
  // Ascending square numbers put a1 (21) before h1 (28).
  EXPECT_EQ(white_rooks.square[0], sq("a1"));
  EXPECT_EQ(white_rooks.square[1], sq("h1"));
  EXPECT_EQ(eng.pos.KingSquare[0], sq("e1"));
  EXPECT_EQ(eng.pos.KingSquare[1], sq("e8"));
  EXPECT_EQ(eng.pos.SideToMove, White);
  // Set-up gives the engine the side to move; SideField checks the same for Black.
  EXPECT_EQ(eng.pos.EngineSide, White);
  const PlyRecord& st = eng.pos.PlyState[0];
  EXPECT_EQ(st.castle_white_kingside + st.castle_white_queenside + st.castle_black_kingside + st.castle_black_queenside, 4);
  EXPECT_EQ(eng.pos.FileOf[sq("e4")], 5);
  EXPECT_EQ(eng.pos.RankOf[sq("e4")], 4);
  EXPECT_EQ(eng.history.history_length, 0);
  // The position just set up has its key in history slot 0 while the length stays 0, so the length
  // counts no move yet.
  EXPECT_EQ(eng.history.HistoryKeyA[0], st.KeyA);
  EXPECT_STREQ(eng.pos.PositionBackup, START);
  expect_border_intact();
  expect_lists_consistent();
}

struct SideCase {
  const char* text;
  int side;
};
// Set-up is more lenient than CheckPositionLayout: blanks may separate the ranks, and a side
// letter other than 'b', such as 'x', counts as White, where the layout check reports a fault.
const SideCase SIDE_CASES[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/b", Black},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b", Black},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", White},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/x", White},
    {"rnbqkbnr pppppppp 8 8 8 8 PPPPPPPP RNBQKBNR b", Black},
    {"rnbqkbnr /pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b", Black},  // blank, then one '/' skipped
};

TEST(PositionText, SideField) {
  for (const SideCase& c : SIDE_CASES) {
    fresh_engine();
    ASSERT_EQ(set_position(c.text), 1) << c.text;
    EXPECT_EQ(eng.pos.SideToMove, c.side) << c.text;
    EXPECT_EQ(eng.pos.EngineSide, c.side) << c.text;
  }
}

// The four flags are the rights expected after set-up: White's kingside and queenside, then
// Black's.
struct RightsCase {
  const char* text;
  int variant;
  int wk, wq, bk, bq;
};
// The text has no castling field, so rights come from king and rooks on their home squares and
// from the variant. In the last row Black's rook on b8 instead of a8 costs the queenside right
// alone, and White's empty h1 the kingside one. A king on d1 costs both, except in Fischerandom.
const RightsCase RIGHTS_CASES[] = {
    {"r3k2r/8/8/8/8/8/8/R3K2R w", VARIANT_NORMAL, 1, 1, 1, 1},
    {"r3k2r/8/8/8/8/8/8/R3K2S w", VARIANT_NORMAL, 0, 1, 1, 1},   // 'S' on h1
    {"s3k2r/8/8/8/8/8/8/R3K2R w", VARIANT_NORMAL, 1, 1, 1, 0},   // 's' on a8
    {"r3k2r/8/8/8/8/8/8/R2K3R w", VARIANT_NORMAL, 0, 0, 1, 1},   // king on d1
    {"r3k2r/8/8/8/8/8/8/R2K3R w", VARIANT_FISCHERANDOM, 1, 1, 1, 1},
    {"r3k2r/8/8/8/8/8/8/R2K3R w", VARIANT_WILDCASTLE, 0, 0, 1, 1},
    {"r3k2r/8/8/8/8/8/8/R3K2R w", VARIANT_NOCASTLE, 0, 0, 0, 0},
    {"r3k2r/8/8/8/8/8/8/R3K2R w", VARIANT_SHATRANJ, 0, 0, 0, 0},
    {"rmbqubmr/pppppppp/8/8/8/8/PPPPPPPP/RMBQUBMR/w", VARIANT_KNIGHTMATE, 1, 1, 1, 1},
    {"1r2k2r/8/8/8/8/8/8/R3K3 w", VARIANT_NORMAL, 0, 1, 1, 0},
};

TEST(PositionText, CastlingRightsFollowThePlacement) {
  for (const RightsCase& c : RIGHTS_CASES) {
    // The variant has to be in force before the text is read, since the same placement yields
    // different rights under different variants.
    fresh_engine(c.variant);
    ASSERT_EQ(set_position(c.text), 1) << c.text;
    const PlyRecord& st = eng.pos.PlyState[0];
    EXPECT_EQ(st.castle_white_kingside, c.wk) << c.text;
    EXPECT_EQ(st.castle_white_queenside, c.wq) << c.text;
    EXPECT_EQ(st.castle_black_kingside, c.bk) << c.text;
    EXPECT_EQ(st.castle_black_queenside, c.bq) << c.text;
  }
}

TEST(PositionText, EmptyBoardAndShortRanks) {
  fresh_engine();
  // Set-up accepts a board without kings; refusing one is left to CheckPlayablePosition.
  ASSERT_EQ(set_position("8/8/8/8/8/8/8/8/w"), 1);
  // Square 0 lies in the border, so it can stand for "no king".
  EXPECT_EQ(eng.pos.KingSquare[0], 0);
  EXPECT_EQ(eng.pos.KingSquare[1], 0);
  EXPECT_EQ(eng.pos.MaterialSum[0][0], 0);
  EXPECT_EQ(eng.pos.MaterialSum[1][0], 0);
  EXPECT_EQ(generated_count(), 0);  // no kings: nothing to read from square 0

  // Short ranks leave the rest empty; '0' stands for no square.
  ASSERT_EQ(set_position("k/8/8/8/8/8/8/K03 w"), 1);
  EXPECT_EQ(eng.pos.KingSquare[0], sq("a1"));
  EXPECT_EQ(eng.pos.KingSquare[1], sq("a8"));
  EXPECT_EQ(eng.pos.Board[sq("b8")], Empty);
  expect_border_intact();
  expect_lists_consistent();
}

TEST(PositionText, LastKingOfAColourWins) {
  fresh_engine();
  // Ranks are read from the a-file to the h-file, so the king on h1 overwrites the one on a1 in
  // KingSquare.
  ASSERT_EQ(set_position("k6k/8/8/8/8/8/8/K6K w"), 1);
  EXPECT_EQ(eng.pos.KingSquare[0], sq("h1"));
  EXPECT_EQ(eng.pos.KingSquare[1], sq("h8"));
  // Both white kings stay in the material sum, though only one is tracked.
  EXPECT_EQ(eng.pos.MaterialSum[0][0], 2 * 6666);
}

struct SuffixCase {
  const char* text;
  char mark;
  const char* from;
  const char* to;
};
// Between them the rows cover a move with and without a piece letter, '-' and 'x' as separator, a
// '+' before the mark, two blanks before the move, and trailing words whose digits must not be
// taken for squares. Without a mark, '!' is assumed.
const SuffixCase SUFFIX_CASES[] = {
    {"7k/n7/8/8/4Rp2/8/8/7K/w Re4-e8+!", '!', "e4", "e8"},
    {"k1b5/P1P5/PPpP4/2K5/8/8/2p5/8/w  b6-b7+!", '!', "b6", "b7"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w e2-e4?", '?', "e2", "e4"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w Ng1xf3 trailing words 1 2", '!', "g1", "f3"},
};

TEST(PositionText, SolutionSuffix) {
  for (const SuffixCase& c : SUFFIX_CASES) {
    fresh_engine();
    ASSERT_EQ(set_position(c.text), 1) << c.text;
    EXPECT_EQ(eng.pos.SolutionMove.mark, c.mark) << c.text;
    EXPECT_EQ(eng.pos.SolutionMove.from, sq(c.from)) << c.text;
    EXPECT_EQ(eng.pos.SolutionMove.to, sq(c.to)) << c.text;
  }
  fresh_engine();
  ASSERT_EQ(set_position(START), 1);
  // The mark is '!' even when no move was given, so only the zero squares show that there is no
  // solution.
  EXPECT_EQ(eng.pos.SolutionMove.mark, '!');
  EXPECT_EQ(eng.pos.SolutionMove.from, 0);
  EXPECT_EQ(eng.pos.SolutionMove.to, 0);
  // In xboard mode the suffix is not read.
  fresh_engine();
  // Set after the fresh engine and before the text is read. The text is the '?' row from above, so
  // the mode alone makes the difference.
  eng.modes.XboardMode = 1;
  ASSERT_EQ(set_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w e2-e4?"), 1);
  EXPECT_EQ(eng.pos.SolutionMove.from, 0);
}

// Malformed texts are rejected whole: an empty board with its border intact,
// White to move, and every later reader safe.
const char* const MALFORMED[] = {
    "rnbqkbnr/ppppXppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w",  // unknown letter
    "rnbqkbnr/pppppppp/8",                            // ends before eight ranks
    "",                                               // nothing at all
    "rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w", // nine squares in a rank
    "9/8/8/8/8/8/8/8/w",                              // digit beyond the grammar
    "44k/8/8/8/8/8/8/K7/w",                           // digits past the h-file
    "NNNNNNNN/NNN5/8/8/8/8/8/K6k/w",                  // eleven white knights
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",    // no side field
};

TEST(PositionText, MalformedTextIsRejectedWhole) {
  for (const char* text : MALFORMED) {
    fresh_engine();
    EXPECT_EQ(set_position(text), 0) << text;
    EXPECT_EQ(eng.pos.setup_rejected, 1) << text;
    expect_border_intact();
    // On an emptied board this also demands that all lists have count zero and cleared slots.
    expect_lists_consistent();
    for (int s = 21; s <= 98; ++s)
      if (eng.pos.Board[s] != OffBoard) {
        EXPECT_EQ(eng.pos.Board[s], Empty) << text;
      }
    EXPECT_EQ(eng.pos.KingSquare[0], 0);
    EXPECT_EQ(eng.pos.SideToMove, White);
    EXPECT_EQ(generated_count(), 0) << text;
  }
  // A text longer than the buffer is cut, never overrun.
  fresh_engine();
  std::string long_text(1000, '/');
  // The return value is left unchecked; what matters here is that the border survives.
  set_position(long_text.c_str());
  expect_border_intact();
}

TEST(BoardPicture, StartPositionByteForByte) {
  fresh_engine();
  ASSERT_EQ(set_position(START), 1);
  out_capture_begin();
  ShowBoard();
  const std::string picture = out_capture_end();
  // Each rank is a new line, this margin, and two characters per square: a blank and the piece
  // letter. Empty dark squares show '*', empty light ones a blank, so rank 6 starts with blanks at
  // a6 and has its first '*' at b6.
  const std::string indent = "\n                             ";
  const std::string expected = std::string("\n white 0-0 & 0-0-0: +   +   ") + "   black 0-0 & 0-0-0: +   +   " +
                               " e.p. :  no" + "\n     white to move " +  //
                               indent + " r n b q k b n r" +              //
                               indent + " p p p p p p p p" +              //
                               indent + "   *   *   *   *" +              //
                               indent + " *   *   *   *  " +              //
                               indent + "   *   *   *   *" +              //
                               indent + " *   *   *   *  " +              //
                               indent + " P P P P P P P P" +              //
                               indent + " R N B Q K B N R";
  EXPECT_EQ(picture, expected);
}

TEST(BoardPicture, RightsEnPassantAndSide) {
  fresh_engine();
  // White has only the queenside rook and Black only the kingside one, so swapped colours or wings
  // would show in the header.
  ASSERT_EQ(set_position("4k2r/8/8/8/8/8/8/R3K3 b"), 1);
  // Written straight into the ply record, because the position text has no en passant field.
  eng.pos.PlyState[0].ep_square = (uint8_t)sq("e3");
  out_capture_begin();
  ShowBoard();
  const std::string picture = out_capture_end();
  const std::string head =
      "\n white 0-0 & 0-0-0: -   +      black 0-0 & 0-0-0: +   -    e.p. : e3\n     black to move ";
  EXPECT_EQ(picture.substr(0, head.size()), head);
  // Nothing in xboard mode.
  eng.modes.XboardMode = 1;
  out_capture_begin();
  ShowBoard();
  EXPECT_EQ(out_capture_end(), "");
}

TEST(SquareAndMoveText, Texts) {
  fresh_engine();
  EXPECT_STREQ(SquareText(21), "a1");
  EXPECT_STREQ(SquareText(98), "h8");
  int file = 0, rank = 0;
  CoordinatesOf(sq("e4"), file, rank);
  EXPECT_EQ(file, 5);
  EXPECT_EQ(rank, 4);

  // MoveText takes the piece letter from the board, so the moving pieces must stand on their
  // squares.
  ASSERT_EQ(set_position("r3k3/1P6/8/8/8/8/4P3/4K1N1 w"), 1);
  char buf[16];
  // Seven characters: piece letter (blank for a pawn), from, separator, to, and a promotion letter
  // or a blank.
  EXPECT_STREQ(MoveText(sq("g1"), sq("f3"), buf), "Ng1-f3 ");
  EXPECT_STREQ(MoveText(sq("e2"), sq("e4"), buf), " e2-e4 ");
  // A target above 98 is no square but a promotion code that holds direction and piece; the real
  // target follows from the from square. From b7, 111 is a8 with a queen, 119 is b8 with a knight
  // and, below, 116 is b8 with a queen.
  EXPECT_STREQ(MoveText(sq("b7"), 111, buf), " b7xa8Q");   // left capture, queen
  EXPECT_STREQ(MoveText(sq("b7"), 119, buf), " b7-b8N");   // straight push, knight
  out_capture_begin();
  // The sign of the code, which is the colour, does not affect the letter; a pawn prints a blank.
  PrintPieceLetter(-Knight);
  PrintPieceLetter(Pawn);
  EXPECT_EQ(out_capture_end(), "N ");
  eng.modes.XboardMode = 1;
  // The xboard form drops piece letter and separator but keeps the last place for the promotion
  // letter or a blank.
  EXPECT_STREQ(MoveText(sq("e2"), sq("e4"), buf), "e2e4 ");
  EXPECT_STREQ(MoveText(sq("b7"), 116, buf), "b7b8Q");
  out_capture_begin();
  PrintPieceLetter(Knight);
  EXPECT_EQ(out_capture_end(), "");
}

TEST(SquareAndMoveText, KeyIndexOf) {
  fresh_engine();
  // Black's codes fill columns 0 to 5 (code + 7) and White's 6 to 11 (code + 4): -2 gives 5 and 2
  // gives 6.
  const int codes[] = {-7, -6, -5, -4, -3, -2, 2, 3, 4, 5, 6, 7};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(KeyIndexOf(codes[i]), i);
  out_capture_begin();
  // 1 is the border code, not a piece. The call rings the bell and still returns 1 + 4 = 5, which
  // is also the column of -2.
  const int column = KeyIndexOf(1);
  EXPECT_EQ(out_capture_end(), "\a");
  EXPECT_EQ(column, 5);  // used as if white
  out_capture_begin();
  // Taken as a black code, -40 + 7 would be -33, an index before the start of a table.
  EXPECT_GE(KeyIndexOf(-40), 0);  // never outside the key tables
  EXPECT_EQ(out_capture_end(), "\a");
}

}  // namespace
