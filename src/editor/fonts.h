// SPDX-License-Identifier: Zlib
// Text and fonts: the fonts at each size, lines as the font library renders
// them, measuring text and cutting it to a width. Draws nowhere: what is
// rendered here, the screen's and the window's rooms place.
#ifndef TUMBRIX_FONTS_H
#define TUMBRIX_FONTS_H

#include <string>

#include <SDL.h>
#include <SDL_ttf.h>

// The interface's own colours; the blocks' are the core's BLOCK_COLOURS.
struct UiColour {
    Uint8 r, g, b;
};
const UiColour UI_WHITE = {255, 255, 255}; // text, the frame of what is open or chosen
const UiColour UI_BLACK = {0, 0, 0};
const UiColour UI_MARKER_GREY = {100, 100, 100};     // the player's start marker
const UiColour UI_FIELD_LINE_GREY = {128, 128, 128}; // the line under the name field
const UiColour UI_FRAME_GREY = {70, 70, 70};         // the overview's frame of a level
const UiColour UI_BAR_GREY = {48, 48, 48};           // the status bar's background

// One line of white text in font10 as the handheld shows it (not smoothed,
// see-through around the letters); NULL when it cannot be rendered.
SDL_Surface* handheldLine(const char* text);

// `text` in `font`, white and smoothed on `background`, as UTF-8 where it is
// well-formed UTF-8 (else one character a byte); with `seeThrough` the
// background shows what lies under it (in the window's pixel format then).
// NULL on failure.
// Both are kept on one shelf of renderings, freed with the video mode
// (closeScreen): valid until the next rendering or the next video mode, so
// a caller that keeps one longer takes a reference (SDL's refcount).
SDL_Surface* renderedText(TTF_Font* font, const std::string& text, const UiColour& background,
                          bool seeThrough = false);

// `number` in decimal appended to `to`, without the C library's formatting
// (which costs more than a step's drawing where a step formats a number).
void appendNumber(std::string& to, int number);

// The width in pixels of one line of text as drawText renders it (0 when
// it cannot be measured).
int textWidth(const char* text);

// True when text is well-formed UTF-8 (ASCII included). Names on a desktop
// are UTF-8; a name made elsewhere in another encoding shows its bytes one
// character each.
bool isUtf8(const std::string& text);

// `text` as it fits `room` pixels in `font`: whole, or cut at a character
// with "..." after it (a UTF-8 letter is never split); with keepEnd, its
// start is cut instead, "..." before the end (a directory's last names).
// The one cut of every field, screen and the bar.
std::string cutToWidth(TTF_Font* font, const std::string& text, int room, bool keepEnd = false);

// The font at `points` points, opened once and kept until the video mode
// changes, from a copy
// in memory (no descriptor stays open); NULL when it cannot be opened.
TTF_Font* fontAtPoints(int points);

// Vera at 10 x g_scale points, the size font10 has when enlarged g_scale
// times (font10 itself at scale 1): the font of text drawn at the window's
// resolution. NULL when it cannot be opened.
TTF_Font* windowFont();

// True where the window is not the 320x240 screen itself (a --scale window
// or one with the status bar), so that text is drawn at its resolution.
bool windowHasOwnText();

// The width of a line as drawWindowText draws it, in screen pixels (rounded
// up in a scaled window).
int windowTextWidth(const char* text);

// Frees every rendering kept and closes the fonts opened by fontAtPoints
// (a new video mode, the hand-off, the end).
void forgetFontsForWindow();

// Frees everything rendered (resetEditorState).
void resetFonts();

#endif
