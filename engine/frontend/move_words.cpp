// The words that reach the command loop's last row (see move_words.h).
#include "frontend/move_words.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine_state.h"
#include "frontend/loop_state.h"
#include "output.h"

namespace {

bool is_file(char c) { return (c >= 'a' && c <= 'h') || (c >= 'A' && c <= 'H'); }
bool is_rank(char c) { return c >= '1' && c <= '8'; }

// The word as it is echoed: bytes that are no printable ASCII become '?', so
// that a word cannot send terminal escapes.
std::string shown(const char* word) {
  std::string text;
  for (const char* c = word; *c != '\0'; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    text += (u < 32 || u >= 127) ? '?' : *c;
  }
  return text;
}

}  // namespace

bool IsMoveShaped(const char* w) {
  if (!is_file(w[0]) || !is_rank(w[1]) || !is_file(w[2]) || !is_rank(w[3])) return false;
  if (w[4] == '\0') return true;
  return std::isalpha(static_cast<unsigned char>(w[4])) && w[5] == '\0';
}

bool IsQuietInterfaceWord(const char* word) {
  // "accepted"/"rejected" answer the feature lines, "name" is sent because
  // the features ask for it, "." asks for an analysis status the engine
  // does not keep, "random" is a switch of another engine that others ignore.
  static const char* const QUIET[] = {"accepted", "rejected", "name", ".", "random"};
  for (const char* quiet : QUIET)
    if (std::strcmp(word, quiet) == 0) return true;
  return false;
}

void answer_illegal_move(const char* word) {
  if (eng.modes.XboardMode) out("\nIllegal move: %s\n", shown(word).c_str());
  else out("\n\n");
}

void answer_unknown_word(const char* word) {
  if (eng.modes.XboardMode) out("\nError (unknown command): %s\n", shown(word).c_str());
  else out("\n\n");
}

void answer_known_word() { out("\n\n"); }

void drop_rest_of_long_line(const char* line) {
  const size_t length = std::strlen(line);
  if (length == 0 || line[length - 1] == '\n') return;
  int c;
  do {
    c = std::getchar();
  } while (c != '\n' && c != EOF);
}
