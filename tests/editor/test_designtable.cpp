// The desktop as a design table: shortcuts with their modifiers, colour
// keys, the wheel and the picker, the shape tools, level-wide edits, the
// status bar and the keys screen.
#include "test_support.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "draw.h"
#include "edits.h"
#include "help.h"
#include "input.h"
#include "levelops.h"
#include "levels.h"
#include "program.h"
#include "state.h"

namespace {

std::string grid() {
    return std::string(reinterpret_cast<const char*>(g_grid), GRID_CELLS);
}

unsigned char cell(int x, int y) {
    return g_grid[cellIndex(x, y)];
}

int queued() {
    SDL_Event events[128];
    return SDL_PeepEvents(events, 128, SDL_PEEKEVENT, SDL_ALLEVENTS);
}

class DesignTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        makeLevels({"a", "b"});
        openLevel(1);
        g_changes = 0;
    }

  public:
    using EditorTest::pushButton;
    using EditorTest::pushKey;
    using EditorTest::pushPress;

    void tap(SDLKey key, SDLMod mod = KMOD_NONE) {
        pushKey(key, true, mod);
        pushKey(key, false, mod);
    }
    // The frame loop's input half, 20 ms a frame, until the queue is empty.
    void runFrames() {
        for (int i = 0; i < 400 && queued() > 0; ++i) {
            advanceTestClock(20);
            runInputStep();
            actOnHeldButtons();
        }
    }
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
    const std::string before = grid();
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
            EXPECT_EQ(grid(), before);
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
        const std::string before = grid();
        c.input(*this);
        runFrames();
        EXPECT_EQ(g_currentColorCode, c.colour);
        EXPECT_EQ(g_changes, c.changes);
        EXPECT_EQ(grid(), before);
        EXPECT_EQ(g_X, 5) << "the cursor stays";
    }
}
