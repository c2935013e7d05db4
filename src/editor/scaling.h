// SPDX-License-Identifier: Zlib
// Copying pictures into a scaled window (--scale N): each pixel of the source
// becomes an N by N square of the window, with no conversion of pixel values.
#ifndef TUMBRIX_SCALING_H
#define TUMBRIX_SCALING_H

#include <SDL.h>

// Enlarges the rectangles of `from` (in the window's pixel format) into the
// window, g_scale times, starting `top` window rows down.
void scaleRects(SDL_Surface* window, const SDL_Surface* from, const SDL_Rect* rects, int count,
                int top);

// Copies all of `from` into the window the same way.
void enlargeIntoWindow(SDL_Surface* window, const SDL_Surface* from, int top);

#endif
