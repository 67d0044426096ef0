// Console input: line-oriented reads of keys, numbers and words from the
// unbuffered standard input, and the one-key pause.
#include "frontend/console_input.h"

#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>

#include "board/board.h"
#include "engine_state.h"
#include "frontend/menus.h"
#include "interrupt.h"
#include "output.h"

// Last: the terminal library's headers define many short macro names.
#include <curses.h>
#include <term.h>

namespace {

// One character of standard input; EOF once the program is asked to end
// (two quick Ctrl-Cs at the console), which ends every menu like the end of
// input does.
int next_char() { return wait_for_input() ? std::getchar() : EOF; }

// Drops characters up to and including the next newline (or the end of input).
void discard_line() {
  int c;
  do {
    c = next_char();
  } while (c != '\n' && c != EOF);
}

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Skips blanks, tabs, carriage returns and newlines; returns the first other
// character (already consumed) or EOF.
int skip_space() {
  int c;
  do {
    c = next_char();
  } while (is_space(c));
  return c;
}

// Reads a number into value; false when none could be read. The rest of the
// line is discarded either way (unless the input ended).
bool parse_number(int32_t& value) {
  int c = skip_space();
  if (c == EOF) return false;
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    c = next_char();
  }
  if (c < '0' || c > '9') {
    if (c != '\n' && c != EOF) discard_line();
    return false;
  }
  int64_t magnitude = 0;
  while (c >= '0' && c <= '9') {
    if (magnitude <= INT32_MAX) magnitude = magnitude * 10 + (c - '0');
    c = next_char();
  }
  if (c != '\n' && c != EOF) discard_line();
  if (magnitude > INT32_MAX) magnitude = INT32_MAX;  // saturate; -INT32_MAX at the low end
  value = (int32_t)(negative ? -magnitude : magnitude);
  return true;
}

// Waits for one key press at the terminal on standard input and returns it
// (or EOF). The terminal library puts the terminal into cbreak mode without
// echo, so the key is taken without Enter, and afterwards puts back the modes
// it found. The screen is opened for the terminal type "dumb", which has no
// screen-control strings at all: nothing is written to the terminal, the screen
// is not cleared and no alternate screen is entered. The library's own signal
// handlers are kept out by restoring the previous dispositions.
int terminal_key() {
  static const int SIGNALS[] = {SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGWINCH, SIGCONT, SIGTTIN, SIGTTOU};
  struct sigaction saved[sizeof SIGNALS / sizeof SIGNALS[0]];
  for (size_t i = 0; i < sizeof SIGNALS / sizeof SIGNALS[0]; ++i) sigaction(SIGNALS[i], nullptr, &saved[i]);

  const int tty_fd = dup(STDIN_FILENO);
  FILE* tty_out = tty_fd >= 0 ? fdopen(tty_fd, "w") : nullptr;
  SCREEN* screen = tty_out != nullptr ? newterm("dumb", tty_out, stdin) : nullptr;
  int c;
  if (screen != nullptr) {
    // newterm saved the modes it found as the shell modes before changing them.
    cbreak();
    noecho();
    c = next_char();
    reset_shell_mode();
    delscreen(screen);
  } else {
    c = next_char();  // no terminal description: one character of the line
  }
  if (tty_out != nullptr) std::fclose(tty_out);
  else if (tty_fd >= 0) close(tty_fd);

  for (size_t i = 0; i < sizeof SIGNALS / sizeof SIGNALS[0]; ++i) sigaction(SIGNALS[i], &saved[i], nullptr);
  return c;
}

}  // namespace

bool console_input_ended() { return std::feof(stdin) || std::ferror(stdin) || interrupt_quit_requested(); }

int read_key() {
  int c = next_char();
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

bool ask_number(int32_t& target) {
  if (read_number(target)) return true;
  if (!console_input_ended()) out("not a number: %d kept\n", target);
  return false;
}

bool read_intermediate() { return read_number(eng.menus.last_number); }

int32_t read_value() {
  if (!read_intermediate() && !console_input_ended())
    out("not a number: the last number read, %d, is used\n", eng.menus.last_number);
  return eng.menus.last_number;
}

bool read_word_into(char* buf, int size) {
  int c = skip_space();
  if (c == EOF) return false;
  int n = 0;
  while (c != EOF && !is_space(c)) {
    if (n < size - 1) buf[n++] = (char)c;
    c = next_char();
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
  int c = isatty(STDIN_FILENO) ? terminal_key() : next_char();
  return c != EOF;
}

void ruler() { out("\n12345678901234567890123456789012345678901234567890"); }
