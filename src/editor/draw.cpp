// Drawing: the colour codes on screen, the editor's frame in one pass, text,
// the scaled window and its title.
#include "draw.h"

#include <cstdio>
#include <cstring>

#include "failure.h"
#include "levelcore.h"
#include "state.h"

namespace {

const Uint32 FLASH_PERIOD_MS = 500;
const Uint32 FLASH_PHASE_0_MS = 250; // phase 0 covers 0..250 of every period

// The pixel values of the screen's format, mapped once per video mode: the
// seven colour codes (index 0 empty, then BLOCK_COLOURS in order) and the
// marker's grey. `format` and its fields tell a new video mode apart.
struct ScreenColours {
    const SDL_Surface* surface;
    const SDL_PixelFormat* format;
    Uint8 bitsPerPixel;
    Uint32 rmask, gmask, bmask, amask;
    const SDL_Palette* palette;
    Uint32 code[1 + BLOCK_COLOUR_COUNT];
    Uint32 grey;
};

ScreenColours colours;
bool coloursMapped = false;

// What the last frame drawn by drawEditorScreen showed; valid only while
// nothing else has been drawn into `screen` since.
struct EditorPicture {
    unsigned char grid[GRID_CELLS];
    int x, y;
    Uint32 cursorColour;
    int flash;
};

EditorPicture shown;
bool shownOnScreen = false;

bool samePicture(const EditorPicture& a, const EditorPicture& b) {
    return a.x == b.x && a.y == b.y && a.cursorColour == b.cursorColour && a.flash == b.flash &&
           memcmp(a.grid, b.grid, sizeof a.grid) == 0;
}

// The cursor's flashing is timed from the first frame that draws it.
Uint32 flashStart = 0;
bool flashStarted = false;

bool sameFormat(const ScreenColours& c) {
    const SDL_PixelFormat* f = screen->format;
    return c.surface == screen && c.format == f && c.bitsPerPixel == f->BitsPerPixel &&
           c.rmask == f->Rmask && c.gmask == f->Gmask && c.bmask == f->Bmask &&
           c.amask == f->Amask && c.palette == f->palette;
}

// The colours of the current video mode; a new mode also means the screen no
// longer shows the last frame.
const ScreenColours& screenColours() {
    if (coloursMapped && sameFormat(colours)) {
        return colours;
    }
    const SDL_PixelFormat* f = screen->format;
    colours.surface = screen;
    colours.format = f;
    colours.bitsPerPixel = f->BitsPerPixel;
    colours.rmask = f->Rmask;
    colours.gmask = f->Gmask;
    colours.bmask = f->Bmask;
    colours.amask = f->Amask;
    colours.palette = f->palette;
    colours.code[0] = SDL_MapRGB(screen->format, EMPTY_COLOUR.r, EMPTY_COLOUR.g, EMPTY_COLOUR.b);
    for (int i = 0; i < BLOCK_COLOUR_COUNT; ++i) {
        const BlockColour& b = BLOCK_COLOURS[i];
        colours.code[1 + i] = SDL_MapRGB(screen->format, b.r, b.g, b.b);
    }
    colours.grey = SDL_MapRGB(screen->format, 100, 100, 100);
    coloursMapped = true;
    shownOnScreen = false;
    return colours;
}

// The index into ScreenColours::code of each byte a cell may hold: 0 for 'e'
// and for bytes that are no code, which are drawn empty.
struct CodeIndex {
    unsigned char of[256];
    CodeIndex() {
        memset(of, 0, sizeof of);
        for (int i = 0; i < BLOCK_COLOUR_COUNT; ++i) {
            of[static_cast<unsigned char>(BLOCK_COLOURS[i].code)] =
                static_cast<unsigned char>(1 + i);
        }
    }
};
const CodeIndex codeIndex;

Uint32 blackPixel() {
    return screenColours().code[0];
}

// Every drawing other than the editor's frame goes over what that frame showed.
void screenOverwritten() {
    shownOnScreen = false;
}

void fillRect(int x, int y, int w, int h, Uint32 colour) {
    SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                     static_cast<Uint16>(h)};
    SDL_FillRect(screen, &rect, colour);
}

int flashPhase() {
    if (!flashStarted) {
        flashStart = SDL_GetTicks();
        flashStarted = true;
    }
    Uint32 p = (SDL_GetTicks() - flashStart) % FLASH_PERIOD_MS;
    return p > FLASH_PHASE_0_MS ? 1 : 0;
}

// The cursor's ring: every pixel of the cell's outer ring, (dx + dy) even
// ones in the even colour, odd ones in the odd colour.
template <typename Plot> void plotRing(int x, int y, Uint32 even, Uint32 odd, Plot plot) {
    int x0 = x * CELL_SIZE;
    int y0 = y * CELL_SIZE;
    for (int parity = 0; parity < 2; ++parity) {
        Uint32 colour = parity == 0 ? even : odd;
        for (int dy = 0; dy < CELL_SIZE; ++dy) {
            for (int dx = 0; dx < CELL_SIZE; ++dx) {
                bool onRing = dx == 0 || dy == 0 || dx == CELL_SIZE - 1 || dy == CELL_SIZE - 1;
                if (onRing && (dx + dy) % 2 == parity) {
                    plot(x0 + dx, y0 + dy, colour);
                }
            }
        }
    }
}

// Phase 1 draws the even ring pixels in the cursor's colour, phase 0 the odd ones.
Uint32 evenRingColour(const EditorPicture& p, Uint32 black) {
    return p.flash ? p.cursorColour : black;
}
Uint32 oddRingColour(const EditorPicture& p, Uint32 black) {
    return p.flash ? black : p.cursorColour;
}

// Writes pixels of one size straight into the locked surface.
template <typename Pixel> struct PixelWriter {
    Uint8* base;
    int pitch;
    void operator()(int x, int y, Uint32 colour) const {
        reinterpret_cast<Pixel*>(base + y * pitch)[x] = static_cast<Pixel>(colour);
    }
};

// One pass over the screen: each row of cells is composed once and copied to
// its eight pixel rows, then the ring and the marker go over it.
template <typename Pixel> void drawPicture(const EditorPicture& p, const ScreenColours& c) {
    PixelWriter<Pixel> put = {static_cast<Uint8*>(screen->pixels), screen->pitch};
    Pixel row[SCREEN_WIDTH];
    for (int y = 0; y < GRID_ROWS; ++y) {
        for (int x = 0; x < GRID_COLUMNS; ++x) {
            Pixel colour = static_cast<Pixel>(c.code[codeIndex.of[p.grid[cellIndex(x, y)]]]);
            Pixel* cell = row + x * CELL_SIZE;
            for (int i = 0; i < CELL_SIZE; ++i) {
                cell[i] = colour;
            }
        }
        for (int r = 0; r < CELL_SIZE; ++r) {
            memcpy(put.base + (y * CELL_SIZE + r) * put.pitch, row, sizeof row);
        }
    }
    plotRing(p.x, p.y, evenRingColour(p, c.code[0]), oddRingColour(p, c.code[0]), put);
    for (int y = MARKER_Y; y < MARKER_Y + MARKER_SIZE; ++y) {
        for (int x = MARKER_X; x < MARKER_X + MARKER_SIZE; ++x) {
            put(x, y, c.grey);
        }
    }
}

// The same picture with fills, for 24-bit pixels, which the pass above does
// not write.
void fillPicture(const EditorPicture& p, const ScreenColours& c) {
    fillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, c.code[0]);
    for (int y = 0; y < GRID_ROWS; ++y) {
        for (int x = 0; x < GRID_COLUMNS; ++x) {
            int index = codeIndex.of[p.grid[cellIndex(x, y)]];
            if (index != 0) {
                fillRect(x * CELL_SIZE, y * CELL_SIZE, CELL_SIZE, CELL_SIZE, c.code[index]);
            }
        }
    }
    struct Fill {
        void operator()(int x, int y, Uint32 colour) const {
            fillRect(x, y, 1, 1, colour);
        }
    };
    plotRing(p.x, p.y, evenRingColour(p, c.code[0]), oddRingColour(p, c.code[0]), Fill());
    fillRect(MARKER_X, MARKER_Y, MARKER_SIZE, MARKER_SIZE, c.grey);
}

} // namespace

void clearScreen() {
    Uint32 black = blackPixel();
    screenOverwritten();
    fillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, black);
}

void resetCursorFlash() {
    flashStarted = false;
}

int drawEditorScreen() {
    const ScreenColours& c = screenColours();
    EditorPicture now;
    memcpy(now.grid, g_grid, sizeof now.grid);
    now.x = g_X;
    now.y = g_Y;
    now.cursorColour = c.code[codeIndex.of[static_cast<unsigned char>(g_currentColorCode)]];
    now.flash = flashPhase();
    if (shownOnScreen && samePicture(now, shown)) {
        return 0;
    }
    int bytesPerPixel = screen->format->BytesPerPixel;
    if (bytesPerPixel == 3) {
        fillPicture(now, c);
    } else {
        if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) < 0) {
            return 0; // nothing drawn; the next frame tries again
        }
        if (bytesPerPixel == 2) {
            drawPicture<Uint16>(now, c);
        } else if (bytesPerPixel == 4) {
            drawPicture<Uint32>(now, c);
        } else {
            drawPicture<Uint8>(now, c);
        }
        if (SDL_MUSTLOCK(screen)) {
            SDL_UnlockSurface(screen);
        }
    }
    shown = now;
    shownOnScreen = true;
    return 1;
}

void forgetScreen() {
    coloursMapped = false;
    shownOnScreen = false;
}

void apply_surface(int x, int y, SDL_Surface* source, SDL_Surface* destination) {
    if (destination == screen) {
        screenOverwritten();
    }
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

void closeScreen() {
    // SDL_Quit frees the window's surface but not a surface of our own.
    if (screen != NULL && screen != SDL_GetVideoSurface()) {
        SDL_FreeSurface(screen);
    }
    screen = NULL;
}

int openScreen(int scale) {
    closeScreen();
    const Uint32 flags = SDL_HWSURFACE | SDL_DOUBLEBUF;
    SDL_Surface* window = SDL_SetVideoMode(SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, 16, flags);
    if (window == NULL) {
        reportFailure("SDL_SetVideoMode", SDL_GetError());
        return -1;
    }
    g_scale = scale;
    forgetScreen();
    if (scale == 1) {
        screen = window;
        return 0;
    }
    // Without SDL_ANYFORMAT SDL hands out the 16 bits asked for, so one pixel
    // value is copied into each window pixel with no conversion.
    const SDL_PixelFormat* format = window->format;
    screen = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, 16, format->Rmask,
                                  format->Gmask, format->Bmask, 0);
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
    const size_t rowBytes = static_cast<size_t>(SCREEN_WIDTH * n) * 2;
    const Uint8* source = static_cast<const Uint8*>(screen->pixels);
    Uint8* target = static_cast<Uint8*>(window->pixels);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const Uint16* in = reinterpret_cast<const Uint16*>(source + y * screen->pitch);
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
    if (g_currentLevel >= 1 && g_currentLevel <= g_noLevels) {
        snprintf(title, sizeof title, "Tumbrix level editor - level %d of %d (%s)%s",
                 g_currentLevel, g_noLevels, g_levelList[g_currentLevel].c_str(),
                 g_changes ? " *" : "");
    } else {
        snprintf(title, sizeof title, "Tumbrix level editor - no level");
    }
    if (strcmp(title, shown) != 0) {
        memcpy(shown, title, sizeof shown);
        SDL_WM_SetCaption(title, title);
    }
}

// --- Pictures of other screens (the overview) ---

namespace {

// Writes a level's blocks, each a size-pixel square, into the locked screen.
template <typename Pixel>
void writeLevelPicture(int x0, int y0, int size, const unsigned char* cells,
                       const ScreenColours& c) {
    Uint8* base = static_cast<Uint8*>(screen->pixels);
    for (int y = 0; y < GRID_ROWS; ++y) {
        for (int r = 0; r < size; ++r) {
            Pixel* out = reinterpret_cast<Pixel*>(base + (y0 + y * size + r) * screen->pitch) + x0;
            for (int x = 0; x < GRID_COLUMNS; ++x) {
                Pixel colour = static_cast<Pixel>(c.code[codeIndex.of[cells[cellIndex(x, y)]]]);
                for (int k = 0; k < size; ++k) {
                    *out++ = colour;
                }
            }
        }
    }
}

} // namespace

void fillScreenRect(int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    screenOverwritten();
    SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                     static_cast<Uint16>(h)};
    SDL_FillRect(screen, &rect, SDL_MapRGB(screen->format, r, g, b));
}

void drawLevelPicture(int x, int y, int blockSize, const unsigned char* cells) {
    const ScreenColours& c = screenColours();
    screenOverwritten();
    int bytesPerPixel = screen->format->BytesPerPixel;
    if (bytesPerPixel != 2 && bytesPerPixel != 4) {
        for (int cy = 0; cy < GRID_ROWS; ++cy) {
            for (int cx = 0; cx < GRID_COLUMNS; ++cx) {
                fillRect(x + cx * blockSize, y + cy * blockSize, blockSize, blockSize,
                         c.code[codeIndex.of[cells[cellIndex(cx, cy)]]]);
            }
        }
        return;
    }
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) < 0) {
        return;
    }
    if (bytesPerPixel == 2) {
        writeLevelPicture<Uint16>(x, y, blockSize, cells, c);
    } else {
        writeLevelPicture<Uint32>(x, y, blockSize, cells, c);
    }
    if (SDL_MUSTLOCK(screen)) {
        SDL_UnlockSurface(screen);
    }
}
