// SPDX-License-Identifier: Zlib
// The status bar under the picture of a desktop window, in slots that are
// drawn at the window's resolution and presented one by one.
#include "statusbar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "draw.h"
#include "edits.h"
#include "input.h"
#include "levelcore.h"
#include "state.h"
#include "textpieces.h"

namespace {

const char* const KEYS_HINT = "F1: keys";
const int HINT_RIGHT_MARGIN = 3;
const int LEVEL_HINT_GAP = 6; // the level's name ends this far left of the hint

int levelShown = 0; // 0: the open level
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
    std::string text;
    appendNumber(text, level);
    text += ": ";
    return text + (level <= g_noLevels ? g_levelList[level] : std::string());
}

std::string hintContent(int) {
    return editorShown() ? KEYS_HINT : "";
}

std::string answersContent(int) {
    return questionWords + "\n" + answerTexts[0] + "\n" + answerTexts[1];
}

// --- Drawing into the window's rows of the bar ---

// The bar is drawn straight into the window at its resolution: its text
// in windowFont (Vera at 10 x g_scale points), anti-aliased on the bar's
// grey, where the handheld's 10-point text enlarged would blur letters
// together.
SDL_Surface* window = NULL; // while drawStatusBar draws

// The window rectangle of screen pixels (x, y, w, h) of the bar.
SDL_Rect barRect(int x, int y, int w, int h) {
    const int n = g_scale;
    const SDL_Rect r = {static_cast<Sint16>(x * n), static_cast<Sint16>((SCREEN_HEIGHT + y) * n),
                        static_cast<Uint16>(w * n), static_cast<Uint16>(h * n)};
    return r;
}

void fill(int x, int y, int w, int h, const UiColour& colour) {
    const SDL_Rect rect = barRect(x, y, w, h);
    fillWindowPixels(window, rect.x, rect.y, rect.w, rect.h, colour);
}

void fillBackground(int x, int w) {
    fill(x, 0, w, STATUS_BAR_HEIGHT, UI_BAR_GREY);
}

// The window row of the top of the bar's text: a line of windowFont in
// the middle of the bar.
int textTop() {
    TTF_Font* font = windowFont();
    const int rows = STATUS_BAR_HEIGHT * g_scale;
    const int height = font != NULL ? TTF_FontHeight(font) : 0;
    return SCREEN_HEIGHT * g_scale + (height < rows ? (rows - height) / 2 : 0);
}

struct Slot;
typedef std::string (*ContentOf)(int arg);
// Draws the slot's content; `over` is set when the window still shows the
// slot's last content there, else the slot's background was just filled.
typedef void (*DrawSlot)(Slot& slot, const std::string& content, bool over);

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
    SDL_Surface* text; // the content rendered whole, kept until it changes
    std::string textOf;
    // The pieces of the text the window shows (only their ids and places
    // are compared: a piece's tile may have been freed since), and the
    // window column where they end.
    std::vector<TextPiece> pieces;
    int piecesEnd;
};

// Copies `tile` (in the window's pixel format) row by row to window pixel
// (x, top), cut off at column `right`: cheaper than a blit or a fill for
// the small pictures a step draws.
void copyTile(const SDL_Surface* tile, int x, int top, int right) {
    const int bytes = window->format->BytesPerPixel;
    const int w = tile->w < right - x ? tile->w : right - x;
    if (w <= 0 || x < 0 || (SDL_MUSTLOCK(window) && SDL_LockSurface(window) < 0)) {
        return;
    }
    Uint8* to = static_cast<Uint8*>(window->pixels) + top * window->pitch + x * bytes;
    const Uint8* from = static_cast<const Uint8*>(tile->pixels);
    for (int y = 0; y < tile->h && top + y < window->h; ++y) {
        memcpy(to + y * window->pitch, from + y * tile->pitch, static_cast<size_t>(w) * bytes);
    }
    if (SDL_MUSTLOCK(window)) {
        SDL_UnlockSurface(window);
    }
}

// Each swatch's slot, plain and framed, drawn once per video mode: a new
// colour copies two of them.
SDL_Surface* swatchTiles[BLOCK_COLOUR_COUNT][2];

void forgetSwatchTiles() {
    for (int i = 0; i < BLOCK_COLOUR_COUNT; ++i) {
        for (int k = 0; k < 2; ++k) {
            if (swatchTiles[i][k] != NULL) {
                SDL_FreeSurface(swatchTiles[i][k]);
            }
            swatchTiles[i][k] = NULL;
        }
    }
}

void fillTile(SDL_Surface* tile, int x, int y, int w, int h, const UiColour& colour) {
    const int n = g_scale;
    SDL_Rect rect = {static_cast<Sint16>(x * n), static_cast<Sint16>(y * n),
                     static_cast<Uint16>(w * n), static_cast<Uint16>(h * n)};
    SDL_FillRect(tile, &rect, SDL_MapRGB(tile->format, colour.r, colour.g, colour.b));
}

// The picture of swatch i's slot, from the slot's left edge; NULL when it
// cannot be made.
SDL_Surface* swatchTile(const Slot& slot, bool framed) {
    SDL_Surface*& tile = swatchTiles[slot.arg][framed ? 1 : 0];
    if (tile != NULL) {
        return tile;
    }
    const SDL_PixelFormat* f = window->format;
    tile = SDL_CreateRGBSurface(SDL_SWSURFACE, (slot.right - slot.left) * g_scale,
                                STATUS_BAR_HEIGHT * g_scale, f->BitsPerPixel, f->Rmask, f->Gmask,
                                f->Bmask, 0);
    if (tile == NULL) {
        return NULL;
    }
    fillTile(tile, 0, 0, slot.right - slot.left, STATUS_BAR_HEIGHT, UI_BAR_GREY);
    const BlockColour& b = BLOCK_COLOURS[slot.arg];
    const int x = SWATCH_LEFT + slot.arg * SWATCH_STEP - slot.left;
    if (framed) {
        const int g = STATUS_FRAME_GAP;
        fillTile(tile, x - g, SWATCH_TOP - g, SWATCH_SIZE + 2 * g, SWATCH_SIZE + 2 * g, UI_WHITE);
        fillTile(tile, x - g + 1, SWATCH_TOP - g + 1, SWATCH_SIZE + 2 * g - 2,
                 SWATCH_SIZE + 2 * g - 2, UI_BLACK);
    }
    const UiColour block = {b.r, b.g, b.b};
    fillTile(tile, x, SWATCH_TOP, SWATCH_SIZE, SWATCH_SIZE, block);
    return tile;
}

// Covers the whole slot: drawSlot does not fill it first.
void drawSwatch(Slot& slot, const std::string& content, bool) {
    SDL_Surface* tile = content == "hidden" ? NULL : swatchTile(slot, content == "framed");
    if (tile == NULL) {
        fillBackground(slot.left, slot.right - slot.left);
        return;
    }
    copyTile(tile, slot.left * g_scale, SCREEN_HEIGHT * g_scale, slot.right * g_scale);
}

// `line` cut at a character, with "..." after it, where it is wider than
// `room` screen pixels; a UTF-8 letter is never split.
std::string fitted(const std::string& line, int room) {
    return cutToWidth(windowFont(), line, room * g_scale);
}

// Places `text` (rendered on the bar's grey) with its left edge at window
// column x, cut off at window column right.
void putText(SDL_Surface* text, int x, int right) {
    if (text == NULL || right <= x) {
        return;
    }
    SDL_Rect part = {0, 0, static_cast<Uint16>(right - x < text->w ? right - x : text->w),
                     static_cast<Uint16>(text->h)};
    SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(textTop()), 0, 0};
    SDL_BlitSurface(text, &part, window, &at);
}

// A slot's text rendered whole, kept until it changes: for a text that
// cannot be put together from pieces.
void drawWholeText(Slot& slot, const std::string& content) {
    if (slot.text == NULL || slot.textOf != content) {
        if (slot.text != NULL) {
            SDL_FreeSurface(slot.text);
        }
        const int room = slot.textRight > slot.textX ? slot.textRight - slot.textX : 0;
        slot.text = content.empty() ? NULL : renderWindowText(fitted(content, room), UI_BAR_GREY);
        slot.textOf = content;
    }
    putText(slot.text, slot.textX * g_scale, slot.textRight * g_scale);
}

// The pieces of a slot's text, cut to the slot's room first where it is
// wider; false when it must be rendered whole.
bool piecesOf(const Slot& slot, const std::string& content, std::vector<TextPiece>& pieces,
              int& width) {
    TTF_Font* font = windowFont();
    if (!textPieces(font, content, UI_BAR_GREY, window->format, pieces, width)) {
        return false;
    }
    const int room = slot.textRight > slot.textX ? slot.textRight - slot.textX : 0;
    return width <= room * g_scale ||
           textPieces(font, fitted(content, room), UI_BAR_GREY, window->format, pieces, width);
}

// The cursor's cell and the level change with every step, so a slot's text
// is put together from pieces rendered once (textpieces), each copied to
// where the whole text's rendering has it: a step copies only the pieces
// not yet in their place, and lays grey over what is left of a longer text.
// `over`: the window shows the slot's last text, else its columns are grey.
void drawSlotText(Slot& slot, const std::string& content, bool over) {
    std::vector<TextPiece> pieces;
    int width = 0;
    const bool together = !content.empty() && piecesOf(slot, content, pieces, width);
    const bool piecesShown = over && slot.text == NULL;
    if (over && (!together || !piecesShown)) {
        fillBackground(slot.left, slot.right - slot.left);
    }
    if (!together) {
        drawWholeText(slot, content);
        slot.pieces.clear();
        slot.piecesEnd = slot.textX * g_scale;
        return;
    }
    if (slot.text != NULL) { // pieces from now on
        SDL_FreeSurface(slot.text);
        slot.text = NULL;
        slot.textOf.clear();
    }
    const int left = slot.textX * g_scale;
    const int right = slot.textRight * g_scale;
    // A piece the window already shows in its place stays: digits are all
    // as wide, so a step mostly changes one piece.
    for (size_t i = 0; i < pieces.size(); ++i) {
        const bool stays = piecesShown && i < slot.pieces.size() &&
                           pieces[i].id == slot.pieces[i].id && pieces[i].x == slot.pieces[i].x;
        if (!stays) {
            copyTile(pieces[i].tile, left + pieces[i].x, textTop(), right);
        }
    }
    const int end = left + width;
    const int shownEnd = piecesShown ? slot.piecesEnd : end;
    if (shownEnd > end && end < right) { // what is left of a longer text
        TTF_Font* font = windowFont();
        fillWindowPixels(window, end, textTop(), (shownEnd < right ? shownEnd : right) - end,
                         font != NULL ? TTF_FontHeight(font) : 0, UI_BAR_GREY);
    }
    slot.pieces.swap(pieces);
    slot.piecesEnd = end;
}

// The questions' answers as rendered, each kept whole: a question shown
// again copies them (there are a handful of answers, each one line).
struct KeptAnswer {
    std::string text;
    SDL_Surface* picture; // NULL when it could not be rendered
};
const size_t MOST_KEPT_ANSWERS = 8;
std::vector<KeptAnswer>& keptAnswers = *new std::vector<KeptAnswer>;

void forgetKeptAnswers() {
    for (size_t i = 0; i < keptAnswers.size(); ++i) {
        if (keptAnswers[i].picture != NULL) {
            SDL_FreeSurface(keptAnswers[i].picture);
        }
    }
    keptAnswers.clear();
}

SDL_Surface* answerPicture(const std::string& text) {
    for (size_t i = 0; i < keptAnswers.size(); ++i) {
        if (keptAnswers[i].text == text) {
            return keptAnswers[i].picture;
        }
    }
    if (keptAnswers.size() == MOST_KEPT_ANSWERS) {
        if (keptAnswers.front().picture != NULL) {
            SDL_FreeSurface(keptAnswers.front().picture);
        }
        keptAnswers.erase(keptAnswers.begin());
    }
    const KeptAnswer kept = {text, renderWindowText(text, UI_BAR_GREY)};
    keptAnswers.push_back(kept);
    return kept.picture;
}

// A question's answers, each where statusBarAnswerText places it.
void drawAnswers(Slot&, const std::string&, bool) {
    SDL_Surface* question = questionWords.empty() ? NULL : answerPicture(questionWords);
    if (question != NULL) {
        copyTile(question, ANSWERS_X * g_scale, textTop(), SCREEN_WIDTH * g_scale);
    }
    for (int i = 0; i < 2; ++i) {
        int x = 0;
        const std::string answer = statusBarAnswerText(i, x);
        SDL_Surface* picture = answer.empty() ? NULL : answerPicture(answer);
        if (picture != NULL) {
            copyTile(picture, x * g_scale, textTop(), SCREEN_WIDTH * g_scale);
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
    s.pieces.clear();
    s.piecesEnd = 0;
}

// The overview's notice (what was taken back), and one too wide for the
// level's slot (a level added, the full list), has the bar's whole width
// until the next key, as a question's answers have.
std::string noticeContent(int) {
    return notice;
}

// Whether the notice is wider than the level's slot, measured once per notice.
bool noticeWide = false;

bool barIsOneLine() {
    return answersWaiting() || (!notice.empty() && (!editorShown() || noticeWide));
}

void layOutSlots() {
    slotCount = 0;
    slotsForAnswers = barIsOneLine();
    if (answersWaiting()) { // in place of everything else, for as long as the question waits
        addSlot(0, SCREEN_WIDTH, 0, answersContent, drawAnswers, 0, 0);
        return;
    }
    if (slotsForAnswers) {
        addSlot(0, SCREEN_WIDTH, 0, noticeContent, NULL, ANSWERS_X, SCREEN_WIDTH - ANSWERS_X);
        return;
    }
    // A swatch's slot holds its frame and the gap to the next one.
    const int swatchesLeft = SWATCH_LEFT - STATUS_FRAME_GAP;
    for (int i = 0; i < BLOCK_COLOUR_COUNT; ++i) {
        const int left = swatchesLeft + i * SWATCH_STEP;
        addSlot(left, left + SWATCH_STEP, i, swatchContent, drawSwatch, 0, 0);
    }
    const int swatchesRight = swatchesLeft + BLOCK_COLOUR_COUNT * SWATCH_STEP;
    const int hintX = statusBarHintLeft();
    addSlot(swatchesRight, TOOL_TEXT_X - 4, 0, cellContent, NULL, CELL_TEXT_X, TOOL_TEXT_X - 4);
    addSlot(TOOL_TEXT_X - 4, LEVEL_TEXT_X - 4, 0, toolContent, NULL, TOOL_TEXT_X, LEVEL_TEXT_X - 4);
    addSlot(LEVEL_TEXT_X - 4, hintX, 0, levelContent, NULL, LEVEL_TEXT_X, hintX - LEVEL_HINT_GAP);
    addSlot(hintX, SCREEN_WIDTH, 0, hintContent, NULL, hintX, SCREEN_WIDTH);
}

// The slots and their own surfaces go; the pieces of text and the
// swatches' pictures stay for the next layout (they go with the video mode).
void forgetSlots() {
    for (int i = 0; i < slotCount; ++i) {
        if (slots[i].text != NULL) {
            SDL_FreeSurface(slots[i].text);
        }
    }
    slotCount = 0;
}

// `onGrey`: the whole bar was just filled with its grey.
void drawSlot(Slot& slot, const std::string& content, bool onGrey = false) {
    // A text draws over what it showed, and a swatch covers its slot: the
    // rest fill first.
    const bool over = slot.onWindow && slot.draw == drawSlotText;
    if (!over && !onGrey && slot.draw != drawSwatch) {
        fillBackground(slot.left, slot.right - slot.left);
    }
    SDL_Rect columns = barRect(slot.left, 0, slot.right - slot.left, STATUS_BAR_HEIGHT);
    SDL_SetClipRect(window, &columns);
    slot.draw(slot, content, over);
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
    if (!barOnWindow || barIsOneLine() != slotsForAnswers) {
        return true;
    }
    for (int i = 0; i < slotCount; ++i) {
        if (!slots[i].onWindow || slots[i].content(slots[i].arg) != slots[i].shown) {
            return true;
        }
    }
    return false;
}

int drawStatusBar(SDL_Surface* into, SDL_Rect* rects) {
    if (!g_statusBar || into == NULL || into->h < (SCREEN_HEIGHT + STATUS_BAR_HEIGHT) * g_scale) {
        return 0;
    }
    window = into;
    if (slotCount == 0 || barIsOneLine() != slotsForAnswers) {
        forgetSlots();
        layOutSlots();
        barOnWindow = false;
    }
    int count = 0;
    if (!barOnWindow) {
        fillBackground(0, SCREEN_WIDTH);
        for (int i = 0; i < slotCount; ++i) {
            slots[i].onWindow = false;
            drawSlot(slots[i], slots[i].content(slots[i].arg), true);
        }
        barOnWindow = true;
        rects[count++] = windowRect(0, SCREEN_WIDTH);
    } else {
        for (int i = 0; i < slotCount; ++i) {
            Slot& slot = slots[i];
            const std::string now = slot.content(slot.arg);
            if (slot.onWindow && now == slot.shown) {
                continue;
            }
            drawSlot(slot, now);
            rects[count++] = windowRect(slot.left, slot.right - slot.left);
        }
    }
    window = NULL;
    return count;
}

void forgetStatusBar() {
    barOnWindow = false;
    forgetSlots();
    forgetTextPieces();
    forgetSwatchTiles();
    forgetKeptAnswers();
}

int statusBarHintLeft() {
    return SCREEN_WIDTH - HINT_RIGHT_MARGIN - windowTextWidth(KEYS_HINT);
}

void showStatusNotice(const std::string& text) {
    notice = text;
    noticeWide =
        !text.empty() && g_statusBar &&
        windowTextWidth(text.c_str()) > statusBarHintLeft() - LEVEL_HINT_GAP - LEVEL_TEXT_X;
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
    slotsForAnswers = false;
    levelShown = 0;
    notice.clear();
    noticeWide = false;
    answerTexts[0].clear();
    answerTexts[1].clear();
    questionWords.clear();
}
