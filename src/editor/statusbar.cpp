// SPDX-License-Identifier: Zlib
// The status bar under the picture of a desktop window, in slots that are
// drawn at the window's resolution and presented one by one.
#include "statusbar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "edits.h"
#include "fonts.h"
#include "keys.h"
#include "levelcore.h"
#include "state.h"

namespace {

const char* const KEYS_HINT = "F1: keys";
const int HINT_RIGHT_MARGIN = 3;
const int LEVEL_HINT_GAP = 6; // the level's name ends this far left of the hint

int levelShown = 0; // 0: the open level
// The cell under the mouse pointer, as the frame loop hands it, while the
// pointer is over the grid.
bool pointerOverGrid = false;
int pointerX = 0;
int pointerY = 0;
bool barOnWindow = false;

// The answers of the question waiting, with their keys; empty when none waits.
std::string answerTexts[2];
// What the question is about, in the bar before its answers; "" for none.
std::string questionWords;
const int ANSWERS_X = 4;
const int ANSWER_GAP = 18;

bool answersWaiting() {
    return !answerTexts[0].empty();
}

// --- What each slot shows, as text ---

// Another screen (the overview) names its level: the bar then shows that
// level alone, nothing of the editor's.
bool editorShown() {
    return levelShown == 0;
}

std::string swatchContent(int swatch) {
    if (!editorShown()) {
        return "hidden";
    }
    return BLOCK_COLOURS[swatch].code == g_currentColorCode ? "framed" : "plain";
}

// The cell under the pointer while the pointer is over the grid, else the
// cursor's. Asked every frame, so it formats without the printf family.
std::string cellContent(int) {
    if (!editorShown()) {
        return "";
    }
    const int x = pointerOverGrid ? pointerX : g_X;
    const int y = pointerOverGrid ? pointerY : g_Y;
    std::string text;
    appendNumber(text, x);
    text += ',';
    appendNumber(text, y);
    return text;
}

// The tool's name, or the size of the cells selected (or being dragged
// out), of the floating paste, or of the rectangle or line being placed,
// where there are any.
std::string toolContent(int) {
    if (!editorShown()) {
        return "";
    }
    if (g_shape.active) {
        char size[32];
        snprintf(size, sizeof size, "%dx%d", std::abs(g_shape.toX - g_shape.fromX) + 1,
                 std::abs(g_shape.toY - g_shape.fromY) + 1);
        return size;
    }
    CellRect rects[2];
    const int count = outlinedRects(rects);
    if (count > 0) {
        const bool floating = g_floating.active != 0;
        char size[32];
        snprintf(size, sizeof size, "%dx%d", floating ? g_floating.width : rects[count - 1].width,
                 floating ? g_floating.height : rects[count - 1].height);
        return size;
    }
    switch (g_tool) {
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

// A word about the last thing done, shown where the level is named until
// the next key or click.
std::string notice;

std::string levelContent(int) {
    if (!notice.empty() && levelShown == 0) {
        return notice;
    }
    const int level = levelShown != 0 ? levelShown : g_currentLevel;
    if (level < 1) {
        return "no level";
    }
    std::string text;
    appendNumber(text, level);
    text += ": ";
    return text + (level <= g_noLevels ? g_levelList[level] : std::string());
}

std::string answersContent(int) {
    return questionWords + "\n" + answerTexts[0] + "\n" + answerTexts[1];
}

// --- Drawing into the window's rows of the bar ---

// The bar is drawn straight into the window at its resolution: its text
// in windowFont (Vera at 10 x g_scale points), anti-aliased on the bar's
// grey, where the handheld's 10-point text enlarged would blur letters
// together.

// The window rectangle of screen pixels (x, y, w, h) of the bar.
SDL_Rect barRect(int x, int y, int w, int h) {
    const int n = g_scale;
    const SDL_Rect r = {static_cast<Sint16>(x * n), static_cast<Sint16>((SCREEN_HEIGHT + y) * n),
                        static_cast<Uint16>(w * n), static_cast<Uint16>(h * n)};
    return r;
}

void fill(SDL_Surface* window, int x, int y, int w, int h, const UiColour& colour) {
    SDL_Rect rect = barRect(x, y, w, h);
    SDL_FillRect(window, &rect, SDL_MapRGB(window->format, colour.r, colour.g, colour.b));
}

// The bar's grey over window pixels.
void fillGrey(SDL_Surface* window, SDL_Rect rect) {
    SDL_FillRect(window, &rect,
                 SDL_MapRGB(window->format, UI_BAR_GREY.r, UI_BAR_GREY.g, UI_BAR_GREY.b));
}

// The window row of the top of the bar's text: a line of windowFont in
// the middle of the bar.
int textTop() {
    TTF_Font* font = windowFont();
    const int rows = STATUS_BAR_HEIGHT * g_scale;
    const int height = font != NULL ? TTF_FontHeight(font) : 0;
    return SCREEN_HEIGHT * g_scale + (height < rows ? (rows - height) / 2 : 0);
}

// Places `text` (the font's rendering on the bar's grey) with its left edge
// at window column x, cut off at window column right; `seeThrough` over
// the grey the slot was just filled with, the same pixels. Returns the
// rendering's width (0 for none).
int putText(SDL_Surface* window, const std::string& text, int x, int right,
            bool seeThrough = false) {
    SDL_Surface* picture =
        text.empty() ? NULL : renderedText(windowFont(), text, UI_BAR_GREY, seeThrough);
    if (picture == NULL || right <= x) {
        return 0;
    }
    SDL_Rect part = {0, 0, static_cast<Uint16>(right - x < picture->w ? right - x : picture->w),
                     static_cast<Uint16>(picture->h)};
    SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(textTop()), 0, 0};
    SDL_BlitSurface(picture, &part, window, &at);
    return picture->w;
}

struct Slot;
typedef std::string (*ContentOf)(int arg);
// Draws the slot's content over its columns, just filled with the bar's grey;
// returns the window column where its text ends (0 for a slot without text).
typedef int (*DrawSlot)(SDL_Surface* window, const Slot& slot, const std::string& content);
// Draws `now` over what the slot shows (slot.shown) and returns the window
// columns it changed, for a slot that need not be filled and drawn anew.
typedef SDL_Rect (*RedrawSlot)(SDL_Surface* window, Slot& slot, const std::string& now);

// One slot: columns [left, right) of the bar. A slot without its own draw
// function shows its content as white text from textX, cut off at textRight,
// and lays another line over it.
struct Slot {
    int left, right;
    int arg; // handed to content and draw: the swatch's index
    ContentOf content;
    DrawSlot draw;
    RedrawSlot redraw; // NULL: filled and drawn anew at each change
    int textX, textRight;
    std::string shown; // what the window shows, while onWindow
    bool onWindow;
    int textEnd; // the window column where the text shown ends
};

// A swatch, framed when it is the current colour.
int drawSwatch(SDL_Surface* window, const Slot& slot, const std::string& content) {
    if (content == "hidden") {
        return 0;
    }
    const int x = SWATCH_LEFT + slot.arg * SWATCH_STEP;
    if (content == "framed") {
        const int g = STATUS_FRAME_GAP;
        fill(window, x - g, SWATCH_TOP - g, SWATCH_SIZE + 2 * g, SWATCH_SIZE + 2 * g, UI_WHITE);
        fill(window, x - g + 1, SWATCH_TOP - g + 1, SWATCH_SIZE + 2 * g - 2,
             SWATCH_SIZE + 2 * g - 2, UI_BLACK);
    }
    const BlockColour& b = BLOCK_COLOURS[slot.arg];
    const UiColour block = {b.r, b.g, b.b};
    fill(window, x, SWATCH_TOP, SWATCH_SIZE, SWATCH_SIZE, block);
    return 0;
}

// `line` cut at a character, with "..." after it, where it is wider than
// `room` screen pixels; a UTF-8 letter is never split.
std::string fitted(const std::string& line, int room) {
    return cutToWidth(windowFont(), line, room * g_scale);
}

int drawSlotText(SDL_Surface* window, const Slot& slot, const std::string& content) {
    const int x = slot.textX * g_scale;
    const int right = slot.textRight * g_scale;
    // The whole line's rendering, kept, tells whether it fits: most lines
    // do, and then nothing is measured.
    const SDL_Surface* whole =
        content.empty() ? NULL : renderedText(windowFont(), content, UI_BAR_GREY);
    const int room = slot.textRight > slot.textX ? slot.textRight - slot.textX : 0;
    const bool fits = whole != NULL && whole->w <= right - x;
    const int width = putText(window, fits ? content : fitted(content, room), x, right);
    return x + width < right ? x + width : right;
}

// The level's number and name with the hint after it where both fit; a name
// that needs the room takes the hint's, and is cut only where the bar ends.
int drawLevelAndHint(SDL_Surface* window, const Slot& slot, const std::string& content) {
    const int hintX = statusBarHintLeft();
    const int beforeHint = hintX - LEVEL_HINT_GAP;
    if (fitted(content, beforeHint - slot.textX) == content) {
        putText(window, content, slot.textX * g_scale, beforeHint * g_scale);
        return hintX * g_scale +
               putText(window, KEYS_HINT, hintX * g_scale, SCREEN_WIDTH * g_scale);
    }
    return drawSlotText(window, slot, content);
}

// The cell drawn a character at a time, each character ("0".."9", ",")
// kept as the font renders it and placed right after the one before: a
// step of the cursor copies kept renderings instead of rendering its cell
// (each cell's whole text would be rendered on its first visit). The font
// kerns no digit or comma against another and none reaches past its
// rendering, so the pieces side by side are the whole line's rendering.
// See-through, they are kept in the window's format from the first: a
// copy of their letters' rows. Never wider than the slot, so never cut.
int drawCell(SDL_Surface* window, const Slot& slot, const std::string& content) {
    const int right = slot.textRight * g_scale;
    int x = slot.textX * g_scale;
    for (std::string::size_type i = 0; i < content.size(); ++i) {
        x += putText(window, content.substr(i, 1), x, right, true);
    }
    return x;
}

// The width of text's characters [from, to) as drawCell places them.
int cellWidth(const std::string& text, std::string::size_type from, std::string::size_type to) {
    int width = 0;
    for (std::string::size_type i = from; i < to; ++i) {
        const SDL_Surface* picture =
            renderedText(windowFont(), text.substr(i, 1), UI_BAR_GREY, true);
        width += picture != NULL ? picture->w : 0;
    }
    return width;
}

// The cell's text changed from slot.shown to `now`: draws again only the
// characters from the first that differs, cleared to the bar's grey over
// the columns either text held there, and returns those columns. Where the
// characters that differ are as wide as those they replace (digits are),
// the rest still stands where it stood and is left: a step of the cursor
// draws and sends about one digit.
SDL_Rect redrawCellChange(SDL_Surface* window, Slot& slot, const std::string& now) {
    const std::string& was = slot.shown;
    std::string::size_type same = 0; // characters alike at the start ...
    while (same < was.size() && same < now.size() && was[same] == now[same]) {
        ++same;
    }
    std::string::size_type sameEnd = 0; // ... and at the end, after them
    while (sameEnd < was.size() - same && sameEnd < now.size() - same &&
           was[was.size() - 1 - sameEnd] == now[now.size() - 1 - sameEnd]) {
        ++sameEnd;
    }
    int x = slot.textX * g_scale + cellWidth(now, 0, same);
    // The characters that differ, in each text.
    const int wasWidth = cellWidth(was, same, was.size() - sameEnd);
    const int nowWidth = cellWidth(now, same, now.size() - sameEnd);
    std::string::size_type last = now.size() - sameEnd; // draw [same, last)
    int endWidth = 0;
    if (wasWidth != nowWidth) { // the end moved: it is drawn again too
        last = now.size();
        endWidth = cellWidth(now, now.size() - sameEnd, now.size());
    }
    const int right = slot.textRight * g_scale;
    const int wide = (wasWidth > nowWidth ? wasWidth : nowWidth) + endWidth;
    const int end = x + wide < right ? x + wide : right;
    if (end <= x) {
        const SDL_Rect none = {0, 0, 0, 0};
        return none;
    }
    const SDL_Rect bar = barRect(0, 0, SCREEN_WIDTH, STATUS_BAR_HEIGHT);
    SDL_Rect columns = {static_cast<Sint16>(x), bar.y, static_cast<Uint16>(end - x), bar.h};
    fillGrey(window, columns);
    SDL_SetClipRect(window, &columns);
    for (std::string::size_type i = same; i < last; ++i) {
        x += putText(window, now.substr(i, 1), x, right, true);
    }
    SDL_SetClipRect(window, NULL);
    return columns;
}

// A question's answers, each where statusBarAnswerText places it.
int drawAnswers(SDL_Surface* window, const Slot&, const std::string&) {
    if (!questionWords.empty()) {
        putText(window, questionWords, ANSWERS_X * g_scale, SCREEN_WIDTH * g_scale);
    }
    for (int i = 0; i < 2; ++i) {
        int x = 0;
        const std::string answer = statusBarAnswerText(i, x);
        putText(window, answer, x * g_scale, SCREEN_WIDTH * g_scale);
    }
    return 0;
}

// The slots, left to right, laid out once the font is known (the hint's
// width places it and the level's right edge).
const int MOST_SLOTS = STATUS_BAR_MOST_RECTS;
Slot slots[MOST_SLOTS];
int slotCount = 0;
bool slotsForAnswers = false; // the layout: a question's answers, or ...
bool slotsForNotice = false;  // ... a notice over the whole bar, or ...
bool slotsForEditor = true;   // ... the editor's parts, or another screen's level alone

// Whether the notice is wider than the level's slot, measured once per notice.
bool noticeWide = false;

// The overview's notice (what was taken back), and one too wide for the
// level's slot (a level added, the full list), has the bar's whole width
// until the next key, as a question's answers have.
bool noticeAlone() {
    return !answersWaiting() && !notice.empty() && (!editorShown() || noticeWide);
}

// Whether the slots are laid out for what the bar shows now.
bool layoutCurrent() {
    return slotCount != 0 && answersWaiting() == slotsForAnswers &&
           noticeAlone() == slotsForNotice &&
           (slotsForAnswers || slotsForNotice || editorShown() == slotsForEditor);
}

// A plain text slot shows another line: the new line's rendering covers its
// own box (the bar's grey around its letters), so only the columns of the
// old line beyond it are cleared, not the slot's whole width. Returns the
// columns drawn.
SDL_Rect redrawSlotText(SDL_Surface* window, Slot& slot, const std::string& now) {
    SDL_Rect columns = barRect(slot.left, 0, slot.right - slot.left, STATUS_BAR_HEIGHT);
    SDL_SetClipRect(window, &columns);
    const int left = slot.textX * g_scale;
    const int end = drawSlotText(window, slot, now);
    const int right = end > slot.textEnd ? end : slot.textEnd;
    if (slot.textEnd > end) {
        const SDL_Rect rest = {static_cast<Sint16>(end), columns.y,
                               static_cast<Uint16>(slot.textEnd - end), columns.h};
        fillGrey(window, rest);
    }
    SDL_SetClipRect(window, NULL);
    slot.textEnd = end;
    columns.x = static_cast<Sint16>(left);
    columns.w = static_cast<Uint16>(right > left ? right - left : 0);
    return columns;
}

void addSlot(int left, int right, int arg, ContentOf content, DrawSlot draw, int textX,
             int textRight, RedrawSlot redraw = NULL) {
    Slot& s = slots[slotCount++];
    s.left = left;
    s.right = right;
    s.arg = arg;
    s.content = content;
    s.draw = draw != NULL ? draw : drawSlotText;
    s.redraw = draw != NULL ? redraw : redrawSlotText;
    s.textX = textX;
    s.textRight = textRight;
    s.shown.clear();
    s.onWindow = false;
    s.textEnd = 0;
}

std::string noticeContent(int) {
    return notice;
}

void layOutSlots() {
    slotCount = 0;
    slotsForAnswers = answersWaiting();
    slotsForNotice = noticeAlone();
    slotsForEditor = editorShown();
    if (slotsForAnswers) { // in place of everything else, for as long as the question waits
        addSlot(0, SCREEN_WIDTH, 0, answersContent, drawAnswers, 0, 0);
        return;
    }
    if (slotsForNotice) {
        addSlot(0, SCREEN_WIDTH, 0, noticeContent, NULL, ANSWERS_X, SCREEN_WIDTH - ANSWERS_X);
        return;
    }
    const int textRight = SCREEN_WIDTH - HINT_RIGHT_MARGIN;
    if (!slotsForEditor) { // the overview's level, with the whole bar for its name
        addSlot(0, SCREEN_WIDTH, 0, levelContent, NULL, SWATCH_LEFT, textRight);
        return;
    }
    // A swatch's slot holds its frame and the gap to the next one.
    const int swatchesLeft = SWATCH_LEFT - STATUS_FRAME_GAP;
    for (int i = 0; i < BLOCK_COLOUR_COUNT; ++i) {
        const int left = swatchesLeft + i * SWATCH_STEP;
        addSlot(left, left + SWATCH_STEP, i, swatchContent, drawSwatch, 0, 0);
    }
    const int swatchesRight = swatchesLeft + BLOCK_COLOUR_COUNT * SWATCH_STEP;
    addSlot(swatchesRight, TOOL_TEXT_X - 4, 0, cellContent, drawCell, CELL_TEXT_X, TOOL_TEXT_X - 4,
            redrawCellChange);
    addSlot(TOOL_TEXT_X - 4, LEVEL_TEXT_X - 4, 0, toolContent, NULL, TOOL_TEXT_X, LEVEL_TEXT_X - 4);
    addSlot(LEVEL_TEXT_X - 4, SCREEN_WIDTH, 0, levelContent, drawLevelAndHint, LEVEL_TEXT_X,
            textRight);
}

// Fills the slot's columns with the bar's grey and draws its content there.
void drawSlot(SDL_Surface* window, Slot& slot, const std::string& content) {
    fill(window, slot.left, 0, slot.right - slot.left, STATUS_BAR_HEIGHT, UI_BAR_GREY);
    SDL_Rect columns = barRect(slot.left, 0, slot.right - slot.left, STATUS_BAR_HEIGHT);
    SDL_SetClipRect(window, &columns);
    slot.textEnd = slot.draw(window, slot, content);
    SDL_SetClipRect(window, NULL);
    slot.shown = content;
    slot.onWindow = true;
}

SDL_Rect windowRect(int left, int width) {
    return barRect(left, 0, width, STATUS_BAR_HEIGHT);
}

} // namespace

int statusBarWindowRows() {
    return g_statusBar ? STATUS_BAR_HEIGHT * g_scale : 0;
}

bool statusBarOutdated() {
    if (!g_statusBar) {
        return false;
    }
    if (!barOnWindow || !layoutCurrent()) {
        return true;
    }
    for (int i = 0; i < slotCount; ++i) {
        if (!slots[i].onWindow || slots[i].content(slots[i].arg) != slots[i].shown) {
            return true;
        }
    }
    return false;
}

int drawStatusBar(SDL_Surface* window, SDL_Rect* rects) {
    if (!g_statusBar || window == NULL ||
        window->h < (SCREEN_HEIGHT + STATUS_BAR_HEIGHT) * g_scale) {
        return 0;
    }
    if (!layoutCurrent()) {
        layOutSlots();
        barOnWindow = false;
    }
    if (!barOnWindow) {
        fill(window, 0, 0, SCREEN_WIDTH, STATUS_BAR_HEIGHT, UI_BAR_GREY);
        for (int i = 0; i < slotCount; ++i) {
            drawSlot(window, slots[i], slots[i].content(slots[i].arg));
        }
        barOnWindow = true;
        rects[0] = windowRect(0, SCREEN_WIDTH);
        return 1;
    }
    int count = 0;
    for (int i = 0; i < slotCount; ++i) {
        Slot& slot = slots[i];
        const std::string now = slot.content(slot.arg);
        if (slot.onWindow && now == slot.shown) {
            continue;
        }
        SDL_Rect changed;
        if (slot.onWindow && slot.redraw != NULL) {
            changed = slot.redraw(window, slot, now);
            slot.shown = now;
        } else {
            drawSlot(window, slot, now);
            changed = windowRect(slot.left, slot.right - slot.left);
        }
        if (changed.w > 0) {
            rects[count++] = changed;
        }
    }
    return count;
}

void forgetStatusBar() {
    barOnWindow = false;
    slotCount = 0;
}

void showPointerCellInStatusBar(bool overGrid, int x, int y) {
    pointerOverGrid = overGrid;
    pointerX = x;
    pointerY = y;
}

int statusBarHintLeft() {
    return SCREEN_WIDTH - HINT_RIGHT_MARGIN - windowTextWidth(KEYS_HINT);
}

void showStatusNotice(const std::string& text) {
    notice = text;
    noticeWide = !text.empty() && g_statusBar &&
                 windowTextWidth(text.c_str()) > SCREEN_WIDTH - HINT_RIGHT_MARGIN - LEVEL_TEXT_X;
}

void showLevelInStatusBar(int number) {
    levelShown = number;
}

void showAnswersInStatusBar(const char* yWords, const char* selectWords) {
    answerTexts[0] = yWords != NULL ? keyNameOf(BUTTON_Y) + ": " + yWords : "";
    answerTexts[1] = selectWords != NULL ? keyNameOf(BUTTON_SELECT) + ": " + selectWords : "";
    if (yWords == NULL && selectWords == NULL) {
        questionWords.clear();
    }
}

void showQuestionInStatusBar(const std::string& words) {
    questionWords = words;
}

std::string statusBarAnswerText(int which, int& x) {
    x = ANSWERS_X;
    if (!questionWords.empty()) {
        x += windowTextWidth(questionWords.c_str()) + ANSWER_GAP;
    }
    if (which == 1 && !answerTexts[0].empty()) {
        x += windowTextWidth(answerTexts[0].c_str()) + ANSWER_GAP;
    }
    return which == 0 || which == 1 ? answerTexts[which] : "";
}

int statusBarAnswerAt(int x, int y) {
    if (!g_statusBar || y < SCREEN_HEIGHT || y >= SCREEN_HEIGHT + STATUS_BAR_HEIGHT) {
        return BUTTON_NONE;
    }
    for (int i = 0; i < 2; ++i) {
        int left = 0;
        const std::string answer = statusBarAnswerText(i, left);
        // Half the gap on either side counts, so a click just beside the words still answers.
        if (!answer.empty() && x >= left - ANSWER_GAP / 2 &&
            x < left + windowTextWidth(answer.c_str()) + ANSWER_GAP / 2) {
            return i == 0 ? BUTTON_Y : BUTTON_SELECT;
        }
    }
    return BUTTON_NONE;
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

void resetStatusBar() {
    forgetStatusBar();
    pointerOverGrid = false;
    pointerX = 0;
    pointerY = 0;
    slotsForAnswers = false;
    slotsForNotice = false;
    slotsForEditor = true;
    levelShown = 0;
    notice.clear();
    noticeWide = false;
    answerTexts[0].clear();
    answerTexts[1].clear();
    questionWords.clear();
}
