// SPDX-License-Identifier: Zlib
// Undo and redo on the desktop keyboard: what one step is, redo dropped by a
// new edit, the history each level keeps while the editor runs, and its bound.
#include "test_support.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "window.h"
#include "help.h"
#include "history.h"
#include "input.h"
#include "levelops.h"
#include "levels.h"
#include "program.h"
#include "state.h"

namespace {

// Fixture for the undo tests: levels a and b are in the list, a is open, and b's file is marked so
// the two can be told apart. Undo, redo and button helpers queue events and change nothing until
// runFrames takes them, whereas paintAt and idleFrames run frames themselves. A test therefore has
// to drain the queue before it reads the grid or g_changes.
class UndoTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        openTwoLevels();
        // Must follow openTwoLevels, which writes a blank file for b. The 'i' in cell (0, 0) makes
        // a switch to level b visible in the grid bytes.
        writeFile("data/levels/b", markedLevel('i'));
    }

  public:
    // The case tables' edits call these.
    using EditorTest::pushButton;
    using EditorTest::pushKey;
    using EditorTest::pushPress;
    using EditorTest::runFrames;
    using EditorTest::tap;
    // Queues a key down and up with the left Ctrl; redo below uses the right one, so both Ctrl
    // keys are exercised. Neither takes effect before the next runFrames.
    void undo() {
        tap(SDLK_z, KMOD_LCTRL);
    }
    void redo() {
        tap(SDLK_y, KMOD_RCTRL);
    }
    // The cast is needed because combining two SDLMod values with | gives an int in C++, which
    // does not convert back to the enum by itself.
    void redoWithShiftZ() {
        tap(SDLK_z, SDLMod(KMOD_LCTRL | KMOD_LSHIFT));
    }

    // Frames with nothing queued, for held buttons.
    void idleFrames(int count) {
        for (int i = 0; i < count; ++i) {
            advanceTestClock(20);
            runInputStep();
            actOnHeldButtons();
        }
    }
    // Paints one cell as a complete stroke, press and release. The cursor is placed directly, so
    // no move events are involved. runFrames also takes whatever was queued earlier, and takes it
    // first: an undo or a save queued before this call happens before the paint, though with the
    // cursor already at its new place.
    void paintAt(int x, int y) {
        g_X = x;
        g_Y = y;
        pushPress(BUTTON_B);
        runFrames();
    }
};

} // namespace

// Runs one edit per case and compares whole grids before and after, so an edit that covers many
// cells must come back with a single undo and return with a single redo.
TEST_F(UndoTest, EachKindOfEditIsOneStepForUndoAndRedo) {
    struct Case {
        const char* name;
        // May leave events in the queue; the loop runs them before it takes the grid as edited.
        std::function<void(UndoTest&)> edit;
    };
    // Before each edit: cells (1,1) red and (2,1) green; the cursor on (5,5).
    const Case cases[] = {
        {"paint with B", [](UndoTest& t) { t.pushPress(BUTTON_B); }},
        {"erase with A",
         [](UndoTest& t) {
             g_X = 1;
             g_Y = 1;
             t.pushPress(BUTTON_A);
         }},
        {"stroke with B held while moving right",
         [](UndoTest& t) {
             // Both presses are handled by runFrames, then the hold lasts 600 ms. The two releases
             // stay queued and end the stroke in the loop's own runFrames.
             t.pushButton(BUTTON_B, true);
             t.pushButton(BUTTON_RIGHT, true);
             t.runFrames();
             t.idleFrames(30); // about five cells
             t.pushButton(BUTTON_RIGHT, false);
             t.pushButton(BUTTON_B, false);
         }},
        {"stroke with the s key held while moving up, over the red cell",
         [](UndoTest& t) {
             // From (1,3) the cursor climbs through (1,2) to the red cell (1,1) and beyond. Undo
             // must then put back different values within one step: 'd' for the red cell and 'e'
             // for the blank ones.
             g_X = 1;
             g_Y = 3;
             t.pushKey(SDLK_s, true);
             t.pushKey(SDLK_UP, true);
             t.runFrames();
             t.idleFrames(40);
             t.pushKey(SDLK_UP, false);
             t.pushKey(SDLK_s, false);
         }},
        {"mouse drag painting a row",
         [](UndoTest&) {
             // A cell is 8 pixels wide and high (320 / 40 and 240 / 30), so the drag goes from
             // cell (0,12) to (25,12) and then down to (25,22). The two motions belong to one
             // press, so they make one step.
             pushMouseButton(SDL_BUTTON_LEFT, true, 4, 100);
             pushMotion(200, 100, SDL_BUTTON(SDL_BUTTON_LEFT));
             pushMotion(200, 180, SDL_BUTTON(SDL_BUTTON_LEFT));
             pushMouseButton(SDL_BUTTON_LEFT, false, 200, 180);
         }},
        {"mouse right click on the green cell",
         [](UndoTest&) {
             // Pixel (20,12) lies in cell (2,1): 20 / 8 = 2 and 12 / 8 = 1.
             pushMouseButton(SDL_BUTTON_RIGHT, true, 20, 12);
             pushMouseButton(SDL_BUTTON_RIGHT, false, 20, 12);
         }},
        {"clear from the help screen, confirmed",
         [](UndoTest& t) {
             // All three presses are queued ahead, since the help screen and the question wait for
             // their own events. The check of emptyWaits at the end of the test shows that these
             // waits found an answer.
             t.pushButton(BUTTON_START, true);
             t.pushButton(BUTTON_SELECT, true); // on the help screen: clear
             t.pushButton(BUTTON_Y, true);      // the question: yes
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = blankLevel();
        // A row of the file takes 41 bytes, 40 cells and an LF, so cell (x, y) is at y * 41 + x.
        // Here 1 * 41 + 1 = 42 is cell (1,1).
        file[1 * 41 + 1] = 'd';
        file[1 * 41 + 2] = 'f';
        writeFile("data/levels/a", file);
        // Has to come before openLevel: level a is opened again for each case, and steps kept from
        // the previous case would otherwise be there to undo.
        forgetOpenLevelHistory(); // a fresh history
        openLevel(1);
        g_changes = 0;
        g_X = g_Y = 5;
        const std::string before = gridBytes();
        c.edit(*this);
        runFrames();
        const std::string after = gridBytes();
        // Without this check an edit that did nothing would pass the comparisons of the grid
        // below.
        ASSERT_NE(after, before) << "the edit changed nothing";

        // The second round repeats the cycle on the same step with the other redo key, which also
        // shows that a step survives being undone and redone.
        for (int round = 0; round < 2; ++round) {
            // Set to the wrong value on purpose: undo has to work out that the grid equals the
            // opened one and clear the mark. The reset to 0 before redo does the same in the other
            // direction.
            g_changes = 1;
            undo();
            runFrames();
            EXPECT_EQ(gridBytes(), before) << "after undo";
            EXPECT_EQ(g_changes, 0) << "back at the level as opened";
            undo();
            runFrames();
            EXPECT_EQ(gridBytes(), before) << "nothing older to undo";

            g_changes = 0;
            if (round == 0) {
                redo();
            } else {
                redoWithShiftZ();
            }
            runFrames();
            EXPECT_EQ(gridBytes(), after) << "after redo";
            EXPECT_EQ(g_changes, 1);
            redo();
            runFrames();
            EXPECT_EQ(gridBytes(), after) << "nothing more to redo";
        }
    }
    EXPECT_EQ(emptyWaits(), 0);
}

TEST_F(UndoTest, StepsGoBackOneAtATimeAndAColourChangeIsNoStep) {
    memset(g_grid, 'e', sizeof g_grid);
    paintAt(1, 1);
    pushPress(BUTTON_X); // green from now on
    runFrames();
    paintAt(2, 1);
    paintAt(3, 1);

    undo();
    runFrames();
    EXPECT_EQ(cell(3, 1), 'e');
    EXPECT_EQ(cell(2, 1), 'f');
    undo();
    runFrames();
    EXPECT_EQ(cell(2, 1), 'e');
    EXPECT_EQ(cell(1, 1), 'w');
    EXPECT_EQ(g_currentColorCode, 'f') << "undo leaves the colour alone";
    // This third undo is the proof that X is no step. If the colour change had been recorded
    // between the first and second paint, the undo would be spent on it and (1,1) would still be
    // 'w'.
    undo();
    runFrames();
    EXPECT_EQ(cell(1, 1), 'e');
    // Two redos for three undone paints: they come back oldest first, so (3,1) stays blank.
    redo();
    redo();
    runFrames();
    EXPECT_EQ(cell(1, 1), 'w');
    EXPECT_EQ(cell(2, 1), 'f');
    EXPECT_EQ(cell(3, 1), 'e');
}

TEST_F(UndoTest, ANewEditAfterUndoDropsTheRedoSteps) {
    memset(g_grid, 'e', sizeof g_grid);
    paintAt(1, 1);
    paintAt(2, 1);
    undo();
    runFrames();
    paintAt(7, 7);
    // Nothing may happen here. The paint at (7,7) took the place of the undone one, leaving two
    // steps, (1,1) and (7,7), which the two undos below take back.
    redo();
    runFrames();
    EXPECT_EQ(cell(2, 1), 'e') << "the undone paint is gone for good";
    EXPECT_EQ(cell(7, 7), 'w');
    undo();
    undo();
    runFrames();
    EXPECT_EQ(cell(7, 7), 'e');
    EXPECT_EQ(cell(1, 1), 'e');
}

TEST_F(UndoTest, AnEditThatChangesNoCellKeepsTheRedoSteps) {
    memset(g_grid, 'e', sizeof g_grid);
    paintAt(1, 1);
    paintAt(2, 1);
    undo();
    runFrames();
    // The cell already holds 'w', so this press changes nothing and must not count as a new edit;
    // otherwise the redo after it would find no step for (2,1).
    paintAt(1, 1); // white on white
    redo();
    runFrames();
    EXPECT_EQ(cell(2, 1), 'w');
}

TEST_F(UndoTest, ALevelNewlyOpenedHasNoHistoryOfAnother) {
    struct Case {
        const char* name;
        std::function<void(UndoTest&)> open;
    };
    const Case cases[] = {
        {"deleting the level",
         [](UndoTest& t) {
             t.pushPress(BUTTON_START);
             t.pushButton(BUTTON_A, true);
             t.pushButton(BUTTON_SELECT, true);
         }},
        {"creating a level past the end",
         [](UndoTest& t) {
             // The paint makes the first R ask about saving, and Y leads on to level 2. That is
             // the last level, so the second R asks whether to create one.
             t.pushPress(BUTTON_R);
             t.pushButton(BUTTON_Y, true); // save the edit
             t.pushPress(BUTTON_R);
             t.pushButton(BUTTON_Y, true); // create
         }},
        {"R to a level not opened before",
         [](UndoTest& t) {
             t.pushPress(BUTTON_R);
             t.pushButton(BUTTON_SELECT, true); // discard the edit
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openTwoLevels();
        writeFile("data/levels/b", markedLevel('i'));
        paintAt(3, 3);
        c.open(*this);
        runFrames();
        const std::string opened = gridBytes();
        const int level = g_currentLevel;
        // Cleared after the opening so that a step carried over from the painted level would show
        // up in the mark as well as in the grid.
        g_changes = 0;
        undo();
        redo();
        runFrames();
        EXPECT_EQ(gridBytes(), opened);
        EXPECT_EQ(g_currentLevel, level);
        EXPECT_EQ(g_changes, 0) << "nothing was undone";
    }
}

// Level a is left after two strokes, one of them saved, and opened again:
// its steps are all there, and the mark still means "differs from the file".
TEST_F(UndoTest, LeavingALevelAndComingBackKeepsItsUndoAndRedo) {
    struct Case {
        const char* name;
        std::function<void(UndoTest&)> leaveAndComeBack;
        // True when the file that is reopened contains the second stroke. The stroke is then in
        // the grid and can be undone; when false it was discarded, and the history stands one step
        // back with the stroke ready to redo.
        bool secondStrokeOnReturn;
    };
    const Case cases[] = {
        {"R saving, then L",
         [](UndoTest& t) {
             t.pushPress(BUTTON_R);
             t.pushButton(BUTTON_Y, true); // save
             t.pushPress(BUTTON_L);
         },
         true},
        {"R discarding, then L: the thrown-away stroke can be redone",
         [](UndoTest& t) {
             t.pushPress(BUTTON_R);
             t.pushButton(BUTTON_SELECT, true); // discard
             t.pushPress(BUTTON_L);
         },
         false},
        {"moved in the list while away",
         [](UndoTest& t) {
             t.pushPress(BUTTON_R);
             t.pushButton(BUTTON_Y, true);
             // The open level b moves to place 1 and a to place 2, so R now leads to a where L did
             // before. The history has to follow the level, not its place in the list.
             t.pushPress(BUTTON_VOLUME_DOWN); // b before a
             t.pushPress(BUTTON_R);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openTwoLevels();
        paintAt(1, 1);
        // With Ctrl the s key saves; without it, it paints like B. After this the file holds (1,1)
        // but not (2,2).
        pushKey(SDLK_s, true, KMOD_LCTRL); // saved with the first stroke
        pushKey(SDLK_s, false, KMOD_LCTRL);
        runFrames();
        paintAt(2, 2);
        c.leaveAndComeBack(*this);
        runFrames();
        ASSERT_EQ(g_levelList[g_currentLevel], "a");
        EXPECT_EQ(cell(1, 1), 'w');
        EXPECT_EQ(cell(2, 2), c.secondStrokeOnReturn ? 'w' : 'e');
        EXPECT_EQ(g_changes, 0);
        if (c.secondStrokeOnReturn) {
            undo();
            runFrames();
            EXPECT_EQ(cell(2, 2), 'e');
            EXPECT_EQ(cell(1, 1), 'w');
            EXPECT_EQ(g_changes, 1) << "the file holds the second stroke";
        } else {
            redo();
            runFrames();
            EXPECT_EQ(cell(2, 2), 'w') << "the discarded stroke is redone";
            EXPECT_EQ(g_changes, 1) << "unlike the file";
            undo();
            runFrames();
            EXPECT_EQ(g_changes, 0) << "back at the file";
        }
        undo();
        runFrames();
        EXPECT_EQ(cell(1, 1), 'e') << "the first stroke, made before leaving, is undone";
        EXPECT_EQ(g_changes, 1);
        undo();
        runFrames();
        EXPECT_EQ(cell(1, 1), 'e') << "nothing older";
        writeFile("data/levels/a", blankLevel());
    }
}

// Renaming keeps a level's history; deleting it drops the history, so a new
// level that takes its file name later starts with none.
TEST_F(UndoTest, RenameKeepsTheHistoryAndDeleteDropsIt) {
    openTwoLevels();
    paintAt(4, 4);
    // Saved so that R leaves the level at once, with no question to answer.
    saveLevel();
    pushPress(BUTTON_R);
    runFrames();
    ASSERT_EQ(g_currentLevel, 2);
    // An empty string means the rename succeeded. Level b is open at this point, so this covers
    // the history of a level that is not on screen; the rename further down covers the open one.
    ASSERT_EQ(renameListedLevel("a", "renamed"), "");
    pushPress(BUTTON_L);
    runFrames();
    ASSERT_EQ(g_levelList[g_currentLevel], "renamed");
    undo();
    runFrames();
    EXPECT_EQ(cell(4, 4), 'e') << "the stroke made under the old name is undone";

    // Renaming the open level keeps its history too when it is left.
    redo();
    runFrames();
    ASSERT_EQ(renameListedLevel("renamed", "again"), "");
    saveLevel();
    pushPress(BUTTON_R);
    pushPress(BUTTON_L);
    runFrames();
    ASSERT_EQ(g_levelList[g_currentLevel], "again");
    undo();
    runFrames();
    EXPECT_EQ(cell(4, 4), 'e');

    // Deleted; a level of the same name made afresh has nothing to undo.
    saveLevel();
    pushPress(BUTTON_START);
    pushButton(BUTTON_A, true);
    pushButton(BUTTON_SELECT, true); // delete
    runFrames();
    ASSERT_EQ(g_noLevels, 1);
    // The list counts from 1, so entry 2 is the new last level. It is added directly in memory
    // with its own file, without going through the editor's way of creating a level.
    g_levelList[2] = "again";
    g_noLevels = 2;
    writeFile("data/levels/again", markedLevel('d'));
    pushPress(BUTTON_R);
    runFrames();
    ASSERT_EQ(g_levelList[g_currentLevel], "again");
    const std::string opened = gridBytes();
    undo();
    runFrames();
    EXPECT_EQ(gridBytes(), opened);
}

TEST_F(UndoTest, SavingKeepsTheHistoryAndUndoMarksTheLevelChanged) {
    paintAt(3, 3);
    pushPress(BUTTON_Y);
    runFrames();
    ASSERT_EQ(g_changes, 0);
    // runFrames covers the input half of the frame loop, so the title has to be brought up to date
    // by hand before it is read.
    updateTitle();
    EXPECT_EQ(windowCaption(), "Tumbrix level editor - level 1 of 2 (a)");
    undo();
    runFrames();
    EXPECT_EQ(cell(3, 3), 'e');
    EXPECT_EQ(g_changes, 1);
    updateTitle();
    EXPECT_EQ(windowCaption(), "Tumbrix level editor - level 1 of 2 (a) *");
    // Bytes 123 to 163 of the file are row 3: three blank cells, the 'w' at column 3, 36 more
    // blanks and the LF.
    EXPECT_EQ(readFile("data/levels/a").substr(3 * 41, 41), "eeewe" + std::string(35, 'e') + "\n")
        << "the file keeps the saved paint until the next save";
}

// The unsaved mark follows the grid through undo and redo: back at the grid
// as last opened or saved, the mark goes and the level changes with no
// question.
TEST_F(UndoTest, TheMarkClearsBackAtTheSavedGrid) {
    struct Case {
        const char* name;
        std::function<void(UndoTest&)> steps;
        int changes;
    };
    const Case cases[] = {
        {"paint, undo",
         [](UndoTest& t) {
             t.paintAt(3, 3);
             t.undo();
         },
         0},
        {"paint, paint, undo",
         [](UndoTest& t) {
             t.paintAt(3, 3);
             t.paintAt(4, 3);
             t.undo();
         },
         1},
        {"paint, save, paint, undo",
         [](UndoTest& t) {
             t.paintAt(3, 3);
             t.pushPress(BUTTON_Y);
             t.paintAt(4, 3);
             t.undo();
         },
         0},
        {"paint, save, undo, redo",
         [](UndoTest& t) {
             t.paintAt(3, 3);
             t.pushPress(BUTTON_Y);
             t.undo();
             t.redo();
         },
         0},
        {"paint, undo, a new paint elsewhere, undo",
         [](UndoTest& t) {
             // The undo is still queued when paintAt starts, and runs before the new paint. The
             // last undo then returns to the blank grid as opened, although it was reached by
             // another route.
             t.paintAt(3, 3);
             t.undo();
             t.paintAt(4, 4);
             t.undo();
         },
         0},
        {"paint, save, undo, a new paint: the saved grid cannot be redone",
         [](UndoTest& t) {
             // The file holds (3,3) painted. The paint at (4,4) drops the redo step that led back
             // there, so the last undo ends on a blank grid that differs from the file, and the
             // mark stays.
             t.paintAt(3, 3);
             t.pushPress(BUTTON_Y);
             t.undo();
             t.paintAt(4, 4);
             t.undo();
         },
         1},
        // X marks the level as it always has; a step of undo or redo then
        // tells from the grid alone.
        {"X, paint, undo",
         [](UndoTest& t) {
             t.pushPress(BUTTON_X);
             t.paintAt(3, 3);
             t.undo();
         },
         0},
        {"X alone, then undo with nothing to undo",
         [](UndoTest& t) {
             // With no step to take back, undo leaves the mark that X set as it is; the case
             // before this one has a step, and there the grid decides.
             t.pushPress(BUTTON_X);
             t.undo();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openLevel(1);
        g_changes = 0;
        c.steps(*this);
        runFrames();
        EXPECT_EQ(g_changes, c.changes);
        updateTitle();
        EXPECT_EQ(windowCaption(),
                  std::string("Tumbrix level editor - level 1 of 2 (a)") + (c.changes ? " *" : ""));
        if (c.changes == 0) {
            // R goes to level 2 at once: no save question takes the press.
            pushPress(BUTTON_R);
            runFrames();
            EXPECT_EQ(g_currentLevel, 2);
            EXPECT_EQ(pendingEvents(), 0);
        }
        // Cases that press Y leave paint in the file, and the next openLevel(1) has to read a
        // blank one.
        writeFile("data/levels/a", blankLevel());
    }
}

TEST_F(UndoTest, UndoKeysDoNothingOnTheHelpScreenAndTheQuestions) {
    // The paint gives undo something it could wrongly take back. The keys are queued first and the
    // closing press last, so each screen must swallow all of them before it returns; a leftover
    // would show in pendingEvents.
    paintAt(3, 3);
    undo();
    redoWithShiftZ();
    pushButton(BUTTON_START, true);
    showHelpScreen();
    undo();
    redo();
    pushButton(BUTTON_SELECT, true); // cancel
    clearGrid();
    EXPECT_EQ(pendingEvents(), 0);
    EXPECT_EQ(cell(3, 3), 'w');
    EXPECT_EQ(emptyWaits(), 0);
    // The paint is still the step to undo on the editor screen.
    undo();
    runFrames();
    EXPECT_EQ(cell(3, 3), 'e');
}

TEST_F(UndoTest, OnlyCtrlWithTheRightKeysUndoOrRedo) {
    struct Case {
        SDLKey key;
        SDLMod mod;
        char expected; // cell (3,3) after: 'w' painted, 'e' undone
    };
    const Case cases[] = {
        {SDLK_z, KMOD_NONE, 'w'},
        {SDLK_z, KMOD_LSHIFT, 'w'},
        {SDLK_z, KMOD_LALT, 'w'},
        {SDLK_y, KMOD_NONE, 'w'},
        {SDLK_u, KMOD_LCTRL, 'w'},
        {SDLK_z, KMOD_RCTRL, 'e'},
        // Ctrl with Alt is AltGr on some keyboards, or the window manager's.
        {SDLK_z, SDLMod(KMOD_LCTRL | KMOD_LALT), 'w'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SDL_GetKeyName(c.key)) + " with modifiers " +
                     std::to_string(c.mod));
        // Reads the unsaved level from its file again, which makes (3,3) blank before each case
        // paints it.
        openLevel(1);
        paintAt(3, 3);
        tap(c.key, c.mod);
        runFrames();
        EXPECT_EQ(cell(3, 3), c.expected);
    }
}

TEST_F(UndoTest, UndoWhileAStrokeIsHeldStartsANewStepForTheRest) {
    memset(g_grid, 'e', sizeof g_grid);
    g_X = 1;
    g_Y = 1;
    pushButton(BUTTON_B, true);
    runFrames();
    // Takes back the first cell while B is still down. The stroke goes on when the cursor moves,
    // and those cells must form a step of their own.
    undo();
    runFrames();
    EXPECT_EQ(cell(1, 1), 'e');
    pushButton(BUTTON_DOWN, true);
    runFrames();
    idleFrames(10);
    pushButton(BUTTON_DOWN, false);
    pushButton(BUTTON_B, false);
    runFrames();
    // Makes sure the held button did go on painting after the undo; without it the blank grid at
    // the end would prove nothing.
    ASSERT_EQ(cell(1, 2), 'w');
    // One undo has to clear all cells painted since the first undo, however many the 200 ms of
    // holding reached.
    undo();
    runFrames();
    EXPECT_EQ(gridBytes(), std::string(LEVEL_CELLS, 'e'));
}
