// Console input: line-oriented reads of keys, numbers and words from the
// unbuffered standard input, and the one-key pause.
#include "frontend/console_input.h"

#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>

#include "engine_state.h"
#include "output.h"

// Last: the terminal library's headers define many short macro names.
#include <curses.h>
#include <term.h>

namespace {

// Drops characters up to and including the next newline (or the end of input).
void discard_line() {
  int c;
  do {
    c = std::getchar();
  } while (c != '\n' && c != EOF);
}

// Skips blanks, tabs, carriage returns and newlines; returns the first other
// character (still consumed) or EOF.
int skip_space() {
  int c;
  do {
    c = std::getchar();
  } while (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v');
  return c;
}

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Reads a number into value; false when none could be read. The rest of the
// line is discarded either way (unless the input ended).
bool parse_number(int32_t& value) {
  int c = skip_space();
  if (c == EOF) return false;
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    c = std::getchar();
  }
  if (c < '0' || c > '9') {
    if (c != '\n' && c != EOF) discard_line();
    return false;
  }
  int64_t magnitude = 0;
  while (c >= '0' && c <= '9') {
    if (magnitude <= INT32_MAX) magnitude = magnitude * 10 + (c - '0');
    c = std::getchar();
  }
  if (c != '\n' && c != EOF) discard_line();
  if (magnitude > INT32_MAX) magnitude = INT32_MAX;  // saturate, sign kept symmetric
  value = (int32_t)(negative ? -magnitude : magnitude);
  return true;
}

// Waits for one key press at the terminal on standard input: terminfo set-up,
// cbreak and no echo, one character, then the modes saved before are put
// back. Nothing is written to the screen. Returns the character or EOF.
int terminal_key() {
  int err = 0;
  if (setupterm(nullptr, STDIN_FILENO, &err) != OK) return std::getchar();
  def_shell_mode();  // the modes to restore
  cbreak();
  struct termios modes;
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_lflag &= (tcflag_t) ~(ECHO | ECHONL);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  int c = std::getchar();
  reset_shell_mode();
  TERMINAL* term = cur_term;
  set_curterm(nullptr);
  del_curterm(term);
  return c;
}

}  // namespace

bool console_input_ended() { return std::feof(stdin) || std::ferror(stdin); }

int read_key() {
  int c = std::getchar();
  if (c == EOF) return 0;
  // An empty line is the key '\n' itself: its line has ended already.
  if (c != '\n') discard_line();
  return std::toupper((unsigned char)c);
}

bool read_number(int32_t& target) {
  int32_t value = 0;
  if (!parse_number(value)) return false;
  target = value;
  return true;
}

int32_t read_value() {
  read_number(eng.menus.last_number);
  return eng.menus.last_number;
}

bool read_word_into(char* buf, int size) {
  int c = skip_space();
  if (c == EOF) return false;
  int n = 0;
  while (c != EOF && !is_space(c)) {
    if (n < size - 1) buf[n++] = (char)c;
    c = std::getchar();
  }
  buf[n] = '\0';
  if (c != '\n' && c != EOF) discard_line();
  return true;
}

bool read_word() { return read_word_into(eng.pos.PositionBuffer, POSITION_BUFFER_SIZE); }

bool wait_key() {
  out("\n");
  out("\n Press any key to continue...\n");
  if (console_input_ended()) return false;
  int c = isatty(STDIN_FILENO) ? terminal_key() : std::getchar();
  return c != EOF;
}

void ruler() { out("\n12345678901234567890123456789012345678901234567890"); }
