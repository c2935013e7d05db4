// SPDX-License-Identifier: Zlib
// Drawing: the colour codes on screen, the editor's frame in one pass, text,
// the scaled window and its title.
#include "draw.h"

#include <cstdio>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include <SDL_syswm.h>

#include "edits.h"
#include "failure.h"
#include "fontfile.h"
#include "levelcore.h"
#include "scaling.h"
#include "state.h"
#include "statusbar.h"

SDL_Surface* screen = NULL;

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
    unsigned char grid[LEVEL_CELLS];
    int x, y;
    Uint32 cursorColour;
    int flash;
    CellRect outlines[2]; // the selection's and the floating paste's, outlinesCount of them
    int outlinesCount;
    int gridLines; // lines between cells in the scaled window
};

EditorPicture shown;
bool shownOnScreen = false;

// Forgets the lines drawWindowText laid over the picture (further down).
void forgetWindowLines();
// Frees the digits and words kept for the window (further down).
void forgetKeptForWindow();

// True where `screen` is not the window but enlarged into it.
bool scaledWindow() {
    return screen != NULL && screen != SDL_GetVideoSurface();
}

// What the next present shows: rectangles of `screen` drawn since the last
// one, or the whole window. Past MOST_UPDATES rectangles the whole window is
// cheaper than the list.
const int MOST_UPDATES = 32;
SDL_Rect screenUpdates[MOST_UPDATES];
int screenUpdateCount = 0;
SDL_Rect windowUpdates[MOST_UPDATES]; // window pixels, presented as they are
int windowUpdateCount = 0;
bool wholeUpdate = true;
// Drawing only parts (drawOnlyParts) until the next present.
bool partsOnly = false;
// What enlargeScreenNow has already put into the window since the last
// present: the whole screen, or the first enlargedCount of screenUpdates.
bool wholeEnlarged = false;
int enlargedCount = 0;

void updateWholeWindow() {
    wholeUpdate = true;
}

void updateScreenRect(int x, int y, int w, int h) {
    if (wholeUpdate) {
        return;
    }
    if (screenUpdateCount == MOST_UPDATES) {
        wholeUpdate = true;
        return;
    }
    SDL_Rect& r = screenUpdates[screenUpdateCount++];
    r.x = static_cast<Sint16>(x);
    r.y = static_cast<Sint16>(y);
    r.w = static_cast<Uint16>(w);
    r.h = static_cast<Uint16>(h);
}

void updateCell(int x, int y) {
    updateScreenRect(x * CELL_SIZE, y * CELL_SIZE, CELL_SIZE, CELL_SIZE);
}

bool sameOutlines(const EditorPicture& a, const EditorPicture& b) {
    if (a.outlinesCount != b.outlinesCount) {
        return false;
    }
    for (int i = 0; i < a.outlinesCount; ++i) {
        const CellRect& p = a.outlines[i];
        const CellRect& q = b.outlines[i];
        if (p.left != q.left || p.top != q.top || p.width != q.width || p.height != q.height) {
            return false;
        }
    }
    return true;
}

// The cells the outlines run through, one by one: only whole cells are
// drawn again.
void updateOutlines(const EditorPicture& p) {
    for (int i = 0; i < p.outlinesCount; ++i) {
        const CellRect& r = p.outlines[i];
        for (int x = r.left; x < r.left + r.width; ++x) {
            updateCell(x, r.top);
            if (r.height > 1) {
                updateCell(x, r.top + r.height - 1);
            }
        }
        for (int y = r.top + 1; y < r.top + r.height - 1; ++y) {
            updateCell(r.left, y);
            if (r.width > 1) {
                updateCell(r.left + r.width - 1, y);
            }
        }
    }
}

// The cells where the new picture differs from the one on screen: the grid's
// changed cells, and the cursor's old and new cell when it moved, took
// another colour or flashed. The marker never changes on its own.
void updateChangedCells(const EditorPicture& was, const EditorPicture& now) {
    if (memcmp(was.grid, now.grid, sizeof now.grid) != 0) {
        // The grid is stored column by column (cellIndex): whole columns compare at once.
        for (int x = 0; x < LEVEL_COLUMNS && !wholeUpdate; ++x) {
            const unsigned char* a = was.grid + cellIndex(x, 0);
            const unsigned char* b = now.grid + cellIndex(x, 0);
            if (memcmp(a, b, LEVEL_ROWS) == 0) {
                continue;
            }
            for (int y = 0; y < LEVEL_ROWS; ++y) {
                if (a[y] != b[y]) {
                    updateCell(x, y);
                }
            }
        }
    }
    if (was.x != now.x || was.y != now.y || was.cursorColour != now.cursorColour ||
        was.flash != now.flash) {
        updateCell(was.x, was.y);
        if (was.x != now.x || was.y != now.y) {
            updateCell(now.x, now.y);
        }
    }
    if (!sameOutlines(was, now)) {
        updateOutlines(was);
        updateOutlines(now);
    }
}

bool samePicture(const EditorPicture& a, const EditorPicture& b) {
    return a.x == b.x && a.y == b.y && a.cursorColour == b.cursorColour && a.flash == b.flash &&
           a.gridLines == b.gridLines && sameOutlines(a, b) &&
           memcmp(a.grid, b.grid, sizeof a.grid) == 0;
}

// The cursor's flashing is timed from the first frame that draws it.
Uint32 flashStart = 0;
bool flashStarted = false;

Uint32 msIntoFlashPeriod() {
    return (SDL_GetTicks() - flashStart) % FLASH_PERIOD_MS;
}

// Phase 0 covers the first FLASH_PHASE_0_MS of every period, phase 1 the rest.
int phaseAt(Uint32 msIntoPeriod) {
    return msIntoPeriod > FLASH_PHASE_0_MS ? 1 : 0;
}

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
    colours.grey = SDL_MapRGB(screen->format, UI_MARKER_GREY.r, UI_MARKER_GREY.g, UI_MARKER_GREY.b);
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

// Every drawing other than the editor's frame goes over what that frame
// showed, and is presented whole, or only where it went while drawing only
// parts.
void screenOverwritten(int x, int y, int w, int h) {
    shownOnScreen = false;
    if (!partsOnly) {
        updateWholeWindow();
        return;
    }
    const int left = x < 0 ? 0 : x;
    const int top = y < 0 ? 0 : y;
    const int right = x + w > SCREEN_WIDTH ? SCREEN_WIDTH : x + w;
    const int bottom = y + h > SCREEN_HEIGHT ? SCREEN_HEIGHT : y + h;
    if (right > left && bottom > top) {
        updateScreenRect(left, top, right - left, bottom - top);
    }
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
    return phaseAt(msIntoFlashPeriod());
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

// A selection's outline: every pixel of the rectangle's outer ring, in
// dashes of two pixels, white and black by turns, so that it shows on black
// and on every block colour.
template <typename Plot>
void plotOutline(const CellRect& r, Uint32 white, Uint32 black, Plot plot) {
    const int x0 = r.left * CELL_SIZE;
    const int y0 = r.top * CELL_SIZE;
    const int x1 = (r.left + r.width) * CELL_SIZE - 1;
    const int y1 = (r.top + r.height) * CELL_SIZE - 1;
    for (int x = x0; x <= x1; ++x) {
        plot(x, y0, (x / 2) % 2 ? black : white);
        plot(x, y1, (x / 2) % 2 ? black : white);
    }
    for (int y = y0 + 1; y < y1; ++y) {
        plot(x0, y, (y / 2) % 2 ? black : white);
        plot(x1, y, (y / 2) % 2 ? black : white);
    }
}

template <typename Plot>
void plotOutlines(const EditorPicture& p, const ScreenColours& c, Plot plot) {
    for (int i = 0; i < p.outlinesCount; ++i) {
        if (!rectIsEmpty(p.outlines[i])) {
            plotOutline(p.outlines[i], c.code[1], c.code[0], plot);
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
    for (int y = 0; y < LEVEL_ROWS; ++y) {
        for (int x = 0; x < LEVEL_COLUMNS; ++x) {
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
    plotOutlines(p, c, put);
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
    for (int y = 0; y < LEVEL_ROWS; ++y) {
        for (int x = 0; x < LEVEL_COLUMNS; ++x) {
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
    plotOutlines(p, c, Fill());
    plotRing(p.x, p.y, evenRingColour(p, c.code[0]), oddRingColour(p, c.code[0]), Fill());
    fillRect(MARKER_X, MARKER_Y, MARKER_SIZE, MARKER_SIZE, c.grey);
}

// A plot that keeps to the pixels of one cell.
template <typename Plot> struct InCell {
    Plot plot;
    int left, top;
    InCell(Plot p, int x, int y) : plot(p), left(x * CELL_SIZE), top(y * CELL_SIZE) {}
    void operator()(int x, int y, Uint32 colour) const {
        if (x >= left && x < left + CELL_SIZE && y >= top && y < top + CELL_SIZE) {
            plot(x, y, colour);
        }
    }
};

// Draws only cell (x, y) of the picture, with the outlines, the ring or the
// marker where they lie in it: the same pixels as the whole pass gives that
// cell.
template <typename Pixel>
void drawPictureCell(const EditorPicture& p, const ScreenColours& c, int x, int y) {
    PixelWriter<Pixel> put = {static_cast<Uint8*>(screen->pixels), screen->pitch};
    const Pixel colour = static_cast<Pixel>(c.code[codeIndex.of[p.grid[cellIndex(x, y)]]]);
    for (int r = 0; r < CELL_SIZE; ++r) {
        Pixel* out =
            reinterpret_cast<Pixel*>(put.base + (y * CELL_SIZE + r) * put.pitch) + x * CELL_SIZE;
        for (int i = 0; i < CELL_SIZE; ++i) {
            out[i] = colour;
        }
    }
    plotOutlines(p, c, InCell<PixelWriter<Pixel>>(put, x, y));
    if (x == p.x && y == p.y) {
        plotRing(p.x, p.y, evenRingColour(p, c.code[0]), oddRingColour(p, c.code[0]), put);
    }
    if (x == MARKER_X / CELL_SIZE && y == MARKER_Y / CELL_SIZE) {
        for (int my = MARKER_Y; my < MARKER_Y + MARKER_SIZE; ++my) {
            for (int mx = MARKER_X; mx < MARKER_X + MARKER_SIZE; ++mx) {
                put(mx, my, c.grey);
            }
        }
    }
}

// The same with fills, for 24-bit pixels.
void fillPictureCell(const EditorPicture& p, const ScreenColours& c, int x, int y) {
    fillRect(x * CELL_SIZE, y * CELL_SIZE, CELL_SIZE, CELL_SIZE,
             c.code[codeIndex.of[p.grid[cellIndex(x, y)]]]);
    struct Fill {
        void operator()(int px, int py, Uint32 colour) const {
            fillRect(px, py, 1, 1, colour);
        }
    };
    plotOutlines(p, c, InCell<Fill>(Fill(), x, y));
    if (x == p.x && y == p.y) {
        plotRing(p.x, p.y, evenRingColour(p, c.code[0]), oddRingColour(p, c.code[0]), Fill());
    }
    if (x == MARKER_X / CELL_SIZE && y == MARKER_Y / CELL_SIZE) {
        fillRect(MARKER_X, MARKER_Y, MARKER_SIZE, MARKER_SIZE, c.grey);
    }
}

// Draws the whole picture, or only the cells listed (screen rectangles of
// whole cells); false when the screen could not be locked.
bool drawPictureParts(const EditorPicture& p, const ScreenColours& c, const SDL_Rect* cells,
                      int count, bool whole) {
    const int bytesPerPixel = screen->format->BytesPerPixel;
    if (bytesPerPixel == 3) {
        if (whole) {
            fillPicture(p, c);
        }
        for (int i = 0; i < count && !whole; ++i) {
            fillPictureCell(p, c, cells[i].x / CELL_SIZE, cells[i].y / CELL_SIZE);
        }
        return true;
    }
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) < 0) {
        return false;
    }
    if (whole) {
        if (bytesPerPixel == 2) {
            drawPicture<Uint16>(p, c);
        } else if (bytesPerPixel == 4) {
            drawPicture<Uint32>(p, c);
        } else {
            drawPicture<Uint8>(p, c);
        }
    }
    for (int i = 0; i < count && !whole; ++i) {
        const int x = cells[i].x / CELL_SIZE;
        const int y = cells[i].y / CELL_SIZE;
        if (bytesPerPixel == 2) {
            drawPictureCell<Uint16>(p, c, x, y);
        } else if (bytesPerPixel == 4) {
            drawPictureCell<Uint32>(p, c, x, y);
        } else {
            drawPictureCell<Uint8>(p, c, x, y);
        }
    }
    if (SDL_MUSTLOCK(screen)) {
        SDL_UnlockSurface(screen);
    }
    return true;
}

} // namespace

void clearScreen() {
    Uint32 black = blackPixel();
    shownOnScreen = false;
    updateWholeWindow();
    forgetWindowLines();
    fillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, black);
}

Uint32 msUntilCursorFlash() {
    if (!flashStarted) {
        return 0;
    }
    const Uint32 p = msIntoFlashPeriod();
    return phaseAt(p) == 1 ? FLASH_PERIOD_MS - p : FLASH_PHASE_0_MS + 1 - p;
}

namespace {

// The picture the editor screen shows now.
void composePicture(EditorPicture& now, const ScreenColours& c) {
    memcpy(now.grid, g_grid, sizeof now.grid);
    previewEdits(now.grid); // shown as it would be placed, not yet in the grid
    now.outlinesCount = outlinedRects(now.outlines);
    now.gridLines = g_gridLines;
    now.x = g_X;
    now.y = g_Y;
    now.cursorColour = c.code[codeIndex.of[static_cast<unsigned char>(g_currentColorCode)]];
    now.flash = flashPhase();
}

} // namespace

bool editorScreenOutdated() {
    if (!shownOnScreen) {
        return true;
    }
    EditorPicture now;
    composePicture(now, screenColours());
    return !samePicture(now, shown);
}

int drawEditorScreen() {
    const ScreenColours& c = screenColours();
    EditorPicture now;
    composePicture(now, c);
    if (shownOnScreen && samePicture(now, shown)) {
        return 0;
    }
    // A window that flips between two buffers gets the whole picture: the
    // buffer drawn into holds the frame before last. Elsewhere only the cells
    // that differ from the picture on screen are drawn.
    const int first = screenUpdateCount;
    const bool flipped = screen == SDL_GetVideoSurface() && (screen->flags & SDL_DOUBLEBUF) != 0;
    if (shownOnScreen && !wholeUpdate && shown.gridLines == now.gridLines) {
        updateChangedCells(shown, now);
    } else {
        updateWholeWindow();
    }
    const bool whole = !shownOnScreen || wholeUpdate || flipped;
    if (whole) {
        forgetWindowLines(); // the picture covers the whole screen
    }
    if (!drawPictureParts(now, c, screenUpdates + first, screenUpdateCount - first, whole)) {
        return 0; // nothing drawn; the next frame tries again
    }
    shown = now;
    shownOnScreen = true;
    return 1;
}

void forgetScreen() {
    coloursMapped = false;
    shownOnScreen = false;
    updateWholeWindow();
}

void presentWindowRect(const SDL_Rect& rect) {
    if (windowUpdateCount == MOST_UPDATES) {
        wholeUpdate = true;
        return;
    }
    windowUpdates[windowUpdateCount++] = rect;
}

void apply_surface(int x, int y, SDL_Surface* source, SDL_Surface* destination) {
    if (destination == screen) {
        screenOverwritten(x, y, source->w, source->h);
    }
    SDL_Rect offset;
    offset.x = static_cast<Sint16>(x);
    offset.y = static_cast<Sint16>(y);
    SDL_BlitSurface(source, NULL, destination, &offset);
}

namespace {

// Lines rendered lately, kept as SDL_ttf rendered them: the text screens
// and the overview show the same lines again and again, and rendering one
// costs more than showing it.
struct RenderedLine {
    std::string text;
    SDL_Surface* surface; // NULL when rendering failed
    unsigned long used;   // when last asked for: the least recent goes first
};
const size_t MOST_RENDERED_LINES = 96;
// Never destroyed: the lines' surfaces stay reachable until the process ends.
std::vector<RenderedLine>& renderedLines = *new std::vector<RenderedLine>;
const TTF_Font* renderedWith = NULL;
unsigned long lineUses = 0;

void forgetRenderedLines() {
    for (size_t i = 0; i < renderedLines.size(); ++i) {
        if (renderedLines[i].surface != NULL) {
            SDL_FreeSurface(renderedLines[i].surface);
        }
    }
    renderedLines.clear();
}

SDL_Surface* renderedLine(const char* text) {
    if (renderedWith != font10) {
        forgetRenderedLines();
        renderedWith = font10;
    }
    size_t oldest = 0;
    for (size_t i = 0; i < renderedLines.size(); ++i) {
        if (renderedLines[i].text == text) {
            renderedLines[i].used = ++lineUses;
            return renderedLines[i].surface;
        }
        if (renderedLines[i].used < renderedLines[oldest].used) {
            oldest = i;
        }
    }
    const SDL_Color white = {UI_WHITE.r, UI_WHITE.g, UI_WHITE.b, 0};
    RenderedLine line = {text, TTF_RenderText_Solid(font10, text, white), ++lineUses};
    if (renderedLines.size() < MOST_RENDERED_LINES) {
        renderedLines.push_back(line);
    } else {
        if (renderedLines[oldest].surface != NULL) {
            SDL_FreeSurface(renderedLines[oldest].surface);
        }
        renderedLines[oldest] = line;
    }
    return line.surface;
}

// Text screens shown lately, each as the lines it holds and the pixels they
// gave: showing one again copies its picture instead of placing its lines.
struct KeptTextScreen {
    std::string lines; // every line's place and text
    const SDL_PixelFormat* format;
    std::vector<Uint8> pixels; // the screen's rows, pitch apart
    unsigned long used;
};
const size_t MOST_TEXT_SCREENS = 6;
std::vector<KeptTextScreen> keptTextScreens;
unsigned long textScreenUses = 0;

// Text screens drawn for a scaled window, kept as the window's pictures:
// laying their lines over the enlarged window costs several times copying
// the picture. A few: four at --scale 3 (about 3 MB each), two at 6.
KeptPictures& keptWindowScreens = *new KeptPictures(MOST_KEPT_WINDOW_SCREENS, 24u << 20);

std::string linesKey(const TextLine* lines, int count) {
    std::string key;
    for (int i = 0; i < count; ++i) {
        appendNumber(key, lines[i].x);
        key += ',';
        appendNumber(key, lines[i].y);
        key += ':';
        key += lines[i].text;
        key += '\n';
    }
    return key;
}

KeptTextScreen* keptTextScreen(const std::string& key) {
    for (size_t i = 0; i < keptTextScreens.size(); ++i) {
        KeptTextScreen& kept = keptTextScreens[i];
        if (kept.lines == key && kept.format == screen->format &&
            kept.pixels.size() == static_cast<size_t>(screen->pitch) * screen->h) {
            kept.used = ++textScreenUses;
            return &kept;
        }
    }
    return NULL;
}

void keepTextScreen(const std::string& key) {
    KeptTextScreen kept;
    kept.lines = key;
    kept.format = screen->format;
    kept.used = ++textScreenUses;
    const Uint8* pixels = static_cast<const Uint8*>(screen->pixels);
    kept.pixels.assign(pixels, pixels + static_cast<size_t>(screen->pitch) * screen->h);
    if (keptTextScreens.size() < MOST_TEXT_SCREENS) {
        keptTextScreens.push_back(kept);
        return;
    }
    size_t oldest = 0;
    for (size_t i = 1; i < keptTextScreens.size(); ++i) {
        if (keptTextScreens[i].used < keptTextScreens[oldest].used) {
            oldest = i;
        }
    }
    keptTextScreens[oldest].pixels.swap(kept.pixels);
    keptTextScreens[oldest].lines.swap(kept.lines);
    keptTextScreens[oldest].format = kept.format;
    keptTextScreens[oldest].used = kept.used;
}

} // namespace

void appendNumber(std::string& to, int number) {
    char digits[16];
    int count = 0;
    unsigned int rest =
        number < 0 ? 0u - static_cast<unsigned int>(number) : static_cast<unsigned int>(number);
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (number < 0) {
        to += '-';
    }
    while (count > 0) {
        to += digits[--count];
    }
}

void drawText(int x, int y, const char* text) {
    SDL_Surface* rendered = renderedLine(text);
    if (rendered != NULL) {
        apply_surface(x, y, rendered, screen);
    }
}

void drawTextScreen(const TextLine* lines, int count, bool forWindow) {
    const std::string key = linesKey(lines, count);
    if (forWindow && scaledWindow()) {
        // The lines and the scale (which showKeptPicture checks) decide
        // the pixels: the window's font is the one for its scale.
        if (keptWindowScreens.show(key)) {
            return;
        }
        clearScreen();
        for (int i = 0; i < count; ++i) {
            drawWindowText(lines[i].x, lines[i].y, lines[i].text.c_str());
        }
        enlargeScreenNow();
        keptWindowScreens.keep(key);
        return;
    }
    forgetWindowLines();
    const KeptTextScreen* kept = keptTextScreen(key);
    if (kept != NULL && (!SDL_MUSTLOCK(screen) || SDL_LockSurface(screen) == 0)) {
        shownOnScreen = false;
        updateWholeWindow();
        // The kept rows are as far apart as the screen's: one run of bytes.
        copyPixelBytes(screen->pixels, &kept->pixels[0], kept->pixels.size());
        if (SDL_MUSTLOCK(screen)) {
            SDL_UnlockSurface(screen);
        }
        return;
    }
    clearScreen();
    for (int i = 0; i < count; ++i) {
        drawText(lines[i].x, lines[i].y, lines[i].text.c_str());
    }
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) < 0) {
        return;
    }
    keepTextScreen(key);
    if (SDL_MUSTLOCK(screen)) {
        SDL_UnlockSurface(screen);
    }
}

void forgetKeptTextScreens() {
    keptTextScreens.clear();
    keptWindowScreens.forget();
}

int textWidth(const char* text) {
    int w = 0;
    int h = 0;
    return TTF_SizeText(font10, text, &w, &h) == 0 ? w : 0;
}

namespace {

// Lines rendered for the window lately, so that a screen drawn again (the
// name field at every key) does not render them again. Each surface is
// also held by the lines over the picture that show it (SDL's refcount).
struct WindowTextKept {
    std::string text;
    Uint32 background; // r, g, b packed
    SDL_Surface* surface;
    unsigned long used;
};
const size_t MOST_WINDOW_TEXTS = 128;
std::vector<WindowTextKept>& windowTexts = *new std::vector<WindowTextKept>;
const TTF_Font* windowTextsFont = NULL;
const SDL_PixelFormat* windowTextsFormat = NULL;
unsigned long windowTextUses = 0;

void forgetWindowTexts() {
    for (size_t i = 0; i < windowTexts.size(); ++i) {
        SDL_FreeSurface(windowTexts[i].surface);
    }
    windowTexts.clear();
}

Uint32 packed(const UiColour& c) {
    return static_cast<Uint32>(c.r) << 16 | static_cast<Uint32>(c.g) << 8 | c.b;
}

// The line rendered for the window, see-through where it shows only its
// background; NULL when it cannot be rendered.
SDL_Surface* keptWindowText(const std::string& text, const UiColour& background) {
    const SDL_Surface* window = SDL_GetVideoSurface();
    if (windowTextsFont != windowFont() || window == NULL || windowTextsFormat != window->format) {
        forgetWindowTexts();
        windowTextsFont = windowFont();
        windowTextsFormat = window != NULL ? window->format : NULL;
    }
    size_t oldest = 0;
    for (size_t i = 0; i < windowTexts.size(); ++i) {
        if (windowTexts[i].text == text && windowTexts[i].background == packed(background)) {
            windowTexts[i].used = ++windowTextUses;
            return windowTexts[i].surface;
        }
        if (windowTexts[i].used < windowTexts[oldest].used) {
            oldest = i;
        }
    }
    SDL_Surface* surface = renderWindowText(text, background);
    if (surface == NULL) {
        return NULL;
    }
    SDL_SetColorKey(surface, SDL_SRCCOLORKEY | SDL_RLEACCEL,
                    SDL_MapRGB(surface->format, background.r, background.g, background.b));
    const WindowTextKept kept = {text, packed(background), surface, ++windowTextUses};
    if (windowTexts.size() < MOST_WINDOW_TEXTS) {
        windowTexts.push_back(kept);
    } else {
        SDL_FreeSurface(windowTexts[oldest].surface);
        windowTexts[oldest] = kept;
    }
    return surface;
}

// The lines laid over the picture of a scaled window, in the order drawn.
struct WindowLine {
    int x, y; // screen pixels
    SDL_Surface* surface;
};
const size_t MOST_WINDOW_LINES = 128;
std::vector<WindowLine>& windowLines = *new std::vector<WindowLine>;

void forgetWindowLines() {
    for (size_t i = 0; i < windowLines.size(); ++i) {
        SDL_FreeSurface(windowLines[i].surface);
    }
    windowLines.clear();
}

// Lays the lines over the window's picture where it was enlarged again:
// the rectangles of `screen` given, or all of it. Each line is drawn
// clipped to those rectangles, so that no pixel gets it twice.
void drawWindowLines(SDL_Surface* window, const SDL_Rect* rects, int count, bool whole) {
    const int n = g_scale;
    const SDL_Rect picture = {0, 0, static_cast<Uint16>(SCREEN_WIDTH * n),
                              static_cast<Uint16>(SCREEN_HEIGHT * n)};
    for (size_t i = 0; i < windowLines.size(); ++i) {
        const WindowLine& line = windowLines[i];
        const int left = line.x * n, top = line.y * n;
        for (int k = 0; k < (whole ? 1 : count); ++k) {
            SDL_Rect clip = picture;
            if (!whole) {
                const SDL_Rect& r = rects[k];
                if (left >= (r.x + r.w) * n || left + line.surface->w <= r.x * n ||
                    top >= (r.y + r.h) * n || top + line.surface->h <= r.y * n) {
                    continue;
                }
                clip.x = static_cast<Sint16>(r.x * n);
                clip.y = static_cast<Sint16>(r.y * n);
                clip.w = static_cast<Uint16>(r.w * n);
                clip.h = static_cast<Uint16>(r.h * n);
            }
            SDL_SetClipRect(window, &clip);
            SDL_Rect at = {static_cast<Sint16>(left), static_cast<Sint16>(top), 0, 0};
            SDL_BlitSurface(line.surface, NULL, window, &at);
        }
    }
    SDL_SetClipRect(window, NULL);
}

} // namespace

TTF_Font* windowFont() {
    return g_scale <= 1 ? font10 : fontAtPoints(10 * g_scale);
}

namespace {

// White text smoothed on `background` (8 bits a pixel, a palette of shades).
SDL_Surface* renderShaded(TTF_Font* font, const std::string& text,
                          const UiColour& background = UI_BLACK) {
    const SDL_Color white = {UI_WHITE.r, UI_WHITE.g, UI_WHITE.b, 0};
    const SDL_Color under = {background.r, background.g, background.b, 0};
    return isUtf8(text) ? TTF_RenderUTF8_Shaded(font, text.c_str(), white, under)
                        : TTF_RenderText_Shaded(font, text.c_str(), white, under);
}

} // namespace

SDL_Surface* renderWindowText(const std::string& text, const UiColour& background) {
    TTF_Font* font = windowFont();
    SDL_Surface* window = SDL_GetVideoSurface();
    if (font == NULL || window == NULL || text.empty()) {
        return NULL;
    }
    SDL_Surface* shaded = renderShaded(font, text, background);
    if (shaded == NULL) {
        return NULL;
    }
    SDL_Surface* converted = SDL_ConvertSurface(shaded, window->format, SDL_SWSURFACE);
    SDL_FreeSurface(shaded);
    return converted;
}

void drawWindowText(int x, int y, const char* text, const UiColour& background) {
    if (!scaledWindow() || windowFont() == NULL) {
        drawText(x, y, text);
        return;
    }
    for (size_t i = 0; i < windowLines.size(); ++i) {
        if (windowLines[i].x == x && windowLines[i].y == y) {
            SDL_FreeSurface(windowLines[i].surface);
            windowLines.erase(windowLines.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    SDL_Surface* surface = keptWindowText(text, background);
    if (surface == NULL) {
        return;
    }
    if (windowLines.size() == MOST_WINDOW_LINES) {
        SDL_FreeSurface(windowLines.front().surface);
        windowLines.erase(windowLines.begin());
    }
    ++surface->refcount;
    const WindowLine line = {x, y, surface};
    windowLines.push_back(line);
    // The picture under the line is enlarged again at the next present, and
    // the line laid over it.
    shownOnScreen = false;
    const int n = g_scale;
    const int right = std::min(SCREEN_WIDTH, x + (surface->w + n - 1) / n);
    const int bottom = std::min(SCREEN_HEIGHT, y + (surface->h + n - 1) / n);
    const int left = std::max(0, x), top = std::max(0, y);
    if (right > left && bottom > top) {
        updateScreenRect(left, top, right - left, bottom - top);
    }
}

int windowTextWidth(const char* text) {
    TTF_Font* font = windowFont();
    if (!scaledWindow() || font == NULL) {
        return textWidth(text);
    }
    int w = 0;
    int h = 0;
    const bool measured = isUtf8(text) ? TTF_SizeUTF8(font, text, &w, &h) == 0
                                       : TTF_SizeText(font, text, &w, &h) == 0;
    return measured ? (w + g_scale - 1) / g_scale : 0;
}

void closeScreen() {
    forgetStatusBar();
    forgetWindowLines();
    forgetWindowTexts();
    forgetKeptForWindow();
    // SDL_Quit frees the window's surface but not a surface of our own.
    if (screen != NULL && screen != SDL_GetVideoSurface()) {
        SDL_FreeSurface(screen);
    }
    screen = NULL;
}

namespace {

// The display's depth, where a window system shows the editor; 0 elsewhere.
// Once the editor's mode is set SDL reports the mode's depth, which is the
// display's own again.
int desktopDepth() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const SDL_VideoInfo* video = SDL_GetVideoInfo();
    if (SDL_GetWMInfo(&info) <= 0 || video == NULL || video->vfmt == NULL) {
        return 0;
    }
    return video->vfmt->BitsPerPixel;
}

int displayDepth() {
    // Below 15 bits a desktop has a palette: there SDL's dithering of the
    // 16-bit picture looks better than the nearest palette entries.
    int depth = desktopDepth();
    return depth >= 15 ? depth : 16;
}

} // namespace

int openScreen(int scale) {
    return openScreenAtDepth(scale, displayDepth());
}

int openScreenAtDepth(int scale, int depth) {
    closeScreen();
    const Uint32 flags = SDL_HWSURFACE | SDL_DOUBLEBUF;
    g_scale = scale;
    // The status bar's rows, if any, come under the picture's.
    SDL_Surface* window = SDL_SetVideoMode(
        SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale + statusBarWindowRows(), depth, flags);
    if (window == NULL) {
        reportFailure("SDL_SetVideoMode", SDL_GetError());
        return -1;
    }
    forgetScreen();
    forgetStatusBar();
    if (scale == 1 && !g_statusBar) {
        screen = window;
        return 0;
    }
    // The window's own format, so that enlarging copies pixel values as they are.
    const SDL_PixelFormat* format = window->format;
    screen = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, format->BitsPerPixel,
                                  format->Rmask, format->Gmask, format->Bmask, 0);
    if (screen == NULL || screen->format->BytesPerPixel != format->BytesPerPixel ||
        format->palette != NULL) {
        reportFailure("SDL_CreateRGBSurface",
                      screen == NULL ? SDL_GetError() : "no surface in the window's format");
        return -1;
    }
    return 0;
}

namespace {

// The faint lines between cells (g): each cell's first window column and
// row of pixels, a quarter darker than the block under it, or a dark grey on
// black. The few colours on screen are mapped once and remembered.
struct LineColours {
    Uint32 from[16], to[16];
    int count;
    const SDL_PixelFormat* format;
};
LineColours lineColours = {{0}, {0}, 0, NULL};

Uint32 lineColour(Uint32 pixel, const SDL_PixelFormat* format) {
    if (lineColours.format != format) {
        lineColours.count = 0;
        lineColours.format = format;
    }
    for (int i = 0; i < lineColours.count; ++i) {
        if (lineColours.from[i] == pixel) {
            return lineColours.to[i];
        }
    }
    Uint8 r, g, b;
    SDL_GetRGB(pixel, const_cast<SDL_PixelFormat*>(format), &r, &g, &b);
    Uint32 line =
        r == 0 && g == 0 && b == 0
            ? SDL_MapRGB(const_cast<SDL_PixelFormat*>(format), 44, 44, 44)
            : SDL_MapRGB(const_cast<SDL_PixelFormat*>(format), static_cast<Uint8>(r * 3 / 4),
                         static_cast<Uint8>(g * 3 / 4), static_cast<Uint8>(b * 3 / 4));
    if (lineColours.count < 16) {
        lineColours.from[lineColours.count] = pixel;
        lineColours.to[lineColours.count] = line;
        ++lineColours.count;
    }
    return line;
}

// The line pixels come from the picture's own pixels, not the window's, so
// that rectangles presented together may overlap.
template <typename Pixel> void drawLinesIn(SDL_Surface* window, const SDL_Rect& r) {
    const int n = g_scale;
    const int step = CELL_SIZE * n;
    const int left = r.x * n, right = (r.x + r.w) * n;
    const int top = r.y * n, bottom = (r.y + r.h) * n;
    Uint8* base = static_cast<Uint8*>(window->pixels);
    const Uint8* picture = static_cast<const Uint8*>(screen->pixels);
    for (int y = top; y < bottom; ++y) {
        Pixel* row = reinterpret_cast<Pixel*>(base + static_cast<size_t>(y) * window->pitch);
        const Pixel* from = reinterpret_cast<const Pixel*>(picture + (y / n) * screen->pitch);
        if (y % step == 0 && y > 0) {
            for (int x = left; x < right; ++x) {
                row[x] = static_cast<Pixel>(lineColour(from[x / n], window->format));
            }
            continue;
        }
        for (int x = left - left % step; x < right; x += step) {
            if (x > 0 && x >= left) {
                row[x] = static_cast<Pixel>(lineColour(from[x / n], window->format));
            }
        }
    }
}

// Grid lines over the enlarged rectangles of the editor's picture, where g
// asks for them and the window is scaled at least twice: at scale 1 a line
// would hide a whole pixel row of the handheld's picture.
void drawGridLines(SDL_Surface* window, const SDL_Rect* rects, int count) {
    const int bytes = window->format->BytesPerPixel;
    if (!g_gridLines || g_scale < 2 || !shownOnScreen || (bytes != 2 && bytes != 4)) {
        return;
    }
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) < 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (bytes == 2) {
            drawLinesIn<Uint16>(window, rects[i]);
        } else {
            drawLinesIn<Uint32>(window, rects[i]);
        }
    }
    if (SDL_MUSTLOCK(window)) {
        SDL_UnlockSurface(window);
    }
}

void scaleInto(SDL_Surface* window, const SDL_Rect* rects, int count, bool whole) {
    scaleRects(window, screen, rects, count, 0);
    drawGridLines(window, rects, count);
    if (!windowLines.empty()) {
        drawWindowLines(window, rects, count, whole);
    }
}

// Shows the whole window, or the changed rectangles of a window that is
// not flipped between two buffers (a flip always shows everything).
void presentUpdates(SDL_Surface* window) {
    const bool scaled = window != screen;
    const bool whole = wholeUpdate || (window->flags & SDL_DOUBLEBUF) != 0;
    if (whole) {
        if (scaled && !wholeEnlarged) {
            const SDL_Rect all = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
            scaleInto(window, &all, 1, true);
        }
        SDL_Flip(window);
        return;
    }
    if (scaled && !wholeEnlarged) {
        scaleInto(window, screenUpdates + enlargedCount, screenUpdateCount - enlargedCount, false);
    }
    SDL_Rect rects[2 * MOST_UPDATES];
    int count = 0;
    for (int i = 0; i < screenUpdateCount; ++i) {
        const SDL_Rect& r = screenUpdates[i];
        SDL_Rect& w = rects[count++];
        w.x = static_cast<Sint16>(r.x * g_scale);
        w.y = static_cast<Sint16>(r.y * g_scale);
        w.w = static_cast<Uint16>(r.w * g_scale);
        w.h = static_cast<Uint16>(r.h * g_scale);
    }
    for (int i = 0; i < windowUpdateCount; ++i) {
        rects[count++] = windowUpdates[i];
    }
    if (count > 0) {
        SDL_UpdateRects(window, count, rects);
    }
}

} // namespace

void presentScreen() {
    updateTitle();
    SDL_Surface* window = SDL_GetVideoSurface();
    if (window != NULL && screen != NULL) {
        if (window != screen) { // the bar's slots whose content changed, if any
            SDL_Rect barRects[STATUS_BAR_MOST_RECTS];
            const int count = drawStatusBar(window, barRects);
            for (int i = 0; i < count; ++i) {
                presentWindowRect(barRects[i]);
            }
        }
        presentUpdates(window);
    }
    screenUpdateCount = 0;
    windowUpdateCount = 0;
    wholeUpdate = false;
    partsOnly = false;
    wholeEnlarged = false;
    enlargedCount = 0;
}

namespace {

// The parts of the title last set: formatting is a frame's largest cost
// after drawing, and the parts rarely change.
struct TitleParts {
    bool set;
    int level, levels, changes;
    std::string name;
};
TitleParts title = {false, 0, 0, 0, std::string()};

} // namespace

void updateTitle() {
    bool& titleSet = title.set;
    int& level = title.level;
    int& levels = title.levels;
    int& changes = title.changes;
    std::string& name = title.name;
    const bool open = g_currentLevel >= 1 && g_currentLevel <= g_noLevels;
    static const std::string noName;
    const std::string& openName = open ? g_levelList[g_currentLevel] : noName;
    if (titleSet && level == g_currentLevel && levels == g_noLevels && changes == g_changes &&
        name == openName) {
        return;
    }
    titleSet = true;
    level = g_currentLevel;
    levels = g_noLevels;
    changes = g_changes;
    name = openName;
    // The longest title: both numbers, a 255-byte name and the mark.
    char title[320];
    if (open) {
        snprintf(title, sizeof title, "Tumbrix level editor - level %d of %d (%s)%s",
                 g_currentLevel, g_noLevels, name.c_str(), g_changes ? " *" : "");
    } else {
        snprintf(title, sizeof title, "Tumbrix level editor - no level");
    }
    SDL_WM_SetCaption(title, title);
}

// --- Pictures of other screens (the overview) ---

namespace {

// Writes a level's blocks, each a size-pixel square, into the locked screen.
template <typename Pixel>
void writeLevelPicture(int x0, int y0, int size, const unsigned char* cells,
                       const ScreenColours& c) {
    Uint8* base = static_cast<Uint8*>(screen->pixels);
    for (int y = 0; y < LEVEL_ROWS; ++y) {
        for (int r = 0; r < size; ++r) {
            Pixel* out = reinterpret_cast<Pixel*>(base + (y0 + y * size + r) * screen->pitch) + x0;
            for (int x = 0; x < LEVEL_COLUMNS; ++x) {
                Pixel colour = static_cast<Pixel>(c.code[codeIndex.of[cells[cellIndex(x, y)]]]);
                for (int k = 0; k < size; ++k) {
                    *out++ = colour;
                }
            }
        }
    }
}

} // namespace

void fillScreenRect(int x, int y, int w, int h, const UiColour& colour) {
    screenOverwritten(x, y, w, h);
    SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                     static_cast<Uint16>(h)};
    SDL_FillRect(screen, &rect, SDL_MapRGB(screen->format, colour.r, colour.g, colour.b));
}

void drawLevelPicture(int x, int y, int blockSize, const unsigned char* cells) {
    const ScreenColours& c = screenColours();
    screenOverwritten(x, y, LEVEL_COLUMNS * blockSize, LEVEL_ROWS * blockSize);
    int bytesPerPixel = screen->format->BytesPerPixel;
    if (bytesPerPixel != 2 && bytesPerPixel != 4) {
        for (int cy = 0; cy < LEVEL_ROWS; ++cy) {
            for (int cx = 0; cx < LEVEL_COLUMNS; ++cx) {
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

bool drawOnlyParts() {
    if (screen == NULL || (screen == SDL_GetVideoSurface() && (screen->flags & SDL_DOUBLEBUF))) {
        return false;
    }
    partsOnly = true;
    return true;
}

bool isUtf8(const std::string& text) {
    for (std::string::size_type i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // How many continuation bytes the lead byte c announces; -1 for none it may be.
        const int more = c < 0x80                ? 0
                         : c >= 0xC2 && c < 0xE0 ? 1
                         : c >= 0xE0 && c < 0xF0 ? 2
                         : c >= 0xF0 && c < 0xF5 ? 3
                                                 : -1;
        if (more < 0 || text.size() - i <= static_cast<std::string::size_type>(more)) {
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += 1 + more;
    }
    return true;
}

namespace {

int widthIn(TTF_Font* font, const std::string& text, bool utf8) {
    int w = 0;
    int h = 0;
    const int measured =
        utf8 ? TTF_SizeUTF8(font, text.c_str(), &w, &h) : TTF_SizeText(font, text.c_str(), &w, &h);
    return measured == 0 ? w : 0;
}

} // namespace

std::string cutToWidth(TTF_Font* font, const std::string& text, int room) {
    const bool utf8 = isUtf8(text);
    if (font == NULL || widthIn(font, text, utf8) <= room) {
        return text;
    }
    // Where each character starts: a cut falls only there. The longest
    // start that fits is found by halving, a few measurings whatever the length.
    std::vector<std::string::size_type> starts;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        if (!utf8 || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    size_t fits = 0; // starts[0] == 0: "..." alone
    size_t tooLong = starts.size();
    while (tooLong - fits > 1) {
        const size_t middle = fits + (tooLong - fits) / 2;
        if (widthIn(font, text.substr(0, starts[middle]) + "...", utf8) <= room) {
            fits = middle;
        } else {
            tooLong = middle;
        }
    }
    return text.substr(0, starts.empty() ? 0 : starts[fits]) + "...";
}

// --- Drawing at the window's own resolution ---

namespace {

// A font kept with the file's bytes it reads from.
struct KeptFont {
    int points;
    TTF_Font* font;
};
// Never destroyed: the fonts and their bytes stay until the process ends.
std::vector<KeptFont>& keptFonts = *new std::vector<KeptFont>;
std::string& fontBytes = *new std::string;

bool readFontBytes() {
    if (!fontBytes.empty()) {
        return true;
    }
    const std::string path = findFontFile(fontPlaces());
    FILE* file = path.empty() ? NULL : fopen(path.c_str(), "rbe");
    if (file == NULL) {
        return false;
    }
    char buffer[16384];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) {
        fontBytes.append(buffer, got);
    }
    fclose(file);
    return !fontBytes.empty();
}

// Digits rendered once for a font, in the window's format.
struct KeptDigits {
    TTF_Font* font;
    const SDL_PixelFormat* format;
    SDL_Surface* digit[10];
};
std::vector<KeptDigits>& keptDigits = *new std::vector<KeptDigits>;

// Words drawn again and again (a top line's), kept in the window's format.
struct KeptWords {
    TTF_Font* font;
    const SDL_PixelFormat* format;
    std::string text;
    SDL_Surface* picture;
};
const size_t MOST_KEPT_WORDS = 16;
std::vector<KeptWords>& keptWords = *new std::vector<KeptWords>;

// Rows of the few colours filled lately (a ring move fills with black, the
// ring's colour and the bar's grey), each made once: a pixel value is the
// same colour's in any format of the same depth, so they need no format.
struct ColourRow {
    Uint32 pixel;
    std::vector<Uint32> row;
};
const size_t MOST_COLOUR_ROWS = 4;
std::vector<ColourRow>& colourRows = *new std::vector<ColourRow>;

// The digits, words and grid-line colours kept for a window are keyed by
// its format's address, which a later video mode's format may take: they go
// with the mode, and the colour rows and the text screens' pictures with
// them.
void forgetKeptForWindow() {
    for (size_t i = 0; i < keptDigits.size(); ++i) {
        for (int d = 0; d < 10; ++d) {
            SDL_FreeSurface(keptDigits[i].digit[d]);
        }
    }
    keptDigits.clear();
    for (size_t i = 0; i < keptWords.size(); ++i) {
        SDL_FreeSurface(keptWords[i].picture);
    }
    keptWords.clear();
    keptWindowScreens.forget();
    colourRows.clear();
    lineColours.count = 0;
    lineColours.format = NULL;
}

const KeptDigits* digitsOf(TTF_Font* font, SDL_Surface* window) {
    for (size_t i = 0; i < keptDigits.size(); ++i) {
        if (keptDigits[i].font == font && keptDigits[i].format == window->format) {
            return &keptDigits[i];
        }
    }
    KeptDigits kept;
    kept.font = font;
    kept.format = window->format;
    for (int d = 0; d < 10; ++d) {
        const char text[2] = {static_cast<char>('0' + d), '\0'};
        SDL_Surface* rendered = renderShaded(font, text);
        kept.digit[d] = rendered == NULL ? NULL : SDL_DisplayFormat(rendered);
        if (rendered != NULL) {
            SDL_FreeSurface(rendered);
        }
        if (kept.digit[d] == NULL) {
            return NULL;
        }
    }
    keptDigits.push_back(kept);
    return &keptDigits.back();
}

void blitToWindow(SDL_Surface* source, SDL_Surface* window, int x, int y, int w) {
    SDL_Rect part = {0, 0, static_cast<Uint16>(w), static_cast<Uint16>(source->h)};
    SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(source, &part, window, &at);
    if (at.w > 0 && at.h > 0) {
        presentWindowRect(at);
    }
}

// A picture already in the window's format, whole inside it: its rows copied
// as they are (SDL's blit costs more in its checks than in the copying).
void copyToWindow(SDL_Surface* source, SDL_Surface* window, int x, int y) {
    const int bytes = window->format->BytesPerPixel;
    if (x < 0 || y < 0 || x + source->w > window->w || y + source->h > window->h ||
        source->format->BytesPerPixel != bytes || SDL_MUSTLOCK(window) || SDL_MUSTLOCK(source)) {
        blitToWindow(source, window, x, y, source->w);
        return;
    }
    const size_t rowBytes = static_cast<size_t>(source->w) * bytes;
    Uint8* to = static_cast<Uint8*>(window->pixels) + static_cast<size_t>(y) * window->pitch +
                static_cast<size_t>(x) * bytes;
    const Uint8* from = static_cast<const Uint8*>(source->pixels);
    for (int row = 0; row < source->h; ++row, to += window->pitch, from += source->pitch) {
        memcpy(to, from, rowBytes);
    }
    SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(source->w),
                   static_cast<Uint16>(source->h)};
    presentWindowRect(at);
}

} // namespace

TTF_Font* fontAtPoints(int points) {
    for (size_t i = 0; i < keptFonts.size(); ++i) {
        if (keptFonts[i].points == points) {
            return keptFonts[i].font;
        }
    }
    if (!readFontBytes()) {
        return NULL;
    }
    SDL_RWops* bytes = SDL_RWFromConstMem(fontBytes.data(), static_cast<int>(fontBytes.size()));
    TTF_Font* font = bytes == NULL ? NULL : TTF_OpenFontRW(bytes, 1, points);
    if (font != NULL) {
        KeptFont kept = {points, font};
        keptFonts.push_back(kept);
    }
    return font;
}

void enlargeScreenNow() {
    SDL_Surface* window = SDL_GetVideoSurface();
    if (window == NULL || screen == NULL || window == screen || wholeEnlarged) {
        return;
    }
    if (wholeUpdate) {
        const SDL_Rect all = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
        scaleInto(window, &all, 1, true);
        wholeEnlarged = true;
        return;
    }
    scaleInto(window, screenUpdates + enlargedCount, screenUpdateCount - enlargedCount, false);
    enlargedCount = screenUpdateCount;
}

namespace {

const std::vector<Uint32>& colourRow(Uint32 pixel, size_t width) {
    size_t at = 0;
    while (at < colourRows.size() && colourRows[at].pixel != pixel) {
        ++at;
    }
    if (at == colourRows.size()) {
        if (at == MOST_COLOUR_ROWS) {
            --at; // the least recently used, last, is made anew
        } else {
            colourRows.push_back(ColourRow());
        }
        colourRows[at].pixel = pixel;
        colourRows[at].row.clear();
    }
    // The most recently used goes first.
    std::rotate(colourRows.begin(), colourRows.begin() + static_cast<std::ptrdiff_t>(at),
                colourRows.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    std::vector<Uint32>& row = colourRows[0].row;
    if (row.size() < width) {
        row.assign(width, pixel);
    }
    return row;
}

// 32-bit pixels: each row copied from a row of the colour made once (SDL's
// own fill stores one pixel at a time).
void fillPixels32(SDL_Surface* window, const SDL_Rect& r, Uint32 pixel) {
    const size_t width = r.w;
    const size_t bytes = width * sizeof(Uint32);
    const size_t pitch = window->pitch;
    Uint8* row = static_cast<Uint8*>(window->pixels) + r.y * pitch + r.x * sizeof(Uint32);
    if (width <= 8) { // a ring's side: a few pixels a row, a call would cost more
        // Two pixels a store (memcpy: the place need not be 8-byte aligned).
        const Uint64 pair = (static_cast<Uint64>(pixel) << 32) | pixel;
        const size_t pairsBytes = bytes & ~static_cast<size_t>(7);
        for (int y = r.h; y > 0; --y, row += pitch) {
            for (size_t x = 0; x < pairsBytes; x += sizeof pair) {
                memcpy(row + x, &pair, sizeof pair);
            }
            if (pairsBytes < bytes) {
                memcpy(row + pairsBytes, &pixel, sizeof pixel);
            }
        }
        return;
    }
    const Uint8* from = reinterpret_cast<const Uint8*>(&colourRow(pixel, width)[0]);
    for (int y = r.h; y > 0; --y, row += pitch) {
        memcpy(row, from, bytes);
    }
}

} // namespace

SDL_Rect fillWindowPixels(SDL_Surface* surface, int x, int y, int w, int h,
                          const UiColour& colour) {
    SDL_Rect rect = {0, 0, 0, 0};
    if (surface == NULL) {
        return rect;
    }
    // Clipped to the surface.
    const int left = x < 0 ? 0 : x;
    const int top = y < 0 ? 0 : y;
    const int right = x + w > surface->w ? surface->w : x + w;
    const int bottom = y + h > surface->h ? surface->h : y + h;
    if (right <= left || bottom <= top) {
        return rect;
    }
    rect.x = static_cast<Sint16>(left);
    rect.y = static_cast<Sint16>(top);
    rect.w = static_cast<Uint16>(right - left);
    rect.h = static_cast<Uint16>(bottom - top);
    const Uint32 pixel = SDL_MapRGB(surface->format, colour.r, colour.g, colour.b);
    if (surface->format->BytesPerPixel == 4 &&
        (!SDL_MUSTLOCK(surface) || SDL_LockSurface(surface) == 0)) {
        fillPixels32(surface, rect, pixel);
        if (SDL_MUSTLOCK(surface)) {
            SDL_UnlockSurface(surface);
        }
    } else {
        SDL_FillRect(surface, &rect, pixel);
    }
    return rect;
}

void fillWindowRect(int x, int y, int w, int h, const UiColour& colour) {
    const SDL_Rect filled = fillWindowPixels(SDL_GetVideoSurface(), x, y, w, h, colour);
    if (filled.w > 0 && filled.h > 0) {
        presentWindowRect(filled);
    }
}

int drawTextAtWindowPixel(TTF_Font* font, int x, int y, const std::string& text, int room) {
    SDL_Surface* window = SDL_GetVideoSurface();
    if (window == NULL || font == NULL || text.empty() || room <= 0) {
        return 0;
    }
    SDL_Surface* rendered = renderShaded(font, cutToWidth(font, text, room));
    if (rendered == NULL) {
        return 0;
    }
    const int w = rendered->w < room ? rendered->w : room;
    blitToWindow(rendered, window, x, y, w);
    SDL_FreeSurface(rendered);
    return w;
}

namespace {

SDL_Surface* wordsPicture(TTF_Font* font, const std::string& text, SDL_Surface* window) {
    for (size_t i = 0; i < keptWords.size(); ++i) {
        const KeptWords& k = keptWords[i];
        if (k.font == font && k.format == window->format && k.text == text) {
            return k.picture;
        }
    }
    SDL_Surface* rendered = renderShaded(font, text);
    SDL_Surface* picture = rendered == NULL ? NULL : SDL_DisplayFormat(rendered);
    if (rendered != NULL) {
        SDL_FreeSurface(rendered);
    }
    if (picture == NULL) {
        return NULL;
    }
    if (keptWords.size() == MOST_KEPT_WORDS) {
        SDL_FreeSurface(keptWords.front().picture);
        keptWords.erase(keptWords.begin());
    }
    KeptWords kept = {font, window->format, text, picture};
    keptWords.push_back(kept);
    return picture;
}

} // namespace

int drawWordsAtWindowPixel(TTF_Font* font, int x, int y, const std::string& text) {
    SDL_Surface* window = SDL_GetVideoSurface();
    SDL_Surface* picture = window == NULL || font == NULL ? NULL : wordsPicture(font, text, window);
    if (picture == NULL) {
        return 0;
    }
    copyToWindow(picture, window, x, y);
    return picture->w;
}

void drawNumberAtWindowPixel(TTF_Font* font, int rightX, int y, int number) {
    SDL_Surface* window = SDL_GetVideoSurface();
    const KeptDigits* digits = window == NULL || font == NULL ? NULL : digitsOf(font, window);
    if (digits == NULL) {
        return;
    }
    int x = rightX;
    unsigned value = number < 0 ? 0u : static_cast<unsigned>(number);
    do {
        SDL_Surface* digit = digits->digit[value % 10];
        x -= digit->w;
        copyToWindow(digit, window, x, y);
        value /= 10;
    } while (value != 0);
}

namespace {

// The window's rows under the picture belong to the status bar.
size_t pictureRowsBytes(const SDL_Surface* window) {
    return static_cast<size_t>(window->pitch) * SCREEN_HEIGHT * g_scale;
}

bool copyPixels(SDL_Surface* surface, std::string* into, const std::string* from, size_t bytes) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0) {
        return false;
    }
    if (into != NULL) {
        into->assign(static_cast<const char*>(surface->pixels), bytes);
    } else {
        // The kept rows lie pitch apart as the surface's do: one block.
        copyPixelBytes(surface->pixels, from->data(), bytes);
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    return true;
}

} // namespace

void keepPicture(KeptPicture& kept) {
    SDL_Surface* window = SDL_GetVideoSurface();
    kept.format = NULL;
    if (window == NULL || screen == NULL || window == screen) {
        return;
    }
    if (copyPixels(screen, &kept.screenPixels, NULL,
                   static_cast<size_t>(screen->pitch) * screen->h) &&
        copyPixels(window, &kept.windowPixels, NULL, pictureRowsBytes(window))) {
        const SDL_PixelFormat* f = screen->format;
        kept.format = f;
        kept.bitsPerPixel = f->BitsPerPixel;
        kept.rmask = f->Rmask;
        kept.gmask = f->Gmask;
        kept.bmask = f->Bmask;
        kept.scale = g_scale;
    }
}

bool showKeptPicture(const KeptPicture& kept) {
    SDL_Surface* window = SDL_GetVideoSurface();
    const SDL_PixelFormat* f = screen != NULL ? screen->format : NULL;
    if (window == NULL || screen == NULL || window == screen || kept.format != f ||
        kept.bitsPerPixel != f->BitsPerPixel || kept.rmask != f->Rmask || kept.gmask != f->Gmask ||
        kept.bmask != f->Bmask || kept.scale != g_scale ||
        kept.screenPixels.size() != static_cast<size_t>(screen->pitch) * screen->h ||
        kept.windowPixels.size() != pictureRowsBytes(window)) {
        return false;
    }
    if (!copyPixels(screen, NULL, &kept.screenPixels, kept.screenPixels.size()) ||
        !copyPixels(window, NULL, &kept.windowPixels, kept.windowPixels.size())) {
        return false;
    }
    shownOnScreen = false;
    forgetWindowLines(); // the window's pixels are the kept ones now
    updateWholeWindow();
    wholeEnlarged = true;
    return true;
}

bool KeptPictures::show(const std::string& key) {
    for (size_t i = 0; i < pictures_.size(); ++i) {
        if (pictures_[i].key != key) {
            continue;
        }
        if (showKeptPicture(pictures_[i].picture)) {
            pictures_[i].used = ++uses_;
            return true;
        }
        pictures_.erase(pictures_.begin() + static_cast<std::ptrdiff_t>(i));
        return false; // another video mode: drawn anew and kept again
    }
    return false;
}

void KeptPictures::keep(const std::string& key) {
    Entry entry;
    entry.key = key;
    entry.used = ++uses_;
    keepPicture(entry.picture);
    if (entry.picture.format == NULL) {
        return;
    }
    const size_t bytes = entry.picture.screenPixels.size() + entry.picture.windowPixels.size();
    const size_t most = std::max<size_t>(1, std::min(most_, mostBytes_ / bytes));
    while (pictures_.size() >= most) {
        size_t oldest = 0;
        for (size_t i = 1; i < pictures_.size(); ++i) {
            if (pictures_[i].used < pictures_[oldest].used) {
                oldest = i;
            }
        }
        pictures_.erase(pictures_.begin() + static_cast<std::ptrdiff_t>(oldest));
    }
    pictures_.push_back(entry);
}

void resetDrawing() {
    // Releasing the screen and the fonts is the hand-off's work (closeScreen).
    screen = NULL;
    forgetWindowLines();
    forgetWindowTexts();
    forgetKeptForWindow();
    windowTextsFont = NULL;
    windowTextsFormat = NULL;
    windowTextUses = 0;
    forgetScreen();
    screenUpdateCount = 0;
    windowUpdateCount = 0;
    partsOnly = false;
    wholeEnlarged = false;
    enlargedCount = 0;
    flashStart = 0;
    flashStarted = false;
    forgetRenderedLines();
    renderedWith = NULL;
    lineUses = 0;
    keptTextScreens.clear();
    textScreenUses = 0;
    title.set = false;
}
