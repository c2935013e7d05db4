// SPDX-License-Identifier: Zlib
// Text on the screen: lines of the handheld's 10-point text, whole text
// screens, and text drawn at a scaled window's own resolution.
#ifndef TUMBRIX_SCREENTEXT_H
#define TUMBRIX_SCREENTEXT_H

#include <string>

#include <SDL.h>
#include <SDL_ttf.h>

#include "fonts.h"

// Renders one line of white text with its top-left corner at (x, y). Text
// screens clear the screen first and present once after their last line.
void drawText(int x, int y, const char* text);

// One line of a text screen: white text with its top-left corner at (x, y).
struct TextLine {
    int x, y;
    std::string text;
};

// Fills the screen black and draws the lines on it, as drawText would; with
// `forWindow` as drawWindowText draws them (a screen of the desktop's own,
// not the handheld's). The caller presents it.
void drawTextScreen(const TextLine* lines, int count, bool forWindow = false);

// Draws one line of white text with its top-left corner at screen pixel
// (x, y), for the window's size. Where `screen` is the window itself (the
// handheld, no --scale) this is drawText, pixel for pixel. In a scaled
// window the line is rendered at the window's resolution, anti-aliased on
// `background` (the colour it is drawn over), and laid over the enlarged
// picture at every present until the screen is cleared (clearScreen, a
// text screen, the editor screen drawn whole) or another line is drawn at
// the same (x, y).
void drawWindowText(int x, int y, const char* text, const UiColour& background = UI_BLACK);

// --- Drawing at the window's own resolution (a scaled window) ---
// Text enlarged g_scale times reads badly; a scaled window's own screens draw
// their text into the window itself, over the enlarged picture.

// Draws `text` in white, smoothed on black, with its top-left corner at
// window pixel (x, y), cut to `room` pixels like cutToWidth; the next
// presentScreen shows it. Returns the width drawn.
int drawTextAtWindowPixel(TTF_Font* font, int x, int y, const std::string& text, int room);

// The same for a few words, whole (the caller leaves them room).
int drawWordsAtWindowPixel(TTF_Font* font, int x, int y, const std::string& text);

// Draws the number right-aligned so that it ends at window pixel x (the
// font's digits are all equally wide).
void drawNumberAtWindowPixel(TTF_Font* font, int rightX, int y, int number);

#endif
