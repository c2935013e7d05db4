// SPDX-License-Identifier: Zlib
// The overview screen: thumbnails of every level in pages, a cursor to choose
// one, and the open level marked.
#include "overview.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fonts.h"
#include "picture.h"
#include "screentext.h"
#include "window.h"
#include "input.h"
#include "levelcore.h"
#include "levelops.h"
#include "levels.h"
#include "packsteps.h"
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

// The levels' cells, read once a showing when a page first needs them; the
// open level is drawn from the grid, so that its unsaved edits show.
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

    // Level `from` went to place `to`, those between moving one place.
    void move(int from, int to) {
        std::vector<unsigned char> taken;
        taken.swap(cells_[from]);
        for (int i = from; i < to; ++i) {
            cells_[i].swap(cells_[i + 1]);
        }
        for (int i = from; i > to; --i) {
            cells_[i].swap(cells_[i - 1]);
        }
        cells_[to].swap(taken);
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

// The same outline drawn straight into a scaled window, in window pixels.
void drawWindowRing(int x, int y, int w, int h, int width, const UiColour& colour) {
    fillWindowRect(x, y, w, width, colour);
    fillWindowRect(x, y + h - width, w, width, colour);
    fillWindowRect(x, y + width, width, h - 2 * width, colour);
    fillWindowRect(x + w - width, y + width, width, h - 2 * width, colour);
}

// While a level is carried: the place it goes to, and where it was taken from.
const UiColour CARRY_YELLOW = {255, 220, 0};
const UiColour CARRIED_GREY = UI_MARKER_GREY;

// Besides the thumbnails: the cursor's ring, a carried level's place and the
// top line. Each step draws only what differs from the one shown.
struct OverviewFrame {
    int page;
    int chosen;
    int carried; // the level carried (0: none)

    struct Ring {
        int number;
        UiColour colour;
    };
    // Rings on this frame's page, at most two.
    int rings(const OverviewLayout& layout, Ring* out) const {
        int count = 0;
        if (carried != 0 && overviewPage(layout, carried) == page && carried != chosen) {
            out[count].number = carried;
            out[count++].colour = CARRIED_GREY;
        }
        if (chosen != 0) {
            out[count].number = chosen;
            out[count++].colour = carried != 0 ? CARRY_YELLOW : UI_WHITE;
        }
        return count;
    }
};

bool sameColour(const UiColour& a, const UiColour& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

bool hasRing(const OverviewFrame::Ring* rings, int count, const OverviewFrame::Ring& ring) {
    for (int i = 0; i < count; ++i) {
        if (rings[i].number == ring.number && sameColour(rings[i].colour, ring.colour)) {
            return true;
        }
    }
    return false;
}

// The top line's left part, as the handheld shows it.
std::string headerText(const OverviewFrame& frame) {
    char text[64];
    if (frame.carried != 0) {
        snprintf(text, sizeof text, "Moving level %d to %d", frame.carried, frame.chosen);
    } else {
        snprintf(text, sizeof text, "Level %d of %d", frame.chosen, g_noLevels);
    }
    return text;
}

// In a window scaled twice or more, text at the window's resolution: the top
// line as Vera at 10 points enlarged, each number and name at half that.
bool textInWindow() {
    return g_scale >= 2 && statusBarWindowRows() > 0;
}

TTF_Font* headerFont() {
    return windowFont();
}

TTF_Font* labelFont() {
    return fontAtPoints(5 * g_scale);
}

// A scaled window's top line, in window pixels: the words, and a number in a
// slot three digits wide, so that only a number changes as the cursor moves.
struct HeaderPlaces {
    int numberRight[2]; // right edges of the two number slots
    int slotWidth;
};

int drawnWords(TTF_Font* font, int x, const char* words) {
    return x + drawWordsAtWindowPixel(font, x, HEADER_Y * g_scale, words);
}

// The widths of the top line's parts in a font, measured once: a ring
// move draws only the numbers, and measuring costs more than drawing them.
struct HeaderMeasures {
    TTF_Font* font; // fonts are kept for the run
    int digit, height;
    int before[2], between[2]; // "Level", "of"; "Moving level", "to"
};

const HeaderMeasures& headerMeasures(TTF_Font* font) {
    static HeaderMeasures m = {NULL, 0, 0, {0, 0}, {0, 0}};
    if (m.font != font) {
        m.font = font;
        TTF_SizeText(font, "0", &m.digit, &m.height);
        int h = 0;
        TTF_SizeText(font, "Level", &m.before[0], &h);
        TTF_SizeText(font, "Moving level", &m.before[1], &h);
        TTF_SizeText(font, "of", &m.between[0], &h);
        TTF_SizeText(font, "to", &m.between[1], &h);
    }
    return m;
}

int digitsIn(int number) {
    int count = 1;
    for (; number >= 10; number /= 10) {
        ++count;
    }
    return count;
}

// The scaled window's top line: "Level N of M", or "Moving level N to M".
// `numbersOnly` draws the numbers in their slots again and nothing else.
void drawWindowHeader(const OverviewFrame& frame, bool numbersOnly) {
    TTF_Font* font = headerFont();
    if (font == NULL) {
        return;
    }
    const HeaderMeasures& m = headerMeasures(font);
    // The slot is as wide as the largest number of the list.
    const int space = m.digit;
    const int w = m.digit * digitsIn(g_noLevels);
    int h = m.height;
    const int y = HEADER_Y * g_scale;
    const int left = MARGIN_X * g_scale;
    const int carrying = frame.carried != 0 ? 1 : 0;
    const int first = carrying ? frame.carried : frame.chosen;
    const int second = carrying ? frame.chosen : g_noLevels;
    const char* before = carrying ? "Moving level" : "Level";
    const char* between = carrying ? "to" : "of";
    const int firstRight = left + m.before[carrying] + space / 2 + w;
    if (numbersOnly) {
        fillWindowRect(firstRight - w, y, w, h, UI_BLACK);
        drawNumberAtWindowPixel(font, firstRight, y, first);
        if (carrying) {
            const int secondRight = firstRight + space + m.between[carrying] + space / 2 + w;
            fillWindowRect(secondRight - w, y, w, h, UI_BLACK);
            drawNumberAtWindowPixel(font, secondRight, y, second);
        }
        return;
    }
    // The whole left part, up to the page's words.
    int pageWidth = 0;
    char page[32];
    snprintf(page, sizeof page, "Page %d of %d", frame.page + 1, overviewLayout(g_noLevels).pages);
    TTF_SizeText(font, page, &pageWidth, &h);
    const int pageLeft = (SCREEN_WIDTH - MARGIN_X) * g_scale - pageWidth;
    fillWindowRect(0, y, pageLeft, h, UI_BLACK);
    drawnWords(font, left, before);
    drawNumberAtWindowPixel(font, firstRight, y, first);
    const int afterFirst = drawnWords(font, firstRight + space, between);
    drawNumberAtWindowPixel(font, afterFirst + space / 2 + w, y, second);
}

// The number and the name under a thumbnail, in a scaled window.
void drawWindowLabel(const OverviewLayout& layout, int number) {
    TTF_Font* font = labelFont();
    if (font == NULL) {
        return;
    }
    int x = 0;
    int y = 0;
    thumbnailPlace(layout, number, x, y);
    const int s = g_scale;
    const int top = (y + layout.height + LABEL_GAP) * s;
    const int lineHeight = LABEL_HEIGHT * s / 2;
    const SDL_Surface* zero = renderedText(font, "0", UI_BLACK); // as wide as every digit
    const int middle = (x + layout.width / 2) * s;
    drawNumberAtWindowPixel(font, middle + (zero ? zero->w * digitsIn(number) : 0) / 2, top,
                            number);
    // A name may use the gap to the neighbours' rings. Its kept rendering
    // tells whether it fits (most do) and, once cut, centres it.
    const int room = (layout.width + 2 * (RING_GAP + RING_WIDTH) - 2) * s;
    const std::string& whole = g_levelList[number];
    const SDL_Surface* rendered = whole.empty() ? NULL : renderedText(font, whole, UI_BLACK);
    const std::string name =
        rendered != NULL && rendered->w <= room ? whole : cutToWidth(font, whole, room);
    if (name != whole) {
        rendered = name.empty() ? NULL : renderedText(font, name, UI_BLACK);
    }
    if (rendered != NULL) {
        drawWordsAtWindowPixel(font, middle - rendered->w / 2, top + lineHeight, name);
    }
}

void drawThumbnail(const OverviewLayout& layout, Thumbnails& thumbnails, int number, bool label) {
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
    if (label) {
        char text[16];
        snprintf(text, sizeof text, "%d", number);
        drawText(x + (layout.width - textWidth(text)) / 2, y + layout.height + LABEL_GAP, text);
    }
}

void drawFrameRing(const OverviewLayout& layout, const OverviewFrame::Ring& ring, bool erase) {
    int x, y, w, h;
    tileBounds(layout, ring.number, x, y, w, h);
    const UiColour& colour = erase ? UI_BLACK : ring.colour;
    if (textInWindow()) {
        const int s = g_scale;
        drawWindowRing(x * s, y * s, w * s, h * s, RING_WIDTH * s, colour);
    } else {
        drawRing(x, y, w, h, RING_WIDTH, colour);
    }
}

// The rings that differ between two frames of the same page: the old ones
// taken away, the new ones drawn.
void drawRingChanges(const OverviewLayout& layout, const OverviewFrame* was,
                     const OverviewFrame& now) {
    OverviewFrame::Ring old[2];
    OverviewFrame::Ring rings[2];
    const int oldCount = was != NULL ? was->rings(layout, old) : 0;
    const int count = now.rings(layout, rings);
    for (int i = 0; i < oldCount; ++i) {
        if (!hasRing(rings, count, old[i])) {
            drawFrameRing(layout, old[i], true);
        }
    }
    for (int i = 0; i < count; ++i) {
        if (!hasRing(old, oldCount, rings[i])) {
            drawFrameRing(layout, rings[i], false);
        }
    }
}

// The handheld's top line's left part and, on a desktop without the status
// bar, the chosen level's name at the bottom.
void drawScreenTexts(const OverviewFrame& frame) {
    drawText(MARGIN_X, HEADER_Y, headerText(frame).c_str());
    if (g_windowSystem && statusBarWindowRows() == 0) {
        const int named = frame.carried != 0 ? frame.carried : frame.chosen;
        drawText(MARGIN_X, NAME_Y, g_levelList[named].c_str());
    }
}

// The same over the picture shown, where only the rings and these texts changed.
void redrawScreenTexts(const OverviewLayout& layout, const OverviewFrame& frame) {
    char page[32];
    snprintf(page, sizeof page, "Page %d of %d", frame.page + 1, layout.pages);
    fillScreenRect(0, 0, SCREEN_WIDTH - MARGIN_X - textWidth(page), HEADER_Y + LABEL_HEIGHT + 2,
                   UI_BLACK);
    if (g_windowSystem && statusBarWindowRows() == 0) {
        fillScreenRect(0, NAME_Y, SCREEN_WIDTH, SCREEN_HEIGHT - NAME_Y, UI_BLACK);
    }
    drawScreenTexts(frame);
}

// What the screen shows of the overview, to draw only what changed.
class OverviewView {
  public:
    explicit OverviewView(Thumbnails& thumbnails) : thumbnails_(thumbnails) {}

    // Something else was drawn (a question, the name field), or the list
    // or the open level changed: the next show draws everything.
    void forget() {
        shown_ = false;
    }

    void show(const OverviewFrame& frame);

  private:
    void drawWhole(const OverviewLayout& layout, const OverviewFrame& frame);
    void drawWholeInWindow(const OverviewLayout& layout, const OverviewFrame& frame);

    Thumbnails& thumbnails_;
    bool shown_ = false;
    OverviewFrame last_ = {0, 0, 0};
    int levels_ = 0;
};

void OverviewView::drawWhole(const OverviewLayout& layout, const OverviewFrame& frame) {
    clearScreen();
    char text[64];
    drawText(MARGIN_X, HEADER_Y, headerText(frame).c_str());
    snprintf(text, sizeof text, "Page %d of %d", frame.page + 1, layout.pages);
    drawText(SCREEN_WIDTH - MARGIN_X - textWidth(text), HEADER_Y, text);
    const int first = frame.page * layout.perPage + 1;
    for (int number = first; number < first + layout.perPage && number <= g_noLevels; ++number) {
        drawThumbnail(layout, thumbnails_, number, true);
    }
    drawRingChanges(layout, NULL, frame);
    // Names are the desktop's business: the handheld never shows them. A
    // window with the status bar names the chosen level there.
    if (g_windowSystem && statusBarWindowRows() == 0) {
        const int named = frame.carried != 0 ? frame.carried : frame.chosen;
        drawText(MARGIN_X, NAME_Y, g_levelList[named].c_str());
    }
}

void OverviewView::drawWholeInWindow(const OverviewLayout& layout, const OverviewFrame& frame) {
    clearScreen();
    const int first = frame.page * layout.perPage + 1;
    const int last =
        first + layout.perPage - 1 < g_noLevels ? first + layout.perPage - 1 : g_noLevels;
    for (int number = first; number <= last; ++number) {
        drawThumbnail(layout, thumbnails_, number, false);
    }
    enlargeScreenNow();
    TTF_Font* font = headerFont();
    char text[32];
    snprintf(text, sizeof text, "Page %d of %d", frame.page + 1, layout.pages);
    int w = 0;
    int h = 0;
    if (font != NULL && TTF_SizeText(font, text, &w, &h) == 0) {
        const int right = (SCREEN_WIDTH - MARGIN_X) * g_scale;
        drawTextAtWindowPixel(font, right - w, HEADER_Y * g_scale, text, w);
    }
    for (int number = first; number <= last; ++number) {
        drawWindowLabel(layout, number);
    }
    enlargeScreenNow();
    drawRingChanges(layout, NULL, frame);
    drawWindowHeader(frame, false);
}

void OverviewView::show(const OverviewFrame& frame) {
    const OverviewLayout layout = overviewLayout(g_noLevels);
    if (g_noLevels != levels_) {
        shown_ = false;
        levels_ = g_noLevels;
    }
    if (g_noLevels == 0) {
        clearScreen();
        if (textInWindow()) {
            enlargeScreenNow();
            drawTextAtWindowPixel(headerFont(), MARGIN_X * g_scale, HEADER_Y * g_scale, "No levels",
                                  SCREEN_WIDTH * g_scale);
        } else {
            drawText(MARGIN_X, HEADER_Y, "No levels");
        }
        presentScreen();
        shown_ = false;
        return;
    }
    if (shown_ && last_.page == frame.page && last_.chosen == frame.chosen &&
        last_.carried == frame.carried) {
        return; // a release, a move of the pointer: nothing to show
    }
    const bool samePage = shown_ && last_.page == frame.page;
    if (samePage && textInWindow()) {
        enlargeScreenNow();
        drawRingChanges(layout, &last_, frame);
        const bool sameWords = (last_.carried != 0) == (frame.carried != 0);
        drawWindowHeader(frame, sameWords);
    } else if (samePage && drawOnlyParts()) {
        drawRingChanges(layout, &last_, frame);
        redrawScreenTexts(layout, frame);
    } else if (textInWindow()) {
        drawWholeInWindow(layout, frame);
    } else {
        drawWhole(layout, frame);
    }
    showLevelInStatusBar(frame.carried != 0 ? frame.carried : frame.chosen);
    presentScreen();
    last_ = frame;
    shown_ = true;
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

int overviewCursorAfter(const OverviewLayout& layout, int count, int chosen, int button,
                        int place) {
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
    case BUTTON_R: {
        const int page = overviewPage(layout, chosen) + (button == BUTTON_L ? -1 : 1);
        const int onPage = place >= 0 ? place : (chosen - 1) % layout.perPage;
        next = page >= 0 && page < layout.pages ? page * layout.perPage + onPage + 1 : chosen;
        break;
    }
    }
    return next < 1 ? 1 : next > count ? count : next;
}

namespace {

// A level taken up to be put down at another place: by B held (the
// joystick and L/R carry it) or by the left mouse button (dragged).
struct Carry {
    int level = 0;        // the level taken up; 0: none
    bool byMouse = false; // the mouse's; else B's
    bool carried = false; // moved away since: putting it down moves it
    int downX = 0, downY = 0;
};

// A drag starts once the pointer has moved this many screen pixels.
const int DRAG_START = 3;

// What a step of the overview leaves: the overview stays, or it is left
// for the editor, or the window is closing.
enum Outcome { STAY, LEAVE, CLOSING };

// What an event asks of the buttons' part of the loop: no button (a mouse
// event handled by itself) or the button to act on.
const int NO_BUTTON_ACTION = -100;

// One showing of the overview: the level chosen, the one carried, and the
// pictures drawn of the levels.
class OverviewRun {
  public:
    OverviewRun()
        : view_(thumbnails_),
          chosen_(g_currentLevel >= 1 && g_currentLevel <= g_noLevels ? g_currentLevel
                  : g_noLevels > 0                                    ? 1
                                                                      : 0) {}

    // Shows the overview and acts on events until it is left; returns 0,
    // or WINDOW_CLOSED.
    int run() {
        for (;;) {
            const OverviewLayout layout = overviewLayout(g_noLevels);
            if (chosen_ > g_noLevels) {
                chosen_ = g_noLevels;
            }
            const OverviewFrame frame = {overviewPage(layout, chosen_), chosen_,
                                         carry_.carried ? carry_.level : 0};
            view_.show(frame);
            const ScreenEvent got = waitForScreenEvent();
            if (got.kind == SCREEN_PRESS) {
                showStatusNotice(""); // what was taken back is said until the next press
            }
            if (got.kind == SCREEN_CLOSED) {
                return WINDOW_CLOSED;
            }
            if (got.kind == SCREEN_WAIT_FAILED) {
                return 0; // back to the editor, as SELECT would
            }
            const int button = buttonOf(got, layout, frame.page);
            if (button == NO_BUTTON_ACTION) {
                continue;
            }
            const Outcome outcome = actOn(button, got.kind == SCREEN_PRESS, layout);
            if (outcome != STAY) {
                return outcome == CLOSING ? WINDOW_CLOSED : 0;
            }
        }
    }

  private:
    // Puts the carried level down at `place`: the list saved once.
    void putDown(int place) {
        if (carry_.carried && place != 0 && place != carry_.level) {
            moveListEntry(carry_.level, place);
            recordMovedLevel(carry_.level, place);
            thumbnails_.move(carry_.level, place);
            view_.forget();
            chosen_ = place;
        }
        carry_ = Carry();
    }

    // The mouse and the releases: a drag carries a level, the wheel turns
    // pages, a click or B let go where it was opens the level. Returns the
    // button to act on, or NO_BUTTON_ACTION.
    int buttonOf(const ScreenEvent& got, const OverviewLayout& layout, int page) {
        switch (got.kind) {
        case SCREEN_MOUSE_DOWN: {
            const int clicked = levelAt(layout, g_noLevels, page, got.x, got.y);
            if (clicked != 0 && carry_.level == 0) {
                chosen_ = clicked;
                carry_.level = clicked;
                carry_.byMouse = true;
                carry_.downX = got.x;
                carry_.downY = got.y;
            }
            return NO_BUTTON_ACTION;
        }
        case SCREEN_MOUSE_MOVE: {
            if (carry_.level == 0 || !carry_.byMouse) {
                return NO_BUTTON_ACTION;
            }
            const int dx = got.x - carry_.downX;
            const int dy = got.y - carry_.downY;
            if (dx * dx + dy * dy >= DRAG_START * DRAG_START) {
                carry_.carried = true;
            }
            const int under = levelAt(layout, g_noLevels, page, got.x, got.y);
            if (carry_.carried && under != 0) {
                chosen_ = under;
            }
            return NO_BUTTON_ACTION;
        }
        case SCREEN_MOUSE_UP:
            if (carry_.level == 0 || !carry_.byMouse) {
                return NO_BUTTON_ACTION;
            }
            if (carry_.carried) {
                // Dropped beside every thumbnail: nothing moves.
                putDown(levelAt(layout, g_noLevels, page, got.x, got.y));
                return NO_BUTTON_ACTION;
            }
            carry_ = Carry();
            return BUTTON_B; // a click opens the level, as B does
        case SCREEN_WHEEL:
            return got.button < 0 ? BUTTON_L : BUTTON_R; // turns the page as L and R do
        case SCREEN_RELEASE:
            if (got.button != BUTTON_B || carry_.level == 0 || carry_.byMouse) {
                return NO_BUTTON_ACTION;
            }
            if (carry_.carried) {
                putDown(chosen_);
                return NO_BUTTON_ACTION;
            }
            carry_ = Carry();
            return BUTTON_B; // B pressed and let go where it was: opens the level
        default:             // SCREEN_PRESS
            return got.button;
        }
    }

    // Opens the chosen level; B's press only takes it up.
    Outcome openChosen(bool pressed) {
        if (pressed) {
            // Taken up; let go at once, it opens the level.
            if (chosen_ != 0 && carry_.level == 0) {
                carry_.level = chosen_;
            }
            return STAY;
        }
        if (chosen_ != 0 && chosen_ != g_currentLevel) {
            goToLevel(chosen_);
        }
        return chosen_ != 0 ? LEAVE : STAY;
    }

    // The volume buttons move the chosen level one place.
    void moveChosen(int button) {
        if (carry_.level != 0) {
            return;
        }
        const int moved = moveLevel(chosen_, button == BUTTON_VOLUME_UP ? DIR_RIGHT : DIR_LEFT);
        if (moved != chosen_) {
            thumbnails_.swap(chosen_, moved);
            view_.forget();
        }
        chosen_ = moved;
    }

    Outcome renameChosen(int button) {
        if (carry_.level != 0) {
            return STAY;
        }
        // The handheld has no keyboard: its Y opens the on-screen one.
        const bool keyboard = button == BUTTON_Y && (lastPressFromButtons() || !g_windowSystem);
        view_.forget();
        if (chosen_ != 0 && askToRenameLevel(chosen_, keyboard) == WINDOW_CLOSED) {
            return CLOSING;
        }
        return STAY;
    }

    // A button pressed (or B's press ended as an opening).
    Outcome actOn(int button, bool pressed, const OverviewLayout& layout) {
        switch (button) {
        case BUTTON_NONE:
        case BUTTON_SELECT:
        case BUTTON_START:
        case KEY_OVERVIEW:
        case KEY_ESCAPE:
            if (carry_.level != 0 && button == KEY_ESCAPE) {
                // Escape puts a carried level back: it stays where it was, chosen.
                chosen_ = carry_.level;
                carry_ = Carry();
                return STAY;
            }
            return LEAVE;
        case BUTTON_B:
            return openChosen(pressed);
        case BUTTON_VOLUME_UP:
        case BUTTON_VOLUME_DOWN:
            moveChosen(button);
            return STAY;
        case KEY_UNDO:
        case KEY_REDO:
        case KEY_DUPLICATE:
        case KEY_INSERT:
        case BUTTON_A:
        case BUTTON_X:
            if (carry_.level == 0) {
                chosen_ = changePackOnOverview(button, chosen_);
                thumbnails_ = Thumbnails();
                view_.forget();
            }
            return STAY;
        case KEY_RENAME:
        case BUTTON_Y:
            return renameChosen(button);
        default: {
            // Page turns keep their first place: R to a short last page, L back.
            if (chosen_ != turnedTo_) {
                pageSlot_ = chosen_ > 0 ? (chosen_ - 1) % layout.perPage : 0;
            }
            const int next = overviewCursorAfter(layout, g_noLevels, chosen_, button, pageSlot_);
            turnedTo_ = button == BUTTON_L || button == BUTTON_R ? next : -1;
            // Held B carries the level along.
            if (carry_.level != 0 && !carry_.byMouse && next != chosen_) {
                carry_.carried = true;
            }
            chosen_ = next;
            return STAY;
        }
        }
    }

    Thumbnails thumbnails_;
    OverviewView view_;
    int chosen_;
    Carry carry_;
    int pageSlot_ = 0, turnedTo_ = -1; // page turns' place, kept while on the level they chose
};

} // namespace

int showOverview() {
    // The status bar names the open level again afterwards.
    const int result = OverviewRun().run();
    showStatusNotice("");
    showLevelInStatusBar(0);
    return result;
}
