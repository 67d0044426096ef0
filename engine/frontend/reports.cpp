// Search reports: the thinking line at each new best root move, the final
// report after a computation (statistics, announcement, verdict on a test
// position) and the stamped lines of the two traces.
#include "frontend/reports.h"

#include <cstdlib>

#include "board/board.h"
#include "board/history.h"
#include "board/movegen.h"
#include "clock.h"
#include "engine_state.h"
#include "eval/evaluate.h"
#include "frontend/command_loop.h"
#include "frontend/console_input.h"
#include "frontend/engine_turn.h"
#include "frontend/menus.h"
#include "frontend/records.h"
#include "output.h"
#include "search/search.h"
#include "search/search_hooks.h"
#include "search/search_stack.h"
#include "search/search_state.h"
#include "search/stored_line.h"
#include "search/time_control.h"
#include "settings.h"
#include "tables/tt.h"
#include "trace.h"
#include "version.h"

namespace {

constexpr const char* VERSION_DATE = "10-10-2009";

// The root bound is kept from White's side, so a win for a Black engine is a large negative
// number. Both comparisons are strict: a bound of exactly MATE_THRESHOLD, with either sign, does
// not count as a mate. Being mated does not count either, since only the engine's own winning
// direction is tested.
bool engine_has_mate() {
  int32_t root = eng.stack.bound[0];
  return (eng.pos.EngineSide == White && root > MATE_THRESHOLD) ||
         (eng.pos.EngineSide == Black && root < -MATE_THRESHOLD);
}

// Negates for a Black engine: a root bound of -150 becomes 150, good for the engine. Apply it once
// only, as a second call would turn the sign back.
int32_t engine_view(int32_t value) { return eng.pos.EngineSide == Black ? -value : value; }

constexpr int32_t INTERFACE_MATE_BASE = 100000;  // the protocol's mate in N: 100000 + N

// The score of a thinking line: the engine's view, where an interface reads a
// mate as 100000 + N (mate in N moves) or -100000 - N (mated in N), so that it
// shows "#N"; the console keeps the engine's own numbers.
int32_t thinking_score(int32_t value) {
  const int32_t score = engine_view(value);
  if (!eng.loop.XboardMode || (score >= -MATE_THRESHOLD && score <= MATE_THRESHOLD)) return score;
  // The distance to mate is what the score lacks of MATE_VALUE. With 3 plies left, (3 + 1) / 2
  // gives 2 moves and the result 100002; being mated in 4 plies gives 5 / 2 = 2 and -100002.
  const int32_t plies = MATE_VALUE - (score > 0 ? score : -score);  // to the mated position
  int32_t moves = (plies + 1) / 2;
  if (moves < 1) moves = 1;  // the variants' wins score a little beyond a mate
  return score > 0 ? INTERFACE_MATE_BASE + moves : -INTERFACE_MATE_BASE - moves;
}

// A printf-like writer: the screen (out) or a trace.
using Writer = void (*)(const char*, ...);

// The best root move as two square texts (a promotion by its real to-square).
void write_best_move(Writer write) {
  int from = eng.stack.best_from[0];
  write("best move so far: ");
  write("%s", SquareText(from));
  write("%s", SquareText(RealToSquare(from, eng.stack.best_to[0], RootSide())));
  write("   score: %d", eng.stack.bound[0]);
}

// Trace lines of the new-best report (not during the quiet one-ply search).
void trace_new_best() {
  // The one-ply and PLAY_EVERPLAY exclusions apply to the game-info trace alone; the search trace
  // below depends only on its depth setting.
  if (eng.trace.gameinfo_open && !eng.stack.one_ply_running && eng.loop.PlayMode != PLAY_EVERPLAY) {
    trace_stamp(eng.trace.gameinfo);
    write_best_move(gameinfo_write);
  }
  if (eng.trace.search_trace_depth > 0) {
    trace_stamp(eng.trace.search_trace);
    write_best_move(search_trace_write);
  }
}

// Where the final report's diagnostics go. An interface takes every line that
// begins with four numbers for the engine's thinking, and the diagnostic
// block's marker lines and the summary figures would read as a search of
// depth 1 with 4 nodes, or as thinking after the move; so under an interface
// they go to the game-information trace, and the console keeps them on screen.
Writer diagnostics_writer() { return eng.loop.XboardMode ? gameinfo_write : out; }

// Marker line of the diagnostic block; its figures are fixed.
void marker_line(Writer write) { write("\n%d  %d  %.0f  %d  %s ", 1, 2, 3.0, 4, " "); }

void diagnostic_block(Writer write) {
  const LevelState& level = eng.level;
  const TableState& table = eng.tables;
  marker_line(write);
  write("( happens= %s)", eng.trace.TraceMarks);
  write("   PC-speedfactor (ca. 500 on authors PC in 2008): %d ", level.speed_factor);
  marker_line(write);
  write("(seconds_per_move %d * %d %d %d %d final secprmove %d - max_time=%d time_left=%.0f moves_left=%d "
        "bm=%d wm=%d 2k=%d sm=%d ml=%d)",
        level.seconds_per_move, level.disp_divisor, level.disp_phase_divisor, level.disp_allotted,
        level.disp_adjusted, level.move_time, level.clock, level.disp_time_left, level.disp_moves_left,
        level.disp_black_material, level.disp_white_material, level.disp_both_kings, level.disp_hard_limit,
        level.disp_phase);
  marker_line(write);
  write("(Fischerstart, move: %d %d ///", level.increment_minutes, level.increment_seconds);
  write(" game in %d minutes /// mate in %d /// %d moves in %d minutes)", level.game_minutes, level.depth_level,
        level.control_moves, level.control_minutes);
  marker_line(write);
  write("(hash-diff???: read-ok minus pre-va-hit minus - cut-off=%.0f",
        table.read_ok_count - table.preva_hit_count - table.nofinal_cutoff_count);
  marker_line(write);
  write("(hash: write=%.0f nowrite=%.0f pre-va=%.0f pre-va-hit=%.0f", table.write_count, table.nowrite_count,
        table.preva_count, table.preva_hit_count);
  marker_line(write);
  write("(hash: error=%.0f nofinal(cut-off!)=%.0f read=%.0f read_ok=%.0f read_ok_final(same position met "
        "again)=%.0f",
        table.error_count, table.nofinal_cutoff_count, table.read_count, table.read_ok_count,
        table.read_ok_final_count);
  write("(hash-elementer: max=%d used=%.0f used-pct=%.1f - VERSION %s Date %s", (int)table.index_mask,
        table.used_count, table.used_count * 100 / (double)(uint32_t)table.index_mask, ZEMBRIT_VERSION,
        VERSION_DATE);
}

// The final figures line: the last iteration's depth, score, time and nodes
// with the best move and its score; on the console as announce_move and
// score_text print them, in the trace with the move as the interface writes
// it (coordinates and the promotion letter).
void final_figures() {
  auto& ss = eng.stack;
  const Writer write = diagnostics_writer();
  write("\n%d %d %d %.0f ", ss.iteration_depth - 1, thinking_score(ss.bound[0]), (int)eng.clock.elapsed,
        ss.node_count);
  if (!eng.loop.XboardMode) {
    announce_move(0);
    score_text(ss.bound[0]);
    return;
  }
  const int from = ss.best_from[0];
  int to = ss.best_to[0], step = 0, piece = 0;
  char suffix = ' ';
  if (to > 98 && DecodePromotion(to, step, piece)) {
    to = from + step * RootSide();
    suffix = eng.pos.PieceLetters[piece];
  }
  write("%s", SquareText(from));
  write("%s%c", SquareText(to), suffix);
  const int32_t value = ss.bound[0];
  if (value >= -MATE_THRESHOLD && value < MATE_THRESHOLD)
    write(" score: %d", value);
  else
    write(" mate in %d", (MATE_VALUE - std::abs(value)) / 2 + 1);
}

void statistics() {
  SearchState& s = eng.search;
  auto& ss = eng.stack;
  out("\nnodes: %8.0f;  ", ss.node_count);
  out("     of these pseudomoves: %8.0f", s.illegal_count);
  out("\nnodes at last ply: %8.0f", s.leaf_count);
  out("       cut-off's: %8.0f;  ", s.cut_count);
  // Keeps the division below from dividing by zero. The true count has already been printed, so
  // 500 nodes without a cut-off show 0 cut-offs and 500.0 nodes per cut-off. The 1 stays in the
  // search state afterwards.
  if (s.cut_count == 0) s.cut_count = 1;
  out("\n %8.1f nodes/cut-off.", ss.node_count / s.cut_count);
  out("   repeat:%5.0f", s.repetition_count);
}

// The verdict on a test position whose solution names a to-square.
void verdict() {
  const SolutionMoveRecord& solution = eng.pos.SolutionMove;
  if (solution.mark != '!' || solution.to == 0) return;
  MenuState& menus = eng.menus;
  int index = menus.position_number - 1;
  // Position numbers start at 1, so number 0 gives index -1 and no mark is written. The last byte
  // of the array is excluded because it holds the terminator of the marks string.
  bool mark_ok = index >= 0 && index < (int)sizeof menus.marks - 1;
  if (eng.stack.best_from[0] == solution.from && eng.stack.best_to[0] == solution.to) {
    out("\nRight move, ZEMBRIT!\n");
    if (mark_ok) menus.marks[index] = '+';
    search_trace_write("\nCorrect solution!\n\n");
    return;
  }
  out("\nWrong, ZEMBRIT...  The right move is ");
  // The test runner resets and prints this count but does not raise it itself, so its total of
  // wrong answers depends on this line.
  ++menus.wrong_count;
  if (mark_ok) menus.marks[index] = '-';
  search_trace_write("\nIncorrect solution!\n\n");
  int piece = eng.pos.Board[solution.from];
  char letter = eng.pos.PieceLetters[std::abs(piece) & 7];
  if (menus.user_file) {
    out("-%c%s", letter, SquareText(solution.from));
  } else {
    out("%c%s", letter, SquareText(solution.from));
    out("%s", SquareText(solution.to));
  }
  out("\n");
}

}  // namespace

void eval_breakdown(void (*write)(const char*, ...)) {
  write(" v=%d", evaluate_full());
  const EvalCheckpoints& c = eng.eval.checkpoints;
  struct Share {
    const char* format;
    int32_t value;
  };
  const Share shares[] = {
      {" rook=%d", c.cp_rook - c.cp_cen},      {" 3paw=%d", c.cp_3paw - c.cp_rook},
      {" exch=%d ", c.cp_exch - c.cp_3paw},    {" pawn=%d", c.cp_pawn - c.cp_exch},
      {" pin/cov=%d ", c.cp_pincov - c.cp_nearK}, {" king=%d ", c.cp_king - c.cp_pawn},
      {" mob=%d", c.cp_mob - c.cp_pincov},     {" cen=%d", c.cp_cen - c.cp_mob},
      {" opn=%d", c.cp_opn - c.cp_mat},        {" rnd=%d", c.cp_rnd - c.cp_opn},
      {" saf=%d", c.cp_saf - c.cp_rnd},        {" bhp=%d", c.cp_bhp - c.cp_saf},
      {" nearK=%d", c.cp_nearK - c.cp_bhp},    {" mat=%d", c.cp_mat},
  };
  for (const Share& share : shares)
    if (share.value != 0) write(share.format, share.value);
}

void report_new_best() {
  SearchState& s = eng.search;
  auto& ss = eng.stack;
  s.best_root_value = ss.bound[0];
  if (ss.iteration_depth > 0) {
    if (s.mate_stop_iteration == -1 && engine_has_mate() && eng.level.depth_level == 0)
      s.mate_stop_iteration = ss.iteration_depth + 1;
    if (eng.settings.magic_number == 23) s.preset_root_bound = NO_PRESET_BOUND;
  }
  trace_new_best();
  if (!ss.one_ply_running) {
    now_cs();
    double elapsed = eng.clock.elapsed;
    out("\n%d %d %d %.0f ", ss.iteration_depth, thinking_score(ss.bound[0]), (int)elapsed, ss.node_count);
    announce_move(0);
    score_text(ss.bound[0]);
    // An interface shows the rest of the line as the principal variation, so
    // there the breakdown goes to the trace, after this best move's entry.
    if (eng.settings.magic_number == 1) eval_breakdown(eng.loop.XboardMode ? gameinfo_write : out);
    out(" n=%.0f", ss.node_count);
    out(" time=%.2f", elapsed / 100);
    if (elapsed > 0) out(" N/S=%.0f", ss.node_count * 100 / elapsed);
    // An interface reads a line when its newline arrives. Left open for the
    // next report's leading newline, which may come seconds later, the line
    // would be shown then with the figures of now.
    if (eng.loop.XboardMode) out("\n");
  }
  if (eng.level.depth_level > 0 && engine_has_mate()) {
    eng.records.mate_record_value = ss.bound[0];
    eng.records.mate_record_from = ss.best_from[0];
    eng.records.mate_record_to = ss.best_to[0];
    ss.bound[0] += ss.bound[0] > 0 ? -1 : 1;
  }
}

void announce_and_summarise() {
  SearchState& s = eng.search;
  auto& ss = eng.stack;
  LoopState& loop = eng.loop;
  if (loop.PlayMode == PLAY_SELFPLAY) out("  ");
  announce_move(1);
  if (loop.PlayMode != PLAY_SELFPLAY) out("\n");
  if (eng.settings.quiet_experiment && loop.PlayMode != PLAY_SELFPLAY)
    out("\n  sel.depth=%d", s.sel_depth_shown + 2);
  IsDrawn();
  if (eng.trace.search_trace_depth > 0) {
    trace_stamp(eng.trace.search_trace);
    search_trace_write("calculation of move ended\n\n\n");
  }
  if (eng.trace.gameinfo_open && !ss.one_ply_running && loop.PlayMode != PLAY_EVERPLAY) {
    trace_stamp(eng.trace.gameinfo);
    gameinfo_write("calculation of move ended\n\n");
  }
  // The figures and the best move are printed only while the side to move is still the engine's.
  // An ICS session gets them as a whisper, with the allotted move time where the console shows the
  // elapsed time.
  if (eng.pos.EngineSide == eng.pos.SideToMove) {
    now_cs();
    if (loop.ics_mode) {
      out("tellics whisper kibitz %d %d %d %8.0f ", s.last_root_depth, engine_view(ss.bound[0]),
          eng.level.move_time, ss.node_count);
    } else if (!eng.loop.XboardMode) {
      // Not for an interface: it would take these figures, which name no
      // move, for a thinking line about its own turn.
      out("%d %d %d %8.0f ", s.last_root_depth, engine_view(ss.bound[0]), (int)eng.clock.elapsed, ss.node_count);
    }
    out("\nbest move so far: ");
    announce_move(0);
    score_text(ss.bound[0]);
  }
  if (hashtables_in_force() > 0 && eng.settings.bishop_pair != 38) FollowStoredLine(1);
}

void final_report() {
  auto& ss = eng.stack;
  RecordState& r = eng.records;
  now_cs();
  double x = eng.clock.elapsed;
  r.moves_timed += 1;
  if (x <= 0) x = 1;
  r.time_total += x;
  if (x > r.time_max) r.time_max = x;
  if (r.mate_record_value != NO_MATE_RECORD) {
    ss.best_from[0] = (uint8_t)r.mate_record_from;
    ss.best_to[0] = (uint8_t)r.mate_record_to;
    ss.bound[0] = r.mate_record_value;
  }
  if (ss.one_ply_running) return;
  if (eng.loop.PlayMode == PLAY_SELFPLAY) {
    announce_and_summarise();
    return;
  }
  if (!eng.trace.gameinfo_open) statistics();
  announce_and_summarise();
  if (eng.settings.magic_number == 1) diagnostic_block(diagnostics_writer());
  final_figures();
  if (hashtables_in_force() > 0 && eng.settings.bishop_pair != 38) {
    diagnostics_writer()("  line=");
    FollowStoredLine(1);  // prints the line's piece letters on the console only
  }
  verdict();
}

// The search reaches these functions only through the hooks, which are filled in locally and
// handed over in one call.
void connect_search_hooks() {
  SearchHooks hooks;
  hooks.input_waiting = input_waiting;
  hooks.key_pause = wait_key;
  hooks.new_best = report_new_best;
  hooks.final_report = final_report;
  set_search_hooks(hooks);
}
