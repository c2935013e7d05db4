// SPDX-License-Identifier: Zlib
// The help and command screen: the text it draws, the five commands given by
// buttons or keys, the events it ignores, saves that fail, a failing wait,
// and the start of the game (in forked children, since it execs).
#include "test_support.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "help.h"
#include "input.h"
#include "levels.h"
#include "program.h"
#include "state.h"

namespace fs = std::filesystem;

namespace {

SDLKey keyFor(int button) {
    switch (button) {
    case BUTTON_START:
        return SDLK_RETURN;
    case BUTTON_SELECT:
        return SDLK_q;
    case BUTTON_L:
        return SDLK_LEFTBRACKET;
    case BUTTON_R:
        return SDLK_RIGHTBRACKET;
    case BUTTON_A:
        return SDLK_s;
    case BUTTON_Y:
        return SDLK_e;
    case KEY_ESCAPE:
        return SDLK_ESCAPE;
    default:
        return SDLK_UNKNOWN;
    }
}

struct Line {
    int y;
    std::string text;
};

// The fifteen lines of the screen, with `level` as the current level.
std::vector<Line> helpLines(const std::string& level) {
    return {
        {3, "Tumbrix Level Editor"},
        {16, "Current Level: " + level},
        {30, "Press SELECT to clear this level to black"},
        {45, "Press L to save and quit program"},
        {60, "Press R to save and open Tumbrix"},
        {75, "Press A to delete this level (L" + level + ")"},
        {95, "Controls while in the editor screen:"},
        {110, "B - Fill block with current colour"},
        {125, "A - Delete block to black"},
        {140, "X - Change cursor colour"},
        {155, "Joystick - Move cursor"},
        {170, "L & R - Change level up and down"},
        {185, "Volume buttons - Move level forwards/backwards"},
        {200, "START - Bring up this screen"},
        {225, "Press START to continue"},
    };
}

// Height of a line rendered in Vera at point size 10.
const int LINE_HEIGHT = 13;

class HelpScreenTest : public EditorTest {
  protected:
    // The rightmost white column in the rows y..y+LINE_HEIGHT-1, or -1.
    int rightmostWhite(int y) const {
        for (int x = 319; x >= 0; --x) {
            if (anyWhite(x, y, 1, LINE_HEIGHT)) {
                return x;
            }
        }
        return -1;
    }

    // Levels a and b, level 1 open with an unsaved-looking edit in cell (0, 0)
    // but g_changes 0, so that commands that save or clear show in files and
    // in g_changes.
    void openTwoLevelsMarked() {
        EditorTest::openTwoLevels();
        g_grid[cellIndex(0, 0)] = 'w';
    }

    void press(int button, bool viaKey) {
        if (viaKey || button >= KEY_FIRST_DESKTOP) { // the desktop's keys have no button
            pushKey(keyFor(button), true);
            pushKey(keyFor(button), false);
        } else {
            pushPress(button);
        }
    }

    // A stand-in game that records how it was started and what the level
    // directory held at that moment.
    static void writeStandInGame() {
        writeFile("tumbrix.gpe", "#!/bin/sh\n"
                                 "printf '%s|%s|%s\\n' \"$0\" \"$#\" \"$*\" > started\n"
                                 "pwd -P >> started\n"
                                 "cp data/levels/a seen-level\n"
                                 "cp data/levels/level-list seen-list\n");
        ASSERT_EQ(chmod("tumbrix.gpe", 0755), 0);
    }
};

TEST_F(HelpScreenTest, DrawsTheFifteenLinesAndNothingElse) {
    g_currentLevel = 7;
    pushPress(BUTTON_START);
    showHelpScreen();

    std::vector<Line> lines = helpLines("7");
    std::vector<bool> covered(240, false);
    for (const Line& line : lines) {
        SCOPED_TRACE(line.text);
        EXPECT_TRUE(anyWhite(50, line.y, 270, LINE_HEIGHT));
        EXPECT_TRUE(textAt(50, line.y, line.text));
        for (int y = line.y; y < line.y + LINE_HEIGHT; ++y) {
            covered[y] = true;
        }
    }
    for (int y = 0; y < 240; ++y) {
        if (!covered[y]) {
            EXPECT_FALSE(anyWhite(0, y, 320, 1)) << "row " << y << " lies between lines";
        }
    }
    EXPECT_FALSE(anyWhite(0, 0, 50, 240)) << "every line starts at x 50";
}

TEST_F(HelpScreenTest, ShowsTheCurrentLevelNumber) {
    g_currentLevel = 7;
    pushPress(BUTTON_START);
    showHelpScreen();
    int levelLineEnd7 = rightmostWhite(16);
    int deleteLineEnd7 = rightmostWhite(75);

    g_currentLevel = 12;
    pushPress(BUTTON_START);
    showHelpScreen();
    EXPECT_TRUE(textAt(50, 16, "Current Level: 12"));
    EXPECT_TRUE(textAt(50, 75, "Press A to delete this level (L12)"));
    EXPECT_GT(rightmostWhite(16), levelLineEnd7);
    EXPECT_GT(rightmostWhite(75), deleteLineEnd7);
}

// Each command given by its button or its key, with the answer at the prompt
// it opens given the same way.
TEST_F(HelpScreenTest, CommandsByButtonAndByKey) {
    struct Case {
        const char* name;
        std::vector<int> presses;
        int quit;
        int changes;
        int noLevels;
        char cell0;
        char levelFileFirst; // first byte of a's file; 0: file gone
        const char* list;    // content of the list file; NULL: not written
        int lineX, lineY;    // a line that must be on the screen afterwards
        const char* line;
    };
    const Case cases[] = {
        {"START returns, nothing changed",
         {BUTTON_START},
         0,
         0,
         2,
         'w',
         'e',
         NULL,
         50,
         3,
         "Tumbrix Level Editor"},
        {"Escape returns like START, nothing changed",
         {KEY_ESCAPE},
         0,
         0,
         2,
         'w',
         'e',
         NULL,
         50,
         3,
         "Tumbrix Level Editor"},
        {"SELECT opens the clear prompt, Escape cancels",
         {BUTTON_SELECT, KEY_ESCAPE},
         0,
         0,
         2,
         'w',
         'e',
         NULL,
         20,
         50,
         "Are you sure you want to clear this level?"},
        {"SELECT opens the clear prompt, Y clears",
         {BUTTON_SELECT, BUTTON_Y},
         0,
         1,
         2,
         'e',
         'e',
         NULL,
         20,
         50,
         "Are you sure you want to clear this level?"},
        {"A opens the delete prompt, SELECT deletes; the list is saved at once",
         {BUTTON_A, BUTTON_SELECT},
         0,
         0,
         1,
         'e',
         0,
         "b\n",
         50,
         50,
         "Are you sure you want to delete this level?"},
        {"L saves level and list although nothing changed, and quits",
         {BUTTON_L},
         1,
         0,
         2,
         'w',
         'w',
         "a\nb\n",
         50,
         3,
         "Tumbrix Level Editor"},
    };
    for (bool viaKey : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (viaKey ? " (keys)" : " (buttons)"));
            openTwoLevelsMarked();
            g_quit = 0;
            std::remove("data/levels/level-list");
            for (int button : c.presses) {
                press(button, viaKey);
            }

            showHelpScreen();

            EXPECT_EQ(g_quit, c.quit);
            EXPECT_EQ(g_changes, c.changes);
            EXPECT_EQ(g_noLevels, c.noLevels);
            EXPECT_EQ(g_grid[cellIndex(0, 0)], c.cell0);
            if (c.levelFileFirst == 0) {
                EXPECT_FALSE(exists("data/levels/a"));
            } else {
                EXPECT_EQ(readFile("data/levels/a").substr(0, 1), std::string(1, c.levelFileFirst));
            }
            if (c.list == NULL) {
                EXPECT_FALSE(exists("data/levels/level-list"));
            } else {
                EXPECT_EQ(readFile("data/levels/level-list"), c.list);
            }
            EXPECT_TRUE(textAt(c.lineX, c.lineY, c.line));
            // Only the release of the last press is left for the editor.
            EXPECT_EQ(pendingEvents(), 1);
            discardEvents();
        }
    }
    EXPECT_EQ(emptyWaits(), 0);
}

TEST_F(HelpScreenTest, IgnoresReleasesOtherButtonsAndOtherKeys) {
    openTwoLevelsMarked();
    holdUpAAndB();
    for (int button : {BUTTON_START, BUTTON_SELECT, BUTTON_L, BUTTON_R, BUTTON_A}) {
        pushButton(button, false);
        pushKey(keyFor(button), false);
    }
    for (int button :
         std::vector<int>{BUTTON_B, BUTTON_X, BUTTON_Y, BUTTON_UP, BUTTON_LEFT, BUTTON_DOWN,
                          BUTTON_RIGHT, BUTTON_VOLUME_UP, BUTTON_VOLUME_DOWN, 1, 3, 5, 7, 18}) {
        pushPress(button);
    }
    pushKey(SDLK_z, true);
    pushKey(SDLK_z, false);
    pushButton(BUTTON_START, true);

    showHelpScreen();

    EXPECT_EQ(pendingEvents(), 0) << "the screen waited until START";
    EXPECT_EQ(emptyWaits(), 0);
    EXPECT_EQ(g_quit, 0);
    EXPECT_EQ(g_changes, 0);
    EXPECT_EQ(g_noLevels, 2);
    EXPECT_EQ(g_currentLevel, 1);
    EXPECT_EQ(g_grid[cellIndex(0, 0)], 'w');
    EXPECT_EQ(readFile("data/levels/a"), blankLevel());
    EXPECT_FALSE(exists("data/levels/level-list"));
    EXPECT_TRUE(textAt(50, 3, "Tumbrix Level Editor")) << "no prompt was opened";
    // The releases went to the help screen, not to the editor's held buttons.
    const HeldInput held = lookAtHeldInput();
    EXPECT_EQ(held.direction, DIR_UP);
    EXPECT_TRUE(held.a);
    EXPECT_TRUE(held.b);
}

const char* const TRY_AGAIN = "(Y) Try again or [SELECT] Leave without saving";

// The question after the failed save gets no answer: the editor stays.
TEST_F(HelpScreenTest, QuitIsRefusedWhenTheLevelCannotBeSavedAndNoAnswerComes) {
    openTwoLevelsMarked();
    g_changes = 1;
    std::remove("data/levels/a");
    fs::create_directory("data/levels/a");
    pushPress(BUTTON_L);
    setWaitHook([this] {
        if (textAt(20, 65, TRY_AGAIN)) {
            setWaitFails(true);
        }
    });

    StderrCapture capture;
    showHelpScreen();
    std::string err = capture.finish();

    EXPECT_EQ(g_quit, 0);
    EXPECT_EQ(g_changes, 1);
    EXPECT_TRUE(fs::is_directory("data/levels/a"));
    EXPECT_EQ(readFile("data/levels/level-list"), "a\nb\n");
    EXPECT_NE(err.find("tumbrix-editor: ./data/levels/a: "), std::string::npos) << err;
}

TEST_F(HelpScreenTest, QuitWithAnEmptyListWritesTheEmptyList) {
    pushPress(BUTTON_L);
    StderrCapture capture;
    showHelpScreen();
    capture.finish();

    EXPECT_EQ(g_quit, 1);
    EXPECT_TRUE(exists("data/levels/level-list"));
    EXPECT_EQ(readFile("data/levels/level-list"), "");
}

TEST_F(HelpScreenTest, FailingWaitReturnsAsStartWould) {
    openTwoLevelsMarked();
    setWaitFails(true);

    StderrCapture capture;
    showHelpScreen();
    std::string err = capture.finish();

    EXPECT_EQ(g_quit, 0);
    EXPECT_EQ(g_changes, 0);
    EXPECT_EQ(g_noLevels, 2);
    EXPECT_EQ(g_grid[cellIndex(0, 0)], 'w');
    EXPECT_FALSE(exists("data/levels/level-list"));
    EXPECT_TRUE(textAt(50, 3, "Tumbrix Level Editor"));
    EXPECT_EQ(err.rfind("tumbrix-editor: SDL_WaitEvent: ", 0), 0u) << err;
    EXPECT_EQ(lineCount(err), 1) << err;
}

TEST_F(HelpScreenTest, RSavesAndBecomesTheGame) {
    openTwoLevelsMarked();
    writeStandInGame();

    ChildResult child = runInChild([this] {
        pushPress(BUTTON_R);
        showHelpScreen();
        return 3; // still here: the game was not started
    });

    ASSERT_TRUE(child.exited) << "signal " << child.status;
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(readFile("started"), "tumbrix.gpe|0|\n" + fs::canonical(workDir).string() + "\n");
    // Both were on disk when the game started; the edit was saved though
    // g_changes was 0.
    std::string levelSeen = readFile("seen-level");
    EXPECT_EQ(levelSeen.substr(0, 2), "we");
    EXPECT_EQ(levelSeen.size(), 30u * 41u);
    EXPECT_EQ(readFile("seen-list"), "a\nb\n");
}

TEST_F(HelpScreenTest, FailedGameStartLeavesThroughTheHandOffWithoutReleasingTwice) {
    if (exists("/usr/gp2x")) {
        GTEST_SKIP() << "the hand-off would start this machine's menu program";
    }
    openTwoLevelsMarked();

    ChildResult child = runInChild([this] {
        pushKey(SDLK_RIGHTBRACKET, true);
        showHelpScreen();
        if (g_quit != 1) {
            return 10;
        }
        if (g_resourcesReleased != 1) {
            return 11;
        }
        if (font10 != NULL || SDL_WasInit(SDL_INIT_VIDEO) != 0) {
            return 12;
        }
        // Bring SDL up again: a second release by the hand-off would take it
        // down, which shows where a double SDL_Quit might not crash.
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            return 13;
        }
        exitHandOff();
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            return 14;
        }
        return 0;
    });

    ASSERT_TRUE(child.exited) << "the child died of signal " << child.status;
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(readFile("data/levels/level-list"), "a\nb\n");
    EXPECT_EQ(readFile("data/levels/a").substr(0, 1), "w");
    EXPECT_NE(child.err.find("tumbrix-editor: tumbrix.gpe: No such file or directory\n"),
              std::string::npos)
        << child.err;
}

TEST_F(HelpScreenTest, GameIsNotStartedWhenTheLevelCannotBeSavedAndNoAnswerComes) {
    openTwoLevelsMarked();
    writeStandInGame();
    std::remove("data/levels/a");
    fs::create_directory("data/levels/a");

    ChildResult child = runInChild([this] {
        bool asked = false;
        setWaitHook([&] {
            if (textAt(20, 65, TRY_AGAIN)) {
                asked = true;
                setWaitFails(true);
            }
        });
        pushPress(BUTTON_R);
        showHelpScreen();
        bool intact = g_quit == 0 && g_resourcesReleased == 0 && font10 != NULL &&
                      SDL_WasInit(SDL_INIT_VIDEO) != 0;
        return !asked ? 21 : intact ? 0 : 20;
    });

    ASSERT_TRUE(child.exited) << "signal " << child.status;
    EXPECT_EQ(child.status, 0);
    EXPECT_FALSE(exists("started"));
    EXPECT_EQ(readFile("data/levels/level-list"), "a\nb\n");
    EXPECT_NE(child.err.find("tumbrix-editor: ./data/levels/a: "), std::string::npos) << child.err;
}

} // namespace
