// SPDX-License-Identifier: Zlib
// The status bar under the picture of a desktop window, in slots that are
// drawn, enlarged and presented one by one.
#include "statusbar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "draw.h"
#include "edits.h"
#include "input.h"
#include "levelcore.h"
#include "scaling.h"
#include "state.h"

namespace {

const char* const KEYS_HINT = "F1: keys";
const int HINT_RIGHT_MARGIN = 3;
const int LEVEL_HINT_GAP = 6; // the level's name ends this far left of the hint

int levelShown = 0; // 0: the open level
SDL_Surface* bar = NULL;
bool barOnWindow = false;

// The answers of the question waiting, with their keys; empty when none waits.
std::string answerTexts[2];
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

// Decimal digits of a small number (0..999) appended to `text`.
void appendNumber(std::string& text, int n) {
    if (n >= 100) {
        text += static_cast<char>('0' + n / 100 % 10);
    }
    if (n >= 10) {
        text += static_cast<char>('0' + n / 10 % 10);
    }
    text += static_cast<char>('0' + n % 10);
}

// The cell under the pointer while the pointer is over the grid, else the
// cursor's. Asked every frame, so it formats without the printf family.
std::string cellContent(int) {
    if (!editorShown()) {
        return "";
    }
    int x = 0;
    int y = 0;
    if (!cellUnderPointer(x, y)) {
        x = g_X;
        y = g_Y;
    }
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
    char number[16];
    snprintf(number, sizeof number, "%d: ", level);
    return number + (level <= g_noLevels ? g_levelList[level] : std::string());
}

std::string hintContent(int) {
    return editorShown() ? KEYS_HINT : "";
}

std::string answersContent(int) {
    return answerTexts[0] + "\n" + answerTexts[1];
}

// --- Drawing into the bar ---

void fill(int x, int y, int w, int h, const UiColour& colour) {
    SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                     static_cast<Uint16>(h)};
    SDL_FillRect(bar, &rect, SDL_MapRGB(bar->format, colour.r, colour.g, colour.b));
}

void fillBackground(int x, int w) {
    fill(x, 0, w, STATUS_BAR_HEIGHT, UI_BAR_GREY);
}

struct Slot;
typedef std::string (*ContentOf)(int arg);
typedef void (*DrawSlot)(Slot& slot, const std::string& content);

// One slot: columns [left, right) of the bar. A slot without its own draw
// function shows its content as white text from textX, cut off at textRight.
struct Slot {
    int left, right;
    int arg; // handed to content and draw: the swatch's index
    ContentOf content;
    DrawSlot draw;
    int textX, textRight;
    std::string shown; // what the window shows, while onWindow
    bool onWindow;
    SDL_Surface* text; // the content rendered, kept until it changes
    std::string textOf;
};

void drawSwatch(Slot& slot, const std::string& content) {
    if (content == "hidden") {
        return;
    }
    const BlockColour& b = BLOCK_COLOURS[slot.arg];
    const int x = SWATCH_LEFT + slot.arg * SWATCH_STEP;
    if (content == "framed") {
        const int g = STATUS_FRAME_GAP;
        fill(x - g, SWATCH_TOP - g, SWATCH_SIZE + 2 * g, SWATCH_SIZE + 2 * g, UI_WHITE);
        fill(x - g + 1, SWATCH_TOP - g + 1, SWATCH_SIZE + 2 * g - 2, SWATCH_SIZE + 2 * g - 2,
             UI_BLACK);
    }
    const UiColour block = {b.r, b.g, b.b};
    fill(x, SWATCH_TOP, SWATCH_SIZE, SWATCH_SIZE, block);
}

// True when text is well-formed UTF-8 (ASCII included).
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

// Names on a desktop are UTF-8 (a level named on another system in
// another encoding shows its bytes one character each, as before).
SDL_Surface* renderWhite(const std::string& line) {
    const SDL_Color white = {UI_WHITE.r, UI_WHITE.g, UI_WHITE.b, 0};
    return isUtf8(line) ? TTF_RenderUTF8_Solid(font10, line.c_str(), white)
                        : TTF_RenderText_Solid(font10, line.c_str(), white);
}

// `line` cut at a character, with "..." after it, where it is wider than
// `room` pixels; a UTF-8 letter is never split.
std::string fitted(const std::string& line, int room) {
    if (textWidth(line.c_str()) <= room) {
        return line;
    }
    std::string cut = line;
    while (!cut.empty()) {
        // Back over a letter's continuation bytes to its first byte, and drop that too.
        while (cut.size() > 1 && (static_cast<unsigned char>(cut[cut.size() - 1]) & 0xC0) == 0x80) {
            cut.erase(cut.size() - 1);
        }
        cut.erase(cut.size() - 1);
        if (textWidth((cut + "...").c_str()) <= room) {
            break;
        }
    }
    return cut + "...";
}

void drawSlotText(Slot& slot, const std::string& content) {
    if (slot.text == NULL || slot.textOf != content) {
        if (slot.text != NULL) {
            SDL_FreeSurface(slot.text);
        }
        const int room = slot.textRight > slot.textX ? slot.textRight - slot.textX : 0;
        slot.text = content.empty() ? NULL : renderWhite(fitted(content, room));
        slot.textOf = content;
    }
    if (slot.text == NULL) {
        return;
    }
    const int room = slot.textRight > slot.textX ? slot.textRight - slot.textX : 0;
    SDL_Rect part = {0, 0, static_cast<Uint16>(room < slot.text->w ? room : slot.text->w),
                     static_cast<Uint16>(slot.text->h)};
    SDL_Rect at = {static_cast<Sint16>(slot.textX), static_cast<Sint16>(TEXT_Y), 0, 0};
    SDL_BlitSurface(slot.text, &part, bar, &at);
}

// The cursor's cell changes with every step, so its text is put together
// from glyphs rendered once, each where a rendering of the whole text puts
// it: after the pen's advance, shifted left by a negative left bearing (the
// first one's shifts the whole text right instead). No pair of these
// characters is kerned in the editor's font.
const char* const CELL_CHARACTERS = "0123456789,";
struct Glyph {
    SDL_Surface* surface; // rendered alone; NULL until needed or when it failed
    int minx, advance;
};
Glyph cellGlyphs[11];

void forgetCellGlyphs() {
    for (int i = 0; i < 11; ++i) {
        if (cellGlyphs[i].surface != NULL) {
            SDL_FreeSurface(cellGlyphs[i].surface);
        }
        cellGlyphs[i].surface = NULL;
    }
}

const Glyph* cellGlyph(char c) {
    const char* at = strchr(CELL_CHARACTERS, c);
    if (c == '\0' || at == NULL) {
        return NULL;
    }
    Glyph& g = cellGlyphs[at - CELL_CHARACTERS];
    if (g.surface == NULL) {
        int maxx = 0, miny = 0, maxy = 0;
        if (TTF_GlyphMetrics(font10, static_cast<Uint16>(c), &g.minx, &maxx, &miny, &maxy,
                             &g.advance) != 0) {
            return NULL;
        }
        const char alone[2] = {c, '\0'};
        g.surface = renderWhite(alone);
    }
    return g.surface != NULL ? &g : NULL;
}

// Sets the bar's pixel (x, y) to `colour`, in the bar's own format.
void putBarPixel(int x, int y, Uint32 colour) {
    Uint8* p = static_cast<Uint8*>(bar->pixels) + y * bar->pitch + x * bar->format->BytesPerPixel;
    switch (bar->format->BytesPerPixel) {
    case 1:
        *p = static_cast<Uint8>(colour);
        break;
    case 2:
        *reinterpret_cast<Uint16*>(p) = static_cast<Uint16>(colour);
        break;
    case 3:
        memcpy(p, &colour, 3); // the masks of a 24-bit surface follow the byte order
        break;
    default:
        *reinterpret_cast<Uint32*>(p) = colour;
        break;
    }
}

// The glyph's pixels that are set, white, with its column 0 at bar column x.
void putGlyph(const Glyph& g, int x, int right) {
    const Uint32 white = SDL_MapRGB(bar->format, UI_WHITE.r, UI_WHITE.g, UI_WHITE.b);
    const SDL_Surface* s = g.surface;
    for (int y = 0; y < s->h && TEXT_Y + y < STATUS_BAR_HEIGHT; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int k = 0; k < s->w && x + k < right; ++k) {
            if (row[k] != 0 && x + k >= 0) {
                putBarPixel(x + k, TEXT_Y + y, white);
            }
        }
    }
}

void drawCellText(Slot& slot, const std::string& content) {
    for (size_t i = 0; i < content.size(); ++i) {
        if (cellGlyph(content[i]) == NULL) {
            drawSlotText(slot, content); // rendered whole after all
            return;
        }
    }
    if (SDL_MUSTLOCK(bar) && SDL_LockSurface(bar) < 0) {
        return;
    }
    const Glyph* first = cellGlyph(content[0]);
    int pen = slot.textX + (first != NULL && first->minx < 0 ? -first->minx : 0);
    for (size_t i = 0; i < content.size(); ++i) {
        const Glyph& g = *cellGlyph(content[i]);
        putGlyph(g, pen + (g.minx < 0 ? g.minx : 0), slot.textRight);
        pen += g.advance;
    }
    if (SDL_MUSTLOCK(bar)) {
        SDL_UnlockSurface(bar);
    }
}

// A question's answers, each where statusBarAnswerText places it; shown
// seldom, so rendered each time.
void drawAnswers(Slot&, const std::string&) {
    for (int i = 0; i < 2; ++i) {
        int x = 0;
        const std::string answer = statusBarAnswerText(i, x);
        SDL_Surface* rendered = answer.empty() ? NULL : renderWhite(answer);
        if (rendered != NULL) {
            SDL_Rect part = {0, 0, static_cast<Uint16>(x < SCREEN_WIDTH ? SCREEN_WIDTH - x : 0),
                             static_cast<Uint16>(rendered->h)};
            if (part.w > rendered->w) {
                part.w = static_cast<Uint16>(rendered->w);
            }
            SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(TEXT_Y), 0, 0};
            SDL_BlitSurface(rendered, &part, bar, &at);
            SDL_FreeSurface(rendered);
        }
    }
}

// The slots, left to right, laid out once the font is known (the hint's
// width places it and the level's right edge).
const int MOST_SLOTS = STATUS_BAR_MOST_RECTS;
Slot slots[MOST_SLOTS];
int slotCount = 0;
bool slotsForAnswers = false; // the layout: a question's answers, or the editor's parts

void addSlot(int left, int right, int arg, ContentOf content, DrawSlot draw, int textX,
             int textRight) {
    Slot& s = slots[slotCount++];
    s.left = left;
    s.right = right;
    s.arg = arg;
    s.content = content;
    s.draw = draw != NULL ? draw : drawSlotText;
    s.textX = textX;
    s.textRight = textRight;
    s.shown.clear();
    s.onWindow = false;
    s.text = NULL;
    s.textOf.clear();
}

void layOutSlots() {
    slotCount = 0;
    slotsForAnswers = answersWaiting();
    if (slotsForAnswers) { // in place of everything else, for as long as the question waits
        addSlot(0, SCREEN_WIDTH, 0, answersContent, drawAnswers, 0, 0);
        return;
    }
    // A swatch's slot holds its frame and the gap to the next one.
    const int swatchesLeft = SWATCH_LEFT - STATUS_FRAME_GAP;
    for (int i = 0; i < BLOCK_COLOUR_COUNT; ++i) {
        const int left = swatchesLeft + i * SWATCH_STEP;
        addSlot(left, left + SWATCH_STEP, i, swatchContent, drawSwatch, 0, 0);
    }
    const int swatchesRight = swatchesLeft + BLOCK_COLOUR_COUNT * SWATCH_STEP;
    const int hintWidth = textWidth(KEYS_HINT);
    const int hintX = SCREEN_WIDTH - HINT_RIGHT_MARGIN - hintWidth;
    addSlot(swatchesRight, TOOL_TEXT_X - 4, 0, cellContent, drawCellText, CELL_TEXT_X,
            TOOL_TEXT_X - 4);
    addSlot(TOOL_TEXT_X - 4, LEVEL_TEXT_X - 4, 0, toolContent, NULL, TOOL_TEXT_X, LEVEL_TEXT_X - 4);
    addSlot(LEVEL_TEXT_X - 4, hintX, 0, levelContent, NULL, LEVEL_TEXT_X, hintX - LEVEL_HINT_GAP);
    addSlot(hintX, SCREEN_WIDTH, 0, hintContent, NULL, hintX, SCREEN_WIDTH);
}

void forgetSlots() {
    forgetCellGlyphs();
    for (int i = 0; i < slotCount; ++i) {
        if (slots[i].text != NULL) {
            SDL_FreeSurface(slots[i].text);
        }
    }
    slotCount = 0;
}

void drawSlot(Slot& slot, const std::string& content) {
    fillBackground(slot.left, slot.right - slot.left);
    slot.draw(slot, content);
    slot.shown = content;
    slot.onWindow = true;
}

SDL_Rect windowRect(int left, int width) {
    const SDL_Rect r = {
        static_cast<Sint16>(left * g_scale), static_cast<Sint16>(SCREEN_HEIGHT * g_scale),
        static_cast<Uint16>(width * g_scale), static_cast<Uint16>(STATUS_BAR_HEIGHT * g_scale)};
    return r;
}

void enlarge(SDL_Surface* window, int left, int width) {
    const SDL_Rect r = {static_cast<Sint16>(left), 0, static_cast<Uint16>(width),
                        static_cast<Uint16>(STATUS_BAR_HEIGHT)};
    scaleRects(window, bar, &r, 1, SCREEN_HEIGHT * g_scale);
}

} // namespace

int statusBarWindowRows() {
    return g_statusBar ? STATUS_BAR_HEIGHT * g_scale : 0;
}

bool statusBarOutdated() {
    if (!g_statusBar) {
        return false;
    }
    if (!barOnWindow || answersWaiting() != slotsForAnswers) {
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
    if (bar == NULL) {
        const SDL_PixelFormat* f = window->format;
        // The window's own format, so that enlarging copies pixel values as they are.
        bar = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, STATUS_BAR_HEIGHT, f->BitsPerPixel,
                                   f->Rmask, f->Gmask, f->Bmask, 0);
        if (bar == NULL) {
            return 0;
        }
        layOutSlots();
        barOnWindow = false;
    }
    if (answersWaiting() != slotsForAnswers) {
        forgetSlots();
        layOutSlots();
        barOnWindow = false;
    }
    if (!barOnWindow) {
        fillBackground(0, SCREEN_WIDTH);
        for (int i = 0; i < slotCount; ++i) {
            drawSlot(slots[i], slots[i].content(slots[i].arg));
        }
        enlarge(window, 0, SCREEN_WIDTH);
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
        drawSlot(slot, now);
        enlarge(window, slot.left, slot.right - slot.left);
        rects[count++] = windowRect(slot.left, slot.right - slot.left);
    }
    return count;
}

void forgetStatusBar() {
    barOnWindow = false;
    forgetSlots();
    if (bar != NULL) {
        SDL_FreeSurface(bar);
        bar = NULL;
    }
}

void showStatusNotice(const std::string& text) {
    notice = text;
}

void showLevelInStatusBar(int number) {
    levelShown = number;
}

void showAnswersInStatusBar(const char* yWords, const char* selectWords) {
    answerTexts[0] = yWords != NULL ? keyNameOf(BUTTON_Y) + ": " + yWords : "";
    answerTexts[1] = selectWords != NULL ? keyNameOf(BUTTON_SELECT) + ": " + selectWords : "";
}

std::string statusBarAnswerText(int which, int& x) {
    x = ANSWERS_X;
    if (which == 1 && !answerTexts[0].empty()) {
        x += textWidth(answerTexts[0].c_str()) + ANSWER_GAP;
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
            x < left + textWidth(answer.c_str()) + ANSWER_GAP / 2) {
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
    slotsForAnswers = false;
    levelShown = 0;
    notice.clear();
    answerTexts[0].clear();
    answerTexts[1].clear();
}
