// SPDX-License-Identifier: Zlib
// The overview screen: thumbnails of every level in pages, a cursor to choose
// one, and the open level marked.
#include "overview.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "draw.h"
#include "input.h"
#include "levelcore.h"
#include "levelops.h"
#include "levels.h"
#include "rename.h"
#include "state.h"
#include "statusbar.h"

namespace {

// Text lines: the header at the top, the chosen level's name at the bottom
// (desktops only).
const int HEADER_Y = 2;
const int NAME_Y = 226;
const int MARGIN_X = 4;
// The number under a thumbnail: its text box starts LABEL_GAP pixels below
// the thumbnail and is LABEL_HEIGHT high (Vera at 10 points).
const int LABEL_GAP = 2;
const int LABEL_HEIGHT = 12;
// The cursor's ring: RING_WIDTH pixels wide, around the thumbnail and its
// number with RING_GAP pixels to spare (room for the thumbnail's frame).
const int RING_GAP = 2;
const int RING_WIDTH = 2;

// The largest list that a page of thumbnails at 2 pixels a block holds.
const int LARGE_COLUMNS = 3;
const int LARGE_ROWS = 2;

// The rectangle the cursor's ring encloses from outside, which is also where
// a click chooses the level.
void tileBounds(const OverviewLayout& layout, int number, int& x, int& y, int& w, int& h) {
    thumbnailPlace(layout, number, x, y);
    const int spare = RING_GAP + RING_WIDTH;
    x -= spare;
    y -= spare;
    w = layout.width + 2 * spare;
    h = layout.height + LABEL_GAP + LABEL_HEIGHT + 2 * spare;
}

// The levels' cells, read once per showing of the overview when a page first
// needs them. Slots follow the list; the open level is drawn from the grid,
// so that its unsaved edits show.
class Thumbnails {
  public:
    Thumbnails() : cells_(LEVEL_SLOTS) {}

    const unsigned char* of(int number) {
        if (number == g_currentLevel) {
            return g_grid;
        }
        std::vector<unsigned char>& slot = cells_[number];
        if (slot.empty()) {
            // A file that cannot be read shows as an empty level; opening it
            // says why on standard error.
            LevelReading reading;
            readLevelFile(levelPath(g_levelList[number]), reading);
            slot.assign(reading.cells, reading.cells + LEVEL_CELLS);
        }
        return &slot[0];
    }

    // Levels a and b changed places in the list.
    void swap(int a, int b) {
        cells_[a].swap(cells_[b]);
    }

  private:
    std::vector<std::vector<unsigned char>> cells_; // empty until read
};

// A rectangle's outline, `width` pixels wide, inside (x, y, w, h).
void drawRing(int x, int y, int w, int h, int width, const UiColour& colour) {
    fillScreenRect(x, y, w, width, colour);
    fillScreenRect(x, y + h - width, w, width, colour);
    fillScreenRect(x, y, width, h, colour);
    fillScreenRect(x + w - width, y, width, h, colour);
}

void drawThumbnail(const OverviewLayout& layout, Thumbnails& thumbnails, int number, int chosen) {
    int x = 0;
    int y = 0;
    thumbnailPlace(layout, number, x, y);
    // A frame shows where an empty level lies; the open level's is white.
    if (number == g_currentLevel) {
        drawRing(x - 1, y - 1, layout.width + 2, layout.height + 2, 1, UI_WHITE);
    } else {
        drawRing(x - 1, y - 1, layout.width + 2, layout.height + 2, 1, UI_FRAME_GREY);
    }
    drawLevelPicture(x, y, layout.blockSize, thumbnails.of(number));
    char label[16];
    snprintf(label, sizeof label, "%d", number);
    drawText(x + (layout.width - textWidth(label)) / 2, y + layout.height + LABEL_GAP, label);
    if (number == chosen) {
        int rx, ry, rw, rh;
        tileBounds(layout, number, rx, ry, rw, rh);
        drawRing(rx, ry, rw, rh, RING_WIDTH, UI_WHITE);
    }
}

void drawOverview(const OverviewLayout& layout, Thumbnails& thumbnails, int chosen) {
    clearScreen();
    if (g_noLevels == 0) {
        drawText(MARGIN_X, HEADER_Y, "No levels");
        presentScreen();
        return;
    }
    char text[64];
    snprintf(text, sizeof text, "Level %d of %d", chosen, g_noLevels);
    drawText(MARGIN_X, HEADER_Y, text);
    const int page = overviewPage(layout, chosen);
    snprintf(text, sizeof text, "Page %d of %d", page + 1, layout.pages);
    drawText(SCREEN_WIDTH - MARGIN_X - textWidth(text), HEADER_Y, text);
    const int first = page * layout.perPage + 1;
    for (int number = first; number < first + layout.perPage && number <= g_noLevels; ++number) {
        drawThumbnail(layout, thumbnails, number, chosen);
    }
    // Names are the desktop's business: the handheld never shows them. A
    // window with the status bar names the chosen level there.
    showLevelInStatusBar(chosen);
    if (g_windowSystem && statusBarWindowRows() == 0) {
        drawText(MARGIN_X, NAME_Y, g_levelList[chosen].c_str());
    }
    presentScreen();
}

} // namespace

OverviewLayout overviewLayout(int count) {
    // The steps leave a few pixels between neighbouring cursor rings; the
    // first row's ring starts below the header, the last one's ends above the
    // name line.
    OverviewLayout layout;
    const bool large = count <= LARGE_COLUMNS * LARGE_ROWS;
    layout.blockSize = large ? 2 : 1;
    layout.columns = large ? LARGE_COLUMNS : 6;
    layout.rows = large ? LARGE_ROWS : 4;
    layout.width = LEVEL_COLUMNS * layout.blockSize;
    layout.height = LEVEL_ROWS * layout.blockSize;
    layout.stepX = large ? 106 : 52;
    layout.stepY = large ? 100 : 52;
    layout.firstX = (SCREEN_WIDTH - (layout.columns - 1) * layout.stepX - layout.width) / 2;
    layout.firstY = large ? 24 : 20;
    layout.perPage = layout.columns * layout.rows;
    layout.pages = count <= 0 ? 1 : (count + layout.perPage - 1) / layout.perPage;
    return layout;
}

int overviewPage(const OverviewLayout& layout, int number) {
    return number < 1 ? 0 : (number - 1) / layout.perPage;
}

void thumbnailPlace(const OverviewLayout& layout, int number, int& x, int& y) {
    const int onPage = number < 1 ? 0 : (number - 1) % layout.perPage;
    x = layout.firstX + (onPage % layout.columns) * layout.stepX;
    y = layout.firstY + (onPage / layout.columns) * layout.stepY;
}

int levelAt(const OverviewLayout& layout, int count, int page, int x, int y) {
    const int first = page * layout.perPage + 1;
    for (int number = first; number < first + layout.perPage && number <= count; ++number) {
        int tx, ty, tw, th;
        tileBounds(layout, number, tx, ty, tw, th);
        if (x >= tx && x < tx + tw && y >= ty && y < ty + th) {
            return number;
        }
    }
    return 0;
}

int overviewCursorAfter(const OverviewLayout& layout, int count, int chosen, int button) {
    if (count < 1) {
        return chosen;
    }
    int next = chosen;
    switch (button) {
    case BUTTON_LEFT:
        next = chosen - 1;
        break;
    case BUTTON_RIGHT:
        next = chosen + 1;
        break;
    case BUTTON_UP:
        next = chosen - layout.columns;
        break;
    case BUTTON_DOWN:
        next = chosen + layout.columns;
        break;
    case BUTTON_L:
        next = overviewPage(layout, chosen) > 0 ? chosen - layout.perPage : chosen;
        break;
    case BUTTON_R:
        next = overviewPage(layout, chosen) < layout.pages - 1 ? chosen + layout.perPage : chosen;
        break;
    default:
        break;
    }
    return next < 1 ? 1 : next > count ? count : next;
}

namespace {

// The overview's loop; showOverview puts the status bar back to the open level.
int runOverview() {
    Thumbnails thumbnails;
    int chosen = g_currentLevel >= 1 && g_currentLevel <= g_noLevels ? g_currentLevel
                 : g_noLevels > 0                                    ? 1
                                                                     : 0;
    for (;;) {
        const OverviewLayout layout = overviewLayout(g_noLevels);
        drawOverview(layout, thumbnails, chosen);
        int x = 0;
        int y = 0;
        int button = waitForPressOrClick(x, y);
        if (button == LEFT_CLICK) {
            int clicked = levelAt(layout, g_noLevels, overviewPage(layout, chosen), x, y);
            if (clicked == 0) {
                continue;
            }
            chosen = clicked;
            button = BUTTON_B;
        }
        switch (button) {
        case WINDOW_CLOSED:
            return WINDOW_CLOSED;
        case BUTTON_NONE: // waiting failed: back to the editor, as SELECT would
        case BUTTON_SELECT:
        case BUTTON_START:
        case KEY_OVERVIEW:
        case KEY_ESCAPE:
            return 0;
        case BUTTON_B:
            if (chosen != 0 && chosen != g_currentLevel) {
                goToLevel(chosen);
            }
            if (chosen != 0) {
                return 0;
            }
            break;
        case BUTTON_VOLUME_UP:
        case BUTTON_VOLUME_DOWN: {
            int moved = moveLevel(chosen, button == BUTTON_VOLUME_UP ? DIR_RIGHT : DIR_LEFT);
            thumbnails.swap(chosen, moved);
            chosen = moved;
            break;
        }
        case KEY_RENAME:
            if (chosen != 0 && askToRenameLevel(chosen) == WINDOW_CLOSED) {
                return WINDOW_CLOSED;
            }
            break;
        default:
            chosen = overviewCursorAfter(layout, g_noLevels, chosen, button);
            break;
        }
    }
}

} // namespace

int showOverview() {
    const int result = runOverview();
    showLevelInStatusBar(0);
    return result;
}
