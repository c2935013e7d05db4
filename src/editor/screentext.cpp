// SPDX-License-Identifier: Zlib
// Text on the screen: lines of the handheld's text, text screens, and text
// drawn at a scaled window's own resolution over its picture.
#include "screentext.h"

#include <string>

#include "fonts.h"
#include "levelcore.h"
#include "state.h"
#include "window.h"

// Draws text by three routes. Plain lines are blitted into `screen`; window lines are rendered at
// the window's resolution and handed to layOverWindow, or take the plain route when there is no
// scaled window or no font for it; the window-pixel functions write straight into SDL's video
// surface through blitToWindow, so their coordinates are window pixels. A line whose rendering
// comes back NULL draws nothing and is not reported here.
void drawText(int x, int y, const char* text) {
    SDL_Surface* rendered = handheldLine(text);
    if (rendered != NULL) {
        apply_surface(x, y, rendered, screen);
    }
}

void drawTextScreen(const TextLine* lines, int count, bool forWindow) {
    // Must precede the lines: clearing also drops text laid over the window.
    clearScreen();
    for (int i = 0; i < count; ++i) {
        if (forWindow) {
            drawWindowText(lines[i].x, lines[i].y, lines[i].text.c_str());
        } else {
            drawText(lines[i].x, lines[i].y, lines[i].text.c_str());
        }
    }
}

void drawWindowText(int x, int y, const char* text, const UiColour& background) {
    if (!scaledWindow() || windowFont() == NULL) {
        drawText(x, y, text);
        return;
    }
    SDL_Surface* surface = renderedText(windowFont(), text, background, true);
    if (surface != NULL) {
        layOverWindow(x, y, surface);
    } else {
        takeOffWindow(x, y); // no text there any more
    }
}

namespace {

// Blits the first `w` columns of `source` to window pixel (x, y) and has
// the next present show them.
void blitToWindow(SDL_Surface* source, int x, int y, int w) {
    SDL_Surface* window = SDL_GetVideoSurface();
    SDL_Rect part = {0, 0, static_cast<Uint16>(w), static_cast<Uint16>(source->h)};
    SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(source, &part, window, &at);
    // SDL_BlitSurface has written the clipped size into `at`, so a blit wholly outside the window
    // leaves zero here and marks nothing.
    if (at.w > 0 && at.h > 0) {
        presentWindowRect(at);
    }
}

} // namespace

int drawTextAtWindowPixel(TTF_Font* font, int x, int y, const std::string& text, int room) {
    if (SDL_GetVideoSurface() == NULL || font == NULL || text.empty() || room <= 0) {
        return 0;
    }
    SDL_Surface* rendered = renderedText(font, cutToWidth(font, text, room), UI_BLACK);
    if (rendered == NULL) {
        return 0;
    }
    // Keeps both the blit and the returned width within `room`, even if the cut text renders
    // wider.
    const int w = rendered->w < room ? rendered->w : room;
    blitToWindow(rendered, x, y, w);
    return w;
}

int drawWordsAtWindowPixel(TTF_Font* font, int x, int y, const std::string& text) {
    SDL_Surface* picture =
        SDL_GetVideoSurface() == NULL ? NULL : renderedText(font, text, UI_BLACK);
    if (picture == NULL) {
        return 0;
    }
    blitToWindow(picture, x, y, picture->w);
    return picture->w;
}

void drawNumberAtWindowPixel(TTF_Font* font, int rightX, int y, int number) {
    if (SDL_GetVideoSurface() == NULL) {
        return;
    }
    int x = rightX;
    unsigned value = number < 0 ? 0u : static_cast<unsigned>(number);
    // Digits go out last first, each moving x left by its own width: 47 ending at 100 with 6-pixel
    // digits puts 7 at 94, then 4 at 88. Testing afterwards lets 0, and a negative number taken as
    // 0, still draw one digit.
    do {
        const char digit[2] = {static_cast<char>('0' + value % 10), '\0'};
        SDL_Surface* picture = renderedText(font, digit, UI_BLACK);
        if (picture == NULL) {
            return;
        }
        x -= picture->w;
        blitToWindow(picture, x, y, picture->w);
        value /= 10;
    } while (value != 0);
}
