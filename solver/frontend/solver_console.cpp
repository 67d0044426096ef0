/*
 * Reads the menus' input character by character from the stream in S.console and builds choices,
 * numbers and words on that one read. The first end of input sets a flag that makes later reads
 * fail without touching the stream. Numbers and words push back the character that ended them, so
 * a line's newline is left for the next read.
 */
#include "solver_console.h"

#include <cctype>

#include "solver_output.h"
#include "solver_state.h"

namespace plaxtrum {

static FILE* input_stream() { return S.console.in ? S.console.in : stdin; }

int read_char() {
  if (S.console.ended) return kEndOfInput;
  int c = std::getc(input_stream());
  if (c == EOF) {
    S.console.ended = true;
    return kEndOfInput;
  }
  return c;
}

static void unread_char(int c) {
  if (c != kEndOfInput) std::ungetc(c, input_stream());
}

int read_choice() {
  int c = read_char();
  if (c == kEndOfInput) return kEndOfInput;
  if (c == '\n') return c;  // a bare newline: the menu is shown again
  read_char();              // the end of the line
  return std::toupper(c);
}

bool read_number(int* value) {
  int c;
  do c = read_char();
  while (c != kEndOfInput && std::isspace(c));
  int sign = 1;
  if (c == '-' || c == '+') {
    if (c == '-') sign = -1;
    c = read_char();
  }
  // A sign is already consumed here: of "-x" only the x goes back.
  if (c == kEndOfInput || !std::isdigit(c)) {
    unread_char(c);
    return false;
  }
  long long magnitude = 0;
  while (c != kEndOfInput && std::isdigit(c)) {
    // Further digits are consumed but not added, so the magnitude stays at or below 9999999 and
    // fits an int.
    if (magnitude < 1000000) magnitude = magnitude * 10 + (c - '0');
    c = read_char();
  }
  unread_char(c);
  *value = static_cast<int>(sign * magnitude);
  return true;
}

int read_word(char* buffer, int capacity) {
  int c;
  do c = read_char();
  while (c != kEndOfInput && std::isspace(c));
  if (c == kEndOfInput) return kEndOfInput;
  int length = 0;
  while (c != kEndOfInput && !std::isspace(c)) {
    if (length < capacity - 1) buffer[length] = static_cast<char>(c);
    length++;
    c = read_char();
  }
  buffer[length < capacity - 1 ? length : capacity - 1] = '\0';
  unread_char(c);
  return length;
}

bool input_ended() { return S.console.ended; }

void wait_for_return() {
  sout("\n Press RETURN to continue...");
  read_char();
}

}  // namespace plaxtrum
