// Keyboard input of the solver's menus: single characters, menu choices,
// numbers and words, read from one input stream (standard input unless a
// test substitutes another). The end of input is sticky: once seen, every
// read fails at once so that all menus return.
#pragma once
#include <cstdio>
#include <string>

namespace plaxtrum {

struct ConsoleGroup {
  FILE* in = nullptr;              // nullptr means standard input
  bool ended = false;              // end of input seen
  std::string* capture = nullptr;  // output diversion, see solver_output.h
  // The command line writes lines that end in a newline: the first
  // newline the menus' style puts before a line is left out.
  bool drop_first_newline = false;
};

constexpr int kEndOfInput = -1;

// Next character, or kEndOfInput.
int read_char();

// A menu choice: one character, upper-cased; unless it is the end of a line,
// one more character is read to consume the end of the line.
// Returns kEndOfInput at the end of input.
int read_choice();

// Reads an integer like "%d" (leading white space skipped). On a non-number
// the value is left unchanged and false is returned; the offending character
// stays unread. Very long numbers are clamped rather than overflowing.
bool read_number(int* value);

// Reads a word like "%s" into `buffer` (at most capacity - 1 characters kept;
// the rest of a longer word is consumed and dropped). Returns the full length
// of the word, or kEndOfInput if the input ended before a word began.
int read_word(char* buffer, int capacity);

bool input_ended();

// "\n Press RETURN to continue..." and one character read.
void wait_for_return();

}  // namespace plaxtrum
