// SPDX-License-Identifier: Zlib
// A line of text put together from pieces rendered once, pixel for pixel
// as the font renders the whole line: for text that changes at every step
// (the status bar's cell and level), where rendering the whole line and
// converting it to the window's format would cost more than the rest of
// the step.
#ifndef TUMBRIX_TEXTPIECES_H
#define TUMBRIX_TEXTPIECES_H

#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "draw.h"

// One piece of a line: a glyph, or a few glyphs whose ink reaches into each
// other's room or that the font kerns, rendered alone in white on the
// line's background, in the window's pixel format.
struct TextPiece {
    SDL_Surface* tile; // held by the pieces kept; valid until forgetTextPieces
    unsigned long id;  // never used again for another picture, even after forgetting
    int x;             // left edge, in pixels from the line's start
};

// The pieces of `text` (UTF-8 where it is well-formed, else one character a
// byte, as renderWindowText reads it) in `font`, white on `background`, in
// `format`, left to right: laid side by side they show what the font renders
// for the whole line, and `width` is that rendering's width. False, with no
// pieces, when the line cannot be put together that way (a character the
// font lacks, a first letter whose ink starts left of it, a character
// outside the 16-bit range): render it whole then.
bool textPieces(TTF_Font* font, const std::string& text, const UiColour& background,
                const SDL_PixelFormat* format, std::vector<TextPiece>& pieces, int& width);

// Frees every piece kept (a new video mode; the editor's state reset).
void forgetTextPieces();

#endif
