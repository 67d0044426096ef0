// Console input of the menus and the test-position runner: keys, numbers and
// words read from standard input, the single-key pause and the marks ruler.
//
// Every reader stops at the end of input; console_input_ended() then answers
// true and each menu returns at once to its caller.
#pragma once
#include <cstdint>

// Reads one character and discards the rest of its line. Returns the
// character converted to upper case, '\n' for an empty line, or 0 at the end
// of input.
int read_key();

// Reads a decimal integer (leading blanks and newlines skipped, an optional
// sign; digits beyond the int32 range saturate), then discards the rest of the
// line. Returns true and stores it in target when a number was read; the
// target keeps its value otherwise.
bool read_number(int32_t& target);

// read_number for a prompt of the menus: when no number can be read (and the
// input has not ended) one line says so and names the value the target keeps.
bool ask_number(int32_t& target);

// Like read_number, but through the menus' intermediate value: when no number
// can be read, the value last read by this function is returned again (and
// one line says so).
int32_t read_value();

// Reads a number into the menus' intermediate value; false (saying nothing,
// the value unchanged) when none can be read.
bool read_intermediate();

// Reads one blank-delimited word (at most POSITION_BUFFER_SIZE - 1 characters;
// the rest of a longer word is dropped) into eng.pos.PositionBuffer, then
// discards the rest of the line. Returns false, leaving the buffer as it was,
// when the input ends before a word.
bool read_word();

// Reads one blank-delimited word into buf (size bytes, NUL-terminated), then
// discards the rest of the line; false at the end of input before a word.
bool read_word_into(char* buf, int size);

// Prints the pause lines, then waits for one key press: without Enter through
// the terminal library when standard input is a terminal, else one character
// of standard input. Returns false when the input has ended.
bool wait_key();

// Prints the column ruler above the marks line of the test runner.
void ruler();

// True once standard input has ended (or failed).
bool console_input_ended();
