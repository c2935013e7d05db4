// SPDX-License-Identifier: Zlib
// The desktop's keys screen (F1): every key and mouse action of the key
// table, screen by screen, in pages, in the look of the help screen.
#ifndef TUMBRIX_KEYSSCREEN_H
#define TUMBRIX_KEYSSCREEN_H

#include <string>
#include <vector>

// Lines of the keys screen's pages: LINES_PER_PAGE at most a page, at y =
// FIRST_LINE_Y + LINE_STEP * i, from x = KEYS_X.
const int KEYS_X = 20;
const int FIRST_LINE_Y = 20;
const int LINE_STEP = 14;
const int LINES_PER_PAGE = 13;

// The lines of every page, from the key table: a heading for each screen,
// then "keys - what they do" for each row that acts there, wrapped to the
// screen's width (a wrapped line goes on indented). A heading starts a page
// or follows an empty line.
std::vector<std::vector<std::string>> keysScreenPages();

// Shows the keys screen with the working directory named at its foot, and
// waits: the joystick's directions (and L, R) turn the pages; F1, Escape or a
// click of a mouse button goes back to the editor, as does a failed wait;
// closing the window saves and quits like L on the help screen. Every other
// event is consumed.
void showKeysScreen();

// Forgets the pages laid out for the last window (the editor's state reset).
void resetKeysScreen();

#endif
