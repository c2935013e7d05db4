// SPDX-License-Identifier: Zlib
// Sheet labels: text drawn by SDL_ttf, copied onto the sheet's pixels.
#include "sheetlabels.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "failure.h"

namespace {

// Lays the glyph pixels of a solid-rendered (8-bit, colour key 0) text in
// the labels' white onto the sheet, inside the box at (left, top).
void copyText(SDL_Surface* text, int left, int top, int boxWidth, int boxHeight,
              LevelPicture& sheet) {
    // Some SDL surfaces hold readable pixels only between lock and unlock, so the pointer is taken
    // after this; the same test guards the unlock below.
    if (SDL_MUSTLOCK(text)) {
        SDL_LockSurface(text);
    }
    const unsigned char* pixels = static_cast<const unsigned char*>(text->pixels);
    for (int y = 0; y < text->h && y < boxHeight; ++y) {
        for (int x = 0; x < text->w && x < boxWidth; ++x) {
            // Index 0 is the text's background: skipping it keeps what the sheet already shows
            // there. Rows are pitch bytes apart, which can be more than the text's width.
            if (pixels[y * text->pitch + x] == 0) {
                continue;
            }
            int sx = left + x;
            int sy = top + y;
            // Cuts at the sheet's right and bottom edges only, so left and top must not be
            // negative.
            if (sx < sheet.width && sy < sheet.height) {
                sheet.pixels[static_cast<std::size_t>(sy) * sheet.width + sx] = PICTURE_LABEL;
            }
        }
    }
    if (SDL_MUSTLOCK(text)) {
        SDL_UnlockSurface(text);
    }
}

} // namespace

int drawSheetLabels(const std::string& fontPath, const std::vector<std::string>& labels,
                    int columns, LevelPicture& sheet) {
    if (TTF_Init() != 0) {
        reportFailure("TTF_Init", TTF_GetError());
        return -1;
    }
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), 10);
    if (font == NULL) {
        reportFailure(fontPath.c_str(), TTF_GetError());
        // TTF_Init has succeeded by now, so each way out from here needs its TTF_Quit.
        TTF_Quit();
        return -1;
    }
    SDL_Color white = {255, 255, 255, 0};
    int status = 0;
    for (std::size_t i = 0; i < labels.size() && status == 0; ++i) {
        SDL_Surface* text = TTF_RenderUTF8_Solid(font, labels[i].c_str(), white);
        if (text == NULL) {
            reportFailure(fontPath.c_str(), TTF_GetError());
            // Leaves the loop rather than the function, so that the font is still closed below.
            status = -1;
            break;
        }
        int left, top;
        sheetThumbnailPlace(static_cast<int>(i), columns, left, top);
        // The label starts 1 pixel right of the thumbnail's left edge and 2 below its bottom; the
        // box shrinks by as much, which keeps the text inside its own strip.
        copyText(text, left + 1, top + SHEET_THUMB_HEIGHT + 2, SHEET_THUMB_WIDTH - 1,
                 SHEET_LABEL_HEIGHT - 2, sheet);
        SDL_FreeSurface(text);
    }
    TTF_CloseFont(font);
    TTF_Quit();
    return status;
}
