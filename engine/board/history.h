// Game history: keys of the game's positions, move lookup and the draw rules.
#pragma once
#include <cstdint>

constexpr int HISTORY_LAST = 102;  // highest history index; older entries shift out

struct HistoryState {
  uint32_t HistoryKeyA[HISTORY_LAST + 1] = {};  // KeyA of the position after n committed moves
  uint32_t HistoryKeyB[HISTORY_LAST + 1] = {};  // KeyB likewise
  int32_t history_length = 0;                   // index of the position on the board, 0..102
  int32_t game_half_moves = 0;                  // moves committed since the last set-up
};

// Makes the position after the move made at ply 1 the new ply-0 position.
void CommitMove();
// Index of (from, to) in the root move list, or -1 after the loop message.
int FindMoveIndex(int from, int to);
// 1 when the game has ended (draw, or a variant's end test).
int GameOver();
// The rule by which GameOver ends the game on the board; nothing is printed.
enum class GameEnd { None, InsufficientMaterial, Repetition, FiftyMoves, RookSquare, Extinct };
GameEnd GameEndRule();
// 1 (with the reason printed) when the game is drawn.
int IsDrawn();
// 1 when one side has a bare king and the other cannot mate (normal chess).
int InsufficientMaterial();
// 1 when the node at ply p >= 1 is drawn by the 50-move rule or a repetition.
int DrawnInSearch(int p);
// White's pieces on a8/h8 or Black's on a1/h1.
int RookSquareReached();
// Either side has lost all pieces of one non-king kind.
int SpeciesExtinct();

// Predicates of the material draws and drawish flags (1 at once in a variant).
int SquareColour(int square);
int BishopsOnTwoColours(const uint8_t* squares);
int AllOnFile(const uint8_t* squares, int file);
int WhiteCornerRegion(int square, int& corner);
int BlackCornerRegion(int square, int& corner);
