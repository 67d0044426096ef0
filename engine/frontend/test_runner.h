// The test-position runner: lets the engine compute a move in each position of
// a file, judges the answers against their solution marks and sums up.
#pragma once

// The whole dialogue and run; called from the console main menu.
void run_test_file();
