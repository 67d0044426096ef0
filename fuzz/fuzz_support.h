// Helpers shared by the fuzz targets: a quiet standard output, a private
// scratch folder as working directory, the engine brought to the state its
// start-up leaves, and cheap file writes.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/keys.h"
#include "board/variants.h"
#include "core.h"
#include "engine_state.h"
#include "frontend/menus.h"
#include "output.h"
#include "search/time_control.h"
#include "settings.h"
#include "startup.h"

namespace fuzz {

// The variants a control byte chooses from (index = byte % count).
inline constexpr int8_t VARIANTS[] = {
    VARIANT_NORMAL,           VARIANT_KNIGHTMATE,      VARIANT_CHANCELLOR,       VARIANT_ARCHBISHOP,
    VARIANT_NIGHTRIDER,       VARIANT_KNIGHT_AS_WAZIR, VARIANT_KNIGHT_AS_FERZ,   VARIANT_KNIGHT_AS_ZEMBRIT,
    VARIANT_KNIGHT_AS_ALFIL,  VARIANT_GRIDCHESS,       VARIANT_SHATRANJ,         VARIANT_FISCHERANDOM,
    VARIANT_NOCASTLE,         VARIANT_WILDCASTLE,      VARIANT_ROOKSQUARE,       VARIANT_EXTINCT,
};
inline constexpr int VARIANT_COUNT = sizeof VARIANTS / sizeof VARIANTS[0];

// Sends file descriptor 1 to /dev/null: the programs print a lot, libFuzzer
// reports on standard error. ZB_FUZZ_SHOW_OUTPUT in the environment keeps it.
inline void silence_stdout() {
  if (std::getenv("ZB_FUZZ_SHOW_OUTPUT") != nullptr) return;  // for looking at one input
  int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd >= 0) {
    dup2(null_fd, 1);
    close(null_fd);
  }
  std::setvbuf(stdout, nullptr, _IONBF, 0);
}

// Standard input at the descriptor level reads /dev/null: always "ready" for
// a poll, never a terminal (the engine's stdio input is replaced per session).
inline void quiet_stdin() {
  int null_fd = open("/dev/null", O_RDONLY);
  if (null_fd >= 0) {
    dup2(null_fd, 0);
    close(null_fd);
  }
}

// A private folder (in memory when /dev/shm exists) that is the working
// directory while an input runs, so the record files and test files of the
// engine stay there. libFuzzer reads its corpus and writes its artifacts
// relative to the folder it was started in, so the target returns there after
// each input (run_fuzzers.sh gives absolute artifact paths anyway).
class ScratchDir {
 public:
  explicit ScratchDir(const char* tag) {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/zb-fuzz-" + tag + "-XXXXXX";
    char* made = mkdtemp(pattern.data());
    if (made == nullptr) {
      std::perror("fuzz scratch folder");
      std::abort();
    }
    path_ = made;
  }
  // Enters the folder until the returned guard goes out of scope.
  struct Visit {
    int home;
    ~Visit() {
      if (home >= 0) {
        if (fchdir(home) != 0) std::perror("fuzz: back to the start folder");
        close(home);
      }
    }
  };
  Visit visit() const {
    int home = open(".", O_RDONLY | O_DIRECTORY);
    if (chdir(path_.c_str()) != 0) {
      std::perror("fuzz scratch folder");
      std::abort();
    }
    return Visit{home};
  }

 private:
  std::string path_;
};

inline bool write_file(const char* name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(name, "wb");
  if (f == nullptr) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// The engine as start-up leaves it before the command loop, keeping the
// settings as they are: key tables (generated once, copied afterwards),
// LineStep, the variant and its start position, the piece values, quiet
// search reports, the speed factor measured.
inline void prepare_engine(int variant = VARIANT_NORMAL) {
  static KeyState keys;
  static int32_t random_after_keys = 0;
  static bool keys_ready = false;
  if (!keys_ready) {
    random_after_keys = GenerateKeyTables();
    keys = eng.keys;
    keys_ready = true;
  } else {
    eng.keys = keys;
  }
  eng.core.random_state = random_after_keys;
  next_random();
  fill_line_step();
  eng.pos.EngineSide = White;
  SetUpNormalChess();
  if (variant != VARIANT_NORMAL) SetUpVariant(variant);
  eng.core.both_kings_value = 2 * eng.pos.PieceValue[King];
  apply_settings_piece_values();
  std::snprintf(eng.pos.PositionBuffer, POSITION_BUFFER_SIZE, "%s", VariantStartText(variant));
  SetUpPosition();
  eng.modes.screen_info = 0;
  eng.modes.ztrace_depth = 0;
  // The speed test (112000 set-ups) runs once per process in the program;
  // every input starts as if it had run, with the slowest machine's factor.
  eng.level.speed_factor = 1;
}

// A fresh engine state, prepared as above with the built-in settings.
inline void fresh_engine(int variant = VARIANT_NORMAL) {
  reset_engine_state();
  prepare_engine(variant);
}

// Copies fuzz bytes into the position buffer (cut to fit, NUL-terminated).
inline void load_position_buffer(const uint8_t* data, size_t size) {
  char* buffer = eng.pos.PositionBuffer;
  size_t n = size < (size_t)POSITION_BUFFER_SIZE - 1 ? size : (size_t)POSITION_BUFFER_SIZE - 1;
  std::memset(buffer, 0, POSITION_BUFFER_SIZE);
  std::memcpy(buffer, data, n);
}

// Stops the fuzzer with a message when an invariant breaks.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "\nfuzz invariant broken: %s\n", what);
  std::abort();
}

inline bool on_board(int sq) { return sq >= 21 && sq <= 98 && sq % 10 >= 1 && sq % 10 <= 8; }

// Stops with a message unless the position at ply 0 is valid: border intact,
// piece codes known, piece lists packed and in step with the board, king
// squares and material sums right. After a search or moves the lists may be
// in any order.
inline void check_position(bool lists_ascending) {
  const PositionState& pos = eng.pos;
  int pieces_on_board[PIECE_LIST_COUNT] = {};
  int material[2] = {};
  for (int sq = 0; sq < BOARD_SIZE; ++sq) {
    int code = pos.Board[sq];
    if (!on_board(sq)) {
      if (code != OffBoard) fail("border square overwritten");
      continue;
    }
    if (code == Empty) continue;
    if (code < -King || code > King || (code > -Pawn && code < Pawn)) fail("bad piece code on the board");
    int abs_code = code > 0 ? code : -code;
    material[ColourIndex(code)] += pos.PieceValue[abs_code];
    if (abs_code != King) ++pieces_on_board[ListIndexOf(code)];
  }
  for (int i = 0; i < PIECE_LIST_COUNT; ++i) {
    const PieceList& list = pos.PieceLists[i];
    if (list.count > PIECE_LIST_CAPACITY) fail("piece list count beyond capacity");
    if (list.count != pieces_on_board[i]) fail("piece list count differs from the board");
    for (int k = 0; k < PIECE_LIST_SLOTS; ++k) {
      int sq = list.square[k];
      if (k >= list.count) {
        if (sq != 0) fail("piece list slot after the count not 0");
        continue;
      }
      if (!on_board(sq) || pos.Board[sq] != list.code) fail("piece list square does not hold its piece");
      if (lists_ascending && k > 0 && sq <= list.square[k - 1]) fail("piece list not ascending after set-up");
    }
  }
  for (int c = 0; c < 2; ++c) {
    int ks = pos.KingSquare[c];
    if (ks != 0 && (!on_board(ks) || pos.Board[ks] != (c == 0 ? King : -King))) fail("king square wrong");
    if (pos.MaterialSum[c][0] != material[c]) fail("material sum differs from the board");
  }
  if (pos.SideToMove != White && pos.SideToMove != Black) fail("side to move not +-1");
  const SolutionMoveRecord& sol = pos.SolutionMove;
  if (sol.from >= BOARD_SIZE || sol.to >= BOARD_SIZE) fail("solution square outside the board array");
}

}  // namespace fuzz
