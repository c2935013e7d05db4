// SPDX-License-Identifier: Zlib
// The picture of a level: the editor's screen (blocks, the flashing cursor,
// the outlines of a selection or paste, the player's start marker), drawn in
// one pass or only where it changed, and the overview's pictures of levels.
// Draw into `screen` only through the drawing rooms' operations:
// drawEditorScreen learns from them that the screen no longer shows its
// last frame.
#ifndef TUMBRIX_PICTURE_H
#define TUMBRIX_PICTURE_H

#include <SDL.h>

// The player's start marker: a grey square inside the cell of column 0, row 15.
const int MARKER_X = 2;
const int MARKER_Y = 122;
const int MARKER_SIZE = 4;

// Draws the editor screen (every cell, empty ones black; the cursor ring in
// the current colour, flashing from the first frame drawn; the grey 4x4
// start marker at (2, 122), inside the cell of column 0, row 15) into
// `screen`, only the cells that changed where the screen shows its last
// frame, and returns 1. Returns 0 without drawing when the screen still
// shows exactly this picture: same grid bytes, cursor place, colour and
// flash phase, and nothing else drawn since.
int drawEditorScreen();

// The screen's content and format are unknown (a new video mode): the next
// drawEditorScreen draws in full, with the colours mapped anew.
void forgetScreen();

// How long until the cursor's flash phase changes, in ms: 0 before the first
// frame has drawn the cursor.
Uint32 msUntilCursorFlash();

// Draws a level's 40x30 cells (column-major, as g_grid) with its top-left
// corner at (x, y), each block a blockSize-pixel square in its screen colour;
// 'e' and bytes that are no code are black. The picture must lie on the screen.
void drawLevelPicture(int x, int y, int blockSize, const unsigned char* cells);

// The cell under the mouse pointer, which the frame loop hands on: while the
// pointer is in use over the grid (it moved since the keys last moved the
// cursor), a window scaled 2 times or more outlines that block faintly.
void showPointerCellInPicture(bool inUse, int x, int y);

// The picture's own state at its first value: nothing drawn, the flash not
// started (resetEditorState).
void resetPicture();

#endif
