// The status bar under the picture of a desktop window.
#include "statusbar.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "edits.h"
#include "levelcore.h"
#include "scaling.h"
#include "state.h"

namespace {

const char* const KEYS_HINT = "F1: keys";

// What the bar shows.
struct BarContent {
    int colour;
    int x, y;
    std::string tool; // the tool's name, or the size of the selection or paste
    int level;
    std::string name;
};

BarContent shown;
bool barOnWindow = false;
int levelShown = 0; // 0: the open level
SDL_Surface* bar = NULL;

const char* toolName(int tool);

// The tool's place in the bar: the size of the cells selected (or being
// dragged out) or of the floating paste, where there are any.
std::string toolText() {
    CellRect rects[2];
    const int count = outlinedRects(rects);
    if (count == 0) {
        return toolName(g_tool);
    }
    const CellRect& r = rects[count - 1];
    const bool floating = g_floating.active != 0;
    char size[32];
    snprintf(size, sizeof size, "%dx%d", floating ? g_copiedRegion.width : r.width,
             floating ? g_copiedRegion.height : r.height);
    return size;
}

BarContent current() {
    BarContent c;
    c.colour = g_currentColorCode;
    c.x = g_X;
    c.y = g_Y;
    c.tool = toolText();
    c.level = levelShown != 0 ? levelShown : g_currentLevel;
    c.name = c.level >= 1 && c.level <= g_noLevels ? g_levelList[c.level] : "";
    return c;
}

bool same(const BarContent& a, const BarContent& b) {
    return a.colour == b.colour && a.x == b.x && a.y == b.y && a.tool == b.tool &&
           a.level == b.level && a.name == b.name;
}

const char* toolName(int tool) {
    switch (tool) {
    case TOOL_FILL:
        return "Fill";
    case TOOL_RECTANGLE:
        return "Rectangle";
    case TOOL_LINE:
        return "Line";
    case TOOL_SELECT:
        return "Select";
    default:
        return "Pencil";
    }
}

void fill(int x, int y, int w, int h, Uint32 colour) {
    SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                     static_cast<Uint16>(h)};
    SDL_FillRect(bar, &rect, colour);
}

// The bar's texts as last rendered, one slot each, so that a redraw renders
// only the texts that changed (a moving cursor changes one).
enum TextSlot { CELL_TEXT, TOOL_TEXT, LEVEL_TEXT, HINT_TEXT, TEXT_SLOTS };
struct RenderedText {
    std::string text;
    SDL_Surface* surface;
};
RenderedText rendered[TEXT_SLOTS];

SDL_Surface* renderedText(TextSlot slot, const std::string& line) {
    RenderedText& r = rendered[slot];
    if (r.surface == NULL || r.text != line) {
        if (r.surface != NULL) {
            SDL_FreeSurface(r.surface);
        }
        SDL_Color white = {255, 255, 255, 0};
        r.surface = TTF_RenderText_Solid(font10, line.c_str(), white);
        r.text = line;
    }
    return r.surface;
}

void forgetTexts() {
    for (int i = 0; i < TEXT_SLOTS; ++i) {
        if (rendered[i].surface != NULL) {
            SDL_FreeSurface(rendered[i].surface);
        }
        rendered[i].surface = NULL;
    }
}

// White text at (x, TEXT_Y), cut off at `right`.
void text(TextSlot slot, int x, const std::string& line, int right) {
    SDL_Surface* surface = renderedText(slot, line);
    if (surface == NULL) {
        return;
    }
    SDL_Rect part = {0, 0, static_cast<Uint16>(right > x ? right - x : 0),
                     static_cast<Uint16>(surface->h)};
    if (part.w > surface->w) {
        part.w = static_cast<Uint16>(surface->w);
    }
    SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(TEXT_Y), 0, 0};
    SDL_BlitSurface(surface, &part, bar, &at);
}

int textWidth(TextSlot slot, const std::string& line) {
    SDL_Surface* surface = renderedText(slot, line);
    return surface != NULL ? surface->w : 0;
}

void drawContent(const BarContent& c) {
    const SDL_PixelFormat* f = bar->format;
    fill(0, 0, SCREEN_WIDTH, STATUS_BAR_HEIGHT, SDL_MapRGB(f, 48, 48, 48));
    for (int i = 0; i < BLOCK_COLOUR_COUNT; ++i) {
        const BlockColour& b = BLOCK_COLOURS[i];
        const int x = SWATCH_LEFT + i * SWATCH_STEP;
        if (b.code == c.colour) {
            const int g = STATUS_FRAME_GAP;
            fill(x - g, SWATCH_TOP - g, SWATCH_SIZE + 2 * g, SWATCH_SIZE + 2 * g,
                 SDL_MapRGB(f, 255, 255, 255));
            fill(x - g + 1, SWATCH_TOP - g + 1, SWATCH_SIZE + 2 * g - 2, SWATCH_SIZE + 2 * g - 2,
                 SDL_MapRGB(f, 0, 0, 0));
        }
        fill(x, SWATCH_TOP, SWATCH_SIZE, SWATCH_SIZE, SDL_MapRGB(f, b.r, b.g, b.b));
    }
    char line[32];
    snprintf(line, sizeof line, "%d,%d", c.x, c.y);
    text(CELL_TEXT, CELL_TEXT_X, line, TOOL_TEXT_X - 4);
    text(TOOL_TEXT, TOOL_TEXT_X, c.tool, LEVEL_TEXT_X - 4);
    const int hintX = SCREEN_WIDTH - 3 - textWidth(HINT_TEXT, KEYS_HINT);
    std::string level = "no level";
    if (c.level >= 1) {
        snprintf(line, sizeof line, "%d: ", c.level);
        level = line + c.name;
    }
    text(LEVEL_TEXT, LEVEL_TEXT_X, level, hintX - 6);
    text(HINT_TEXT, hintX, KEYS_HINT, SCREEN_WIDTH);
}

} // namespace

int statusBarWindowRows() {
    return g_statusBar ? STATUS_BAR_HEIGHT * g_scale : 0;
}

bool statusBarOutdated() {
    return g_statusBar && (!barOnWindow || !same(current(), shown));
}

int drawStatusBar(SDL_Surface* window) {
    if (!statusBarOutdated() || window == NULL ||
        window->h < (SCREEN_HEIGHT + STATUS_BAR_HEIGHT) * g_scale) {
        return 0;
    }
    if (bar == NULL) {
        const SDL_PixelFormat* f = window->format;
        // The window's own format, so that enlarging copies pixel values as they are.
        bar = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, STATUS_BAR_HEIGHT, f->BitsPerPixel,
                                   f->Rmask, f->Gmask, f->Bmask, 0);
        if (bar == NULL) {
            return 0;
        }
    }
    const BarContent now = current();
    drawContent(now);
    enlargeIntoWindow(window, bar, SCREEN_HEIGHT * g_scale);
    shown = now;
    barOnWindow = true;
    return 1;
}

void forgetStatusBar() {
    barOnWindow = false;
    forgetTexts();
    if (bar != NULL) {
        SDL_FreeSurface(bar);
        bar = NULL;
    }
}

void showLevelInStatusBar(int number) {
    levelShown = number;
}

int statusBarColourAt(int x, int y) {
    if (!g_statusBar || g_scale < 1) {
        return 0;
    }
    const int sx = x / g_scale;
    const int sy = y / g_scale - SCREEN_HEIGHT;
    for (int i = 0; i < BLOCK_COLOUR_COUNT; ++i) {
        // The whole framed square counts, so a click just beside a swatch still takes it.
        const int left = SWATCH_LEFT + i * SWATCH_STEP - STATUS_FRAME_GAP;
        const int size = SWATCH_SIZE + 2 * STATUS_FRAME_GAP;
        if (sx >= left && sx < left + size && sy >= SWATCH_TOP - STATUS_FRAME_GAP &&
            sy < SWATCH_TOP - STATUS_FRAME_GAP + size) {
            return BLOCK_COLOURS[i].code;
        }
    }
    return 0;
}
