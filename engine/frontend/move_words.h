// The words that reach the command loop's last row: the opponent's move in
// coordinates, or no move at all, and the answers to them. At the console the
// answer to a word that is no legal move is two newlines; under the protocol
// the interface is told, so that its board and the engine's cannot drift
// apart unnoticed.
#pragma once

// True when `word` has the shape of a move in coordinates: a from-square and
// a to-square (file a-h in either case, rank 1-8), then at most one letter,
// the promotion piece, and nothing else.
bool IsMoveShaped(const char* word);

// True for the words an interface sends that need no answer: the replies
// to the feature lines and the words it sends by habit.
bool IsQuietInterfaceWord(const char* word);

// "Illegal move: WORD" under the protocol, two newlines at the console.
void answer_illegal_move(const char* word);
// "Error (unknown command): WORD" under the protocol, two newlines at the console.
void answer_unknown_word(const char* word);
// Two newlines: a known word that went on through the table.
void answer_known_word();

// After a line read that did not end in a newline (the line buffer was
// full): drops the rest of the line, which is never a command of its own.
void drop_rest_of_long_line(const char* line);
