// SPDX-License-Identifier: Zlib
// The editor on a desktop: the command line, the window title, the scaled
// window, the mouse, closing the window and the arrow keys' first repeat.
#include "test_support.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "picture.h"
#include "screentext.h"
#include "window.h"
#include "help.h"
#include "input.h"
#include "levelops.h"
#include "levels.h"
#include "program.h"
#include "state.h"

namespace fs = std::filesystem;

namespace {

// The grid as 30 rows of 40 codes, '.' for an empty cell.
std::string picture() {
    // Any code other than 'e' shows as itself, so a failed expectation can print the grid as a
    // map, and a grid is blank exactly when the text holds nothing but dots and newlines.
    std::string text;
    for (int y = 0; y < LEVEL_ROWS; ++y) {
        for (int x = 0; x < LEVEL_COLUMNS; ++x) {
            text += cell(x, y) == 'e' ? '.' : static_cast<char>(cell(x, y));
        }
        text += '\n';
    }
    return text;
}

} // namespace

// ---- the command line ----

TEST(Arguments, ParsesTheOptionsAndRefusesEverythingElse) {
    // For a refusal only result and problem are compared; the scale, help and version values in
    // those rows are fillers that no expectation reads.
    struct Case {
        std::vector<const char*> args;
        int result;
        int scale;
        bool help, version;
        const char* problem;
    };
    // The number must be a single digit from 1 to 6 with nothing around it: "02", "+2" and " 2"
    // are refused although a plain numeric conversion would read them as 2. The options may come
    // in either order, and a valid option does not excuse a bad argument after it.
    const Case cases[] = {
        {{}, 0, 1, false, false, ""},
        {{"--scale", "1"}, 0, 1, false, false, ""},
        {{"--scale", "2"}, 0, 2, false, false, ""},
        {{"--scale", "3"}, 0, 3, false, false, ""},
        {{"--scale", "6"}, 0, 6, false, false, ""},
        {{"--help"}, 0, 1, true, false, ""},
        {{"--version"}, 0, 1, false, true, ""},
        {{"--scale", "4", "--help"}, 0, 4, true, false, ""},
        {{"--version", "--scale", "5"}, 0, 5, false, true, ""},
        {{"--scale", "0"}, -1, 0, false, false, "--scale takes a number from 1 to 6, not \"0\""},
        {{"--scale", "7"}, -1, 0, false, false, "--scale takes a number from 1 to 6, not \"7\""},
        {{"--scale", "-2"}, -1, 0, false, false, "--scale takes a number from 1 to 6, not \"-2\""},
        {{"--scale", "+2"}, -1, 0, false, false, "--scale takes a number from 1 to 6, not \"+2\""},
        {{"--scale", "02"}, -1, 0, false, false, "--scale takes a number from 1 to 6, not \"02\""},
        {{"--scale", "2x"}, -1, 0, false, false, "--scale takes a number from 1 to 6, not \"2x\""},
        {{"--scale", " 2"}, -1, 0, false, false, "--scale takes a number from 1 to 6, not \" 2\""},
        {{"--scale", "two"},
         -1,
         0,
         false,
         false,
         "--scale takes a number from 1 to 6, not \"two\""},
        {{"--scale", ""}, -1, 0, false, false, "--scale takes a number from 1 to 6, not \"\""},
        {{"--scale"}, -1, 0, false, false, "--scale needs a number from 1 to 6"},
        {{"--scale=2"}, -1, 0, false, false, "unknown argument \"--scale=2\""},
        {{"--scale", "2", "--scale", "3"}, -1, 0, false, false, "--scale given twice"},
        {{"-h"}, -1, 0, false, false, "unknown argument \"-h\""},
        {{"--frobnicate"}, -1, 0, false, false, "unknown argument \"--frobnicate\""},
        {{"levels"}, -1, 0, false, false, "unknown argument \"levels\""},
        {{"--help", "extra"}, -1, 0, false, false, "unknown argument \"extra\""},
        {{""}, -1, 0, false, false, "unknown argument \"\""},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"tumbrix-editor"};
        std::string line;
        for (const char* a : c.args) {
            argv.push_back(a);
            line += std::string(" '") + a + "'";
        }
        SCOPED_TRACE("arguments:" + line);
        // The array is built as main receives it: program name first, null pointer last, and the
        // null left out of the count. For "--scale 2" the vector holds four entries and the count
        // passed is 3.
        argv.push_back(nullptr);
        Arguments parsed;
        int result = parseArguments(static_cast<int>(argv.size() - 1), argv.data(), parsed);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(parsed.problem, c.problem);
        if (c.result == 0) {
            // No arguments and "--scale 1" both end with scale 1, so scaleGiven is the only thing
            // that tells them apart. Its expected value is worked out from the arguments instead
            // of taking a column in the table.
            bool scaleOnLine = false;
            for (const char* a : c.args) {
                scaleOnLine = scaleOnLine || std::string(a) == "--scale";
            }
            EXPECT_EQ(parsed.scaleGiven, scaleOnLine);
            EXPECT_EQ(parsed.scale, c.scale);
            EXPECT_EQ(parsed.help, c.help);
            EXPECT_EQ(parsed.version, c.version);
        }
    }
}

// ---- the window title ----

TEST_F(EditorTest, TitleNamesTheLevelItsCountAndUnsavedChanges) {
    struct Case {
        const char* name;
        int level;   // 0: none open
        int changes; // g_changes
        const char* title;
    };
    // The star needs both an open level and a nonzero change count, so the second case has a
    // change but no star. The last case comes after a starred one to show that the star goes away
    // again.
    const Case cases[] = {
        {"no level open", 0, 0, "Tumbrix level editor - no level"},
        {"no level open, changed", 0, 1, "Tumbrix level editor - no level"},
        {"first level", 1, 0, "Tumbrix level editor - level 1 of 3 (one)"},
        {"last level, changed", 3, 1, "Tumbrix level editor - level 3 of 3 (three things) *"},
        {"second level, saved again", 2, 0, "Tumbrix level editor - level 2 of 3 (two)"},
    };
    // These three names supply the "of 3" and the names in brackets; the last one has a space,
    // which must reach the title unchanged.
    makeLevels({"one", "two", "three things"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_currentLevel = c.level;
        g_changes = c.changes;
        presentScreen();
        EXPECT_EQ(windowCaption(), c.title);
    }
}

// The number of captions set is a running total: 1 for the opened level, 2 after the edit, 3 after
// the save and 4 after the change of level. Each of those steps needs a new text, so a total of 4
// leaves no room for a needless extra call.
TEST_F(EditorTest, TitleFollowsEditsSavesAndLevelChangesAndIsSetOnlyWhenItChanges) {
    openTwoLevels();
    presentScreen();
    EXPECT_EQ(windowCaption(), "Tumbrix level editor - level 1 of 2 (a)");
    presentScreen();
    updateTitle();
    EXPECT_EQ(captionsSet(), 1) << "the same text is not set again";

    pushPress(BUTTON_B);
    runQueuedFrames();
    updateTitle();
    EXPECT_EQ(windowCaption(), "Tumbrix level editor - level 1 of 2 (a) *");
    EXPECT_EQ(captionsSet(), 2);

    pushPress(BUTTON_Y); // a save changes no pixel, only the title
    runQueuedFrames();
    updateTitle();
    EXPECT_EQ(windowCaption(), "Tumbrix level editor - level 1 of 2 (a)");

    pushPress(BUTTON_R);
    runQueuedFrames();
    updateTitle();
    EXPECT_EQ(windowCaption(), "Tumbrix level editor - level 2 of 2 (b)");
    EXPECT_EQ(captionsSet(), 4);
}

// ---- the scaled window ----

TEST_F(EditorTest, ScaledWindowShowsEveryPixelAsASquare) {
    // Scale 1 is left out because there the editor draws into the video surface itself, which
    // would break the check below that window and screen differ.
    for (int scale : {2, 3, 6}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        ASSERT_EQ(openScreen(scale), 0);
        SDL_Surface* window = SDL_GetVideoSurface();
        ASSERT_NE(window, nullptr);
        EXPECT_NE(window, screen);
        EXPECT_EQ(window->w, 320 * scale);
        EXPECT_EQ(window->h, 240 * scale);
        EXPECT_EQ(screen->w, 320);
        EXPECT_EQ(screen->h, 240);
        EXPECT_EQ(screen->format->BitsPerPixel, 16);

        // Blocks of every colour, the cursor, the marker and text.
        memset(g_grid, 'e', sizeof g_grid);
        // The array has a seventh element, the terminating null, so the loop stops at 6. Each code
        // is placed twice: from the top left going right and from the bottom right going left,
        // which brings opposite corners of the window into the comparison. For i = 5 the cells are
        // (5, 0) and (34, 29).
        const char codes[] = "wfdbsi";
        for (int i = 0; i < 6; ++i) {
            g_grid[cellIndex(i, 0)] = codes[i];
            g_grid[cellIndex(39 - i, 29)] = codes[i];
        }
        forgetScreen();
        drawEditorScreen();
        drawText(60, 100, "Scaled");
        presentScreen();

        // SDL may require a surface to be locked before its pixels are read directly, so the test
        // stops here if the lock fails.
        ASSERT_EQ(SDL_LockSurface(window), 0);
        int wrong = 0;
        for (int y = 0; y < window->h; ++y) {
            // The pitch is in bytes and may be larger than the visible row, so the row's address
            // is worked out on a byte pointer and only then read as 16-bit pixels.
            const Uint16* out = reinterpret_cast<const Uint16*>(
                static_cast<const Uint8*>(window->pixels) + y * window->pitch);
            // Integer division maps a block of window rows to one screen row: at scale 3, rows 0
            // to 2 read screen row 0 and rows 3 to 5 read row 1. Columns are mapped the same way
            // below.
            const Uint16* in = reinterpret_cast<const Uint16*>(
                static_cast<const Uint8*>(screen->pixels) + (y / scale) * screen->pitch);
            for (int x = 0; x < window->w; ++x) {
                // Mismatches are counted and checked once after the loop. At scale 6 the window
                // has 1920 x 1440 pixels, and an expectation for each could flood the output with
                // failures.
                wrong += out[x] != in[x / scale];
            }
        }
        SDL_UnlockSurface(window);
        EXPECT_EQ(wrong, 0) << "window pixels that differ from their screen pixel";
        // The picture is not trivially black: cell (1, 0) is green.
        EXPECT_EQ(pixel(12, 4), onScreen(0, 255, 0));
    }
}

// At scale 1 there must be no separate drawing surface: screen and the video surface are the same
// pointer, so drawing needs no enlarging step.
TEST_F(EditorTest, ScaleOneDrawsIntoTheVideoSurfaceItself) {
    ASSERT_EQ(openScreen(1), 0);
    EXPECT_EQ(screen, SDL_GetVideoSurface());
    EXPECT_EQ(screen->w, 320);
    EXPECT_EQ(screen->h, 240);
    EXPECT_EQ(g_scale, 1);
}

// ---- the mouse ----

TEST_F(EditorTest, MousePaintsErasesAndDragsWithoutGaps) {
    enum Kind { DOWN, UP, MOVE };
    struct Step {
        Kind kind;
        Uint8 button; // DOWN, UP: the button; MOVE: the held buttons' mask
        int x, y;     // window pixels
    };
    // SDL numbers the buttons in click events but reports held buttons in motion events as a bit
    // mask. The right button is number 3 and its mask is 4; passing 3 as a mask would mean left
    // and middle held together.
    const Uint8 LEFT = SDL_BUTTON_LEFT, RIGHT = SDL_BUTTON_RIGHT, MIDDLE = SDL_BUTTON_MIDDLE;
    const Uint8 HELD_LEFT = SDL_BUTTON(SDL_BUTTON_LEFT), HELD_RIGHT = SDL_BUTTON(SDL_BUTTON_RIGHT);
    struct Case {
        const char* name;
        int scale;
        std::vector<Step> steps;
        // Cells not listed here must still be 'e', since the whole grid is compared.
        std::vector<std::pair<int, int>> painted; // cells that end 'w' (before: all 'e')
        int cursorX, cursorY;
        // A stroke leaves this at 1 however many cells it paints; the six-cell drag expects the
        // same value as a single click.
        int changes;
    };
    // A cell is 8 screen pixels wide, so a window position is divided by 8 times the scale.
    // Position (100, 60) is cell (12, 7) at scale 1 but (6, 3) at scale 2, and (959, 719) at scale
    // 3 is (39, 29). In the lost release case, the motion with an empty mask ends the stroke, and
    // the later motion with the left button held does not start another: that takes a press.
    const Case cases[] = {
        {"left click paints the cell under the pointer",
         1,
         {{DOWN, LEFT, 100, 60}, {UP, LEFT, 100, 60}},
         {{12, 7}},
         12,
         7,
         1},
        {"left click at scale 2 finds the cell by the window's pixels",
         2,
         {{DOWN, LEFT, 100, 60}, {UP, LEFT, 100, 60}},
         {{6, 3}},
         6,
         3,
         1},
        {"click in the last pixel of the window",
         3,
         {{DOWN, LEFT, 959, 719}, {UP, LEFT, 959, 719}},
         {{39, 29}},
         39,
         29,
         1},
        {"drag along a row paints every cell passed",
         1,
         {{DOWN, LEFT, 4, 4}, {MOVE, HELD_LEFT, 44, 4}, {UP, LEFT, 44, 4}},
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}},
         5,
         0,
         1},
        {"fast diagonal jump is joined by a stair of cells",
         1,
         {{DOWN, LEFT, 4, 4}, {MOVE, HELD_LEFT, 28, 20}, {UP, LEFT, 28, 20}},
         {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}},
         3,
         2,
         1},
        {"moving without a button paints nothing",
         1,
         {{MOVE, 0, 4, 4}, {MOVE, 0, 300, 200}},
         {},
         5,
         5,
         0},
        {"motion after the release paints nothing",
         1,
         {{DOWN, LEFT, 4, 4}, {UP, LEFT, 4, 4}, {MOVE, 0, 40, 4}},
         {{0, 0}},
         0,
         0,
         1},
        {"a release lost on another screen: the motion's state ends the stroke",
         1,
         {{DOWN, LEFT, 4, 4}, {MOVE, 0, 40, 4}, {MOVE, HELD_LEFT, 80, 4}},
         {{0, 0}},
         0,
         0,
         1},
        {"middle button does nothing",
         1,
         {{DOWN, MIDDLE, 100, 60}, {UP, MIDDLE, 100, 60}},
         {},
         5,
         5,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(openScreen(c.scale), 0);
        memset(g_grid, 'e', sizeof g_grid);
        // The cases share one fixture, so grid, cursor, change count and input are put back before
        // each. Cases that paint nothing expect the cursor still at (5, 5).
        g_X = g_Y = 5;
        g_changes = 0;
        resetInput();
        for (const Step& s : c.steps) {
            if (s.kind == MOVE) {
                pushMotion(s.x, s.y, s.button);
            } else {
                pushMouseButton(s.button, s.kind == DOWN, s.x, s.y);
            }
            runInputStep(); // one frame per event: no run of motion to join
        }
        // The expected grid is built in full and compared as one string, so a stray cell anywhere
        // fails the case as surely as a missing one.
        std::string expected(LEVEL_CELLS, 'e');
        for (auto [x, y] : c.painted) {
            expected[cellIndex(x, y)] = 'w';
        }
        EXPECT_EQ(std::string(reinterpret_cast<char*>(g_grid), LEVEL_CELLS), expected) << picture();
        EXPECT_EQ(g_X, c.cursorX);
        EXPECT_EQ(g_Y, c.cursorY);
        EXPECT_EQ(g_changes, c.changes);
        // No case may leave a stroke open, including the one in which no release ever arrives.
        EXPECT_FALSE(lookAtHeldInput().mouseStroke);
    }

    // The right button erases what it crosses, like A.
    ASSERT_EQ(openScreen(1), 0);
    // The grid starts full of walls so that erasing can be seen. Pixel row 236 is cell row 29, and
    // the drag from 4 to 316 runs from column 0 to column 39; row 28 is checked to show that the
    // row above is untouched.
    memset(g_grid, 'w', sizeof g_grid);
    g_changes = 0;
    pushMouseButton(RIGHT, true, 4, 236);
    pushMotion(316, 236, HELD_RIGHT);
    pushMouseButton(RIGHT, false, 316, 236);
    runQueuedFrames();
    for (int x = 0; x < LEVEL_COLUMNS; ++x) {
        EXPECT_EQ(cell(x, 29), 'e') << "column " << x;
        EXPECT_EQ(cell(x, 28), 'w') << "column " << x;
    }
    EXPECT_EQ(g_changes, 1);
}

TEST_F(EditorTest, FastDragAcrossTheWholeGridLeavesAConnectedPath) {
    memset(g_grid, 'e', sizeof g_grid);
    // One jump from corner to corner, as a fast flick of the mouse reports it.
    pushMouseButton(SDL_BUTTON_LEFT, true, 0, 0);
    pushMotion(319, 239, SDL_BUTTON(SDL_BUTTON_LEFT));
    pushMouseButton(SDL_BUTTON_LEFT, false, 319, 239);
    runQueuedFrames();
    // A path of side and up/down steps only: 39 + 29 steps, 69 cells, each
    // joined to the next across an edge, so a painted wall has no gap.
    int painted = 0;
    // The stair between the corners has exactly two cells with a single neighbour, its first and
    // its last. A break in the middle would add two more ends, so this count catches a gap that
    // the check for cut-off cells alone would miss.
    int ends = 0;
    for (int x = 0; x < LEVEL_COLUMNS; ++x) {
        for (int y = 0; y < LEVEL_ROWS; ++y) {
            if (cell(x, y) != 'w') {
                continue;
            }
            ++painted;
            // The bounds tests come first so that cell() is not asked for a position outside the
            // grid. Each comparison adds 0 or 1, which gives the number of painted side
            // neighbours.
            int neighbours = (x > 0 && cell(x - 1, y) == 'w') + (x < 39 && cell(x + 1, y) == 'w') +
                             (y > 0 && cell(x, y - 1) == 'w') + (y < 29 && cell(x, y + 1) == 'w');
            EXPECT_GE(neighbours, 1) << "(" << x << ", " << y << ") is cut off\n" << picture();
            ends += neighbours == 1;
        }
    }
    EXPECT_EQ(painted, 69) << picture();
    EXPECT_EQ(ends, 2) << picture();
    EXPECT_EQ(cell(0, 0), 'w');
    EXPECT_EQ(cell(39, 29), 'w');
    EXPECT_EQ(g_X, 39);
    EXPECT_EQ(g_Y, 29);
}

TEST_F(EditorTest, ARunOfMotionIsOneStepAndKeysAreNotHeldBack) {
    memset(g_grid, 'e', sizeof g_grid);
    pushMouseButton(SDL_BUTTON_LEFT, true, 4, 4);
    // The press gets a frame of its own, so the frame after it has nothing but motion at the front
    // of the queue.
    runInputStep();
    // 100 motion events in one burst, then a key: all of the motion is taken
    // in one frame, the key in the next.
    for (int i = 1; i <= 100; ++i) {
        // The pointer walks through the grid in reading order, always at a cell's centre: i = 39
        // is cell (39, 0), i = 40 is (0, 1) and i = 100 is (20, 2).
        pushMotion(4 + 8 * (i % 40), 4 + 8 * (i / 40), SDL_BUTTON(SDL_BUTTON_LEFT));
    }
    pushKey(SDLK_x, true);
    runInputStep();
    EXPECT_EQ(pendingEvents(), 1) << "only the key is left";
    EXPECT_EQ(g_currentColorCode, 'w');
    runInputStep();
    EXPECT_EQ(g_currentColorCode, 'f');
    // Rows 0 and 1 in full, row 2 up to column 20.
    EXPECT_EQ(cell(39, 0), 'w');
    EXPECT_EQ(cell(39, 1), 'w');
    EXPECT_EQ(cell(20, 2), 'w');
    // The jump from (39, 1) back to (0, 2) is joined too, so this cell stays empty only if that
    // join steps down to row 2 at column 20 or further left.
    EXPECT_EQ(cell(21, 2), 'e');
}

// Motion may be joined only up to the next button event. If the two motions here were merged
// across the release, the stroke would run on to pixel 60, which is column 7, instead of ending at
// pixel 20 in column 2.
TEST_F(EditorTest, MouseMotionJoinedInOneFrameStopsAtAButtonEvent) {
    memset(g_grid, 'e', sizeof g_grid);
    pushMouseButton(SDL_BUTTON_LEFT, true, 4, 4);
    pushMotion(20, 4, SDL_BUTTON(SDL_BUTTON_LEFT));
    pushMouseButton(SDL_BUTTON_LEFT, false, 20, 4);
    pushMotion(60, 4, 0);
    runInputStep();
    runInputStep();
    // The first frame takes the press and the second the single motion before the release, which
    // leaves two of the four events.
    EXPECT_EQ(pendingEvents(), 2) << "the release and what follows it wait for later frames";
    runQueuedFrames();
    EXPECT_EQ(cell(2, 0), 'w');
    EXPECT_EQ(cell(3, 0), 'e');
}

TEST_F(EditorTest, PointerShowsOnFirstUseOnlyWhereAWindowSystemIs) {
    for (int windowSystem : {0, 1}) {
        SCOPED_TRACE(windowSystem ? "desktop" : "handheld");
        g_windowSystem = windowSystem;
        // The pointer is hidden again for each round, so the second one cannot pass or fail on
        // what the first left behind. SDL_QUERY below reads the state without changing it.
        SDL_ShowCursor(SDL_DISABLE);
        pushKey(SDLK_x, true);
        runQueuedFrames();
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "keys leave it hidden";
        pushMotion(50, 50, 0);
        runQueuedFrames();
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), windowSystem ? SDL_ENABLE : SDL_DISABLE);
    }
}

TEST_F(EditorTest, MouseIsIgnoredOnTheHelpScreenAndTheQuestions) {
    openTwoLevels();
    // The events cover a full left drag, a wheel step, which SDL reports as a button press, and a
    // right press that is never released. If that last press counted, it would leave a stroke open
    // for the final check to find.
    auto pushMouse = [this]() {
        pushMouseButton(SDL_BUTTON_LEFT, true, 4, 4);
        pushMotion(300, 200, SDL_BUTTON(SDL_BUTTON_LEFT));
        pushMouseButton(SDL_BUTTON_LEFT, false, 300, 200);
        pushMouseButton(SDL_BUTTON_WHEELUP, true, 4, 4);
        pushMouseButton(SDL_BUTTON_RIGHT, true, 4, 4);
    };
    pushMouse();
    // The mouse events are already queued ahead of this press, so the help screen has to take and
    // drop them before it reaches the button that closes it. The clear question is tested the same
    // way.
    pushButton(BUTTON_START, true);
    showHelpScreen();
    pushMouse();
    pushButton(BUTTON_SELECT, true); // the clear question: cancel
    clearGrid();
    EXPECT_EQ(pendingEvents(), 0);
    EXPECT_EQ(picture().find_first_not_of(".\n"), std::string::npos);
    EXPECT_EQ(g_changes, 0);
    EXPECT_EQ(g_currentColorCode, 'w');
    EXPECT_EQ(emptyWaits(), 0);
    EXPECT_FALSE(lookAtHeldInput().mouseStroke);
}

// ---- closing the window ----

TEST_F(EditorTest, ClosingTheWindowSavesAndQuitsLikeLOnTheHelpScreen) {
    struct Case {
        const char* name;
        bool onHelpScreen;
    };
    for (Case c : {Case{"editor screen", false}, Case{"help screen", true}}) {
        SCOPED_TRACE(c.name);
        makeLevels({"a", "b"});
        openLevel(2);
        g_grid[cellIndex(3, 4)] = 'i';
        // The cell above is written straight into the grid, bypassing the editing code, so the
        // change count has to be set by hand for the level to count as unsaved.
        g_changes = 1;
        g_quit = 0;
        // The list is deleted so that finding it again at the end proves that closing the window
        // wrote it.
        std::remove("data/levels/level-list");
        pushQuit();
        if (c.onHelpScreen) {
            // The help screen runs its own loop, so the waiting quit event must both save and make
            // this call return.
            showHelpScreen();
        } else {
            runInputStep();
        }
        EXPECT_EQ(g_quit, 1);
        EXPECT_EQ(g_changes, 0);
        std::string saved = blankLevel();
        // A level file's row is 40 codes and a newline, 41 bytes in all, so cell (3, 4) is at
        // offset 4 * 41 + 3 = 167.
        saved[4 * 41 + 3] = 'i';
        EXPECT_EQ(readFile("data/levels/b"), saved);
        EXPECT_EQ(readFile("data/levels/level-list"), "a\nb\n");
    }
}

// The failed save asks whether to try again; with no answer coming (the wait
// fails), the editor stays.
TEST_F(EditorTest, ClosingTheWindowStaysWhenASaveFailsAndNoAnswerComes) {
    openTwoLevels();
    g_changes = 1;
    std::remove("data/levels/a");
    // A directory under the level's name makes the write fail whatever rights the test runs with;
    // a read-only file would not stop an administrator.
    fs::create_directory("data/levels/a"); // the level cannot be written
    pushQuit();
    // The wait is made to fail only once the question's text is on the screen, so the failure
    // strikes the question itself and not some earlier wait.
    setWaitHook([this] {
        if (textAt(20, 65, "(Y) Try again or [SELECT] Leave without saving")) {
            setWaitFails(true);
        }
    });

    StderrCapture capture;
    runInputStep();
    std::string err = capture.finish();

    EXPECT_EQ(g_quit, 0);
    EXPECT_EQ(g_changes, 1);
    EXPECT_EQ(readFile("data/levels/level-list"), "a\nb\n") << "the list is still saved";
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the save error is the first thing printed.
    EXPECT_EQ(err.rfind("tumbrix-editor: ./data/levels/a: ", 0), 0u) << err;
    EXPECT_NE(err.find("tumbrix-editor: SDL_WaitEvent: "), std::string::npos) << err;
    // One line for the save and one for the wait: a second attempt at saving would have added
    // another.
    EXPECT_EQ(lineCount(err), 2) << err;
}

// The quit event stands before the button in the queue, so the question has to drop it and go on
// waiting for the answer. The list file must not exist and the queue must be empty afterwards,
// which shows that nothing was saved and that the quit was not kept for a later frame.
TEST_F(EditorTest, ClosingTheWindowDuringAQuestionIsIgnored) {
    openTwoLevels();
    g_grid[cellIndex(0, 0)] = 'w';
    pushQuit();
    pushButton(BUTTON_Y, true); // the clear question: clear
    clearGrid();
    EXPECT_EQ(g_quit, 0);
    EXPECT_EQ(cell(0, 0), 'e');
    EXPECT_FALSE(exists("data/levels/level-list"));
    EXPECT_EQ(pendingEvents(), 0);
}

// ---- the arrow keys' first repeat ----

TEST_F(EditorTest, ArrowKeysWaitLongerBeforeTheFirstRepeatThanTheJoystick) {
    // The frames sit right at the edges of the delays. For the key, 250 ms is still too early, 251
    // opens the lock and 252 moves the cursor; the next repeat needs only 100 ms more, so 352 is
    // too early, 353 opens and 354 moves. The joystick has the 100 ms delay from the start: 101
    // opens and 102 moves.
    struct Case {
        const char* name;
        bool key;
        std::vector<std::pair<Uint32, int>> frames; // clock, column after the frame
    };
    // The press moves at once; the lock opens in the first frame after the
    // delay has passed, and the cursor moves in the frame after that.
    const Case cases[] = {
        {"arrow key",
         true,
         {{0, 6},
          {100, 6},
          {101, 6},
          {150, 6},
          {250, 6},
          {251, 6},
          {252, 7},
          {300, 7},
          {352, 7},
          {353, 7},
          {354, 8},
          {454, 8},
          {455, 8},
          {456, 9}}},
        {"joystick", false, {{0, 6}, {100, 6}, {101, 6}, {102, 7}, {202, 7}, {203, 7}, {204, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_X = 5;
        g_Y = 5;
        setTestClock(0);
        if (c.key) {
            pushKey(SDLK_RIGHT, true);
        } else {
            pushButton(BUTTON_RIGHT, true);
        }
        for (auto [clock, column] : c.frames) {
            setTestClock(clock);
            // Both calls make up one frame, in this order: the press must be taken from the queue
            // before the held direction can move the cursor, or the column at 0 ms would still be
            // 5.
            runInputStep();
            actOnHeldButtons();
            EXPECT_EQ(g_X, column) << "at " << clock << " ms";
        }
        pushButton(BUTTON_RIGHT, false);
        runInputStep();
    }
}

// The longest tap has its last frame at 1240, 240 ms after the press and inside the key's 250 ms
// first delay. With the joystick's 100 ms, the 150 ms tap would open the lock at 1112 and move a
// second cell at 1128.
TEST_F(EditorTest, ATapOfAnArrowKeyMovesOneCell) {
    for (Uint32 tap : {100u, 150u, 250u}) {
        SCOPED_TRACE(std::to_string(tap) + " ms");
        g_X = 5;
        setTestClock(1000);
        pushKey(SDLK_RIGHT, true);
        // Frames every 16 ms while the key is down, then its release.
        for (Uint32 t = 1000; t <= 1000 + tap; t += 16) {
            setTestClock(t);
            runInputStep();
            actOnHeldButtons();
        }
        pushKey(SDLK_RIGHT, false);
        // The release is taken before held buttons are acted on, so this last frame must not add a
        // step.
        runInputStep();
        actOnHeldButtons();
        EXPECT_EQ(g_X, 6);
    }
}
