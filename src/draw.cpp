#include "draw.h"

#include "levelcore.h"
#include "state.h"

namespace {

Uint32 mapColour(Uint8 r, Uint8 g, Uint8 b) {
    return SDL_MapRGB(screen->format, r, g, b);
}

void fillRect(int x, int y, int w, int h, Uint32 colour) {
    SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                     static_cast<Uint16>(h)};
    SDL_FillRect(screen, &rect, colour);
}

} // namespace

bool isColourCode(int code) {
    return isLevelCode(code);
}

int switchColour(int action) {
    g_changes = 1;
    unsigned char& cell = g_grid[cellIndex(g_X, g_Y)];
    if (action == COLOUR_PAINT) {
        cell = static_cast<unsigned char>(g_currentColorCode);
    } else if (action == COLOUR_ERASE) {
        cell = 'e';
    } else if (action == COLOUR_NEXT) {
        int index = 0;
        for (int i = 0; i < 7; ++i) {
            if (colorTable[i] == g_currentColorCode) {
                index = i;
            }
        }
        index = (index + 1) % 7;
        if (index == 0) {
            index = 1; // the cycle skips 'e': B always paints a block
        }
        g_currentColorCode = colorTable[index];
        const BlockColour* colour = blockColourOf(g_currentColorCode);
        g_currentColor = mapColour(colour->r, colour->g, colour->b);
    }
    return 0;
}

void drawCubes() {
    for (int y = 0; y < GRID_ROWS; ++y) {
        for (int x = 0; x < GRID_COLUMNS; ++x) {
            const BlockColour* colour = blockColourOf(g_grid[cellIndex(x, y)]);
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
    SDL_BlitSurface(source, NULL, destination, &offset);
}

void drawText(int x, int y, const char* text) {
    SDL_Color white = {255, 255, 255, 0};
    SDL_Surface* rendered = TTF_RenderText_Solid(font10, text, white);
    if (rendered != NULL) {
        apply_surface(x, y, rendered, screen);
        SDL_FreeSurface(rendered);
    }
}

void presentScreen() {
    SDL_Flip(screen);
}
