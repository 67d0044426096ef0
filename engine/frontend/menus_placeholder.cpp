// Placeholder for the console main menu until the menus land; the menus'
// own source replaces this file (delete it then).
#include "frontend/menus.h"

#include "output.h"

void main_menu() { out("\nThe console menus are not available in this build.\n"); }
