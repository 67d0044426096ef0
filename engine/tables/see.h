// Static exchange evaluation: the material the side that captures first can
// win on one square when both sides keep capturing there with their least
// valuable attacker and each may stop when going on would lose.
#pragma once
#include <cstdint>

// Value (>= 0) the opponent of the piece on square can win there; the board
// is only read. An empty square gives 0; White is then the first side.
int32_t ExchangeValue(int square);

// Prints a line break, then for every piece on squares 21..98 its value, its
// square and its ExchangeValue, one line each.
void ExchangeListing();
