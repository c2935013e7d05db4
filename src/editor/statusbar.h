// SPDX-License-Identifier: Zlib
// The status bar under the picture of a desktop window (--scale N): the six
// colours with the current one marked, the cursor's cell, the tool, the
// level's number and name, and a hint that F1 shows the keys.
#ifndef TUMBRIX_STATUSBAR_H
#define TUMBRIX_STATUSBAR_H

#include <string>

#include <SDL.h>

#include "levelcore.h"

// Screen pixel rows of the bar, under the 320x240 picture; the window shows
// them g_scale times as high, like the picture.
const int STATUS_BAR_HEIGHT = 16;

// The six swatches: swatch i (BLOCK_COLOURS order) is a SWATCH_SIZE square at
// screen pixel x = SWATCH_LEFT + i * SWATCH_STEP, SWATCH_TOP rows into the
// bar; the current one is framed in white STATUS_FRAME_GAP pixels around it.
const int SWATCH_LEFT = 4;
const int SWATCH_STEP = 16;
const int SWATCH_TOP = 3;
const int SWATCH_SIZE = 10;
const int STATUS_FRAME_GAP = 2;

// Columns of the bar's texts, in screen pixels: fixed, so that nothing
// moves sideways while the cursor moves. The hint ends 3 pixels from the
// right edge; a level's name too long to stand before it takes its room and
// is cut only where the bar ends. On another screen (the overview) the bar
// names that screen's level alone, from its left edge. The text is drawn at
// the window's resolution (fonts' windowFont), in the middle of the bar's
// rows.
const int CELL_TEXT_X = SWATCH_LEFT + BLOCK_COLOUR_COUNT * SWATCH_STEP + 2;
const int TOOL_TEXT_X = CELL_TEXT_X + 40;
const int LEVEL_TEXT_X = TOOL_TEXT_X + 60;

// The bar is a row of slots side by side, each the bar's whole height and a
// few columns wide: one per swatch, the cursor's cell, the tool, the level
// with the hint (statusbar.cpp lists them). Each slot says what it shows as a
// short text; when that differs from what the window shows, the slot alone is
// drawn (straight into the window, at its resolution) and presented. Most slots are a line of text;
// a new thing to show is a new row of that list. While a question waits, one slot over the whole
// bar shows its answers instead.

// Window rows the window needs for the bar at g_scale: 0 without one.
int statusBarWindowRows();

// True when what the bar would show differs from what the window shows.
bool statusBarOutdated();

// Most window rectangles one drawStatusBar hands back.
const int STATUS_BAR_MOST_RECTS = 16;

// Draws the outdated slots into the window's rows under the picture (the
// whole bar when the window does not show it yet) and puts the window
// rectangles they cover into `rects` (room for STATUS_BAR_MOST_RECTS):
// what the caller presents. Returns how many, 0 when nothing had changed.
int drawStatusBar(SDL_Surface* window, SDL_Rect* rects);

// The window's content or format is unknown (a new video mode): the next
// drawStatusBar draws in full. Also frees the bar's own surfaces.
void forgetStatusBar();

// The bar's own state at its first value: no bar, no notice, no answers,
// the open level shown (resetEditorState).
void resetStatusBar();

// The level the bar names: `number` (1..g_noLevels) for a screen that
// shows another level than the open one, 0 to follow the open level again.
void showLevelInStatusBar(int number);

// The cell under the mouse pointer, which the frame loop hands on: while
// the pointer is over the grid the bar names that cell, else the cursor's.
void showPointerCellInStatusBar(bool overGrid, int x, int y);

// Shows `text` where the bar names the open level, until it is called with
// "" (input does so at the next key or click on the editor screen).
void showStatusNotice(const std::string& text);

// While a question waits: the bar shows its two answers with their keys,
// "e: Save   q: Discard changes", in place of everything else (the
// question's own words for its Y and SELECT answers; NULL for a question
// with only Y). Both NULL: the bar shows the editor's parts again.
void showAnswersInStatusBar(const char* yWords, const char* selectWords);

// Before the next question's answers, the bar says what it is about
// ("Delete level 7 (castle-01)?"); the answers follow it. Cleared with the
// answers.
void showQuestionInStatusBar(const std::string& words);

// The text of answer `which` (0: Y, 1: SELECT) as the bar shows it, and its
// left edge in screen pixels; "" when the bar shows no such answer.
std::string statusBarAnswerText(int which, int& x);

// The screen column where the hint "F1: keys" starts, where it is shown:
// a level's name shown with it ends a few pixels before.
int statusBarHintLeft();

// The answer (BUTTON_Y or BUTTON_SELECT) under screen pixel (x, y), where
// y counts on below the picture into the bar; BUTTON_NONE elsewhere, and
// without a bar.
int statusBarAnswerAt(int x, int y);

// The block colour of the swatch under window pixel (x, y), or 0 when no
// swatch is there.
int statusBarColourAt(int x, int y);

#endif
