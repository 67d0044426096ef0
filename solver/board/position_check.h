// Checks that a position read from text can be solved soundly. The set-up
// reads a text leniently (short ranks padded, a missing side letter taken
// as White); the batch command line, which cannot ask again, reads it
// strictly. Every reading refuses a position whose side not to move stands
// in check: its lines would begin with a king capture.
#pragma once
#include <cstdint>

namespace plaxtrum {

enum class PositionReading {
  kLenient,  // the menus: what the set-up can read is taken
  kStrict,   // the command line: exactly eight ranks of eight squares, etc.
};

// The strict form of the text: eight ranks of eight squares of piece
// letters and digits, '/' or a blank, the side letter w or b, and nothing
// after it. Returns nullptr or a one-line reason.
const char* strict_text_fault(const char* text);

// The strict rules for the pieces of a mailbox board (0 empty, 1 border):
// one king of each colour, no pawn on the first or last rank.
const char* strict_board_fault(const int8_t* board);

// Whether a piece of `side` attacks board square `sq` on a mailbox board;
// `knight_kind` 7 makes knights ride (the nightrider).
bool mailbox_attacks(const int8_t* board, int side, int sq, int knight_kind);

// The reason to refuse any position: the side not to move (the opposite of
// `side_to_move`) stands in check. `king_not_to_move` is its king's square.
const char* check_fault(const int8_t* board, int side_to_move, int king_not_to_move, int knight_kind);

}  // namespace plaxtrum
