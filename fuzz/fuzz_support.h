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

#include "board/variants.h"
#include "engine_state.h"
#include "output.h"
#include "settings.h"
#include "tables/keys.h"

namespace fuzz {

// The variants a control byte chooses from (index = byte % count).
inline constexpr int8_t kVariants[] = {
    VARIANT_NORMAL,           VARIANT_KNIGHTMATE,      VARIANT_CHANCELLOR,       VARIANT_ARCHBISHOP,
    VARIANT_NIGHTRIDER,       VARIANT_KNIGHT_AS_WAZIR, VARIANT_KNIGHT_AS_FERZ,   VARIANT_KNIGHT_AS_ZEMBRIT,
    VARIANT_KNIGHT_AS_ALFIL,  VARIANT_GRIDCHESS,       VARIANT_SHATRANJ,         VARIANT_FISCHERANDOM,
    VARIANT_NOCASTLE,         VARIANT_WILDCASTLE,      VARIANT_ROOKSQUARE,       VARIANT_EXTINCT,
};
inline constexpr int kVariantCount = sizeof kVariants / sizeof kVariants[0];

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
  eng.menus.screen_info = 0;
  eng.menus.ztrace_depth = 0;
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

}  // namespace fuzz
