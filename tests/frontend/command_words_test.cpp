// In-process tests of single command lines and of the move announcement,
// with the engine state prepared by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "board/board.h"
#include "board/history.h"
#include "board/keys.h"
#include "board/movegen.h"
#include "board/variants.h"
#include "engine_state.h"
#include "frontend/command_loop.h"
#include "frontend/engine_turn.h"
#include "frontend/records.h"
#include "output.h"
#include "process_harness.h"
#include "search/search.h"
#include "board/search_stack.h"
#include "search/time_control.h"
#include "settings.h"
#include "startup.h"
#include "trace.h"

namespace {

// Board field plus side letter only, so castling rights come from where kings and rooks stand.
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w";

// Fresh state, a scratch working folder (new_game may write files) and the
// given position on the board.
class CommandWords : public ::testing::Test {
 protected:
  // The state is reset first, so every case starts from the same values. The old folder must be
  // stored before chdir, because TearDown returns there. The position comes last, since a reset
  // after it would wipe it out.
  void SetUp() override {
    reset_engine_state();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = make_scratch_dir(std::string("CommandWords.") + info->name());
    ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    eng.level.speed_factor = 500;  // no speed test inside these cases
    set_position(START);
  }
  // Record files are closed while the scratch folder is still current, and the final reset keeps
  // one case's settings from reaching the next.
  void TearDown() override {
    close_record_files();
    // ADD_FAILURE records the problem without leaving the function, so the reset below still runs.
    if (chdir(previous_) != 0) ADD_FAILURE() << "cannot return to " << previous_;
    reset_engine_state();
  }
  // snprintf cuts an overlong text and terminates it. The result of SetUpPosition is not checked
  // here, so a rejected text shows up only through later expectations.
  static void set_position(const char* text) {
    snprintf(eng.pos.PositionBuffer, sizeof eng.pos.PositionBuffer, "%s", text);
    SetUpPosition();
  }
  // Dispatches one line and returns what it printed.
  static std::string say(const std::string& line, LoopNext* next = nullptr) {
    // Capturing must start before the dispatch; the returned string is everything printed up to
    // out_capture_end, which is why the cases can compare whole outputs.
    out_capture_begin();
    LoopNext n = dispatch_line(line.c_str());
    if (next) *next = n;
    return out_capture_end();
  }
  std::string dir_;
  char previous_[4096] = {};
};

TEST_F(CommandWords, PingAnswersAndGoesOnAsAnUnknownWord) {
  LoopNext next;
  EXPECT_EQ(say("ping 7\n", &next), "\npong 7\n\n");
  EXPECT_EQ(next, LoopNext::NewCycle);
  // A ping without a number repeats the last one given, so this case depends on the line before
  // it.
  EXPECT_EQ(say("ping\n"), "\npong 7\n\n");
}

// Acceptance needs more than 200 half-moves (201 passes, 200 does not) and a score not above zero
// from the engine's side. The root score is White's view, so +30 is an advantage for White but -30
// for Black, who accepts.
TEST_F(CommandWords, DrawOffersAreAcceptedOnlyLateWithoutAdvantage) {
  struct Case {
    int half_moves;
    int32_t root;  // bound[0], White's view
    int side;      // EngineSide
    bool accepted;
  } cases[] = {
      {150, -30, White, false}, {250, -30, White, true}, {250, 30, White, false},
      {250, 30, Black, true},   {201, 0, White, true},   {200, 0, White, false},
  };
  for (const Case& c : cases) {
    eng.history.game_half_moves = c.half_moves;
    eng.stack.bound[0] = c.root;
    eng.pos.EngineSide = (int8_t)c.side;
    LoopNext next;
    std::string text = say("draw\n", &next);
    if (c.accepted) {
      EXPECT_EQ(text, "offer draw\n") << c.half_moves << " " << c.root;
      EXPECT_EQ(next, LoopNext::NextLine);
    } else {
      EXPECT_EQ(text, "draw offer declined!Zembrit is still optimistic about it's chances\nto win!\n\n\n")
          << c.half_moves << " " << c.root;
      // A declined offer starts a new cycle, while an accepted one just waits for the next line.
      EXPECT_EQ(next, LoopNext::NewCycle);
    }
  }
}

// The arguments are moves, base time and increment, and the first and last decide where the base
// is stored. With moves given it goes to control_minutes; with 0 moves and an increment, to
// increment_minutes; with neither, to game_minutes. So "level 0 2 12" gives increment_minutes 2
// and increment_seconds 12. The clock takes the base minutes in each form.
TEST_F(CommandWords, LevelFormsSetTheirTimeControl) {
  struct Case {
    const char* line;
    int control_moves, control_minutes, increment_minutes, increment_seconds, game_minutes, clock;
  } cases[] = {
      {"level 40 5 0\n", 40, 5, 0, 0, 0, 5},
      {"level 0 2 12\n", 0, 0, 2, 12, 0, 2},
      {"level 0 5 0\n", 0, 0, 0, 0, 5, 5},
      {"level 0 7\n", 0, 0, 0, 0, 7, 7},  // the missing increment keeps the last one (0)
      // Minutes:seconds bases: whole minutes, seconds alone count as a minute.
      {"level 40 0:30 0\n", 40, 1, 0, 0, 0, 1},
      {"level 0 0:45 2\n", 0, 0, 1, 2, 0, 1},
      {"level 0 1:30 0\n", 0, 0, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    eng.level.depth_level = 3;  // any earlier level is cleared
    EXPECT_EQ(say(c.line), "") << c.line;
    EXPECT_EQ(eng.level.control_moves, c.control_moves) << c.line;
    EXPECT_EQ(eng.level.control_minutes, c.control_minutes) << c.line;
    EXPECT_EQ(eng.level.increment_minutes, c.increment_minutes) << c.line;
    EXPECT_EQ(eng.level.increment_seconds, c.increment_seconds) << c.line;
    EXPECT_EQ(eng.level.game_minutes, c.game_minutes) << c.line;
    EXPECT_EQ(eng.level.depth_level, 0) << c.line;
    EXPECT_EQ(eng.level.clock, c.clock) << c.line;
  }
  EXPECT_EQ(eng.trace.TraceMarks[7], '7');
}

TEST_F(CommandWords, ClockAndDepthWords) {
  say("time 12345\n");
  EXPECT_EQ(eng.level.clock, 12345);
  say("time x\n");  // does not parse: unchanged
  EXPECT_EQ(eng.level.clock, 12345);
  say("st 7\n");
  EXPECT_EQ(eng.level.seconds_per_move, 7);
  EXPECT_EQ(eng.level.move_time, 7);
  // A depth level replaces the earlier "st 7": seconds_per_move falls back to 0 and the clock gets
  // a large fixed value.
  say("sd 6\n");
  EXPECT_EQ(eng.settings.brute_force_depth, 6);
  EXPECT_EQ(eng.level.depth_level, 2);
  EXPECT_EQ(eng.level.clock, 1000000);
  EXPECT_EQ(eng.level.seconds_per_move, 0);
  say("sd 500\n");  // more plies than the search has
  EXPECT_LE(eng.settings.brute_force_depth, 48);
  // Comparing the whole string also proves that no other mark was set; each mark sits at the index
  // equal to its digit.
  EXPECT_STREQ(eng.trace.TraceMarks, "........89.........");
}

TEST_F(CommandWords, ShortToldAndIcsLinesAreSafe) {
  EXPECT_EQ(say("told\n"), "tellics kibitz \ntellics draw\n\n\n");
  EXPECT_EQ(say("told hello there\n"), "tellics kibitz hello there\n\ntellics draw\n\n\n");
  struct Case {
    const char* line;
    int ics;
  } cases[] = {{"ics\n", 0}, {"ics", 0}, {"ics -\n", 0}, {"ics chess.server\n", 1}};
  for (const Case& c : cases) {
    // The mode starts at the opposite of the expected value, so a line that changes nothing fails
    // the case.
    eng.loop.ics_mode = 1 - c.ics;
    EXPECT_EQ(say(c.line), "") << c.line;
    EXPECT_EQ(eng.loop.ics_mode, c.ics) << c.line;
  }
}

TEST_F(CommandWords, WordsThatNameNoSquaresAreNoMoves) {
  // The root list is empty here: a word is refused before anything is read.
  for (const char* line : {"z9z9\n", "i1i2\n", "a0a1\n", "b7\n", "\x7f\x7f\x7f\x7f\n", "rejected x\n", "e2e9\n"}) {
    LoopNext next;
    EXPECT_EQ(say(line, &next), "\n\n") << line;
    EXPECT_EQ(next, LoopNext::NewCycle);
    EXPECT_EQ(eng.history.game_half_moves, 0);
  }
}

TEST_F(CommandWords, InfoToggles) {
  EXPECT_EQ(say("info\n"), "\nInfo is now ON");
  EXPECT_EQ(say("info\n"), "\nInfo is now OFF");
}

// Kings and rooks all stand at home, so placement alone would grant four rights and only the "Kq"
// field can remove two. The second setboard shows that the restriction does not carry over.
TEST_F(CommandWords, SetboardKeepsOnlyTheListedCastlingRights) {
  say("setboard r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1\n");
  const PlyRecord& ply0 = eng.pos.PlyState[0];
  EXPECT_EQ(ply0.castle_white_kingside, 1);
  EXPECT_EQ(ply0.castle_white_queenside, 0);
  EXPECT_EQ(ply0.castle_black_kingside, 0);
  EXPECT_EQ(ply0.castle_black_queenside, 1);
  EXPECT_EQ(eng.loop.custom_position, 1);
  // Without the FEN fields the rights come from the placement as before.
  say("setboard r3k2r/8/8/8/8/8/8/R3K2R/w\n");
  EXPECT_EQ(eng.pos.PlyState[0].castle_white_queenside, 1);
  EXPECT_EQ(eng.pos.PlyState[0].castle_black_kingside, 1);
}

// Square numbers are 10 x (rank + 1) + file, so e3 is 45. It is kept in the first case because the
// d4 pawn can capture there; the other cases must leave 0.
TEST_F(CommandWords, SetboardEpFieldSetsTheSquareAndTheKeys) {
  struct Case {
    const char* fen;
    int ep;
  } cases[] = {
      {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3", 45},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0},  // no pawn can take
      {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e4 0 3", 0}, // not an e.p. square
      {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq z9 0 3", 0}, // no square at all
  };
  for (const Case& c : cases) {
    say(std::string("setboard ") + c.fen + "\n");
    const PlyRecord& ply0 = eng.pos.PlyState[0];
    EXPECT_EQ(ply0.ep_square, c.ep) << c.fen;
    // Recomputes the keys from scratch into the scratch fields. The stored keys and the newest
    // history entry must agree with them, or the position would not be recognised when it recurs.
    ComputeKeys();
    EXPECT_EQ(ply0.KeyA, eng.keys.ScratchKeyA) << c.fen;
    EXPECT_EQ(ply0.KeyB, eng.keys.ScratchKeyB) << c.fen;
    EXPECT_EQ(eng.history.HistoryKeyA[eng.history.history_length], ply0.KeyA) << c.fen;
  }
}

TEST_F(CommandWords, SelfplaySeriesStopsAtItsLimitAndWaitsForTheNextLine) {
  eng.modes.XboardMode = 1;
  eng.loop.series_ply_limit = 6;
  say("sd 2\n");
  open_gameinfo_trace();
  eng.pos.EngineSide = -eng.pos.SideToMove;  // between commands: the side that moved last
  LoopNext next;
  std::string text = say("s\n", &next);
  EXPECT_EQ(next, LoopNext::NextLine);
  EXPECT_EQ(eng.modes.PlayMode, PLAY_NORMAL);
  EXPECT_EQ(eng.loop.series_moves, 6);
  EXPECT_EQ(eng.history.game_half_moves, 6);
  EXPECT_EQ(eng.loop.info_mode, -1);
  EXPECT_EQ(eng.trace.gameinfo_open, 0);  // closed at the series end
  EXPECT_EQ(text.find("\nmove "), std::string::npos) << text;  // series moves have no prefix
  EXPECT_EQ(text.rfind("\ntime: white:"), text.size() - 52) << text;  // the time line comes last
}

// The announcement of the engine's move e2e4 from the start position.
class Announce : public CommandWords {
 protected:
  // The root list of the position on the board, as the command loop's
  // one-ply search leaves it before every command.
  static void list_legal_moves() {
    out_capture_begin();
    one_ply_search();
    out_capture_end();
  }
  static std::string announce(int32_t engine_view, int half_moves) {
    list_legal_moves();
    eng.stack.best_from[0] = 35;
    eng.stack.best_to[0] = 55;
    eng.pos.EngineSide = eng.pos.SideToMove;
    eng.stack.bound[0] = engine_view * eng.pos.EngineSide;
    eng.history.game_half_moves = half_moves;
    out_capture_begin();
    announce_move(1);
    return out_capture_end();
  }
};

TEST_F(Announce, ResignsAtTheThirdHopelessAnnouncementInARow) {
  eng.modes.XboardMode = 1;
  EXPECT_EQ(announce(-1100, 10), "\nmove e2e4 ");
  EXPECT_EQ(announce(-1099, 10), "\nmove e2e4 ");  // a better score starts the count again
  EXPECT_EQ(announce(-2000, 10), "\nmove e2e4 ");
  EXPECT_EQ(announce(-2000, 10), "\nmove e2e4 ");
  EXPECT_EQ(announce(-2000, 10), "Zembrit thinking about resigning\nZembrit resigns\ncomputer resigns\n");
}

TEST_F(Announce, NoResignationInAVariantOrWhenSwitchedOff) {
  eng.modes.XboardMode = 1;
  eng.settings.resign_in_lost_position = 0;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(announce(-5000, 220), "\nmove e2e4 ");
  eng.settings.resign_in_lost_position = 1;
  eng.variant.VariantActive = 1;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(announce(-5000, 220), "\nmove e2e4 ");
}

TEST_F(Announce, DrawOffersAtTheListedHalfMoveCounts) {
  eng.modes.XboardMode = 1;
  struct Case {
    int half_moves;
    int32_t score;
    bool offer;
  } cases[] = {{220, 0, true}, {210, 0, false}, {220, 1, false}, {200, -50, true},
               {340, 0, false}, {341, 0, true}, {399, -3, true}, {330, 0, false}};
  for (const Case& c : cases) {
    std::string expected = std::string(c.offer ? "offer draw\n" : "") + "\nmove e2e4 ";
    EXPECT_EQ(announce(c.score, c.half_moves), expected) << c.half_moves << " " << c.score;
  }
}

TEST_F(Announce, ConsoleMoveTextAndTheGameRecord) {
  open_game_record();
  EXPECT_EQ(announce(0, 9), "\nmove  e2-e4 ");  // a pawn's letter is a blank
  // Closing flushes the record, so the file can be read back complete.
  close_record_files();
  EXPECT_EQ(read_file(dir_ + "/games.txt"), "\n\n\n[Event \"x\"]\ne2e4  \n");
}

TEST_F(Announce, PromotionCarriesItsLetter) {
  set_position("7k/4P3/8/8/8/8/8/K7/w");
  eng.modes.XboardMode = 1;
  int code = 0;
  for (int c = PROMO_FIRST; c <= PROMO_LAST && code == 0; ++c) {
    int step = 0, piece = 0;
    if (DecodePromotion(c, step, piece) && piece == Queen && step == 10) code = c;
  }
  ASSERT_NE(code, 0);
  list_legal_moves();
  eng.stack.best_from[0] = 85;
  eng.stack.best_to[0] = (uint8_t)code;
  eng.pos.EngineSide = White;
  eng.stack.bound[0] = 900;
  out_capture_begin();
  announce_move(1);
  EXPECT_EQ(out_capture_end(), "\nmove e7e8Q");
}

TEST_F(Announce, AnalysisAndTheOtherSideGetNoMovePrefix) {
  eng.modes.XboardMode = 1;
  eng.modes.analysis_mode = 1;
  EXPECT_EQ(announce(0, 0), "\ne2e4 ");
  eng.modes.analysis_mode = 0;
  list_legal_moves();
  eng.stack.best_from[0] = 35;
  eng.stack.best_to[0] = 55;
  eng.pos.EngineSide = -eng.pos.SideToMove;
  out_capture_begin();
  announce_move(1);
  EXPECT_EQ(out_capture_end(), "e2e4 ");
}

// The announcement refuses a move that is not in the root list (one left
// from another position, or no move at all): a root move takes its place,
// and it is also the move the engine then plays. With no legal move nothing
// is announced.
TEST_F(Announce, OnlyAMoveOfTheRootListIsAnnounced) {
  eng.modes.XboardMode = 1;
  struct Case {
    const char* position;
    int from, to;          // the best move left behind
    const char* expected;  // the announcement
  } cases[] = {
      {"4k3/8/8/8/8/8/4P3/4K3/b", 35, 45, "\nmove e8"},  // the other side's move
      {"4k3/8/8/8/8/8/4P3/4K3/b", 0, 0, "\nmove e8"},    // no move recorded
      {"4k3/8/8/8/8/8/4P3/4K3/b", 95, 84, "\nmove e8d7 "},  // a legal move stays
      {"7k/6Q1/6K1/8/8/8/8/8/b", 98, 97, ""},             // mated: nothing to announce
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    set_position(c.position);
    list_legal_moves();
    eng.stack.best_from[0] = (uint8_t)c.from;
    eng.stack.best_to[0] = (uint8_t)c.to;
    eng.pos.EngineSide = eng.pos.SideToMove;
    out_capture_begin();
    announce_move(1);
    const std::string text = out_capture_end();
    EXPECT_EQ(text.substr(0, std::string(c.expected).size()), c.expected);
    if (*c.expected == 0) {
      EXPECT_EQ(text, "");
      continue;
    }
    bool listed = false;
    for (int i = 0; eng.gen.MoveFrom[0][i] != MOVE_LIST_END; ++i)
      listed |= eng.gen.MoveFrom[0][i] == eng.stack.best_from[0] && eng.gen.MoveTo[0][i] == eng.stack.best_to[0];
    EXPECT_TRUE(listed) << "the move to be played is not in the root list";
  }
}

// In fischerandom an interface knows a castling only as O-O or O-O-O: the
// king's two-square move is announced so, and the words are taken as the
// castling of the side to move.
TEST_F(Announce, FischerandomCastlingIsWrittenAsOO) {
  eng.modes.XboardMode = 1;
  SetUpVariant(VARIANT_FISCHERANDOM);
  struct Case {
    const char* position;
    int from, to;
    const char* expected;
  } cases[] = {
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R/w", 25, 27, "\nmove O-O"},
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R/b", 95, 93, "\nmove O-O-O"},
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R/w", 25, 26, "\nmove e1f1 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    set_position(c.position);
    list_legal_moves();
    eng.stack.best_from[0] = (uint8_t)c.from;
    eng.stack.best_to[0] = (uint8_t)c.to;
    eng.pos.EngineSide = eng.pos.SideToMove;
    out_capture_begin();
    announce_move(1);
    EXPECT_EQ(out_capture_end(), c.expected);
  }
  set_position("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R/b");
  EXPECT_STREQ(castling_word_squares("O-O"), "e8g8");
  EXPECT_STREQ(castling_word_squares("O-O-O"), "e8c8");
  EXPECT_EQ(castling_word_squares("e8g8"), nullptr);
  RestoreNormalRules();
  EXPECT_EQ(castling_word_squares("O-O"), nullptr);  // only in fischerandom
}

}  // namespace
