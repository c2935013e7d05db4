// Drawing: colour codes, the grid, the player marker, text and the cursor.
// Callers draw into `screen`, then end their frame with presentScreen(). Draw
// into `screen` only through these operations: drawEditorScreen learns from
// them that the screen no longer shows its last frame.
#ifndef TUMBRIX_DRAW_H
#define TUMBRIX_DRAW_H

#include <SDL.h>

// Actions of switchColour.
enum ColourAction { COLOUR_ERASE = 0, COLOUR_PAINT = 1, COLOUR_NEXT = 4 };

// Paints (1) or erases (0) the cell under the cursor, recording the change in
// g_history, or moves the current colour to the next block colour (4). Every
// call marks the level changed, even the colour change that touches no cell.
int switchColour(int action);

// True for the seven colour codes; anything else is drawn as empty and saved
// as 'e'.
bool isColourCode(int code);

// Fills every non-empty cell of the grid.
void drawCubes();

// Fills the whole screen black.
void clearScreen();

// The grey 4x4 player marker at (2, 122), inside the cell of column 0, row 15.
void drawPlayer();

// The flashing cursor on the outer ring of the cursor cell; its phase runs
// from the first cursor drawn (or from resetCursorFlash).
void drawPointer();

// Draws the editor screen (every cell, empty ones black; the cursor ring; the
// player marker) in one pass into `screen`, and returns 1. Returns 0 without
// drawing when the screen still shows exactly this picture: same grid bytes,
// cursor place, colour and flash phase, and nothing else drawn since.
int drawEditorScreen();

// The screen's content and format are unknown (a new video mode): the next
// drawEditorScreen draws in full, with the colours mapped anew.
void forgetScreen();

// Restarts the cursor's flashing: the next cursor drawn starts a new period
// in phase 0.
void resetCursorFlash();

// Blits the whole source with its top-left corner at (x, y) of destination.
void apply_surface(int x, int y, SDL_Surface* source, SDL_Surface* destination);

// Renders one line of white text with its top-left corner at (x, y). Text
// screens clear the screen first and present once after their last line.
void drawText(int x, int y, const char* text);

// Sets the video mode: a 320x240 window with `screen` the video surface itself
// (scale 1, as on the handheld), or a window `scale` times as wide and high
// with `screen` a 320x240 surface of the same pixel format that presenting
// enlarges. Returns 0, or -1 after reporting the failure.
int openScreen(int scale);

// Frees the 320x240 drawing surface when it is not the window itself (scale
// above 1) and sets `screen` to NULL. Call before SDL_Quit.
void closeScreen();

// Shows what has been drawn into `screen`, each pixel as a g_scale-sized
// square, and brings the window title up to date: the one way a picture
// reaches the display.
void presentScreen();

// Sets the window title to the open level, the level count, its name and a
// trailing " *" while g_changes is set, or to "no level" while none is open.
// Asks the window system only when the text differs from the last one set.
void updateTitle();

#endif
