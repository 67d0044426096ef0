// The engine's turns: compute a move, announce it (with resignation and draw
// offers), charge the clock, play and commit it; end games and run the
// engine-against-itself series.
#include "frontend/engine_turn.h"

#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/history.h"
#include "board/movegen.h"
#include "board/variants.h"
#include "clock.h"
#include "engine_state.h"
#include "frontend/command_loop.h"
#include "frontend/menus.h"
#include "frontend/records.h"
#include "interrupt.h"
#include "output.h"
#include "search/search.h"
#include "board/search_stack.h"
#include "search/search_state.h"
#include "search/stored_line.h"
#include "settings.h"
#include "tables/tt.h"
#include "trace.h"

namespace {

// How the engine-turn routine goes on after the end of a game.
enum class AfterEnd { NewCycle, NextLine, MoveAgain };

// Game half-move counts at which a hopeless-or-level engine offers a draw
// (and at every move above the last threshold).
constexpr int DRAW_OFFER_COUNTS[] = {200, 220, 240, 260, 280, 300, 320};
constexpr int DRAW_OFFER_ALWAYS_ABOVE = 340;
constexpr int32_t HOPELESS_SCORE = -1100;  // engine-view score counted toward resigning
constexpr int RESIGN_AFTER = 3;            // hopeless announcements in a row

bool draw_offer_due(int half_moves) {
  if (half_moves > DRAW_OFFER_ALWAYS_ABOVE) return true;
  for (int count : DRAW_OFFER_COUNTS)
    if (half_moves == count) return true;
  return false;
}

// Resignation and draw offers before an announcement. Returns false when the
// engine resigns (the move is then not announced).
bool resign_or_offer_draw() {
  LoopState& loop = eng.loop;
  int32_t score = compute_engine_view_score();
  if (eng.variant.VariantActive != 0 || eng.settings.resign_in_lost_position == 0) return true;
  if (draw_offer_due(eng.history.game_half_moves) && score <= 0) out("offer draw\n");
  if (score <= HOPELESS_SCORE) {
    if (loop.resign_count > 1) out("Zembrit thinking about resigning\n");
    ++loop.resign_count;
    if (loop.resign_count == RESIGN_AFTER) {
      out("Zembrit resigns\n");
      out("computer resigns\n");
      return false;
    }
  } else {
    loop.resign_count = 0;
  }
  return true;
}

AfterEnd series_end() {
  eng.modes.screen_info = eng.loop.saved_screen_info;
  close_gameinfo_trace();
  eng.pos.EngineSide = -eng.pos.EngineSide;
  return AfterEnd::NextLine;
}

AfterEnd everplay_rule() {
  score_everplay_game(eng.stack.bound[0]);
  new_game();
  eng.pos.EngineSide = Black;
  eng.loop.series_moves = 0;
  return AfterEnd::MoveAgain;
}

// The result and its reason for the game that ended on the board: a rule of
// GameOver, or no legal move for the side to move (mated when in check).
const char* result_line() {
  const bool white_to_move = eng.pos.SideToMove > 0;
  switch (GameEndRule()) {
    case GameEnd::InsufficientMaterial:
      return "1/2-1/2 {Insufficient material}";
    case GameEnd::Repetition:
      return "1/2-1/2 {Draw by repetition}";
    case GameEnd::FiftyMoves:
      return "1/2-1/2 {Draw by fifty move rule}";
    case GameEnd::RookSquare: {
      const int8_t* b = eng.pos.Board;
      const bool white_reached = b[SQ_A8] >= Pawn || b[SQ_H8] >= Pawn;
      return white_reached ? "1-0 {White reached a rook square}" : "0-1 {Black reached a rook square}";
    }
    case GameEnd::Extinct: {
      bool white_extinct = false;
      for (int i = 0; i < PIECE_LIST_COUNT / 2; ++i) white_extinct |= eng.pos.PieceLists[i].count == 0;
      return white_extinct ? "0-1 {White lost all pieces of a kind}" : "1-0 {Black lost all pieces of a kind}";
    }
    case GameEnd::None:
      break;
  }
  if (!eng.stack.in_check[0]) return "1/2-1/2 {Stalemate}";
  return white_to_move ? "0-1 {Black mates}" : "1-0 {White mates}";
}

// Under an interface the game is over only when the interface says so: the
// engine claims the result with the protocol's result line (once for a
// position), and the position stays on the board, so that a move the
// interface sends after all is looked up where the game stands, not in a
// new game's start position.
void claim_result() {
  static uint32_t claimed_key_a = 0, claimed_key_b = 0;
  static int32_t claimed_at = -1;
  const PlyRecord& here = eng.pos.PlyState[0];
  const int32_t half_moves = eng.history.game_half_moves;
  if (claimed_at == half_moves && claimed_key_a == here.KeyA && claimed_key_b == here.KeyB) return;
  claimed_at = half_moves;
  claimed_key_a = here.KeyA;
  claimed_key_b = here.KeyB;
  out("\n%s\n", result_line());
}

bool interface_game() {
  return eng.modes.XboardMode && (eng.modes.PlayMode == PLAY_NORMAL || eng.modes.PlayMode == PLAY_FORCE);
}

AfterEnd end_of_game(int game_over) {
  LoopState& loop = eng.loop;
  if (game_over) {
    if (eng.modes.PlayMode == PLAY_EVERPLAY) return everplay_rule();
    if (interface_game()) {
      if (eng.modes.PlayMode == PLAY_NORMAL && !eng.modes.analysis_mode) claim_result();
      eng.pos.EngineSide = (int8_t)-eng.pos.SideToMove;  // as after the last move
    } else {
      new_game();
      eng.pos.EngineSide = Black;
    }
    out("\n Oh, the game is over...   ");
    loop.series_moves = 0;
    return AfterEnd::NewCycle;
  }
  if (eng.modes.PlayMode == PLAY_SELFPLAY) {
    end_selfplay_series();
    return series_end();
  }
  if (eng.modes.PlayMode == PLAY_EVERPLAY) return everplay_rule();
  return AfterEnd::NewCycle;
}

bool root_list_empty() { return eng.gen.MoveFrom[0][0] == MOVE_LIST_END; }

// The move to announce and play must be one of the root list; should a
// computation leave none of them as its best move, the first root move
// takes its place, so that the interface is never sent a move that is not
// legal on the board and the engine plays the move it announced.
void ensure_best_move_is_legal() {
  auto& ss = eng.stack;
  const MoveGenState& g = eng.gen;
  for (int i = 0; i < MOVE_LIST_SLOTS && g.MoveFrom[0][i] != MOVE_LIST_END; ++i)
    if (g.MoveFrom[0][i] == ss.best_from[0] && g.MoveTo[0][i] == ss.best_to[0]) return;
  ss.best_from[0] = g.MoveFrom[0][0];
  ss.best_to[0] = g.MoveTo[0][0];
}

// The castling word an interface expects for the move from-to in
// fischerandom under xboard (a king's two-square step along its first rank
// is the castling of the generator's table), or nullptr.
const char* castling_word(int from, int to, int moving) {
  if (!eng.modes.XboardMode || eng.variant.VariantId != VARIANT_FISCHERANDOM) return nullptr;
  if (std::abs(moving) != King || (to != from + 2 && to != from - 2)) return nullptr;
  const bool home = (moving > 0 && from == SQ_E1) || (moving < 0 && from == SQ_E8);
  if (!home) return nullptr;
  return to > from ? "O-O" : "O-O-O";
}

}  // namespace

const char* castling_word_squares(const char* word) {
  if (!eng.modes.XboardMode || eng.variant.VariantId != VARIANT_FISCHERANDOM) return nullptr;
  const bool white = eng.pos.SideToMove > 0;
  if (std::strcmp(word, "O-O") == 0) return white ? "e1g1" : "e8g8";
  if (std::strcmp(word, "O-O-O") == 0) return white ? "e1c1" : "e8c8";
  return nullptr;
}

void announce_move(int final_flag) {
  LoopState& loop = eng.loop;
  PositionState& pos = eng.pos;
  if (final_flag == 1 && pos.Ply == 0) {
    if (root_list_empty()) return;  // no move to announce
    ensure_best_move_is_legal();
  }
  int from = eng.stack.best_from[0];
  int to = eng.stack.best_to[0];
  char suffix = ' ';
  if (to > 98) {
    int step = 0, piece = 0;
    if (DecodePromotion(to, step, piece)) {
      to = from + step * RootSide();  // also during the search's back-up into the root
      suffix = pos.PieceLetters[piece];
    }
  }
  // A move that is no square pair of the board is not printed (nothing of
  // the board is read at such an index).
  if (from < 21 || from > 98 || to < 21 || to > 98) return;

  if (final_flag == 1 && eng.modes.PlayMode != PLAY_SELFPLAY) {
    if (!resign_or_offer_draw()) return;
    const char* prefix = "";
    if (pos.EngineSide == pos.SideToMove) {
      if (eng.modes.analysis_mode == 0) {
        prefix = "\nmove ";
      } else {
        out("\n");
      }
    }
    out("%s", prefix);
    if (loop.ics_mode) out("tellics whisper kibitz %d%s", eng.history.game_half_moves / 2 + 1, prefix);
  }

  int moving = pos.Board[from];
  bool from_holds_piece = moving != Empty;
  // The move has been made already (a report during the search): the piece
  // it moved, which after a promotion is not the one on the to-square.
  if (!from_holds_piece) moving = pos.Ply > 0 ? pos.moved_piece[0] : pos.Board[to];
  if (const char* castling = castling_word(from, to, moving)) {
    out("%s", castling);
    if (final_flag == 1) {
      record_write("%s%s  ", SquareText(from), SquareText(to));
      if ((eng.history.game_half_moves + 1) % 10 == 0 && loop.series_ply_limit != 16) record_write("\n");
    }
    return;
  }
  if (!eng.modes.XboardMode) out("%1c", pos.PieceLetters[std::abs(moving) & 7]);
  out("%s", SquareText(from));
  if (final_flag == 1) record_write("%s", SquareText(from));
  if (from_holds_piece && !eng.modes.XboardMode) out("%s", pos.Board[to] == Empty ? "-" : "x");
  out("%s", SquareText(to));
  if (final_flag == 1) {
    record_write("%s%c ", SquareText(to), suffix);
    if ((eng.history.game_half_moves + 1) % 10 == 0 && loop.series_ply_limit != 16) record_write("\n");
  }
  out("%c", suffix);
}

void end_selfplay_series() {
  eng.modes.PlayMode = PLAY_NORMAL;
  print_time_line();
}

void score_everplay_game(int32_t s) {
  int32_t m = std::abs(s) < 300 ? std::abs(s) : 300;
  double r = (300 + m) / 600.0;
  if (s > 0) {
    eng.search.everplay_white_points += r;
    eng.search.everplay_black_points += 1 - r;
  } else {
    eng.search.everplay_white_points += 1 - r;
    eng.search.everplay_black_points += r;
  }
}

LoopNext engine_moves() {
  LoopState& loop = eng.loop;
  // An everplay series restarts at once after a game end; a game that is over
  // before any move was made (a finished position kept by "setboard") would
  // restart for ever, so a second such end waits for the next line instead.
  bool ended_without_move = false;
  for (;;) {
    // A series (and a game against itself) ends when the console is left
    // with two quick Ctrl-Cs; the command loop then ends the program.
    if (interrupt_quit_requested()) return LoopNext::NextLine;
    AfterEnd after = AfterEnd::MoveAgain;
    bool ended = false;
    if (GameOver() == 1) {
      out("\n");
      eng.gen.MoveFrom[0][0] = MOVE_LIST_END;
      after = end_of_game(1);
      ended = true;
    } else {
      eng.pos.EngineSide = -eng.pos.EngineSide;
      if (eng.settings.magic_number == 22) ClearTable();
      compute_move();
      charge_clock(now_cs() - loop.turn_stamp);
      if (eng.modes.PlayMode != PLAY_SELFPLAY) print_time_line();
      if (root_list_empty()) {
        after = end_of_game(1);
        ended = true;
      }
    }
    if (ended) {
      if (after == AfterEnd::NewCycle) return LoopNext::NewCycle;
      if (after == AfterEnd::NextLine || ended_without_move) return LoopNext::NextLine;
      ended_without_move = true;
      continue;
    }
    ended_without_move = false;

    ensure_best_move_is_legal();
    eng.stack.horizon = 1;
    FollowStoredLine(0);
    descend(eng.stack.best_from[0], eng.stack.best_to[0], 1);
    ++loop.series_moves;
    if (eng.modes.PlayMode == PLAY_SELFPLAY && loop.series_moves % 8 == 0) out("\n");
    CommitMove();
    if (eng.modes.PlayMode != PLAY_SELFPLAY && eng.modes.PlayMode != PLAY_EVERPLAY) return LoopNext::NewCycle;
    if (loop.series_moves >= loop.series_ply_limit) {
      after = end_of_game(0);
      if (after == AfterEnd::NewCycle) return LoopNext::NewCycle;
      if (after == AfterEnd::NextLine) return LoopNext::NextLine;
      continue;
    }
    loop.turn_stamp = now_cs();
  }
}

LoopNext game_end(int game_over) {
  switch (end_of_game(game_over)) {
    case AfterEnd::NewCycle:
      return LoopNext::NewCycle;
    case AfterEnd::NextLine:
      return LoopNext::NextLine;
    case AfterEnd::MoveAgain:
      break;
  }
  return engine_moves();
}
