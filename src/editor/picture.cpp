// SPDX-License-Identifier: Zlib
// The picture of a level: the editor's screen (the blocks, the flashing
// cursor, the outlines, the player's start marker) drawn in one pass or only
// where it changed, and the overview's pictures of levels.
#include "picture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "edits.h"
#include "levelcore.h"
#include "state.h"
#include "window.h"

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
    CellArea outlines[2]; // the selection's and the floating paste's, outlinesCount of them
    int outlinesCount;
    int gridLines;          // lines between cells in the scaled window
    int pointerX, pointerY; // the cell outlined under the pointer (scale 2 and up); x < 0: none
};

// The cell under the pointer while the pointer is in use over the grid, as
// the frame loop hands it on.
bool pointerInUse = false;
int pointerCellX = 0;
int pointerCellY = 0;

EditorPicture shown;

// The cells drawn again by the frame being drawn, as screen rectangles; past
// room for them the whole picture is drawn.
const int MOST_CHANGED_CELLS = 2 * LEVEL_CELLS;
// Up to this many changed cells are presented each (joined where they lie
// side by side); more go out as their bounding rectangle.
const int FEW_CHANGED_CELLS = 48;
SDL_Rect changedCells[MOST_CHANGED_CELLS];
int changedCount = 0;
bool tooManyChanged = false;

void updateCell(int x, int y) {
    if (changedCount == MOST_CHANGED_CELLS) {
        tooManyChanged = true;
        return;
    }
    SDL_Rect& r = changedCells[changedCount++];
    r.x = static_cast<Sint16>(x * CELL_SIZE);
    r.y = static_cast<Sint16>(y * CELL_SIZE);
    r.w = CELL_SIZE;
    r.h = CELL_SIZE;
}

bool sameOutlines(const EditorPicture& a, const EditorPicture& b) {
    if (a.outlinesCount != b.outlinesCount) {
        return false;
    }
    for (int i = 0; i < a.outlinesCount; ++i) {
        const CellRect& p = a.outlines[i].rect;
        const CellRect& q = b.outlines[i].rect;
        if (p.left != q.left || p.top != q.top || p.width != q.width || p.height != q.height ||
            a.outlines[i].holds != b.outlines[i].holds) {
            return false;
        }
    }
    return true;
}

// Whether cell (x, y) of an area has a side on its outline.
bool onAreaEdge(const CellArea& a, int x, int y) {
    return areaContains(a, x, y) && (!areaContains(a, x - 1, y) || !areaContains(a, x + 1, y) ||
                                     !areaContains(a, x, y - 1) || !areaContains(a, x, y + 1));
}

// Which sides of cell (x, y) the outlines draw, four bits an outline: the
// pixels an outline leaves in a cell follow from these alone (its dashes
// follow the screen's own pixel places).
unsigned outlineSides(const EditorPicture& p, int x, int y) {
    unsigned sides = 0;
    for (int i = 0; i < p.outlinesCount; ++i) {
        const CellArea& a = p.outlines[i];
        if (areaIsEmpty(a) || !areaContains(a, x, y)) {
            continue;
        }
        const unsigned mine =
            (!areaContains(a, x, y - 1) ? 1u : 0u) | (!areaContains(a, x, y + 1) ? 2u : 0u) |
            (!areaContains(a, x - 1, y) ? 4u : 0u) | (!areaContains(a, x + 1, y) ? 8u : 0u);
        sides |= mine << (4 * i);
    }
    return sides;
}

// The cells of `p`'s outlines whose sides differ in `other`.
void updateOutlineCells(const EditorPicture& p, const EditorPicture& other) {
    for (int i = 0; i < p.outlinesCount; ++i) {
        const CellArea& a = p.outlines[i];
        const CellRect& r = a.rect;
        const bool rect = areaIsRect(a);
        for (int y = r.top; y < r.top + r.height; ++y) {
            // A rectangle's outline runs only through its first and last
            // cells of each row but its first and last rows.
            const bool edgeRow = !rect || y == r.top || y == r.top + r.height - 1;
            for (int x = r.left; x < r.left + r.width;
                 x += edgeRow ? 1 : std::max(1, r.width - 1)) {
                if ((rect || onAreaEdge(a, x, y)) &&
                    outlineSides(p, x, y) != outlineSides(other, x, y)) {
                    updateCell(x, y);
                }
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
        for (int x = 0; x < LEVEL_COLUMNS && !tooManyChanged; ++x) {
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
    if (was.pointerX != now.pointerX || was.pointerY != now.pointerY) {
        if (was.pointerX >= 0) {
            updateCell(was.pointerX, was.pointerY);
        }
        if (now.pointerX >= 0) {
            updateCell(now.pointerX, now.pointerY);
        }
    }
    if (!sameOutlines(was, now)) {
        updateOutlineCells(was, now);
        updateOutlineCells(now, was);
    }
}

bool samePicture(const EditorPicture& a, const EditorPicture& b) {
    return a.x == b.x && a.y == b.y && a.cursorColour == b.cursorColour && a.flash == b.flash &&
           a.gridLines == b.gridLines && a.pointerX == b.pointerX && a.pointerY == b.pointerY &&
           sameOutlines(a, b) && memcmp(a.grid, b.grid, sizeof a.grid) == 0;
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
    markEditorPictureOnScreen(false);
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
void plotOutline(const CellRect& r, Uint32 white, Uint32 black, Plot plot, const SDL_Rect& within) {
    const int x0 = r.left * CELL_SIZE;
    const int y0 = r.top * CELL_SIZE;
    const int x1 = (r.left + r.width) * CELL_SIZE - 1;
    const int y1 = (r.top + r.height) * CELL_SIZE - 1;
    const int left = std::max(x0, static_cast<int>(within.x));
    const int right = std::min(x1, within.x + within.w - 1);
    const int top = std::max(y0 + 1, static_cast<int>(within.y));
    const int bottom = std::min(y1 - 1, within.y + within.h - 1);
    for (int y : {y0, y1}) {
        if (y >= within.y && y < within.y + within.h) {
            for (int x = left; x <= right; ++x) {
                plot(x, y, (x / 2) % 2 ? black : white);
            }
        }
    }
    for (int x : {x0, x1}) {
        if (x >= within.x && x < within.x + within.w) {
            for (int y = top; y <= bottom; ++y) {
                plot(x, y, (y / 2) % 2 ? black : white);
            }
        }
    }
}

// The outline of an area that is no rectangle (the cells a colour joins):
// every side of a cell it holds that borders a cell it does not, in the same
// dashes; the sides along a row go last, as the rectangle's corners do.
template <typename Plot>
void plotAreaOutline(const CellArea& a, Uint32 white, Uint32 black, Plot plot,
                     const SDL_Rect& within) {
    const CellRect& r = a.rect;
    for (int pass = 0; pass < 2; ++pass) {
        for (int x = r.left; x < r.left + r.width; ++x) {
            for (int y = r.top; y < r.top + r.height; ++y) {
                if (!onAreaEdge(a, x, y)) {
                    continue;
                }
                const int x0 = x * CELL_SIZE, y0 = y * CELL_SIZE, last = CELL_SIZE - 1;
                if (x0 + last < within.x || x0 >= within.x + within.w || y0 + last < within.y ||
                    y0 >= within.y + within.h) {
                    continue; // the cell lies outside what is drawn
                }
                for (int k = 0; k < CELL_SIZE; ++k) {
                    if (pass == 0 && !areaContains(a, x - 1, y)) {
                        plot(x0, y0 + k, ((y0 + k) / 2) % 2 ? black : white);
                    }
                    if (pass == 0 && !areaContains(a, x + 1, y)) {
                        plot(x0 + last, y0 + k, ((y0 + k) / 2) % 2 ? black : white);
                    }
                    if (pass == 1 && !areaContains(a, x, y - 1)) {
                        plot(x0 + k, y0, ((x0 + k) / 2) % 2 ? black : white);
                    }
                    if (pass == 1 && !areaContains(a, x, y + 1)) {
                        plot(x0 + k, y0 + last, ((x0 + k) / 2) % 2 ? black : white);
                    }
                }
            }
        }
    }
}

template <typename Plot>
void plotOutlines(const EditorPicture& p, const ScreenColours& c, Plot plot,
                  const SDL_Rect& within) {
    for (int i = 0; i < p.outlinesCount; ++i) {
        if (areaIsEmpty(p.outlines[i])) {
            continue;
        }
        if (areaIsRect(p.outlines[i])) {
            plotOutline(p.outlines[i].rect, c.code[1], c.code[0], plot, within);
        } else {
            plotAreaOutline(p.outlines[i], c.code[1], c.code[0], plot, within);
        }
    }
}

const SDL_Rect WHOLE_SCREEN = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};

SDL_Rect cellPixels(int x, int y) {
    const SDL_Rect r = {static_cast<Sint16>(x * CELL_SIZE), static_cast<Sint16>(y * CELL_SIZE),
                        CELL_SIZE, CELL_SIZE};
    return r;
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
    plotOutlines(p, c, put, WHOLE_SCREEN);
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
    plotOutlines(p, c, Fill(), WHOLE_SCREEN);
    plotRing(p.x, p.y, evenRingColour(p, c.code[0]), oddRingColour(p, c.code[0]), Fill());
    fillRect(MARKER_X, MARKER_Y, MARKER_SIZE, MARKER_SIZE, c.grey);
}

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
    plotOutlines(p, c, put, cellPixels(x, y));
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
    plotOutlines(p, c, Fill(), cellPixels(x, y));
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
    now.outlinesCount = outlinedAreas(now.outlines);
    now.gridLines = g_gridLines;
    // The cursor's own ring marks its block; the faint one marks another.
    const bool outlined =
        pointerInUse && g_scale >= 2 && (pointerCellX != g_X || pointerCellY != g_Y);
    now.pointerX = outlined ? pointerCellX : -1;
    now.pointerY = outlined ? pointerCellY : 0;
    now.x = g_X;
    now.y = g_Y;
    now.cursorColour = c.code[codeIndex.of[static_cast<unsigned char>(g_currentColorCode)]];
    now.flash = flashPhase();
}

} // namespace

int drawEditorScreen() {
    const ScreenColours& c = screenColours();
    EditorPicture now;
    composePicture(now, c);
    const bool onScreen = editorPictureOnScreen();
    if (onScreen && samePicture(now, shown)) {
        return 0;
    }
    // A window that flips between two buffers gets the whole picture: the
    // buffer drawn into holds the frame before last. Elsewhere only the cells
    // that differ from the picture on screen are drawn.
    const bool flipped = screen == SDL_GetVideoSurface() && (screen->flags & SDL_DOUBLEBUF) != 0;
    changedCount = 0;
    tooManyChanged = false;
    if (onScreen && !wholeWindowPending() && shown.gridLines == now.gridLines) {
        updateChangedCells(shown, now);
    }
    const bool whole = !onScreen || wholeWindowPending() || tooManyChanged || flipped ||
                       shown.gridLines != now.gridLines;
    if (whole) {
        updateWholeWindow();
        forgetWindowLines(); // the picture covers the whole screen
    } else if (changedCount <= FEW_CHANGED_CELLS) {
        for (int i = 0; i < changedCount; ++i) {
            const SDL_Rect& r = changedCells[i];
            updateScreenRect(r.x, r.y, r.w, r.h);
        }
    } else { // many cells: their bounding rectangle, enlarged once
        int left = SCREEN_WIDTH, top = SCREEN_HEIGHT, right = 0, bottom = 0;
        for (int i = 0; i < changedCount; ++i) {
            const SDL_Rect& r = changedCells[i];
            left = r.x < left ? r.x : left;
            top = r.y < top ? r.y : top;
            right = r.x + r.w > right ? r.x + r.w : right;
            bottom = r.y + r.h > bottom ? r.y + r.h : bottom;
        }
        updateScreenRect(left, top, right - left, bottom - top);
    }
    if (!drawPictureParts(now, c, changedCells, changedCount, whole)) {
        return 0; // nothing drawn; the next frame tries again
    }
    shown = now;
    outlinePointerCell(now.pointerX, now.pointerY);
    markEditorPictureOnScreen(true);
    return 1;
}

void forgetScreen() {
    coloursMapped = false;
    forgetScreenContent();
}

namespace {

// Writes a level's blocks, each a size-pixel square, into the locked screen.
template <typename Pixel>
void writeLevelPicture(int x0, int y0, int size, const unsigned char* cells,
                       const ScreenColours& c) {
    Uint8* base = static_cast<Uint8*>(screen->pixels);
    for (int y = 0; y < LEVEL_ROWS; ++y) {
        Pixel* first = reinterpret_cast<Pixel*>(base + (y0 + y * size) * screen->pitch) + x0;
        if (size == 1) { // a page of many thumbnails
            for (int x = 0; x < LEVEL_COLUMNS; ++x) {
                first[x] = static_cast<Pixel>(c.code[codeIndex.of[cells[cellIndex(x, y)]]]);
            }
        } else {
            for (int x = 0; x < LEVEL_COLUMNS; ++x) {
                const Pixel colour =
                    static_cast<Pixel>(c.code[codeIndex.of[cells[cellIndex(x, y)]]]);
                for (int k = 0; k < size; ++k) {
                    first[x * size + k] = colour;
                }
            }
        }
        // A block's other rows are copies of its first.
        for (int r = 1; r < size; ++r) {
            memcpy(base + (y0 + y * size + r) * screen->pitch + x0 * sizeof(Pixel), first,
                   LEVEL_COLUMNS * size * sizeof(Pixel));
        }
    }
}

} // namespace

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

void showPointerCellInPicture(bool inUse, int x, int y) {
    pointerInUse = inUse;
    pointerCellX = x;
    pointerCellY = y;
}

void resetPicture() {
    pointerInUse = false;
    pointerCellX = 0;
    pointerCellY = 0;
    coloursMapped = false;
    changedCount = 0;
    tooManyChanged = false;
    flashStart = 0;
    flashStarted = false;
}
