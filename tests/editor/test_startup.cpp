// SPDX-License-Identifier: Zlib
// Start-up, one frame of the loop, and the exit hand-off.
#include "test_support.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include <unistd.h>

#include "window.h"
#include "fontfile.h"
#include "input.h"
#include "program.h"
#include "state.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> treeOf(const std::string& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        names.insert(entry.path().string());
    }
    return names;
}

// init() brings SDL and the font up itself, so the fixture's go first.
void releaseFixtureResources() {
    TTF_CloseFont(font10);
    font10 = NULL;
    SDL_Quit();
    screen = NULL;
}

} // namespace

TEST_F(EditorTest, InitCreatesTheListAndAFirstLevel) {
    releaseFixtureResources();

    ASSERT_EQ(init(), 0);

    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->w, 320);
    EXPECT_EQ(screen->h, 240);
    EXPECT_EQ(screen->format->BitsPerPixel, 16);
    EXPECT_NE(font10, nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(g_currentColorCode, 'w');
    EXPECT_EQ(g_X, 5);
    EXPECT_EQ(g_Y, 5);
    EXPECT_EQ(g_noLevels, 1);
    EXPECT_EQ(g_levelList[1], "custom1");
    EXPECT_EQ(g_currentLevel, 1);
    EXPECT_EQ(g_changes, 0);
    // The new first level is in the list file at once.
    EXPECT_EQ(readFile("data/levels/level-list"), "custom1\n");
    EXPECT_EQ(readFile("data/levels/custom1"), blankLevel());
}

// Start-up hides the Compose file from SDL alone: the programs the editor
// hands over to see the variable as the editor was given it.
TEST_F(EditorTest, InitLeavesTheComposeFileVariableAsItWas) {
    for (const char* given : {"/home/user/.XCompose", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(given != nullptr ? given : "unset");
        releaseFixtureResources();
        if (given != nullptr) {
            setenv("XCOMPOSEFILE", given, 1);
        } else {
            unsetenv("XCOMPOSEFILE");
        }
        ASSERT_EQ(init(), 0);
        const char* after = getenv("XCOMPOSEFILE");
        if (given != nullptr) {
            ASSERT_NE(after, nullptr);
            EXPECT_STREQ(after, given);
        } else {
            EXPECT_EQ(after, nullptr);
        }
        TTF_CloseFont(font10);
        font10 = NULL;
        closeScreen();
        SDL_Quit();
        SDL_Init(SDL_INIT_VIDEO);
        font10 = TTF_OpenFont("Vera.ttf", 10);
    }
}

// A Vera.ttf in the working directory that is no font is one failure line
// with SDL_ttf's own reason: the installed font does not hide it. Nothing is
// written.
TEST_F(EditorTest, InitWithAWorkingDirectoryFontThatIsNoFontFailsAndWritesNothing) {
    releaseFixtureResources();
    ASSERT_EQ(unlink("Vera.ttf"), 0);
    struct Case {
        const char* name;
        std::function<void()> make; // puts the case's Vera.ttf in place
    } cases[] = {
        {"empty file", [] { writeFile("Vera.ttf", ""); }},
        {"not a font", [] { writeFile("Vera.ttf", "just some text\n"); }},
        {"a directory", [] { fs::create_directory("Vera.ttf"); }},
    };
    std::set<std::string> before = treeOf("data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("Vera.ttf");
        c.make();
        // SDL_ttf's own words for this file.
        ASSERT_EQ(TTF_OpenFont("Vera.ttf", 10), nullptr);
        std::string expected = std::string("tumbrix-editor: Vera.ttf: cannot open as a font: ") +
                               TTF_GetError() + "\n";

        StderrCapture capture;
        int result = init();
        std::string err = capture.finish();
        SDL_Quit();

        EXPECT_NE(result, 0);
        EXPECT_EQ(err, expected);
        EXPECT_EQ(font10, nullptr);
        EXPECT_EQ(treeOf("data"), before);
        EXPECT_EQ(g_noLevels, 0);
    }
}

// Without a Vera.ttf in the working directory (a dangling link is none) the
// editor starts with the installed font, silently. Each case starts a whole
// editor, so each runs in a child of its own.
TEST_F(EditorTest, InitWithoutAWorkingDirectoryFontUsesTheInstalledOne) {
    releaseFixtureResources();
    ASSERT_EQ(unlink("Vera.ttf"), 0);
    if (findFontFile(fontPlaces()).empty()) {
        GTEST_SKIP() << "no installed Vera.ttf here";
    }
    for (bool danglingLink : {false, true}) {
        SCOPED_TRACE(danglingLink ? "dangling link" : "missing");
        fs::remove_all("Vera.ttf");
        if (danglingLink) {
            fs::create_symlink("gone.ttf", "Vera.ttf");
        }
        ChildResult started = runInChild([]() {
            int result = init();
            return (result == 0 ? 1 : 0) | (font10 != NULL ? 2 : 0) | (g_noLevels == 1 ? 4 : 0);
        });
        ASSERT_TRUE(started.exited) << "signal " << started.status;
        EXPECT_EQ(started.status, 7);
        EXPECT_EQ(started.err, "");
    }
}

TEST_F(EditorTest, ExitHandOffReleasesOnlyWhatIsStillHeld) {
    if (exists("/usr/gp2x/gp2xmenu")) {
        GTEST_SKIP() << "a menu program is installed; the hand-off would start it";
    }
    // Already released by the game command: a second TTF_CloseFont on the
    // poisoned handle would crash the child, a second SDL_Quit shows in SDL_WasInit.
    ChildResult released = runInChild([]() {
        g_resourcesReleased = 1;
        font10 = reinterpret_cast<TTF_Font*>(static_cast<uintptr_t>(0x10));
        exitHandOff();
        return (SDL_WasInit(SDL_INIT_VIDEO) != 0 ? 1 : 0) |
               (font10 == reinterpret_cast<TTF_Font*>(static_cast<uintptr_t>(0x10)) ? 2 : 0);
    });
    ASSERT_TRUE(released.exited) << "signal " << released.status;
    EXPECT_EQ(released.status, 3);
    EXPECT_EQ(released.err, "");

    ChildResult held = runInChild([]() {
        exitHandOff();
        return (SDL_WasInit(SDL_INIT_EVERYTHING) == 0 ? 1 : 0) | (font10 == NULL ? 2 : 0) |
               (g_resourcesReleased == 1 ? 4 : 0);
    });
    ASSERT_TRUE(held.exited) << "signal " << held.status;
    EXPECT_EQ(held.status, 7);
    EXPECT_EQ(held.err, "");
}

TEST_F(EditorTest, FrameLoopWithQuitSetRunsOneFrame) {
    memset(g_grid, 'e', sizeof g_grid);
    g_grid[cellIndex(10, 10)] = 'd';
    g_X = 20;
    g_Y = 20;
    g_quit = 1;
    setTestClock(0);
    pushKey(SDLK_x, true);
    pushKey(SDLK_x, true);

    runFrameLoop();

    // One frame handles one event: one colour change, one event still queued.
    EXPECT_EQ(g_currentColorCode, 'f');
    SDL_Event pending[4];
    EXPECT_EQ(SDL_PeepEvents(pending, 4, SDL_PEEKEVENT, SDL_ALLEVENTS), 1);

    // The frame was drawn before its input: the cursor is still white.
    EXPECT_EQ(pixel(80, 80), onScreen(255, 0, 0));
    EXPECT_EQ(pixel(87, 87), onScreen(255, 0, 0));
    EXPECT_EQ(pixel(2, 122), onScreen(100, 100, 100));
    EXPECT_EQ(pixel(5, 125), onScreen(100, 100, 100));
    EXPECT_EQ(pixel(161, 160), WHITE);
    EXPECT_EQ(pixel(160, 160), BLACK);
    EXPECT_EQ(pixel(163, 163), BLACK); // inside the cursor cell
    EXPECT_EQ(pixel(0, 0), BLACK);
    EXPECT_EQ(pixel(319, 239), BLACK);
}

TEST_F(EditorTest, FrameLoopStopsWithoutDrawingWhenTheGameFailsToStart) {
    makeLevels({"a"});
    g_currentLevel = 1;
    memset(g_grid, 'w', sizeof g_grid);
    g_changes = 1;
    pushButton(BUTTON_START, true); // the help screen from the editor screen
    pushButton(BUTTON_R, true);     // save and start the game: no tumbrix.gpe here

    // SDL is shut down before the game is started; drawing after that
    // crashes, so the child survives only if the loop stops at once.
    ChildResult child = runInChild([]() {
        runFrameLoop();
        return (g_quit == 1 ? 1 : 0) | (g_resourcesReleased == 1 ? 2 : 0) |
               (SDL_WasInit(SDL_INIT_EVERYTHING) == 0 ? 4 : 0);
    });

    ASSERT_TRUE(child.exited) << "signal " << child.status;
    EXPECT_EQ(child.status, 7);
    EXPECT_EQ(child.err.rfind("tumbrix-editor: tumbrix.gpe: ", 0), 0u) << child.err;
    EXPECT_EQ(lineCount(child.err), 1) << child.err;
    EXPECT_EQ(readFile("data/levels/level-list"), "a\n");
    std::string allWhite;
    for (int y = 0; y < 30; ++y) {
        allWhite += std::string(40, 'w') + "\n";
    }
    EXPECT_EQ(readFile("data/levels/a"), allWhite);
}
