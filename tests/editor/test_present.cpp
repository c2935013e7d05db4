// SPDX-License-Identifier: Zlib
// Presenting only what changed: after any run of input the display shows
// exactly what drawing and presenting everything shows, at every depth and
// scale, and a small change presents only its cells.
#include "test_support.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "edits.h"
#include "fonts.h"
#include "picture.h"
#include "screentext.h"
#include "window.h"
#include "help.h"
#include "keysscreen.h"
#include "levelops.h"
#include "input.h"
#include "levels.h"
#include "namefield.h"
#include "program.h"
#include "state.h"
#include "scaling.h"
#include "statusbar.h"

namespace {

class PresentTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        makeLevels({"a", "b"});
        std::string level = blankLevel();
        // A few blocks, one of them beside the player marker's cell.
        level[3 * 41 + 4] = 'd';
        level[15 * 41 + 1] = 'b';
        level[29 * 41 + 39] = 'i';
        writeFile("data/levels/a", level);
        writeFile("data/levels/b", markedLevel('f'));
        openLevel(1);
    }

  public:
    void showTextScreensThreeTimes(int depth, bool bar = false);
    // One showing of the keys screen: the window as each wait shows it, with
    // the keys given (pressed, not released) and then Escape.
    struct KeysShowing {
        std::vector<std::vector<Uint8>> windows;
    };
    KeysShowing showKeys(const std::vector<SDLKey>& keys) {
        KeysShowing seen;
        for (SDLKey key : keys) {
            pushKey(key, true);
        }
        pushKey(SDLK_ESCAPE, true);
        setWaitHook([&] { seen.windows.push_back(displayedPixels()); });
        showKeysScreen();
        setWaitHook(nullptr);
        discardEvents();
        return seen;
    }
    using EditorTest::pushButton;
    using EditorTest::pushKey;
    using EditorTest::tap;
    // The middle of cell (x, y) in window pixels.
    static int at(int cell) {
        return (cell * CELL_SIZE + CELL_SIZE / 2) * g_scale;
    }
};

// One step of a sequence: queues events or moves the clock while the frame
// loop waits.
using Step = std::function<void(PresentTest&)>;

SDL_Rect cellRect(int x, int y) {
    const int n = g_scale;
    return SDL_Rect{Sint16(x * CELL_SIZE * n), Sint16(y * CELL_SIZE * n), Uint16(CELL_SIZE * n),
                    Uint16(CELL_SIZE * n)};
}

// The window pixels a list of rectangles covers, each once.
std::vector<bool> coverage(const std::vector<SDL_Rect>& rects, int width, int height) {
    std::vector<bool> covered(size_t(width) * height, false);
    for (const SDL_Rect& r : rects) {
        for (int y = r.y; y < r.y + r.h && y < height; ++y) {
            for (int x = r.x; x < r.x + r.w && x < width; ++x) {
                covered[size_t(y) * width + x] = true;
            }
        }
    }
    return covered;
}

// Whether two lists of rectangles cover the same pixels of the window.
bool sameRects(const std::vector<SDL_Rect>& a, const std::vector<SDL_Rect>& b) {
    SDL_Surface* window = SDL_GetVideoSurface();
    return coverage(a, window->w, window->h) == coverage(b, window->w, window->h);
}
// What the display shows after presenting everything anew.
std::vector<Uint8> fullRedraw() {
    forgetScreen();
    forgetStatusBar();
    drawEditorScreen();
    presentScreen();
    return displayedPixels();
}

// Bytes of the display that differ from what a full redraw shows; the full
// redraw stays on the display.
size_t bytesAFullRedrawChanges() {
    const std::vector<Uint8> shown = displayedPixels();
    const std::vector<Uint8> redrawn = fullRedraw();
    if (shown.size() != redrawn.size()) {
        return redrawn.size() + 1;
    }
    size_t differ = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        differ += shown[i] != redrawn[i];
    }
    return differ;
}

std::string describe(const std::vector<SDL_Rect>& rects) {
    std::string text;
    for (const SDL_Rect& r : rects) {
        text += "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) +
                "x" + std::to_string(r.h) + ") ";
    }
    return text;
}

} // namespace

// The real frame loop runs each sequence, one step each time it waits; then
// what the display shows must be what a full redraw presents, pixel for
// pixel, in the window's own pixels.
TEST_F(PresentTest, WhatIsShownIsAFullRedrawAfterEverySequence) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Uint8 LEFT = SDL_BUTTON_LEFT, HELD_LEFT = SDL_BUTTON(SDL_BUTTON_LEFT);
    const std::vector<Case> cases = {
        {"nothing but the first frame", {}},
        {"a paint under the cursor", {[](PresentTest& t) { t.tap(SDLK_d); }}},
        {"moves, a colour change and paints",
         {[](PresentTest& t) { t.tap(SDLK_RIGHT); }, [](PresentTest& t) { t.tap(SDLK_x); },
          [](PresentTest& t) { t.tap(SDLK_d); }, [](PresentTest& t) { t.tap(SDLK_UP); },
          [](PresentTest& t) { t.tap(SDLK_s); }}},
        {"the cursor flashing while it waits",
         {[](PresentTest&) { advanceTestClock(251); }, [](PresentTest&) { advanceTestClock(250); },
          [](PresentTest&) { advanceTestClock(100); }}},
        {"a block erased and the erase undone",
         {[](PresentTest&) {
              g_X = 4;
              g_Y = 3;
          },
          [](PresentTest& t) { t.tap(SDLK_s); },
          [](PresentTest& t) { t.tap(SDLK_z, KMOD_LCTRL); }}},
        {"a mouse drag across the marker's row", {[](PresentTest& t) {
             pushMouseButton(LEFT, true, t.at(0), t.at(15));
             pushMotion(t.at(6), t.at(15), HELD_LEFT);
             pushMotion(t.at(6), t.at(18), HELD_LEFT);
             pushMouseButton(LEFT, false, t.at(6), t.at(18));
         }}},
        {"the cursor onto the marker's cell and off it",
         {[](PresentTest&) {
              g_X = 1;
              g_Y = 15;
          },
          [](PresentTest& t) { t.tap(SDLK_LEFT); }, [](PresentTest& t) { t.tap(SDLK_DOWN); }}},
        {"a held direction painting as it goes",
         {[](PresentTest& t) {
              t.pushButton(BUTTON_B, true);
              t.pushButton(BUTTON_RIGHT, true);
          },
          [](PresentTest&) { advanceTestClock(120); }, [](PresentTest&) { advanceTestClock(120); },
          [](PresentTest& t) {
              t.pushButton(BUTTON_RIGHT, false);
              t.pushButton(BUTTON_B, false);
          }}},
        {"the help screen and back", {[](PresentTest& t) {
             t.tap(SDLK_RETURN);
             t.tap(SDLK_RETURN);
         }}},
        {"the next level, then a paint there",
         {[](PresentTest& t) { t.tap(SDLK_RIGHTBRACKET); }, [](PresentTest& t) { t.tap(SDLK_d); }}},
        {"a question answered after an edit",
         {[](PresentTest& t) { t.tap(SDLK_d); },
          [](PresentTest& t) {
              t.tap(SDLK_RIGHTBRACKET); // save changes?
              t.tap(SDLK_q);            // SELECT: discard
          }}},
    };
    for (int depth : {16, 24, 32}) {
        for (int scale : {1, 3}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(depth) + " bits, scale " +
                             std::to_string(scale));
                g_quit = 0;
                g_X = g_Y = 5;
                g_currentColorCode = 'w';
                resetInput();
                openLevel(1);
                g_changes = 0;
                ASSERT_EQ(openScreenAtDepth(scale, depth), 0);
                ASSERT_EQ(screen->format->BitsPerPixel, depth);
                setTestClock(1000);
                size_t next = 0;
                setDelayHook([&]() {
                    if (next < c.steps.size()) {
                        c.steps[next++](*this);
                    } else {
                        g_quit = 1;
                    }
                });
                runFrameLoop();
                // The loop ends before it draws what its last step did.
                if (drawEditorScreen()) {
                    presentScreen();
                }
                const std::vector<Uint8> shown = displayedPixels();

                forgetScreen();
                ASSERT_EQ(drawEditorScreen(), 1);
                presentScreen();
                const std::vector<Uint8> redrawn = displayedPixels();
                ASSERT_EQ(shown.size(), redrawn.size());
                ASSERT_EQ(redrawn.size(), size_t(320 * scale) * (240 * scale) * (depth / 8));
                size_t differ = 0;
                for (size_t i = 0; i < shown.size(); ++i) {
                    differ += shown[i] != redrawn[i];
                }
                EXPECT_EQ(differ, 0u) << "bytes on the display that a full redraw changes";
                EXPECT_EQ(next, c.steps.size()) << "the sequence did not run to its end";
            }
        }
    }
}

// A change of a few cells presents those cells only, enlarged; anything
// drawn over the editor screen presents the whole window.
TEST_F(PresentTest, SmallChangesPresentOnlyTheirCells) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::pair<int, int>> cells; // none: the whole window
    };
    const std::vector<Case> cases = {
        {"a block painted away from the cursor", [] { g_grid[cellIndex(20, 7)] = 'w'; }, {{20, 7}}},
        {"the cursor flashing", [] { advanceTestClock(251); }, {{5, 5}}},
        {"the cursor moved", [] { g_X = 6; }, {{5, 5}, {6, 5}}},
        {"another colour", [] { g_currentColorCode = 'f'; }, {{6, 5}}},
        {"two blocks and the cursor",
         [] {
             g_grid[cellIndex(0, 0)] = 'b';
             g_grid[cellIndex(39, 29)] = 'e';
             g_Y = 4;
         },
         {{0, 0}, {39, 29}, {6, 5}, {6, 4}}},
        {"a line of text", [] { drawText(50, 225, "Press START to continue"); }, {}},
        {"the whole grid changed", [] { memset(g_grid, 'w', sizeof g_grid); }, {}},
    };
    for (int depth : {16, 24, 32}) {
        SCOPED_TRACE(std::to_string(depth) + " bits");
        openLevel(1);
        g_X = g_Y = 5;
        g_currentColorCode = 'w';
        ASSERT_EQ(openScreenAtDepth(3, depth), 0);
        setTestClock(1000); // the flashing, started at 1000 by the first depth, is in phase 0
        ASSERT_EQ(drawEditorScreen(), 1);
        presentScreen();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            c.change();
            ASSERT_EQ(drawEditorScreen(), 1);
            presentScreen();
            std::vector<SDL_Rect> expected;
            for (auto [x, y] : c.cells) {
                expected.push_back(cellRect(x, y));
            }
            if (c.cells.empty()) {
                expected.push_back(SDL_Rect{0, 0, 960, 720});
            }
            std::vector<SDL_Rect> presented = lastPresentedRects();
            EXPECT_TRUE(sameRects(presented, expected)) << "presented " << describe(presented);
            // The next frame starts from a picture the editor drew itself.
            if (drawEditorScreen()) {
                presentScreen();
            }
            EXPECT_EQ(bytesAFullRedrawChanges(), 0u);
        }
    }
}

// Many changed cells (an outline, a selection or paste moving, blocks all
// over) go out as a few rectangles that cover every changed cell, never as
// the whole window; the frame still equals a full redraw.
TEST_F(PresentTest, ManyChangedCellsNeverSendTheWholeWindow) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a 10x8 selection's outline grows",
         [] {
             startSelection(3, 3, 0);
             moveSelectionEnd(12, 10);
         }},
        {"its outline grows a step", [] { moveSelectionEnd(13, 10); }},
        {"the selection moved a step",
         [] {
             finishSelection();
             startMovingSelection(4, 4, 0);
             dragSelectionTo(5, 4);
         }},
        {"a 10x8 paste floats",
         [] {
             copyGrid();
             pasteCopy(20, 12, false);
         }},
        {"the paste moved a step", [] { moveFloatingPaste(21, 13); }},
        {"the paste dropped", [] { dropFloatingPaste(); }},
        {"forty blocks all over",
         [] {
             for (int i = 0; i < 40; ++i) {
                 g_grid[cellIndex((i * 7) % 40, (i * 11) % 30)] = 'd';
             }
         }},
    };
    for (int depth : {16, 32}) {
        SCOPED_TRACE(std::to_string(depth) + " bits");
        openLevel(1);
        dropSelection();
        g_X = g_Y = 5;
        ASSERT_EQ(openScreenAtDepth(3, depth), 0);
        setTestClock(1000);
        ASSERT_EQ(drawEditorScreen(), 1);
        presentScreen();
        SDL_Surface* window = SDL_GetVideoSurface();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<std::vector<Uint8>> before = {displayedPixels()};
            c.change();
            ASSERT_EQ(drawEditorScreen(), 1);
            presentScreen();
            const std::vector<SDL_Rect> presented = lastPresentedRects();
            const std::vector<bool> covered = coverage(presented, window->w, window->h);
            size_t coveredPixels = 0;
            for (bool b : covered) {
                coveredPixels += b;
            }
            EXPECT_LT(coveredPixels * 2, covered.size()) << "presented " << describe(presented);
            // Every pixel that changed was presented.
            const std::vector<Uint8> shown = displayedPixels();
            const std::vector<Uint8> redrawn = fullRedraw();
            ASSERT_EQ(shown.size(), redrawn.size());
            EXPECT_TRUE(shown == redrawn) << "the frame differs from a full redraw";
        }
    }
}

// Rectangles of the window added by other drawing go out with the picture's.
TEST_F(PresentTest, AddedWindowRectanglesArePresentedWithTheCells) {
    ASSERT_EQ(openScreenAtDepth(2, 16), 0);
    setTestClock(1000);
    ASSERT_EQ(drawEditorScreen(), 1);
    presentScreen();
    g_grid[cellIndex(1, 1)] = 'w';
    ASSERT_EQ(drawEditorScreen(), 1);
    const SDL_Rect extra = {10, 470, 100, 10};
    presentWindowRect(extra);
    presentScreen();
    EXPECT_TRUE(sameRects(lastPresentedRects(), {cellRect(1, 1), extra}))
        << "presented " << describe(lastPresentedRects());
}

namespace {

// The window rectangle of bar columns [left, right), at the window's scale.
SDL_Rect barColumns(int left, int right) {
    const int n = g_scale;
    return SDL_Rect{Sint16(left * n), Sint16(SCREEN_HEIGHT * n), Uint16((right - left) * n),
                    Uint16(STATUS_BAR_HEIGHT * n)};
}

} // namespace

// With the status bar, a change presents its cells and the bar's slot that
// shows it, nothing more; and what the display shows then is what drawing
// everything anew shows.
TEST_F(PresentTest, TheBarPresentsOnlyTheSlotThatChanged) {
    g_statusBar = 1;
    ASSERT_EQ(openScreenAtDepth(3, 16), 0);
    const int swatch0 = SWATCH_LEFT - STATUS_FRAME_GAP; // the first swatch's frame
    const int cellLeft = swatch0 + 6 * SWATCH_STEP;
    const std::pair<int, int> cellSlot = {cellLeft, TOOL_TEXT_X - 4};
    const std::pair<int, int> toolSlot = {TOOL_TEXT_X - 4, LEVEL_TEXT_X - 4};
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::pair<int, int>> cells;
        std::vector<std::pair<int, int>> barSpans; // bar columns [first, second), presented whole
        // Slots of text that present only the columns their text changed:
        // one rectangle inside each, none reaching past it.
        std::vector<std::pair<int, int>> partOf;
        bool oneDigit; // the cell's change is a digit: no more than half its slot
    };
    // The bar laid out anew: presented whole, as one span.
    const std::vector<std::pair<int, int>> wholeBar = {{0, SCREEN_WIDTH}};
    const std::vector<Case> cases = {
        {"the cursor moved", [] { g_X = 6; }, {{5, 5}, {6, 5}}, {}, {cellSlot}, true},
        {"the cursor moved down", [] { g_Y = 6; }, {{6, 5}, {6, 6}}, {}, {cellSlot}, true},
        {"the next colour",
         [] { g_currentColorCode = 'f'; },
         {{6, 6}},
         {{swatch0, swatch0 + SWATCH_STEP}, {swatch0 + SWATCH_STEP, swatch0 + 2 * SWATCH_STEP}},
         {},
         false},
        {"the last colour",
         [] { g_currentColorCode = 'i'; },
         {{6, 6}},
         {{swatch0 + SWATCH_STEP, swatch0 + 2 * SWATCH_STEP},
          {swatch0 + 5 * SWATCH_STEP, swatch0 + 6 * SWATCH_STEP}},
         {},
         false},
        {"a block painted", [] { g_grid[cellIndex(30, 2)] = 'd'; }, {{30, 2}}, {}, {}, false},
        {"another tool", [] { g_tool = TOOL_RECTANGLE; }, {}, {}, {toolSlot}, false},
        {"the level renamed",
         [] { g_levelList[1] = "a much longer name than before"; },
         {},
         {{LEVEL_TEXT_X - 4, SCREEN_WIDTH}},
         {},
         false},
        // The overview names its level alone, over the whole bar, and back again.
        {"another level named", [] { showLevelInStatusBar(2); }, {}, wholeBar, {}, false},
        {"the next level named",
         [] { showLevelInStatusBar(1); },
         {},
         {},
         {{0, SCREEN_WIDTH}},
         false},
        {"the editor's parts again", [] { showLevelInStatusBar(0); }, {}, wholeBar, {}, false},
        {"the cursor moved and another tool",
         [] {
             g_X = 39;
             g_tool = TOOL_FILL;
         },
         {{6, 6}, {39, 6}},
         {},
         {cellSlot, toolSlot},
         false},
    };
    for (int depth : {16, 32}) {
        SCOPED_TRACE(std::to_string(depth) + " bits");
        openLevel(1);
        g_X = g_Y = 5;
        g_currentColorCode = 'w';
        g_tool = TOOL_PENCIL;
        g_levelList[1] = "a";
        showLevelInStatusBar(0);
        g_statusBar = 1;
        ASSERT_EQ(openScreenAtDepth(3, depth), 0);
        setTestClock(1000);
        ASSERT_EQ(drawEditorScreen(), 1);
        presentScreen();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            c.change();
            EXPECT_TRUE(statusBarOutdated() || (c.barSpans.empty() && c.partOf.empty()));
            drawEditorScreen();
            presentScreen();
            std::vector<SDL_Rect> expected;
            for (auto [x, y] : c.cells) {
                expected.push_back(cellRect(x, y));
            }
            for (auto [left, right] : c.barSpans) {
                expected.push_back(barColumns(left, right));
            }
            // The rest of what was presented: each rectangle in the bar
            // inside one of the slots that draw only their change.
            std::vector<SDL_Rect> presented;
            std::vector<int> inSlot(c.partOf.size(), 0);
            for (const SDL_Rect& r : lastPresentedRects()) {
                bool inside = false;
                for (size_t i = 0; i < c.partOf.size() && !inside; ++i) {
                    const SDL_Rect slot = barColumns(c.partOf[i].first, c.partOf[i].second);
                    inside =
                        r.y >= slot.y && r.x >= slot.x && r.x + r.w <= slot.x + slot.w && r.w > 0;
                    inSlot[i] += inside;
                    if (inside && c.oneDigit) {
                        EXPECT_LE(r.w * 2, slot.w) << describe({r});
                    }
                }
                if (!inside) {
                    presented.push_back(r);
                }
            }
            EXPECT_TRUE(sameRects(presented, expected)) << "presented " << describe(presented);
            for (size_t i = 0; i < c.partOf.size(); ++i) {
                EXPECT_EQ(inSlot[i], 1) << "slot from column " << c.partOf[i].first;
            }
            EXPECT_FALSE(statusBarOutdated());
            EXPECT_EQ(bytesAFullRedrawChanges(), 0u);
        }
    }
}

// A slot of text shows one line after another (longer, shorter, cut where
// it does not fit, none): what the bar shows is what drawing it anew shows.
TEST_F(PresentTest, ATextSlotShownAfterAnyLineEqualsTheSlotDrawnAnew) {
    const std::vector<std::string> names = {"a",
                                            "a much longer name than before",
                                            "b",
                                            std::string(200, 'W'),
                                            "level011",
                                            "",
                                            "\xc3\xa9t\xc3\xa9",
                                            "x"};
    for (int scale : {1, 3}) {
        SCOPED_TRACE("--scale " + std::to_string(scale));
        openLevel(1);
        g_statusBar = 1;
        ASSERT_EQ(openScreenAtDepth(scale, 32), 0);
        showLevelInStatusBar(2);
        drawEditorScreen();
        presentScreen();
        for (const std::string& name : names) {
            SCOPED_TRACE("\"" + name + "\"");
            g_levelList[2] = name;
            drawEditorScreen();
            presentScreen();
            EXPECT_EQ(bytesAFullRedrawChanges(), 0u);
        }
        showLevelInStatusBar(0);
    }
}

// The cell's slot draws again only the characters from the first that
// changed (all after it where the widths differ): whatever the change, the
// bar then shows what drawing it anew shows, at each scale.
TEST_F(PresentTest, TheCellShownAfterAnyChangeEqualsTheCellDrawnAnew) {
    // Cells in turn: a digit alike, one more and one fewer digit, the
    // comma moving, every character new, and back to the first.
    const std::vector<std::pair<int, int>> cells = {{5, 5},  {6, 5},   {9, 5},   {10, 5}, {9, 5},
                                                    {9, 19}, {9, 2},   {39, 29}, {0, 0},  {1, 11},
                                                    {11, 1}, {11, 11}, {5, 5}};
    for (int scale : {1, 3, 6}) {
        SCOPED_TRACE("--scale " + std::to_string(scale));
        openLevel(1);
        g_statusBar = 1;
        ASSERT_EQ(openScreenAtDepth(scale, 32), 0);
        g_X = cells[0].first;
        g_Y = cells[0].second;
        drawEditorScreen();
        presentScreen();
        for (size_t i = 1; i < cells.size(); ++i) {
            SCOPED_TRACE(std::to_string(cells[i - 1].first) + "," +
                         std::to_string(cells[i - 1].second) + " to " +
                         std::to_string(cells[i].first) + "," + std::to_string(cells[i].second));
            g_X = cells[i].first;
            g_Y = cells[i].second;
            drawEditorScreen();
            presentScreen();
            EXPECT_EQ(bytesAFullRedrawChanges(), 0u);
        }
    }
}

// Enlarging copies every pixel into its n by n square, whatever the depth,
// the scale and the rectangle (odd places and widths, rows equal to the one
// above and rows that are not), and writes nothing outside the rectangle.
TEST_F(PresentTest, EnlargingFillsEachSquareWithItsPixelAndNothingElse) {
    const SDL_Rect rects[] = {{0, 0, 320, 240}, {7, 3, 1, 5}, {13, 21, 37, 9}, {301, 230, 19, 10}};
    for (int depth : {16, 24, 32}) {
        for (int scale = 1; scale <= 6; ++scale) {
            {
                SCOPED_TRACE(std::to_string(depth) + " bits, scale " + std::to_string(scale));
                ASSERT_EQ(openScreenAtDepth(scale, depth), 0);
                g_scale = scale;
                SDL_Surface* window = SDL_GetVideoSurface();
                SDL_Surface* from =
                    SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, depth, window->format->Rmask,
                                         window->format->Gmask, window->format->Bmask, 0);
                ASSERT_NE(from, nullptr);
                const int bpp = from->format->BytesPerPixel;
                // Runs of equal rows broken by rows of their own: each pixel's
                // bytes follow from its place, rows 4k to 4k+2 alike.
                Uint8* pixels = static_cast<Uint8*>(from->pixels);
                for (int y = 0; y < 240; ++y) {
                    const int band = y % 4 == 3 ? y : y / 4;
                    for (int x = 0; x < 320 * bpp; ++x) {
                        pixels[y * from->pitch + x] = Uint8(x * 7 + band * 13 + (x >> 3));
                    }
                }
                for (const SDL_Rect& r : rects) {
                    SCOPED_TRACE(describe({r}));
                    SDL_LockSurface(window);
                    memset(window->pixels, 0xA5, size_t(window->pitch) * window->h);
                    SDL_UnlockSurface(window);
                    scaleRects(window, from, &r, 1, 0);
                    SDL_LockSurface(window);
                    int wrong = 0;
                    const Uint8* out = static_cast<const Uint8*>(window->pixels);
                    for (int y = 0; y < 240 * scale; ++y) {
                        for (int x = 0; x < 320 * scale; ++x) {
                            const int sx = x / scale, sy = y / scale;
                            const bool inside =
                                sx >= r.x && sx < r.x + r.w && sy >= r.y && sy < r.y + r.h;
                            for (int b = 0; b < bpp; ++b) {
                                const Uint8 expected =
                                    inside ? pixels[sy * from->pitch + sx * bpp + b] : Uint8(0xA5);
                                wrong += out[y * window->pitch + x * bpp + b] != expected;
                            }
                        }
                    }
                    SDL_UnlockSurface(window);
                    EXPECT_EQ(wrong, 0) << "window bytes that differ from their screen pixel's";
                }
                SDL_FreeSurface(from);
            }
        }
    }
}

// The help screen, the keys screen and a question shown again show exactly
// the pixels of their first showing, which the font rendered afresh.
// Each depth runs in a process of its own, so that nothing is kept yet.
void PresentTest::showTextScreensThreeTimes(int depth, bool bar) {
    g_statusBar = bar ? 1 : 0;
    struct Case {
        const char* name;
        std::function<void()> show;
        SDLKey leave;
    };
    const Case cases[] = {
        {"the help screen", showHelpScreen, SDLK_RETURN},
        {"the keys screen", showKeysScreen, SDLK_F1},
        {"a question", clearGrid, SDLK_ESCAPE},
    };
    {
        ASSERT_EQ(openScreenAtDepth(3, depth), 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(depth) + " bits");
            std::vector<std::string> shown;
            setWaitHook([&]() {
                // What the window shows: the keys screen's text is laid over the picture there.
                const std::vector<Uint8> pixels = displayedPixels();
                shown.emplace_back(pixels.begin(), pixels.end());
            });
            for (int time = 0; time < 3; ++time) {
                pushKey(c.leave, true);
                pushKey(c.leave, false);
                c.show();
                discardEvents();
                ASSERT_EQ(shown.size(), size_t(time + 1));
                // The editor screen in between, over every pixel.
                memset(g_grid, 'w', sizeof g_grid);
                forgetScreen();
                drawEditorScreen();
                presentScreen();
            }
            setWaitHook(nullptr);
            ASSERT_EQ(shown.size(), 3u);
            EXPECT_TRUE(shown[1] == shown[0]) << "the second showing differs from the first";
            EXPECT_TRUE(shown[2] == shown[0]) << "the third showing differs from the first";
        }
    }
}

// Fills of the window in more colours than are kept as rows, narrow (a
// ring's side) and wide, each leave exactly their colour in their rectangle
// and nothing beside it, whichever colour was filled before.
TEST_F(PresentTest, WindowFillsOfManyColoursEachLeaveTheirOwn) {
    const Rgb colours[] = {{0, 0, 0},   {255, 255, 255}, {48, 48, 48},
                           {255, 0, 0}, {0, 0, 255},     {255, 220, 0}};
    const int widths[] = {3, 6, 8, 9, 200, 900};
    for (int depth : {16, 32}) {
        SCOPED_TRACE(std::to_string(depth) + " bits");
        ASSERT_EQ(openScreenAtDepth(3, depth), 0);
        SDL_Surface* window = SDL_GetVideoSurface();
        // What the window's pixels hold (the fills' own target; presenting copies it).
        auto windowPixelValue = [window](int px, int py) {
            Uint32 value = 0;
            const int bytes = window->format->BytesPerPixel;
            SDL_LockSurface(window);
            memcpy(&value, static_cast<Uint8*>(window->pixels) + py * window->pitch + px * bytes,
                   static_cast<size_t>(bytes));
            SDL_UnlockSurface(window);
            return value;
        };
        for (int round = 0; round < 3; ++round) {
            for (size_t i = 0; i < sizeof colours / sizeof colours[0]; ++i) {
                const Rgb& c = colours[(i * 5 + static_cast<size_t>(round)) % 6];
                const int w = widths[(i + static_cast<size_t>(round)) % 6];
                const int x = 1 + static_cast<int>(i), y = 10 * static_cast<int>(i) + 5;
                // A border of another colour around the rectangle.
                fillWindowRect(x - 1, y - 1, w + 2, 9, UiColour{7, 77, 177});
                fillWindowRect(x, y, w, 7, UiColour{Uint8(c.r), Uint8(c.g), Uint8(c.b)});
                const Uint32 inside =
                    SDL_MapRGB(window->format, Uint8(c.r), Uint8(c.g), Uint8(c.b));
                const Uint32 border = SDL_MapRGB(window->format, 7, 77, 177);
                int wrong = 0;
                for (int py = y - 1; py < y + 8; ++py) {
                    for (int px = x - 1; px < x + w + 1; ++px) {
                        const bool in = px >= x && px < x + w && py >= y && py < y + 7;
                        wrong += windowPixelValue(px, py) != (in ? inside : border);
                    }
                }
                EXPECT_EQ(wrong, 0) << "round " << round << ", fill " << i << ", width " << w;
            }
        }
    }
}

TEST_F(PresentTest, TextScreensShownAgainEqualTheirFirstRenderingAt16Bits) {
    showTextScreensThreeTimes(16);
}

TEST_F(PresentTest, TextScreensShownAgainEqualTheirFirstRenderingAt32Bits) {
    showTextScreensThreeTimes(32);
}

// With the status bar too: a question's answers in it, and the editor's
// parts it shows under the other screens, are rendered once.
TEST_F(PresentTest, TextScreensShownAgainWithTheBarEqualTheirFirstRendering) {
    showTextScreensThreeTimes(32, true);
}

// Turning the keys screen's pages back and forth shows each page, every
// time, exactly as its first showing, and no two pages alike.
TEST_F(PresentTest, KeysPagesShownAgainEqualTheirFirstShowing) {
    for (int depth : {16, 32}) {
        SCOPED_TRACE(std::to_string(depth) + " bits");
        ASSERT_EQ(openScreenAtDepth(3, depth), 0);
        const size_t pages = keysScreenPages().size();
        ASSERT_GT(pages, size_t(2));
        // Forward to the last page, back to the first, then to the second.
        std::vector<SDLKey> keys(pages - 1, SDLK_RIGHT);
        keys.insert(keys.end(), pages - 1, SDLK_LEFT);
        keys.push_back(SDLK_RIGHT);
        std::vector<size_t> order;
        for (size_t p = 0; p < pages; ++p) {
            order.push_back(p);
        }
        for (size_t p = pages - 1; p-- > 0;) {
            order.push_back(p);
        }
        order.push_back(1);
        const KeysShowing seen = showKeys(keys);
        ASSERT_EQ(seen.windows.size(), order.size());
        for (size_t p = 0; p + 1 < pages; ++p) {
            EXPECT_TRUE(seen.windows[p] != seen.windows[p + 1])
                << "pages " << p + 1 << " and " << p + 2 << " look alike";
        }
        for (size_t i = 0; i < order.size(); ++i) {
            SCOPED_TRACE("showing " + std::to_string(i + 1) + ", page " +
                         std::to_string(order[i] + 1));
            EXPECT_TRUE(seen.windows[i] == seen.windows[order[i]])
                << "differs from the page's first showing";
        }
    }
}

// The keys screen shows what changed since it was shown last: after the
// working directory, the scale or the depth changed, the page shows what a
// fresh drawing in a new process would show, not the earlier picture.
TEST_F(PresentTest, TheKeysScreenShowsWhatChanged) {
    struct Case {
        const char* name;
        std::function<void()> change, undo;
    };
    const Case cases[] = {
        {"the working directory changed", [] { ASSERT_EQ(chdir("data/levels"), 0); },
         [] { ASSERT_EQ(chdir("../.."), 0); }},
        {"the scale changed", [] { ASSERT_EQ(openScreenAtDepth(2, 32), 0); }, [] {}},
        {"the depth changed", [] { ASSERT_EQ(openScreenAtDepth(3, 16), 0); }, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(openScreenAtDepth(3, 32), 0);
        const KeysShowing before = showKeys({});
        c.change();
        const KeysShowing after = showKeys({});
        resetFonts(); // nothing rendered kept: the font's pixels afresh
        resetKeysScreen();
        const KeysShowing fresh = showKeys({});
        c.undo();
        ASSERT_EQ(after.windows.size(), 1u);
        ASSERT_EQ(fresh.windows.size(), 1u);
        EXPECT_TRUE(after.windows[0] != before.windows[0]);
        EXPECT_TRUE(after.windows[0] == fresh.windows[0])
            << "what was shown differs from a fresh drawing";
    }
}

// Digits and words kept for one video mode are drawn anew for the next,
// whose pixel format may come at the freed one's address: after the mode
// changes they are rendered again and show exactly the font's pixels in
// the new format.
TEST_F(PresentTest, DigitsAndWordsKeptForAWindowAreRenderedAgainForTheNextMode) {
    const std::pair<int, int> depths[] = {{32, 16}, {16, 32}, {32, 24}, {32, 32}};
    const std::string words = "Page 3 of 9";
    for (auto [first, next] : depths) {
        SCOPED_TRACE(std::to_string(first) + " bits, then " + std::to_string(next));
        for (int depth : {first, next}) {
            closeScreen();
            ASSERT_EQ(openScreenAtDepth(3, depth), 0);
            enlargeScreenNow(); // the picture under, not over, what is drawn
            drawNumberAtWindowPixel(windowFont(), 600, 90, 1234567890);
            drawWordsAtWindowPixel(windowFont(), 30, 300, words);
            presentScreen();
            int right = 600;
            const std::string number = "1234567890";
            for (size_t i = number.size(); i-- > 0;) { // from the right
                SDL_Surface* digit = windowRendering(number.substr(i, 1), BLACK);
                ASSERT_NE(digit, nullptr);
                right -= digit->w;
                EXPECT_TRUE(displayShows(right, 90, digit)) << "the digit " << number[i];
                SDL_FreeSurface(digit);
            }
            SDL_Surface* expected = windowRendering(words, BLACK);
            ASSERT_NE(expected, nullptr);
            EXPECT_TRUE(displayShows(30, 300, expected)) << "the words";
            SDL_FreeSurface(expected);
        }
    }
}

// Text drawn for the window's size stays over the picture when the window
// is enlarged again, presents only its own rectangle when drawn alone, is
// replaced by the next line drawn at its place, and goes with the screen.
TEST_F(PresentTest, WindowTextStaysOverThePictureUntilReplacedOrCleared) {
    for (int depth : {16, 32}) {
        SCOPED_TRACE(std::to_string(depth) + " bits");
        ASSERT_EQ(openScreenAtDepth(3, depth), 0);
        clearScreen();
        drawWindowText(10, 20, "Page 1 of 11");
        presentScreen();
        EXPECT_TRUE(windowShowsText(30, 60, "Page 1 of 11", BLACK));
        forgetScreen(); // the whole window enlarged again
        presentScreen();
        EXPECT_TRUE(windowShowsText(30, 60, "Page 1 of 11", BLACK));

        drawWindowText(200, 100, "7");
        presentScreen();
        const int n = g_scale;
        // The line's box in whole screen pixels.
        const int w = windowTextWidth("7") * n;
        const int h = (TTF_FontHeight(windowFont()) + n - 1) / n * n;
        const std::vector<SDL_Rect> presented = lastPresentedRects();
        EXPECT_TRUE(sameRects(presented, {SDL_Rect{600, 300, Uint16(w), Uint16(h)}}))
            << "presented " << describe(presented);
        EXPECT_TRUE(windowShowsText(600, 300, "7", BLACK));

        fillScreenRect(10, 20, 100, 14, UI_BLACK);
        drawWindowText(10, 20, "Page 2 of 11");
        presentScreen();
        EXPECT_TRUE(windowShowsText(30, 60, "Page 2 of 11", BLACK)) << "nothing of page 1 left";
        EXPECT_TRUE(windowShowsText(600, 300, "7", BLACK));

        clearScreen();
        presentScreen();
        EXPECT_EQ(inkRows(0, 0, 960, 720), 0) << "cleared with the screen";
    }
}

// A key in the name field, typed or a step of the on-screen keyboard,
// presents only the parts it changed, and the field then looks exactly as
// one drawn afresh in that state.
TEST_F(PresentTest, AKeyInTheNameFieldPresentsItsPartsAndShowsAFreshDrawing) {
    struct Case {
        const char* name;
        int scale;
        bool keyboard;
        std::vector<SDLKey> keys;
        std::string text; // the field's text after the keys
    };
    const Case cases[] = {
        {"typing, --scale 3", 3, false, {SDLK_a, SDLK_b}, "ab"},
        {"typing, no --scale", 1, false, {SDLK_a, SDLK_b}, "ab"},
        // There and back again: the last frame is the first, drawn whole.
        {"the on-screen keyboard, no --scale", 1, true, {SDLK_RIGHT, SDLK_LEFT}, ""},
        {"the on-screen keyboard, --scale 2", 2, true, {SDLK_DOWN, SDLK_UP}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(openScreenAtDepth(c.scale, 32), 0);
        TextFieldOptions options;
        options.hint = "Return - take, Escape - cancel";
        options.onScreenKeyboard = c.keyboard;
        std::vector<std::vector<Uint8>> shown;
        std::vector<std::vector<SDL_Rect>> presented;
        setWaitHook([&] {
            shown.push_back(displayedPixels());
            presented.push_back(lastPresentedRects());
        });
        for (SDLKey key : c.keys) {
            pushKey(key, true);
        }
        pushKey(SDLK_ESCAPE, true);
        askForText("Name:", "", options, [](const std::string&) { return std::string(); });
        discardEvents();
        SDL_Surface* window = SDL_GetVideoSurface();
        ASSERT_EQ(shown.size(), c.keys.size() + 1);
        for (size_t i = 1; i < presented.size(); ++i) {
            const std::vector<bool> covered = coverage(presented[i], window->w, window->h);
            size_t pixels = 0;
            for (bool b : covered) {
                pixels += b;
            }
            EXPECT_LT(pixels * 8, covered.size()) << "key " << i << ": " << describe(presented[i]);
        }
        if (c.keyboard) {
            EXPECT_TRUE(shown[c.keys.size()] == shown[0])
                << "the keyboard back at its first key differs from its first drawing";
            continue;
        }
        // The text typed, drawn afresh.
        std::vector<std::vector<Uint8>> fresh;
        setWaitHook([&] { fresh.push_back(displayedPixels()); });
        pushKey(SDLK_ESCAPE, true);
        forgetScreen();
        askForText("Name:", c.text, options, [](const std::string&) { return std::string(); });
        setWaitHook(nullptr);
        discardEvents();
        ASSERT_EQ(fresh.size(), 1u);
        EXPECT_TRUE(shown[c.keys.size()] == fresh[0]) << "the field differs from one drawn afresh";
    }
}
