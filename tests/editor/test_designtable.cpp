// SPDX-License-Identifier: Zlib
// The desktop as a design table: shortcuts with their modifiers, colour
// keys, the wheel and the picker, the shape tools, level-wide edits, the
// status bar and the keys screen.
#include "test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "fonts.h"
#include "picture.h"
#include "window.h"
#include "edits.h"
#include "help.h"
#include "input.h"
#include "keysscreen.h"
#include "levelops.h"
#include "levels.h"
#include "program.h"
#include "state.h"
#include "statusbar.h"

namespace {

class DesignTest : public TwoLevelsTest {
  public:
    using EditorTest::pushButton;
    using EditorTest::pushKey;
    using EditorTest::pushPress;
    using EditorTest::runFrames;
    using EditorTest::tap;
    void click(Uint8 button, int x, int y) {
        pushMouseButton(button, true, x, y);
        pushMouseButton(button, false, x, y);
    }
};

} // namespace

// ---- shortcuts and their modifiers ----

TEST_F(DesignTest, CtrlSSavesWithoutErasing) {
    g_X = g_Y = 3;
    pushPress(BUTTON_B);
    tap(SDLK_s, KMOD_LCTRL);
    runFrames();
    EXPECT_EQ(cell(3, 3), 'w') << "Ctrl+S is no A: the block stays";
    EXPECT_EQ(g_changes, 0);
    EXPECT_EQ(readFile("data/levels/a").substr(3 * 41, 5), "eeewe");
}

// No handheld button acts through its key while Ctrl or Alt is held: the
// grid, the cursor, the colour, the level and the files stay as they were.
TEST_F(DesignTest, HandheldKeysDoNothingWithCtrlOrAlt) {
    const SDLKey keys[] = {
        SDLK_d, SDLK_s, SDLK_x,      SDLK_e,  SDLK_q,    SDLK_LEFTBRACKET, SDLK_RIGHTBRACKET,
        SDLK_p, SDLK_o, SDLK_RETURN, SDLK_UP, SDLK_LEFT, SDLK_DOWN,        SDLK_RIGHT};
    const SDLMod mods[] = {KMOD_LCTRL,
                           KMOD_RCTRL,
                           KMOD_LALT,
                           KMOD_RALT,
                           SDLMod(KMOD_LCTRL | KMOD_LSHIFT),
                           SDLMod(KMOD_LALT | KMOD_LSHIFT)};
    g_grid[cellIndex(5, 5)] = 'd';
    const std::string before = gridBytes();
    for (SDLKey key : keys) {
        for (SDLMod mod : mods) {
            SCOPED_TRACE(std::string(SDL_GetKeyName(key)) + " with modifiers " +
                         std::to_string(mod));
            // Ctrl+S saves and Ctrl+arrows shift the grid: left to their own tests.
            if ((mod & KMOD_CTRL) && (key == SDLK_s || key == SDLK_UP || key == SDLK_DOWN ||
                                      key == SDLK_LEFT || key == SDLK_RIGHT)) {
                continue;
            }
            g_changes = 0;
            tap(key, mod);
            runFrames();
            for (int i = 0; i < 20; ++i) {
                advanceTestClock(20);
                actOnHeldButtons();
            }
            EXPECT_EQ(gridBytes(), before);
            EXPECT_EQ(g_X, 5);
            EXPECT_EQ(g_Y, 5);
            EXPECT_EQ(g_currentColorCode, 'w');
            EXPECT_EQ(g_currentLevel, 1);
            EXPECT_EQ(g_changes, 0);
            EXPECT_EQ(g_levelList[1], "a");
            EXPECT_EQ(readFile("data/levels/a"), blankLevel()) << "nothing saved";
        }
    }
    EXPECT_EQ(emptyWaits(), 0) << "no screen opened to wait for a button";
}

// ---- colours ----

// Keys 1 to 6, the wheel (down forwards, up back), the middle button's
// picker and X: where the colour ends, from white, and whether the level is
// marked changed. Only X marks it, as on the handheld; no cell changes.
TEST_F(DesignTest, ColourKeysWheelAndPicker) {
    struct Case {
        const char* name;
        std::function<void(DesignTest&)> input;
        int colour;
        int changes;
    };
    const int down = SDL_BUTTON_WHEELDOWN, up = SDL_BUTTON_WHEELUP;
    const Case cases[] = {
        {"1", [](DesignTest& t) { t.tap(SDLK_1); }, 'w', 0},
        {"2", [](DesignTest& t) { t.tap(SDLK_2); }, 'f', 0},
        {"3", [](DesignTest& t) { t.tap(SDLK_3); }, 'd', 0},
        {"4", [](DesignTest& t) { t.tap(SDLK_4); }, 'b', 0},
        {"5", [](DesignTest& t) { t.tap(SDLK_5); }, 's', 0},
        {"6", [](DesignTest& t) { t.tap(SDLK_6); }, 'i', 0},
        {"7 is no colour", [](DesignTest& t) { t.tap(SDLK_7); }, 'w', 0},
        {"0 is no colour", [](DesignTest& t) { t.tap(SDLK_0); }, 'w', 0},
        {"Ctrl+3 is no colour", [](DesignTest& t) { t.tap(SDLK_3, KMOD_LCTRL); }, 'w', 0},
        {"Shift+3 still red", [](DesignTest& t) { t.tap(SDLK_3, KMOD_LSHIFT); }, 'd', 0},
        {"5 then 2",
         [](DesignTest& t) {
             t.tap(SDLK_5);
             t.tap(SDLK_2);
         },
         'f', 0},
        {"wheel down", [=](DesignTest& t) { t.click(down, 9, 9); }, 'f', 0},
        {"wheel down twice",
         [=](DesignTest& t) {
             t.click(down, 9, 9);
             t.click(down, 9, 9);
         },
         'd', 0},
        {"wheel up from white wraps to yellow", [=](DesignTest& t) { t.click(up, 9, 9); }, 'i', 0},
        {"6, wheel down wraps to white",
         [=](DesignTest& t) {
             t.tap(SDLK_6);
             t.click(down, 9, 9);
         },
         'w', 0},
        {"4, wheel up, wheel up: green",
         [=](DesignTest& t) {
             t.tap(SDLK_4);
             t.click(up, 9, 9);
             t.click(up, 9, 9);
         },
         'f', 0},
        {"middle click on the blue block takes blue",
         [](DesignTest& t) { t.click(SDL_BUTTON_MIDDLE, 8 * 7 + 3, 8 * 2 + 3); }, 'b', 0},
        {"middle click on an empty block keeps the colour",
         [](DesignTest& t) {
             t.tap(SDLK_5);
             t.click(SDL_BUTTON_MIDDLE, 8 * 8 + 3, 8 * 2 + 3);
         },
         's', 0},
        {"middle click on a damaged byte keeps the colour",
         [](DesignTest& t) {
             t.tap(SDLK_3);
             t.click(SDL_BUTTON_MIDDLE, 8 * 9 + 3, 8 * 2 + 3);
         },
         'd', 0},
        {"x still marks the level changed", [](DesignTest& t) { t.tap(SDLK_x); }, 'f', 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openLevel(1);
        g_changes = 0;
        g_currentColorCode = 'w';
        g_grid[cellIndex(7, 2)] = 'b';
        g_grid[cellIndex(9, 2)] = MISSING_CELL;
        const std::string before = gridBytes();
        c.input(*this);
        runFrames();
        EXPECT_EQ(g_currentColorCode, c.colour);
        EXPECT_EQ(g_changes, c.changes);
        EXPECT_EQ(gridBytes(), before);
        EXPECT_EQ(g_X, 5) << "the cursor stays";
    }
}

// ---- tools ----

namespace {

// Window pixel in the middle of cell (x, y) at scale 1.
int px(int cell) {
    return cell * CELL_SIZE + 4;
}

} // namespace

// Each tool, by the mouse and by the keys, on a level with a white room
// (a wall from (2,2) to (6,6)) holding a red block at (4,4): the grid it
// gives, then undo back to the level as it was and redo to the same grid,
// each one step.
TEST_F(DesignTest, EachToolIsOneUndoStep) {
    struct Case {
        const char* name;
        std::function<void(DesignTest&)> use;
        // Cells expected to differ from the level, as "x,y,code".
        std::vector<std::string> changed;
    };
    auto drag = [](Uint8 button, int x0, int y0, int x1, int y1) {
        return [=](DesignTest&) {
            pushMouseButton(button, true, px(x0), px(y0));
            pushMotion(px((x0 + x1) / 2), px(y1), SDL_BUTTON(button));
            pushMotion(px(x1), px(y1), SDL_BUTTON(button));
            pushMouseButton(button, false, px(x1), px(y1));
        };
    };
    std::vector<std::string> roomInside;
    for (int x = 3; x <= 5; ++x) {
        for (int y = 3; y <= 5; ++y) {
            if (x != 4 || y != 4) {
                roomInside.push_back(std::to_string(x) + "," + std::to_string(y) + ",b");
            }
        }
    }
    std::vector<std::string> wallErased;
    for (int i = 2; i <= 6; ++i) {
        for (const auto& c : {std::make_pair(i, 2), std::make_pair(i, 6), std::make_pair(2, i),
                              std::make_pair(6, i)}) {
            std::string s = std::to_string(c.first) + "," + std::to_string(c.second) + ",e";
            if (std::find(wallErased.begin(), wallErased.end(), s) == wallErased.end()) {
                wallErased.push_back(s);
            }
        }
    }
    std::vector<std::string> outside;
    for (int x = 0; x < LEVEL_COLUMNS; ++x) {
        for (int y = 0; y < LEVEL_ROWS; ++y) {
            if (x < 2 || x > 6 || y < 2 || y > 6) {
                outside.push_back(std::to_string(x) + "," + std::to_string(y) + ",s");
            }
        }
    }
    const Case cases[] = {
        {"fill all the level around the room",
         [](DesignTest& t) {
             t.tap(SDLK_f);
             t.tap(SDLK_5);
             t.click(SDL_BUTTON_LEFT, px(39), px(29));
         },
         outside},
        {"fill the room by a click",
         [](DesignTest& t) {
             t.tap(SDLK_f);
             t.tap(SDLK_4);
             t.click(SDL_BUTTON_LEFT, px(3), px(3));
         },
         roomInside},
        {"fill the room from the keys",
         [](DesignTest& t) {
             t.tap(SDLK_f);
             t.tap(SDLK_4);
             g_X = g_Y = 5;
             t.pushPress(BUTTON_B);
         },
         roomInside},
        {"erase the wall by a right click",
         [](DesignTest& t) {
             t.tap(SDLK_f);
             t.click(SDL_BUTTON_RIGHT, px(6), px(4));
         },
         wallErased},
        {"erase the wall with A",
         [](DesignTest& t) {
             t.tap(SDLK_f);
             g_X = 2;
             g_Y = 6;
             t.pushPress(BUTTON_A);
         },
         wallErased},
        {"rectangle dragged up and left",
         [=](DesignTest& t) {
             t.tap(SDLK_r);
             t.tap(SDLK_6);
             drag(SDL_BUTTON_LEFT, 12, 11, 10, 10)(t);
         },
         {"10,10,i", "11,10,i", "12,10,i", "10,11,i", "11,11,i", "12,11,i"}},
        {"rectangle erased by the right button over the wall's corner",
         [=](DesignTest& t) {
             t.tap(SDLK_r);
             drag(SDL_BUTTON_RIGHT, 1, 1, 2, 3)(t);
         },
         {"2,2,e", "2,3,e"}},
        {"rectangle from the keys: d, move, d",
         [](DesignTest& t) {
             t.tap(SDLK_r);
             g_X = 20;
             g_Y = 20;
             t.pushPress(BUTTON_B);
             t.runFrames();
             g_X = 21;
             g_Y = 19;
             t.pushPress(BUTTON_B);
         },
         {"20,19,w", "21,19,w", "20,20,w", "21,20,w"}},
        {"rectangle of one cell from the keys",
         [](DesignTest& t) {
             t.tap(SDLK_r);
             g_X = g_Y = 20;
             t.pushPress(BUTTON_B);
             t.pushPress(BUTTON_B);
         },
         {"20,20,w"}},
        {"line dragged down and right",
         [=](DesignTest& t) {
             t.tap(SDLK_l);
             t.tap(SDLK_2);
             drag(SDL_BUTTON_LEFT, 10, 10, 13, 12)(t);
         },
         {"10,10,f", "11,10,f", "11,11,f", "12,11,f", "12,12,f", "13,12,f"}},
        {"line from the keys: s, move, s erases across the wall",
         [](DesignTest& t) {
             t.tap(SDLK_l);
             g_X = 0;
             g_Y = 4;
             t.pushPress(BUTTON_A);
             t.runFrames();
             g_X = 8;
             t.pushPress(BUTTON_A);
         },
         {"2,4,e", "6,4,e", "4,4,e"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = blankLevel();
        for (int i = 2; i <= 6; ++i) {
            file[2 * 41 + i] = file[6 * 41 + i] = file[i * 41 + 2] = file[i * 41 + 6] = 'w';
        }
        file[4 * 41 + 4] = 'd';
        writeFile("data/levels/a", file);
        openLevel(1);
        g_changes = 0;
        g_currentColorCode = 'w';
        selectTool(TOOL_PENCIL);
        const std::string before = gridBytes();
        std::string expected = before;
        for (const std::string& change : c.changed) {
            int x, y;
            char code;
            ASSERT_EQ(sscanf(change.c_str(), "%d,%d,%c", &x, &y, &code), 3);
            expected[cellIndex(x, y)] = code;
        }
        c.use(*this);
        runFrames();
        EXPECT_EQ(gridBytes(), expected);
        EXPECT_EQ(g_changes, 1);
        EXPECT_FALSE(g_shape.active);
        for (int round = 0; round < 2; ++round) {
            tap(SDLK_z, KMOD_LCTRL);
            runFrames();
            EXPECT_EQ(gridBytes(), before) << "one undo takes it all back";
            EXPECT_EQ(g_changes, 0);
            tap(SDLK_y, KMOD_LCTRL);
            runFrames();
            EXPECT_EQ(gridBytes(), expected) << "one redo does it all again";
        }
    }
}

// While a rectangle or line is dragged the screen shows it and the grid
// holds nothing of it; Escape drops it, and so does a release the editor
// never saw.
TEST_F(DesignTest, ShapesShowWhileDraggedAndEscapeCancels) {
    const Rgb red = onScreen(255, 0, 0);
    for (SDLKey tool : {SDLK_r, SDLK_l}) {
        SCOPED_TRACE(SDL_GetKeyName(tool));
        openLevel(1);
        const std::string blank = gridBytes();
        tap(tool);
        tap(SDLK_3);
        pushMouseButton(SDL_BUTTON_LEFT, true, px(10), px(10));
        pushMotion(px(14), px(10), SDL_BUTTON(SDL_BUTTON_LEFT));
        runFrames();
        drawEditorScreen();
        EXPECT_EQ(pixel(px(12), px(10)), red) << "the preview";
        EXPECT_EQ(gridBytes(), blank) << "nothing in the grid before the release";
        EXPECT_EQ(g_X, 14) << "the cursor follows the pointer";
        tap(SDLK_ESCAPE);
        pushMouseButton(SDL_BUTTON_LEFT, false, px(14), px(10));
        runFrames();
        drawEditorScreen();
        EXPECT_EQ(pixel(px(12), px(10)), BLACK);
        EXPECT_EQ(gridBytes(), blank) << "the release after Escape places nothing";
        EXPECT_EQ(g_changes, 0);

        // A release taken elsewhere: the next motion says the button is up.
        pushMouseButton(SDL_BUTTON_LEFT, true, px(10), px(10));
        pushMotion(px(14), px(12), SDL_BUTTON(SDL_BUTTON_LEFT));
        pushMotion(px(15), px(12), 0);
        runFrames();
        EXPECT_FALSE(g_shape.active);
        EXPECT_EQ(gridBytes(), blank);

        // From the keys: the first press shows the shape following the
        // cursor; Escape drops it.
        pushPress(BUTTON_B);
        runFrames();
        g_X = 3;
        runFrames();
        actOnHeldButtons();
        drawEditorScreen();
        EXPECT_EQ(pixel(px(4), px(g_Y)), red);
        tap(SDLK_ESCAPE);
        runFrames();
        EXPECT_FALSE(g_shape.active);
        EXPECT_EQ(gridBytes(), blank);
    }
}

TEST_F(DesignTest, ToolKeysNeedNoCtrlAndTheHandheldKeepsThePencil) {
    tap(SDLK_r, KMOD_LCTRL);
    tap(SDLK_f, KMOD_LALT);
    runFrames();
    EXPECT_EQ(g_tool, TOOL_PENCIL);
    tap(SDLK_l, KMOD_LSHIFT);
    runFrames();
    EXPECT_EQ(g_tool, TOOL_LINE);
    tap(SDLK_b);
    runFrames();
    EXPECT_EQ(g_tool, TOOL_PENCIL);
    // With the pencil, B held while moving paints a line, as on the handheld.
    pushButton(BUTTON_B, true);
    pushButton(BUTTON_RIGHT, true);
    runFrames();
    for (int i = 0; i < 15; ++i) {
        advanceTestClock(20);
        actOnHeldButtons();
    }
    pushButton(BUTTON_RIGHT, false);
    pushButton(BUTTON_B, false);
    runFrames();
    EXPECT_EQ(cell(5, 5), 'w');
    EXPECT_EQ(cell(6, 5), 'w');
    EXPECT_EQ(cell(7, 5), 'w');
}

// ---- level-wide edits ----

// Mirror, shift and paste, each by its key on level a (white at (0,0), red
// at (39,0), blue at (0,29)): the cells they move, then one undo back and one
// redo again.
TEST_F(DesignTest, LevelWideEditsAreOneUndoStepEach) {
    struct Case {
        const char* name;
        SDLKey key;
        SDLMod mod;
        std::vector<std::string> cells; // "x,y,code" of every block afterwards
    };
    const Case cases[] = {
        {"h mirrors left to right", SDLK_h, KMOD_NONE, {"39,0,w", "0,0,d", "39,29,b"}},
        {"v mirrors top to bottom", SDLK_v, KMOD_NONE, {"0,29,w", "39,29,d", "0,0,b"}},
        {"Ctrl+Right shifts right, wrapping", SDLK_RIGHT, KMOD_LCTRL, {"1,0,w", "0,0,d", "1,29,b"}},
        {"Ctrl+Left shifts left", SDLK_LEFT, KMOD_RCTRL, {"39,0,w", "38,0,d", "39,29,b"}},
        {"Ctrl+Down shifts down", SDLK_DOWN, KMOD_LCTRL, {"0,1,w", "39,1,d", "0,0,b"}},
        {"Ctrl+Up shifts up", SDLK_UP, KMOD_LCTRL, {"0,29,w", "39,29,d", "0,28,b"}},
        {"Ctrl+V pastes level b's grid", SDLK_v, KMOD_LCTRL, {"20,20,i"}},
    };
    std::string b = blankLevel();
    b[20 * 41 + 20] = 'i';
    writeFile("data/levels/b", b);
    openLevel(2);
    tap(SDLK_c, KMOD_LCTRL);
    runFrames();
    EXPECT_EQ(g_changes, 0) << "copying is no edit";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string a = blankLevel();
        a[0] = 'w';
        a[39] = 'd';
        a[29 * 41] = 'b';
        writeFile("data/levels/a", a);
        openLevel(1);
        g_changes = 0;
        const std::string before = gridBytes();
        std::string expected(LEVEL_CELLS, 'e');
        for (const std::string& change : c.cells) {
            int x, y;
            char code;
            ASSERT_EQ(sscanf(change.c_str(), "%d,%d,%c", &x, &y, &code), 3);
            expected[cellIndex(x, y)] = code;
        }
        tap(c.key, c.mod);
        runFrames();
        EXPECT_EQ(gridBytes(), expected);
        EXPECT_EQ(g_changes, 1);
        EXPECT_EQ(g_X, 5) << "the cursor stays";
        EXPECT_EQ(g_Y, 5);
        tap(SDLK_z, KMOD_LCTRL);
        runFrames();
        EXPECT_EQ(gridBytes(), before);
        EXPECT_EQ(g_changes, 0);
        tap(SDLK_z, SDLMod(KMOD_LCTRL | KMOD_LSHIFT));
        runFrames();
        EXPECT_EQ(gridBytes(), expected);
    }
}

TEST_F(DesignTest, PasteDuplicatesALevelAndNeedsACopyFirst) {
    g_grid[cellIndex(3, 4)] = 's';
    tap(SDLK_v, KMOD_LCTRL);
    runFrames();
    EXPECT_EQ(g_changes, 0) << "nothing copied yet";
    EXPECT_EQ(cell(3, 4), 's');
    tap(SDLK_c, KMOD_LCTRL);
    // Past the last level R offers a new one; Y creates it, then Ctrl+V and Y.
    pushPress(BUTTON_R); // from a to b: a has no changes in its history, no question
    runFrames();
    ASSERT_EQ(g_currentLevel, 2);
    pushPress(BUTTON_R);
    pushPress(BUTTON_Y); // "Create new level?"
    tap(SDLK_v, KMOD_LCTRL);
    tap(SDLK_s, KMOD_LCTRL);
    runFrames();
    ASSERT_EQ(g_noLevels, 3);
    EXPECT_EQ(g_currentLevel, 3);
    EXPECT_EQ(cell(3, 4), 's');
    std::string expected = blankLevel();
    expected[4 * 41 + 3] = 's';
    EXPECT_EQ(readFile("data/levels/" + g_levelList[3]), expected);
}

// ---- the status bar ----

namespace {

// The window's pixel at (x, y) as RGB.
Rgb windowPixel(int x, int y) {
    SDL_Surface* window = SDL_GetVideoSurface();
    SDL_LockSurface(window);
    Uint16 value = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(window->pixels) +
                                                   y * window->pitch)[x];
    SDL_UnlockSurface(window);
    Uint8 r, g, b;
    SDL_GetRGB(value, window->format, &r, &g, &b);
    return Rgb{r, g, b};
}

// The window pixel at screen pixel (x, y) of the bar, at the window's scale.
Rgb barPixel(int x, int y) {
    return windowPixel(x * g_scale, (SCREEN_HEIGHT + y) * g_scale);
}

// Which swatch has the white frame; -1 for none, -2 for more than one.
int framedSwatch() {
    int framed = -1;
    for (int i = 0; i < BLOCK_COLOUR_COUNT; ++i) {
        const int x = SWATCH_LEFT + i * SWATCH_STEP - STATUS_FRAME_GAP;
        if (barPixel(x, SWATCH_TOP - STATUS_FRAME_GAP) == WHITE &&
            barPixel(x, SWATCH_TOP + SWATCH_SIZE + STATUS_FRAME_GAP - 1) == WHITE) {
            framed = framed == -1 ? i : -2;
        }
    }
    return framed;
}

// The window's rows of the bar as raw pixel values.
std::string barRows() {
    SDL_Surface* window = SDL_GetVideoSurface();
    std::string rows;
    SDL_LockSurface(window);
    for (int y = SCREEN_HEIGHT * g_scale; y < window->h; ++y) {
        rows.append(static_cast<const char*>(window->pixels) + y * window->pitch,
                    static_cast<size_t>(window->w) * 2);
    }
    SDL_UnlockSurface(window);
    return rows;
}

} // namespace

// The bar shows `text` as the font renders it at the window's resolution,
// anti-aliased on the bar's grey, with its left edge at screen pixel x: its
// whole box (glyphs and grey) within the bar's rows.
::testing::AssertionResult barShowsText(int x, const std::string& text, bool utf8) {
    SDL_Surface* expected = windowRendering(text, Rgb{48, 48, 48}, utf8);
    if (expected == NULL) {
        return ::testing::AssertionFailure() << "cannot render " << text;
    }
    const int barTop = SCREEN_HEIGHT * g_scale;
    const int barBottom = barTop + STATUS_BAR_HEIGHT * g_scale;
    bool shown = false;
    for (int top = barTop; top + expected->h <= barBottom && !shown; ++top) {
        shown = displayShows(x * g_scale, top, expected);
    }
    SDL_FreeSurface(expected);
    if (!shown) {
        return ::testing::AssertionFailure() << "the bar does not show \"" << text << "\"";
    }
    return ::testing::AssertionSuccess();
}

// The bar names the cursor's cell, the tool, the level and the keys screen.
TEST_F(DesignTest, TheBarNamesTheCellTheToolAndTheLevel) {
    g_statusBar = 1;
    ASSERT_EQ(openScreen(3), 0);
    g_X = 7;
    g_Y = 29;
    drawEditorScreen();
    presentScreen();
    EXPECT_TRUE(barShowsText(CELL_TEXT_X, "7,29"));
    EXPECT_FALSE(barShowsText(CELL_TEXT_X, "7,28")) << "the check tells cells apart";
    EXPECT_TRUE(barShowsText(TOOL_TEXT_X, "Pencil"));
    EXPECT_TRUE(barShowsText(LEVEL_TEXT_X, "1: a"));
    EXPECT_TRUE(barShowsText(statusBarHintLeft(), "F1: keys"));
    tap(SDLK_DOWN);
    tap(SDLK_r);
    tap(SDLK_RIGHTBRACKET);
    runFrames();
    drawEditorScreen();
    presentScreen();
    EXPECT_TRUE(barShowsText(CELL_TEXT_X, "7,0"));
    EXPECT_TRUE(barShowsText(TOOL_TEXT_X, "Rectangle"));
    EXPECT_TRUE(barShowsText(LEVEL_TEXT_X, "2: b"));
}

// The cursor's cell is put together from its characters' kept renderings:
// on every cell and at every scale it must read exactly as the font renders
// the whole line, with nothing of the last cell's text beside it.
TEST_F(DesignTest, TheBarShowsEveryCellAsTheFontRendersIt) {
    g_statusBar = 1;
    for (int scale = 1; scale <= 6; ++scale) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        ASSERT_EQ(openScreen(scale), 0);
        const int n = scale;
        // The slot's grey right of the text: nothing left of a longer text before it.
        SDL_Surface* window = SDL_GetVideoSurface();
        const int slotRight = (TOOL_TEXT_X - 4) * n;
        SDL_Surface* grey = SDL_CreateRGBSurface(
            SDL_SWSURFACE, slotRight, STATUS_BAR_HEIGHT * n, window->format->BitsPerPixel,
            window->format->Rmask, window->format->Gmask, window->format->Bmask, 0);
        ASSERT_NE(grey, nullptr);
        SDL_FillRect(grey, NULL, SDL_MapRGB(grey->format, 48, 48, 48));
        int wrong = 0;
        for (int y = 0; y < LEVEL_ROWS && wrong < 5; ++y) {
            for (int x = 0; x < LEVEL_COLUMNS && wrong < 5; ++x) {
                g_X = x;
                g_Y = y;
                drawEditorScreen();
                presentScreen();
                const std::string text = std::to_string(x) + "," + std::to_string(y);
                SDL_Surface* rendered = windowRendering(text, Rgb{48, 48, 48});
                ASSERT_NE(rendered, nullptr);
                const int textEnd = CELL_TEXT_X * n + rendered->w;
                SDL_FreeSurface(rendered);
                grey->w = slotRight - textEnd; // the same rows, narrower
                if (!barShowsText(CELL_TEXT_X, text) ||
                    !displayShows(textEnd, SCREEN_HEIGHT * n, grey)) {
                    ADD_FAILURE() << "the bar does not show " << text << " alone";
                    ++wrong;
                }
                grey->w = slotRight;
            }
        }
        SDL_FreeSurface(grey);
    }
}

// A name in UTF-8 shows its letters, not one glyph for each of its bytes;
// bytes that are no UTF-8 (a name from another system) still show, one
// character each.
TEST_F(DesignTest, TheBarShowsNamesAsUtf8) {
    struct Case {
        const char* name;
        std::string level;
        bool utf8;
    };
    const Case cases[] = {
        {"two-byte letters", "\xC3\xA9t\xC3\xA9", true},
        {"a three-byte sign", "caf\xE2\x82\xAC", true},
        {"Latin-1 bytes", "\xE9t\xE9", false},
        {"a cut-off sequence", "ab\xC3", false},
    };
    g_statusBar = 1;
    ASSERT_EQ(openScreen(3), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_levelList[1] = c.level;
        drawEditorScreen();
        presentScreen();
        EXPECT_TRUE(barShowsText(LEVEL_TEXT_X, "1: " + c.level, c.utf8));
        EXPECT_FALSE(barShowsText(LEVEL_TEXT_X, "1: " + c.level, !c.utf8))
            << "the two renderings differ, so the check tells them apart";
    }
}

// The bar shows a level's name as the font renders the whole line, pixel
// for pixel, at every scale: where glyphs are kerned, where a glyph's ink
// reaches into its neighbour's room or left of the line's start, in UTF-8
// and in bytes of another encoding.
TEST_F(DesignTest, TheBarShowsEveryNameAsTheFontRendersIt) {
    struct Case {
        const char* name;
        std::string text;
        bool utf8;
    };
    const Case cases[] = {
        {"kerned pairs", "AVTy.", true},
        {"ink beyond the advance", "fjKr_y", true},
        {"two-byte letters", "\xC3\xA9t\xC3\xA9 \xC3\x86r\xC3\xB8", true},
        {"a three-byte sign", "caf\xE2\x82\xAC", true},
        {"Latin-1 bytes", "\xE9t\xE9", false},
        {"a four-byte sign", "a\xF0\x9F\x98\x80", true},
        {"ink left of the line's start", "jump", true},
    };
    g_statusBar = 1;
    for (int scale = 1; scale <= 6; ++scale) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        ASSERT_EQ(openScreen(scale), 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            g_levelList[1] = c.text;
            drawEditorScreen();
            presentScreen();
            EXPECT_TRUE(barShowsText(LEVEL_TEXT_X, "1: " + c.text, c.utf8));
        }
    }
}

// The bar names one level after another, each exactly as the font renders
// it (before the hint where it fits there, else in the hint's room too, cut
// with "..." where even that is too short), with nothing of a longer name
// left beside a shorter one.
TEST_F(DesignTest, TheBarShowsEachLevelNameAloneAfterAnother) {
    struct Name {
        std::string name;
        bool cut;
    };
    const Name names[] = {{"a much longer name than the next ones", true},
                          {"Tower", false},
                          {"fjord", false},
                          {"\xC3\xA9t\xC3\xA9", false},
                          {"\xE9t\xE9", false},
                          {"an-overly-long-name-that-never-fits-in-the-bar-at-all", true},
                          {"x", false},
                          {"jump", false}};
    g_statusBar = 1;
    for (int scale : {1, 3, 6}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        ASSERT_EQ(openScreen(scale), 0);
        SDL_Surface* window = SDL_GetVideoSurface();
        const int beforeHint = (statusBarHintLeft() - 6) * scale;
        const int barEnd = (SCREEN_WIDTH - 3) * scale;
        SDL_Surface* grey = SDL_CreateRGBSurface(
            SDL_SWSURFACE, barEnd, STATUS_BAR_HEIGHT * scale, window->format->BitsPerPixel,
            window->format->Rmask, window->format->Gmask, window->format->Bmask, 0);
        ASSERT_NE(grey, nullptr);
        SDL_FillRect(grey, NULL, SDL_MapRGB(grey->format, 48, 48, 48));
        for (const Name& n : names) {
            const std::string& name = n.name;
            SCOPED_TRACE(name);
            g_levelList[1] = name;
            drawEditorScreen();
            presentScreen();
            const bool utf8 = isUtf8(name);
            const bool withHint = cutToWidth(windowFont(), "1: " + name,
                                             beforeHint - LEVEL_TEXT_X * scale) == "1: " + name;
            const int textRight = withHint ? beforeHint : barEnd;
            const std::string shown =
                cutToWidth(windowFont(), "1: " + name, textRight - LEVEL_TEXT_X * scale);
            EXPECT_EQ(bool(barShowsText(statusBarHintLeft(), "F1: keys")), withHint);
            EXPECT_EQ(shown.find("...") != std::string::npos, n.cut);
            EXPECT_TRUE(barShowsText(LEVEL_TEXT_X, shown, utf8));
            SDL_Surface* rendered = windowRendering(shown, Rgb{48, 48, 48}, utf8);
            ASSERT_NE(rendered, nullptr);
            const int textEnd = LEVEL_TEXT_X * scale + rendered->w;
            SDL_FreeSurface(rendered);
            grey->w = textRight - textEnd;
            EXPECT_TRUE(displayShows(textEnd, SCREEN_HEIGHT * scale, grey))
                << "grey right of the name";
            grey->w = barEnd;
        }
        SDL_FreeSurface(grey);
    }
}

TEST_F(DesignTest, TheBarIsUnderThePictureOnlyInAWindowStartedWithScale) {
    struct Case {
        int scale;
        int bar;
        int height;
    };
    for (const Case& c :
         {Case{1, 0, 240}, Case{1, 1, 256}, Case{2, 1, 512}, Case{6, 1, 1536}, Case{3, 0, 720}}) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + (c.bar ? " with" : " without") +
                     " the bar");
        g_statusBar = c.bar;
        ASSERT_EQ(openScreen(c.scale), 0);
        SDL_Surface* window = SDL_GetVideoSurface();
        EXPECT_EQ(window->w, 320 * c.scale);
        EXPECT_EQ(window->h, c.height);
        EXPECT_EQ(screen->h, 240);
        EXPECT_EQ(screen == window, c.scale == 1 && !c.bar);
    }
}

TEST_F(DesignTest, ThePictureStaysWhereItIsAboveTheBar) {
    for (int i = 0; i < 6; ++i) {
        g_grid[cellIndex(i, 29)] = BLOCK_COLOURS[i].code;
        g_grid[cellIndex(39, i)] = BLOCK_COLOURS[i].code;
    }
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        std::string pictures[2];
        for (int bar = 0; bar < 2; ++bar) {
            g_statusBar = bar;
            ASSERT_EQ(openScreen(scale), 0);
            drawEditorScreen();
            presentScreen();
            SDL_Surface* window = SDL_GetVideoSurface();
            SDL_LockSurface(window);
            for (int y = 0; y < 240 * scale; ++y) {
                pictures[bar].append(static_cast<const char*>(window->pixels) + y * window->pitch,
                                     static_cast<size_t>(320 * scale) * 2);
            }
            SDL_UnlockSurface(window);
        }
        EXPECT_TRUE(pictures[0] == pictures[1]) << "the picture's window pixels differ";
    }
    EXPECT_EQ(windowPixel(2 * 8 * 2 + 4, 2 * 8 * 29 + 4), onScreen(255, 0, 0))
        << "red at (2,29), just above the bar";
}

// The swatch of the current colour is framed: white at the start, red after
// 3, blue after a click on the blue swatch; a click beside the swatches, or
// with the right button, changes nothing and paints nothing.
TEST_F(DesignTest, TheBarMarksTheCurrentColourAndASwatchClickChoosesIt) {
    g_statusBar = 1;
    ASSERT_EQ(openScreen(2), 0);
    drawEditorScreen();
    presentScreen();
    EXPECT_EQ(framedSwatch(), 0);
    for (int i = 0; i < 6; ++i) {
        const BlockColour& b = BLOCK_COLOURS[i];
        EXPECT_EQ(barPixel(SWATCH_LEFT + i * SWATCH_STEP + 4, SWATCH_TOP + 4),
                  onScreen(b.r, b.g, b.b))
            << "swatch " << i;
    }
    tap(SDLK_3);
    runFrames();
    drawEditorScreen();
    presentScreen();
    EXPECT_EQ(framedSwatch(), 2);

    const std::string blank = gridBytes();
    const int blueX = (SWATCH_LEFT + 3 * SWATCH_STEP + 5) * 2;
    const int swatchY = (SCREEN_HEIGHT + SWATCH_TOP + 5) * 2;
    click(SDL_BUTTON_LEFT, blueX, swatchY);
    runFrames();
    EXPECT_EQ(g_currentColorCode, 'b');
    drawEditorScreen();
    presentScreen();
    EXPECT_EQ(framedSwatch(), 3);
    click(SDL_BUTTON_RIGHT, (SWATCH_LEFT + 5 * SWATCH_STEP + 5) * 2, swatchY);
    click(SDL_BUTTON_LEFT, 300 * 2, swatchY);
    click(SDL_BUTTON_MIDDLE, blueX, swatchY);
    runFrames();
    EXPECT_EQ(g_currentColorCode, 'b');
    EXPECT_EQ(gridBytes(), blank) << "a click on the bar paints no cell";
    EXPECT_EQ(g_changes, 0);
}

// The bar is drawn when what it shows changes, and only then: the cursor's
// cell, the colour, the tool, the level and its name, or the level another
// screen asks it to name.
TEST_F(DesignTest, TheBarIsRedrawnOnlyWhenWhatItShowsChanges) {
    g_statusBar = 1;
    ASSERT_EQ(openScreen(2), 0);
    SDL_Surface* window = SDL_GetVideoSurface();
    SDL_Rect rects[STATUS_BAR_MOST_RECTS];
    EXPECT_TRUE(statusBarOutdated());
    EXPECT_EQ(drawStatusBar(window, rects), 1) << "the whole bar, the first time";
    EXPECT_FALSE(statusBarOutdated());
    EXPECT_EQ(drawStatusBar(window, rects), 0);
    std::string last = barRows();
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the cursor moves", [] { moveCursor(DIR_RIGHT); }},
        {"the colour", [] { chooseColour('i'); }},
        {"the tool", [] { selectTool(TOOL_FILL); }},
        {"the level", [] { openLevel(2); }},
        {"the level's name", [] { g_levelList[2] = "renamed"; }},
        {"another level named", [] { showLevelInStatusBar(1); }},
        {"back to the open level", [] { showLevelInStatusBar(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_grid[cellIndex(20, 20)] ^= 1; // a change of the picture alone is none of the bar's
        EXPECT_FALSE(statusBarOutdated());
        c.change();
        EXPECT_TRUE(statusBarOutdated());
        EXPECT_GE(drawStatusBar(window, rects), 1);
        EXPECT_FALSE(statusBarOutdated());
        const std::string now = barRows();
        EXPECT_NE(now, last) << "the bar shows the change";
        last = now;
    }
    // An idle editor presents for the cursor's flashing alone.
    g_grid[cellIndex(20, 20)] = 'e';
    drawEditorScreen();
    presentScreen();
    const int before = presentations();
    for (int i = 0; i < 30; ++i) {
        advanceTestClock(17);
        if (drawEditorScreen() || statusBarOutdated()) {
            presentScreen();
        }
    }
    EXPECT_EQ(presentations() - before, 2) << "510 ms: two flashes";
}

// ---- the keys screen ----

// F1 on the editor screen opens the keys screen; F1, Escape or a click of
// any mouse button goes back, and everything pressed before that is taken
// by the screen without effect.
TEST_F(DesignTest, F1ShowsTheKeysAndF1EscapeOrAClickGoesBack) {
    struct Case {
        const char* name;
        std::function<void(DesignTest&)> back;
    };
    const Case cases[] = {
        {"F1", [](DesignTest& t) { t.tap(SDLK_F1); }},
        {"Escape", [](DesignTest& t) { t.tap(SDLK_ESCAPE); }},
        {"a left click", [](DesignTest& t) { t.click(SDL_BUTTON_LEFT, 40, 40); }},
        {"a right click", [](DesignTest& t) { t.click(SDL_BUTTON_RIGHT, 40, 40); }},
        {"a middle click", [](DesignTest& t) { t.click(SDL_BUTTON_MIDDLE, 40, 40); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openLevel(1);
        g_changes = 0;
        const std::string blank = gridBytes();
        tap(SDLK_F1);
        // Taken by the keys screen: keys and buttons of the editor screen,
        // the wheel, the start of a drag.
        tap(SDLK_d);
        tap(SDLK_RETURN);
        tap(SDLK_3);
        pushPress(BUTTON_B);
        pushPress(BUTTON_START);
        pushMouseButton(SDL_BUTTON_WHEELDOWN, true, 40, 40);
        pushMotion(60, 60, 0);
        c.back(*this);
        // Left for the editor screen after the keys screen: one paint.
        pushPress(BUTTON_B);
        advanceTestClock(20);
        runInputStep(); // F1: the screen runs until it is left
        EXPECT_TRUE(
            textAt(20, 3, "Keys and mouse, page 1 of " + std::to_string(keysScreenPages().size())));
        EXPECT_TRUE(textAt(20, 225, "Arrows - more keys    F1, Escape or a click - back"));
        EXPECT_EQ(gridBytes(), blank);
        EXPECT_EQ(g_currentColorCode, 'w');
        runFrames();
        EXPECT_EQ(cell(5, 5), 'w') << "back on the editor screen";
        EXPECT_EQ(emptyWaits(), 0);
        discardEvents();
    }
}

TEST_F(DesignTest, TheKeysScreenFitsItsLinesOnTheScreen) {
    tap(SDLK_F1);
    tap(SDLK_ESCAPE);
    runFrames();
    // Nothing reaches the right edge or hides under the bottom.
    EXPECT_EQ(pixelsInsideNot(316, 0, 4, 240, BLACK), 0);
    EXPECT_EQ(pixelsInsideNot(0, 0, 20, 240, BLACK), 0);
    EXPECT_EQ(pixelsInsideNot(0, 238, 320, 2, BLACK), 0);
    // Fifteen lines: text in each band.
    for (int y : {3, 20, 34, 48, 62, 76, 90, 104, 118, 132, 146, 160, 174, 188, 225}) {
        EXPECT_TRUE(anyWhite(20, y, 100, 11)) << "line at " << y;
    }
}

TEST_F(DesignTest, ClosingTheWindowOnTheKeysScreenSavesAndQuits) {
    g_grid[cellIndex(1, 1)] = 'd';
    g_changes = 1;
    tap(SDLK_F1);
    SDL_Event quit;
    memset(&quit, 0, sizeof quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    runFrames();
    EXPECT_EQ(g_quit, 1);
    EXPECT_EQ(readFile("data/levels/a")[1 * 41 + 1], 'd');
    EXPECT_EQ(readFile("data/levels/level-list"), "a\nb\n");
}

// Ctrl+S saves like Y, also when the save fails: the failure is told under
// "(Y) OK", and Escape closes that as a failed wait would; Escape on the
// question after a failed save while leaving goes back to the editor,
// nothing lost.
TEST_F(DesignTest, CtrlSAndEscapeWhenTheSaveFails) {
    g_grid[cellIndex(1, 1)] = 'd';
    g_changes = 1;
    std::remove("data/levels/a");
    ASSERT_EQ(mkdir("data/levels/a", 0755), 0); // no file can be written there
    tap(SDLK_s, KMOD_LCTRL);
    tap(SDLK_ESCAPE);
    {
        StderrCapture capture;
        runFrames();
    }
    EXPECT_TRUE(textAt(20, 65, "(Y) OK"));
    EXPECT_EQ(pendingEvents(), 0) << "Escape closed the notice";
    EXPECT_EQ(g_changes, 1);
    EXPECT_EQ(cell(1, 1), 'd');

    pushPress(BUTTON_START);
    pushPress(BUTTON_L); // save and quit: the save fails, the question comes
    tap(SDLK_ESCAPE);
    {
        StderrCapture capture;
        runFrames();
    }
    EXPECT_TRUE(textAt(20, 65, "(Y) Try again or [SELECT] Leave without saving"));
    EXPECT_EQ(g_quit, 0) << "back to the editor";
    EXPECT_EQ(g_changes, 1);
    EXPECT_EQ(emptyWaits(), 0);
}
