// SPDX-License-Identifier: Zlib
// The window: the video mode, the rectangles drawn since the last present,
// enlarging the screen into a scaled window, presenting, and the title.
#include "window.h"

#include <cstdio>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include <SDL_syswm.h>

#include "failure.h"
#include "fonts.h"
#include "levelcore.h"
#include "scaling.h"
#include "state.h"
#include "statusbar.h"

SDL_Surface* screen = NULL;

namespace {

// Whether the screen shows the editor's picture as drawEditorScreen left it:
// anything else drawn over it clears this.
bool editorOnScreen = false;
// The cell under the pointer, outlined in a scaled window; x < 0: none.
int pointerCellX = -1;
int pointerCellY = 0;

// What the next present shows: rectangles of `screen` drawn since the last
// one, or the whole window. Rectangles are joined into their bounding
// rectangles (addRect), so that many changed cells (an outline, a moving
// paste) go out as a few rectangles; only a change over most of the screen
// sends the whole window.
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

} // namespace

bool scaledWindow() {
    return screen != NULL && screen != SDL_GetVideoSurface();
}

void updateWholeWindow() {
    wholeUpdate = true;
}

bool wholeWindowPending() {
    return wholeUpdate;
}

bool editorPictureOnScreen() {
    return editorOnScreen;
}

void markEditorPictureOnScreen(bool shown) {
    editorOnScreen = shown;
}

namespace {

SDL_Rect boundingRect(const SDL_Rect& a, const SDL_Rect& b) {
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
    const SDL_Rect r = {static_cast<Sint16>(left), static_cast<Sint16>(top),
                        static_cast<Uint16>(right - left), static_cast<Uint16>(bottom - top)};
    return r;
}

long area(const SDL_Rect& r) {
    return static_cast<long>(r.w) * r.h;
}

// Two rectangles join when their bounding rectangle holds no more pixels
// than the two do: cells along an outline's side, a rectangle inside
// another, two that overlap largely. A ring's sides stay apart (their
// bounding rectangle would take the ring's inside along).
bool join(const SDL_Rect& a, const SDL_Rect& b) {
    return area(boundingRect(a, b)) <= area(a) + area(b);
}

// Adds `r` to list[first..count), joined with the rectangles there that
// join it, or, with no room left, with the one it grows least. The
// rectangles before `first` are enlarged already and stay as they are.
// False when there is no room at all.
bool addRect(SDL_Rect* list, int& count, int first, SDL_Rect r) {
    for (;;) {
        int with = -1;
        for (int i = first; i < count && with < 0; ++i) {
            if (join(list[i], r)) {
                with = i;
            }
        }
        if (with < 0 && count == MOST_UPDATES) {
            long least = 0;
            for (int i = first; i < count; ++i) {
                const long grown = area(boundingRect(list[i], r)) - area(list[i]);
                if (with < 0 || grown < least) {
                    with = i;
                    least = grown;
                }
            }
            if (with < 0) {
                return false;
            }
        }
        if (with < 0) {
            list[count++] = r;
            return true;
        }
        r = boundingRect(list[with], r);
        list[with] = list[--count];
    }
}

} // namespace

void updateScreenRect(int x, int y, int w, int h) {
    if (wholeUpdate || w <= 0 || h <= 0) {
        return;
    }
    const SDL_Rect r = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                        static_cast<Uint16>(h)};
    if (!addRect(screenUpdates, screenUpdateCount, enlargedCount, r)) {
        wholeUpdate = true;
        return;
    }
    long covered = 0;
    for (int i = 0; i < screenUpdateCount; ++i) {
        covered += area(screenUpdates[i]);
    }
    if (covered * 4 > 3L * SCREEN_WIDTH * SCREEN_HEIGHT) {
        wholeUpdate = true; // most of the screen: the window whole costs no more
    }
}

namespace {

// The lines laid over the picture of a scaled window, in the order drawn.
struct WindowLine {
    int x, y; // screen pixels
    SDL_Surface* surface;
};
const size_t MOST_WINDOW_LINES = 128;
std::vector<WindowLine> windowLines;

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

// The faint lines between cells (g): each cell's first window column and
// row of pixels, a quarter darker than the block under it, or a dark grey on
// black. The few colours on screen are mapped once and remembered.
namespace {
struct LineColours {
    Uint32 from[16], to[16], strong[16]; // a picture pixel, its faint and its strong line
    int count;
    const SDL_PixelFormat* format;
    int last; // the one found last
};
LineColours lineColours = {{0}, {0}, {0}, 0, NULL, 0};
} // namespace

void forgetScreenContent() {
    editorOnScreen = false;
    updateWholeWindow();
}

void forgetWindowLines() {
    for (size_t i = 0; i < windowLines.size(); ++i) {
        SDL_FreeSurface(windowLines[i].surface);
    }
    windowLines.clear();
}

void takeOffWindow(int x, int y) {
    for (size_t i = 0; i < windowLines.size(); ++i) {
        if (windowLines[i].x == x && windowLines[i].y == y) {
            SDL_FreeSurface(windowLines[i].surface);
            windowLines.erase(windowLines.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void layOverWindow(int x, int y, SDL_Surface* surface) {
    takeOffWindow(x, y);
    if (windowLines.size() == MOST_WINDOW_LINES) {
        SDL_FreeSurface(windowLines.front().surface);
        windowLines.erase(windowLines.begin());
    }
    ++surface->refcount;
    const WindowLine line = {x, y, surface};
    windowLines.push_back(line);
    // The picture under the line is enlarged again at the next present, and
    // the line laid over it.
    editorOnScreen = false;
    const int n = g_scale;
    const int right = std::min(SCREEN_WIDTH, x + (surface->w + n - 1) / n);
    const int bottom = std::min(SCREEN_HEIGHT, y + (surface->h + n - 1) / n);
    const int left = std::max(0, x), top = std::max(0, y);
    if (right > left && bottom > top) {
        updateScreenRect(left, top, right - left, bottom - top);
    }
}

void screenOverwritten(int x, int y, int w, int h) {
    editorOnScreen = false;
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

void clearScreen() {
    editorOnScreen = false;
    updateWholeWindow();
    forgetWindowLines();
    const Uint32 black = SDL_MapRGB(screen->format, 0, 0, 0);
    // Black is pixel 0 in the screen's formats: the C library's memset
    // clears a row at a fraction of a fill's cost.
    if (black != 0 || (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) < 0)) {
        SDL_FillRect(screen, NULL, black);
        return;
    }
    const size_t rowBytes = static_cast<size_t>(screen->w) * screen->format->BytesPerPixel;
    for (int y = 0; y < screen->h; ++y) {
        memset(static_cast<Uint8*>(screen->pixels) + y * screen->pitch, 0, rowBytes);
    }
    if (SDL_MUSTLOCK(screen)) {
        SDL_UnlockSurface(screen);
    }
}

void presentWindowRect(const SDL_Rect& rect) {
    if (wholeUpdate) {
        return; // the whole window goes out: a page's many labels need no joining
    }
    if (rect.w > 0 && rect.h > 0 && !addRect(windowUpdates, windowUpdateCount, 0, rect)) {
        wholeUpdate = true;
    }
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

void closeScreen() {
    forgetStatusBar();
    forgetWindowLines();
    forgetFontsForWindow();
    lineColours.count = 0;
    lineColours.format = NULL;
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
    forgetScreenContent();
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

// Every fifth line (g pressed twice) in a colour of its own: black's line
// grey made brighter, a block's line darker still, so that it stands out
// from the faint ones.
Uint32 strongLine(Uint32 line, const SDL_PixelFormat* format) {
    Uint8 r, g, b;
    SDL_GetRGB(line, const_cast<SDL_PixelFormat*>(format), &r, &g, &b);
    return r < 60 && g < 60 && b < 60
               ? SDL_MapRGB(const_cast<SDL_PixelFormat*>(format), 96, 96, 96)
               : SDL_MapRGB(const_cast<SDL_PixelFormat*>(format), r * 2 / 3, g * 2 / 3, b * 2 / 3);
}

Uint32 lineColour(Uint32 pixel, const SDL_PixelFormat* format) {
    if (lineColours.format != format) {
        lineColours.count = 0;
        lineColours.format = format;
    }
    // Neighbouring pixels mostly share their colour: the last one found first.
    if (lineColours.last < lineColours.count && lineColours.from[lineColours.last] == pixel) {
        return lineColours.to[lineColours.last];
    }
    for (int i = 0; i < lineColours.count; ++i) {
        if (lineColours.from[i] == pixel) {
            lineColours.last = i;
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
        lineColours.strong[lineColours.count] = strongLine(line, format);
        lineColours.last = lineColours.count++;
    }
    return line;
}

// The strong line over a picture pixel, mapped once as its faint one is.
Uint32 strongLineColour(Uint32 pixel, const SDL_PixelFormat* format) {
    const Uint32 line = lineColour(pixel, format); // leaves `last` at the pixel's entry
    if (lineColours.last < lineColours.count && lineColours.from[lineColours.last] == pixel) {
        return lineColours.strong[lineColours.last];
    }
    return strongLine(line, format);
}

// The line over a picture pixel: a faint one, or a strong one on every
// fifth line when g asked for them.
template <typename Pixel>
Pixel linePixel(Uint32 pixel, const SDL_PixelFormat* format, bool strong) {
    return static_cast<Pixel>(strong && g_gridLines == 2 ? strongLineColour(pixel, format)
                                                         : lineColour(pixel, format));
}

// The line pixels come from the picture's own pixels, not the window's, so
// that rectangles presented together may overlap. Each screen row's line
// colours are looked up once for its n window rows.
template <typename Pixel> void drawLinesIn(SDL_Surface* window, const SDL_Rect& r) {
    const int n = g_scale;
    const int step = CELL_SIZE * n;
    const int fifth = 5 * step;
    const int left = r.x * n, right = (r.x + r.w) * n;
    Uint8* base = static_cast<Uint8*>(window->pixels);
    const Uint8* picture = static_cast<const Uint8*>(screen->pixels);
    // A cell's pixels share their colour: a line colour is looked up only
    // where the picture's pixel differs from the one before it.
    Pixel columnColour[LEVEL_COLUMNS];
    Pixel columnFrom[LEVEL_COLUMNS];
    bool columnKnown[LEVEL_COLUMNS] = {false};
    for (int sy = r.y; sy < r.y + r.h; ++sy) {
        const Pixel* from = reinterpret_cast<const Pixel*>(picture + sy * screen->pitch);
        for (int x = left - left % step; x < right; x += step) {
            const int c = x / step;
            if (x > 0 && x >= left && (!columnKnown[c] || columnFrom[c] != from[x / n])) {
                columnFrom[c] = from[x / n];
                columnColour[c] = linePixel<Pixel>(from[x / n], window->format, x % fifth == 0);
                columnKnown[c] = true;
            }
        }
        for (int y = sy * n; y < (sy + 1) * n; ++y) {
            Pixel* row = reinterpret_cast<Pixel*>(base + static_cast<size_t>(y) * window->pitch);
            if (y % step == 0 && y > 0) {
                const bool strongRow = y % fifth == 0;
                Pixel faint = 0, strong = 0, lastFrom = 0;
                for (int sx = r.x; sx < r.x + r.w; ++sx) {
                    if (sx == r.x || from[sx] != lastFrom) {
                        lastFrom = from[sx];
                        faint = linePixel<Pixel>(from[sx], window->format, false);
                        strong = linePixel<Pixel>(from[sx], window->format, true);
                    }
                    for (int k = 0; k < n; ++k) {
                        const int x = sx * n + k;
                        row[x] = strongRow || (x % fifth == 0 && x > 0) ? strong : faint;
                    }
                }
                continue;
            }
            for (int x = left - left % step; x < right; x += step) {
                if (x > 0 && x >= left) {
                    row[x] = columnColour[x / step];
                }
            }
        }
    }
}

// Grid lines over the enlarged rectangles of the editor's picture, where g
// asks for them and the window is scaled at least twice: at scale 1 a line
// would hide a whole pixel row of the handheld's picture.
void drawGridLines(SDL_Surface* window, const SDL_Rect* rects, int count) {
    const int bytes = window->format->BytesPerPixel;
    if (!g_gridLines || g_scale < 2 || !editorOnScreen || (bytes != 2 && bytes != 4)) {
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

// The faint ring inside the enlarged cell under the pointer, where the cell
// was enlarged again: a block's line colour, or grey on black.
template <typename Pixel> void drawPointerRing(SDL_Surface* window) {
    const int n = g_scale, size = CELL_SIZE * n;
    const int x0 = pointerCellX * size, y0 = pointerCellY * size;
    const Uint8* picture = static_cast<const Uint8*>(screen->pixels);
    const Uint32 under = reinterpret_cast<const Pixel*>(
        picture + (pointerCellY * CELL_SIZE + 1) * screen->pitch)[pointerCellX * CELL_SIZE + 1];
    const Uint32 line = lineColour(under, window->format);
    Uint8 r, g, b;
    SDL_GetRGB(line, window->format, &r, &g, &b);
    const Pixel colour = static_cast<Pixel>(
        r < 60 && g < 60 && b < 60 ? SDL_MapRGB(window->format, 96, 96, 96) : line);
    Uint8* base = static_cast<Uint8*>(window->pixels);
    for (int k = 0; k < size; ++k) {
        Pixel* top = reinterpret_cast<Pixel*>(base + static_cast<size_t>(y0) * window->pitch);
        Pixel* bottom =
            reinterpret_cast<Pixel*>(base + static_cast<size_t>(y0 + size - 1) * window->pitch);
        Pixel* row = reinterpret_cast<Pixel*>(base + static_cast<size_t>(y0 + k) * window->pitch);
        top[x0 + k] = bottom[x0 + k] = colour;
        row[x0] = row[x0 + size - 1] = colour;
    }
}

void drawPointerOutline(SDL_Surface* window, const SDL_Rect* rects, int count) {
    const int bytes = window->format->BytesPerPixel;
    if (pointerCellX < 0 || g_scale < 2 || !editorOnScreen || (bytes != 2 && bytes != 4)) {
        return;
    }
    const int cx = pointerCellX * CELL_SIZE, cy = pointerCellY * CELL_SIZE;
    bool enlarged = false;
    for (int i = 0; i < count; ++i) {
        enlarged = enlarged || (rects[i].x < cx + CELL_SIZE && cx < rects[i].x + rects[i].w &&
                                rects[i].y < cy + CELL_SIZE && cy < rects[i].y + rects[i].h);
    }
    if (!enlarged || (SDL_MUSTLOCK(window) && SDL_LockSurface(window) < 0)) {
        return;
    }
    if (bytes == 2) {
        drawPointerRing<Uint16>(window);
    } else {
        drawPointerRing<Uint32>(window);
    }
    if (SDL_MUSTLOCK(window)) {
        SDL_UnlockSurface(window);
    }
}

void scaleInto(SDL_Surface* window, const SDL_Rect* rects, int count, bool whole) {
    scaleRects(window, screen, rects, count, 0);
    drawGridLines(window, rects, count);
    drawPointerOutline(window, rects, count);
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

void fillScreenRect(int x, int y, int w, int h, const UiColour& colour) {
    screenOverwritten(x, y, w, h);
    SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                     static_cast<Uint16>(h)};
    SDL_FillRect(screen, &rect, SDL_MapRGB(screen->format, colour.r, colour.g, colour.b));
}

bool drawOnlyParts() {
    if (screen == NULL || (screen == SDL_GetVideoSurface() && (screen->flags & SDL_DOUBLEBUF))) {
        return false;
    }
    partsOnly = true;
    return true;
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

void fillWindowRect(int x, int y, int w, int h, const UiColour& colour) {
    SDL_Surface* window = SDL_GetVideoSurface();
    if (window == NULL || w <= 0 || h <= 0) {
        return;
    }
    SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                     static_cast<Uint16>(h)};
    // SDL clips the rectangle to the window, in place.
    SDL_FillRect(window, &rect, SDL_MapRGB(window->format, colour.r, colour.g, colour.b));
    if (rect.w > 0 && rect.h > 0) {
        presentWindowRect(rect);
    }
}

void outlinePointerCell(int x, int y) {
    pointerCellX = x;
    pointerCellY = y;
}

void resetWindow() {
    pointerCellX = -1;
    pointerCellY = 0;
    // Releasing the screen is the hand-off's work (closeScreen).
    screen = NULL;
    forgetWindowLines();
    lineColours.count = 0;
    lineColours.format = NULL;
    editorOnScreen = false;
    screenUpdateCount = 0;
    windowUpdateCount = 0;
    wholeUpdate = true;
    partsOnly = false;
    wholeEnlarged = false;
    enlargedCount = 0;
    title.set = false;
}
