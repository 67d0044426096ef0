// Fuzz target: the test-position file reader and runner. The first byte
// chooses the answers of the runner's dialogue (which positions, pauses, the
// search trace, stop when solved, full info); the rest is the test file. The
// engine computes a shallow move in every position the file lets through.
#include <string>

#include "board/board.h"
#include "engine_session.h"
#include "engine_state.h"
#include "frontend/menus.h"
#include "frontend/records.h"
#include "frontend/test_runner.h"
#include "fuzz_support.h"
#include "settings.h"

namespace {

constexpr const char* FILE_NAME = "fuzz.epd";
// The runner computes every position of the file without reading input
// between them: more than the 50 positions it takes.
constexpr int COMPUTATIONS_PER_READ = 52;

const fuzz::ScratchDir* scratch = nullptr;

// The dialogue's answers from the control byte.
std::string dialogue(uint8_t control) {
  static const int POSITION_CHOICES[8] = {0, 0, 1, 2, 3, -1, -2, 51};
  const int n = POSITION_CHOICES[control & 7];
  const int pause = (control >> 3) & 1;
  const int trace_depth = (control >> 4) & 1 ? 2 : 0;
  const int stop_when_solved = (control >> 5) & 1;
  const int full_info = (control >> 6) & 1;
  std::string text = std::string(FILE_NAME) + "\n" + std::to_string(n) + "\n";
  if (n <= 0) text += std::to_string(pause) + "\n";
  text += std::to_string(trace_depth) + "\n";
  if (trace_depth > 0) text += (control & 0x80) ? "1\n1\n" : "0\n0\n";
  text += std::to_string(stop_when_solved) + "\n" + std::to_string(full_info) + "\n";
  text += std::string(110, '\n');  // the key presses of the pauses
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::silence_stdout();
  fuzz::quiet_stdin();
  scratch = new fuzz::ScratchDir("test-file");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto inside = scratch->visit();
  fuzz::fresh_engine();
  eng.settings.brute_force_depth = 1;  // the reader is under test, not the search
  if (!fuzz::write_file(FILE_NAME, data + 1, size - 1)) return 0;
  const std::string answers = dialogue(data[0]);
  fuzz::run_engine_session(reinterpret_cast<const uint8_t*>(answers.data()), answers.size(), run_test_file,
                           COMPUTATIONS_PER_READ);
  close_record_files();
  if (eng.modes.test_run != 0) fuzz::fail("test_run still set after the run");
  if (eng.pos.Ply != 0) fuzz::fail("ply not 0 after the run");
  fuzz::check_position(false);
  return 0;
}
