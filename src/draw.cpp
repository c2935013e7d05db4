/*
 * Draws the editor's grid, cursor and text into `screen` and shows the result in the window.
 * openScreen has to succeed first, because the drawing and the colour mapping use the format of
 * `screen`. At scale 1 `screen` is the window's own surface; at larger scales it is a separate
 * 16-bit surface that presentScreen enlarges before flipping. switchColour changes the grid and
 * the current colour, which drawCubes and drawPointer read at the next frame. Later drawing covers
 * earlier drawing, so a frame goes from clearing to blocks to cursor.
 */
#include "draw.h"

#include <cstdio>
#include <cstring>

#include "failure.h"
#include "levelcore.h"
#include "state.h"

namespace {

Uint32 mapColour(Uint8 r, Uint8 g, Uint8 b) {
    // The pixel value is valid only for the format `screen` has now.
    return SDL_MapRGB(screen->format, r, g, b);
}

void fillRect(int x, int y, int w, int h, Uint32 colour) {
    // The casts keep 16 bits, so positions and sizes must fit them; a negative width would turn
    // into a very large one. SDL clips the rectangle to the surface.
    SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                     static_cast<Uint16>(h)};
    SDL_FillRect(screen, &rect, colour);
}

} // namespace

bool isColourCode(int code) {
    return isLevelCode(code);
}

// Acts on the cell under the cursor for painting and erasing, while COLOUR_NEXT changes only the
// current colour and leaves the grid alone. The result is 0 for every action.
int switchColour(int action) {
    g_changes = 1;
    unsigned char& cell = g_grid[cellIndex(g_X, g_Y)];
    if (action == COLOUR_PAINT) {
        cell = static_cast<unsigned char>(g_currentColorCode);
    } else if (action == COLOUR_ERASE) {
        cell = 'e';
    } else if (action == COLOUR_NEXT) {
        // A current code that isn't in the table counts as index 0, so the next colour is then the
        // one at index 1.
        int index = 0;
        for (int i = 0; i < 7; ++i) {
            if (colorTable[i] == g_currentColorCode) {
                index = i;
            }
        }
        // From index 3 the next is 4; from 6 the sum wraps to 0, which is raised to 1.
        index = (index + 1) % 7;
        if (index == 0) {
            index = 1; // the cycle skips 'e': B always paints a block
        }
        g_currentColorCode = colorTable[index];
        const BlockColour* colour = blockColourOf(g_currentColorCode);
        // Code and pixel value must change together: painting stores the code, the cursor is drawn
        // with the pixel value.
        g_currentColor = mapColour(colour->r, colour->g, colour->b);
    }
    return 0;
}

void drawCubes() {
    for (int y = 0; y < GRID_ROWS; ++y) {
        for (int x = 0; x < GRID_COLUMNS; ++x) {
            const BlockColour* colour = blockColourOf(g_grid[cellIndex(x, y)]);
            // Cells without a colour are not painted at all, so a cell emptied since the last
            // frame turns black only if clearScreen ran before.
            if (colour != NULL) {
                fillRect(x * CELL_SIZE, y * CELL_SIZE, CELL_SIZE, CELL_SIZE,
                         mapColour(colour->r, colour->g, colour->b));
            }
        }
    }
}

void clearScreen() {
    fillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, mapColour(0, 0, 0));
}

void drawPlayer() {
    fillRect(2, 122, 4, 4, mapColour(100, 100, 100));
}

void drawPointer() {
    // Set once, at the first call, so the flashing is timed from the first cursor drawn. The first
    // 251 ms of each period, 0 to 250, are one phase and the rest the other.
    static Uint32 flashStart = SDL_GetTicks();
    Uint32 p = (SDL_GetTicks() - flashStart) % 500;
    int flash = p > 250 ? 1 : 0;

    Uint32 black = mapColour(0, 0, 0);
    Uint32 evenColour = flash ? g_currentColor : black;
    Uint32 oddColour = flash ? black : g_currentColor;
    int x0 = g_X * CELL_SIZE;
    int y0 = g_Y * CELL_SIZE;

    // Every second pixel of the cell's outer ring: (dx + dy) even first, then odd.
    for (int parity = 0; parity < 2; ++parity) {
        Uint32 colour = parity == 0 ? evenColour : oddColour;
        for (int dy = 0; dy < CELL_SIZE; ++dy) {
            for (int dx = 0; dx < CELL_SIZE; ++dx) {
                bool onRing = dx == 0 || dy == 0 || dx == CELL_SIZE - 1 || dy == CELL_SIZE - 1;
                // Each ring pixel has one parity, so the two passes together paint it exactly
                // once; the phase only swaps which half shows the colour.
                if (onRing && (dx + dy) % 2 == parity) {
                    fillRect(x0 + dx, y0 + dy, 1, 1, colour);
                }
            }
        }
    }
}

void apply_surface(int x, int y, SDL_Surface* source, SDL_Surface* destination) {
    SDL_Rect offset;
    offset.x = static_cast<Sint16>(x);
    offset.y = static_cast<Sint16>(y);
    // SDL writes the clipped rectangle back into `offset`, which is why a local one is passed.
    SDL_BlitSurface(source, NULL, destination, &offset);
}

void drawText(int x, int y, const char* text) {
    SDL_Color white = {255, 255, 255, 0};
    // Solid rendering leaves the background see-through, so the text lies over what is already
    // drawn. The surface belongs to the caller and is freed after the blit.
    SDL_Surface* rendered = TTF_RenderText_Solid(font10, text, white);
    if (rendered != NULL) {
        apply_surface(x, y, rendered, screen);
        SDL_FreeSurface(rendered);
    }
}

int openScreen(int scale) {
    const Uint32 flags = SDL_HWSURFACE | SDL_DOUBLEBUF;
    SDL_Surface* window = SDL_SetVideoMode(SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, 16, flags);
    if (window == NULL) {
        reportFailure("SDL_SetVideoMode", SDL_GetError());
        return -1;
    }
    // Set only once the window exists, so a failed mode change leaves the old scale in place.
    g_scale = scale;
    if (scale == 1) {
        screen = window;
        return 0;
    }
    // Without SDL_ANYFORMAT SDL hands out the 16 bits asked for, so one pixel
    // value is copied into each window pixel with no conversion.
    const SDL_PixelFormat* format = window->format;
    // Using the window's masks gives both surfaces the same pixel values, which scaleInto relies
    // on when it copies them.
    screen = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, 16, format->Rmask,
                                  format->Gmask, format->Bmask, 0);
    // scaleInto writes 16-bit values, so a window with any other pixel size is refused here.
    if (screen == NULL || format->BytesPerPixel != 2) {
        reportFailure("SDL_CreateRGBSurface", screen == NULL ? SDL_GetError() : "not 16 bits");
        return -1;
    }
    return 0;
}

namespace {

// Enlarges `screen` into the window: each source row is widened once into
// the first of its window rows, which is then copied into the other N-1.
void scaleInto(SDL_Surface* window) {
    const int n = g_scale;
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) < 0) {
        return;
    }
    // Only the visible pixels are copied, at 2 bytes each; rows are found through pitch, which may
    // be larger.
    const size_t rowBytes = static_cast<size_t>(SCREEN_WIDTH * n) * 2;
    const Uint8* source = static_cast<const Uint8*>(screen->pixels);
    Uint8* target = static_cast<Uint8*>(window->pixels);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const Uint16* in = reinterpret_cast<const Uint16*>(source + y * screen->pitch);
        // At scale 3, source row 5 fills window row 15 and is then copied into 16 and 17.
        Uint8* firstRow = target + static_cast<size_t>(y * n) * window->pitch;
        Uint16* out = reinterpret_cast<Uint16*>(firstRow);
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const Uint16 value = in[x];
            for (int k = 0; k < n; ++k) {
                *out++ = value;
            }
        }
        for (int k = 1; k < n; ++k) {
            memcpy(firstRow + k * window->pitch, firstRow, rowBytes);
        }
    }
    if (SDL_MUSTLOCK(window)) {
        SDL_UnlockSurface(window);
    }
}

} // namespace

void presentScreen() {
    updateTitle();
    SDL_Surface* window = SDL_GetVideoSurface();
    // At scale 1 the picture was drawn into the window itself, so there is nothing to enlarge.
    if (window == NULL || window == screen) {
        SDL_Flip(screen);
        return;
    }
    scaleInto(window);
    SDL_Flip(window);
}

void updateTitle() {
    // The longest title: both numbers, a 255-byte name and the mark.
    static char shown[320] = "";
    char title[sizeof shown];
    // Levels are numbered from 1, and the list is indexed with that number directly.
    if (g_currentLevel >= 1 && g_currentLevel <= g_noLevels) {
        snprintf(title, sizeof title, "Tumbrix level editor - level %d of %d (%s)%s",
                 g_currentLevel, g_noLevels, g_levelList[g_currentLevel].c_str(),
                 g_changes ? " *" : "");
    } else {
        snprintf(title, sizeof title, "Tumbrix level editor - no level");
    }
    // The caption is set only when the text differs from the last one, as this runs at every
    // present.
    if (strcmp(title, shown) != 0) {
        memcpy(shown, title, sizeof shown);
        SDL_WM_SetCaption(title, title);
    }
}
