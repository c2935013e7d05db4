// SPDX-License-Identifier: Zlib
// Level management: the four confirmation prompts, moving between levels
// with L and R, reordering with the volume buttons, and creating, deleting
// and clearing levels. Every answer is a real event queued before the call.
#include "test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "window.h"
#include "help.h"
#include "leaving.h"
#include "input.h"
#include "program.h"
#include "levelops.h"
#include "levels.h"
#include "state.h"

namespace fs = std::filesystem;

namespace {

std::string listNames() {
    std::string names;
    for (int k = 1; k <= g_noLevels; ++k) {
        names += (k > 1 ? "," : "") + g_levelList[k];
    }
    return names;
}

// The list file that holds the names of listNames() ("a,b" is "a\nb\n").
std::string listFileOf(const std::string& names) {
    std::string content = names;
    std::replace(content.begin(), content.end(), ',', '\n');
    return content.empty() ? content : content + "\n";
}

// The list file holds `names` when the list changed from `before`, and was
// not written at all when it did not.
void expectListFile(const std::string& before, const std::string& names) {
    if (names == before) {
        EXPECT_FALSE(fs::exists("data/levels/level-list")) << "an unchanged list was written";
    } else {
        EXPECT_TRUE(fs::exists("data/levels/level-list")) << "a changed list was not saved";
        std::ifstream in("data/levels/level-list", std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content, listFileOf(names));
    }
}

int nonEmptyCells() {
    return static_cast<int>(LEVEL_CELLS - std::count(g_grid, g_grid + LEVEL_CELLS, 'e'));
}

class LevelOpsTest : public EditorTest {
  protected:
    // The named levels, their files marking cell (0, 0): a w, b f, c d, custom1 i.
    void makeMarkedLevels(const std::vector<std::string>& names) {
        makeLevels(names);
        for (const std::string& name : names) {
            writeFile("data/levels/" + name, markedLevel(marks()[name]));
        }
    }
    static std::map<std::string, char>& marks() {
        static std::map<std::string, char> m = {
            {"a", 'w'}, {"b", 'f'}, {"c", 'd'}, {"custom1", 'i'}};
        return m;
    }

    // The content a marked level's file must still have.
    static std::string original(const std::string& name) {
        return markedLevel(marks()[name]);
    }
};

const int FAILS = -1; // the wait fails instead of an answer

// Every prompt, each of its answers and a failing wait. The level list is a, b
// with level 2 open, cells (0, 0) and (39, 29) painted.
TEST_F(LevelOpsTest, PromptsDrawTheirQuestionAndActOnTheAnswer) {
    struct Case {
        const char* name;
        void (*call)();
        int changesBefore;
        int answer;
        int x;
        const char* line1;
        const char* line2; // NULL: a one-line prompt
        // after the prompt
        const char* names;
        int current;
        int painted; // cells that are not 'e'
        int changes;
        const char* levelB; // b's file: "blank", "saved" or "gone"
    };
    const char* save = "Save changes? (Y) Save or [SELECT] Discard changes";
    const char* create = "Create new level? (Y) - OK or [SELECT] - CANCEL";
    const char* del1 = "Are you sure you want to delete this level?";
    const char* del2 = "(Y) - Cancel or [SELECT] - Delete";
    const char* clr1 = "Are you sure you want to clear this level?";
    const char* clr2 = "(Y) Clear Level or [SELECT] Cancel";
    auto toPrevious = [] { changeLevel(DIR_LEFT); };
    const Case cases[] = {
        {"save: Y saves, then moves", toPrevious, 1, BUTTON_Y, 20, save, NULL, "a,b", 1, 0, 0,
         "saved"},
        {"save: SELECT moves without saving", toPrevious, 1, BUTTON_SELECT, 20, save, NULL, "a,b",
         1, 0, 0, "blank"},
        {"save: failing wait saves", toPrevious, 1, FAILS, 20, save, NULL, "a,b", 1, 0, 0, "saved"},
        {"save: Escape saves", toPrevious, 1, KEY_ESCAPE, 20, save, NULL, "a,b", 1, 0, 0, "saved"},
        {"create: Y creates", addLevel, 1, BUTTON_Y, 50, create, NULL, "a,b,custom3", 3, 0, 1,
         "blank"},
        {"create: SELECT cancels", addLevel, 1, BUTTON_SELECT, 50, create, NULL, "a,b", 2, 2, 1,
         "blank"},
        {"create: failing wait cancels", addLevel, 1, FAILS, 50, create, NULL, "a,b", 2, 2, 1,
         "blank"},
        {"create: Escape cancels", addLevel, 1, KEY_ESCAPE, 50, create, NULL, "a,b", 2, 2, 1,
         "blank"},
        {"delete: Y cancels", deleteLevel, 1, BUTTON_Y, 50, del1, del2, "a,b", 2, 2, 1, "blank"},
        {"delete: SELECT deletes", deleteLevel, 1, BUTTON_SELECT, 50, del1, del2, "a", 1, 0, 1,
         "gone"},
        {"delete: failing wait cancels", deleteLevel, 1, FAILS, 50, del1, del2, "a,b", 2, 2, 1,
         "blank"},
        {"delete: Escape cancels", deleteLevel, 1, KEY_ESCAPE, 50, del1, del2, "a,b", 2, 2, 1,
         "blank"},
        {"clear: Y clears", clearGrid, 0, BUTTON_Y, 20, clr1, clr2, "a,b", 2, 0, 1, "blank"},
        {"clear: SELECT cancels", clearGrid, 0, BUTTON_SELECT, 20, clr1, clr2, "a,b", 2, 2, 0,
         "blank"},
        {"clear: failing wait cancels", clearGrid, 0, FAILS, 20, clr1, clr2, "a,b", 2, 2, 0,
         "blank"},
        {"clear: Escape cancels", clearGrid, 0, KEY_ESCAPE, 20, clr1, clr2, "a,b", 2, 2, 0,
         "blank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeLevels({"a", "b"});
        std::remove("data/levels/custom3");
        std::remove("data/levels/level-list");
        openLevel(2);
        g_grid[cellIndex(0, 0)] = 'w';
        g_grid[cellIndex(39, 29)] = 's';
        g_changes = c.changesBefore;
        // Held on the editor screen when the prompt opens.
        holdUpAAndB();
        setWaitFails(c.answer == FAILS);
        if (c.answer != FAILS) {
            // Releases of the answers and of held buttons, and presses of
            // every other button, all taken by the prompt without effect.
            for (int button : {BUTTON_Y, BUTTON_SELECT, BUTTON_UP, BUTTON_A, BUTTON_B}) {
                pushButton(button, false);
            }
            for (int button : {BUTTON_A, BUTTON_B, BUTTON_X, BUTTON_L, BUTTON_R, BUTTON_START,
                               BUTTON_LEFT, BUTTON_VOLUME_UP, BUTTON_VOLUME_DOWN}) {
                pushPress(button);
            }
            pushPress(18);
            if (c.answer == KEY_ESCAPE) {
                pushKey(SDLK_ESCAPE, true);
                pushKey(SDLK_ESCAPE, false);
            } else {
                pushPress(c.answer);
            }
        }

        StderrCapture capture;
        c.call();
        std::string err = capture.finish();
        setWaitFails(false);

        EXPECT_TRUE(anyWhite(c.x, 50, 5, 13)) << "line 1 starts at x " << c.x;
        EXPECT_TRUE(textAt(c.x, 50, c.line1));
        if (c.line2 != NULL) {
            EXPECT_TRUE(anyWhite(c.x, 65, 5, 13));
            EXPECT_TRUE(textAt(c.x, 65, c.line2));
        }
        int below = c.line2 != NULL ? 78 : 63;
        EXPECT_FALSE(anyWhite(0, below, 320, 240 - below)) << "nothing below the last line";
        EXPECT_FALSE(anyWhite(0, 0, 320, 50)) << "nothing above the first line";
        EXPECT_FALSE(anyWhite(0, 0, c.x, 240)) << "nothing left of the text";

        EXPECT_EQ(listNames(), c.names);
        EXPECT_EQ(g_currentLevel, c.current);
        EXPECT_EQ(nonEmptyCells(), c.painted);
        EXPECT_EQ(g_changes, c.changes);
        std::string levelB = c.levelB;
        if (levelB == "gone") {
            EXPECT_FALSE(exists("data/levels/b"));
        } else {
            std::string expected = blankLevel();
            if (levelB == "saved") {
                expected[0] = 'w';
                expected[29 * 41 + 39] = 's';
            }
            EXPECT_EQ(readFile("data/levels/b"), expected);
        }
        EXPECT_EQ(readFile("data/levels/a"), blankLevel());
        expectListFile("a,b", c.names);

        if (c.answer == FAILS) {
            EXPECT_EQ(err.rfind("tumbrix-editor: SDL_WaitEvent: ", 0), 0u) << err;
            EXPECT_EQ(lineCount(err), 1) << err;
        } else {
            EXPECT_EQ(pendingEvents(), 1) << "only the answer's release is left";
            discardEvents();
        }
        const HeldInput held = lookAtHeldInput();
        EXPECT_EQ(held.direction, DIR_UP) << "a release taken by the prompt ends no hold";
        EXPECT_TRUE(held.a);
        EXPECT_TRUE(held.b);
    }
    EXPECT_EQ(emptyWaits(), 0);
}

// L and R pressed on the editor screen, at the first, a middle and the last
// of the levels a, b, c (cell (0, 0) tells them apart). An unsaved edit is
// cell (1, 0) set to 'i'.
TEST_F(LevelOpsTest, LAndRMoveBetweenLevels) {
    struct Case {
        const char* name;
        int start;
        int button;
        bool edited;
        std::vector<int> answers; // save prompt first, then create prompt
        int current;
        int noLevels;
        char cell0;
        char cell1; // 'i': the edit is still in the grid
        bool startSaved;
    };
    const Case cases[] = {
        {"L on the first, clean: stays", 1, BUTTON_L, false, {}, 1, 3, 'w', 'e', false},
        {"L on the first, edited, discard: edit kept in the grid",
         1,
         BUTTON_L,
         true,
         {BUTTON_SELECT},
         1,
         3,
         'w',
         'i',
         false},
        {"L on the first, edited, save", 1, BUTTON_L, true, {BUTTON_Y}, 1, 3, 'w', 'i', true},
        {"L in the middle, clean", 2, BUTTON_L, false, {}, 1, 3, 'w', 'e', false},
        {"L in the middle, edited, discard",
         2,
         BUTTON_L,
         true,
         {BUTTON_SELECT},
         1,
         3,
         'w',
         'e',
         false},
        {"L in the middle, edited, save", 2, BUTTON_L, true, {BUTTON_Y}, 1, 3, 'w', 'e', true},
        {"R in the middle, clean", 2, BUTTON_R, false, {}, 3, 3, 'd', 'e', false},
        {"R in the middle, edited, save", 2, BUTTON_R, true, {BUTTON_Y}, 3, 3, 'd', 'e', true},
        {"L on the last, edited, discard",
         3,
         BUTTON_L,
         true,
         {BUTTON_SELECT},
         2,
         3,
         'f',
         'e',
         false},
        {"R on the last, clean, create", 3, BUTTON_R, false, {BUTTON_Y}, 4, 4, 'e', 'e', false},
        {"R on the last, clean, decline",
         3,
         BUTTON_R,
         false,
         {BUTTON_SELECT},
         3,
         3,
         'd',
         'e',
         false},
        {"R on the last, edited, discard and decline: grid kept",
         3,
         BUTTON_R,
         true,
         {BUTTON_SELECT, BUTTON_SELECT},
         3,
         3,
         'd',
         'i',
         false},
        {"R on the last, edited, save and create",
         3,
         BUTTON_R,
         true,
         {BUTTON_Y, BUTTON_Y},
         4,
         4,
         'e',
         'e',
         true},
    };
    const std::vector<std::string> names = {"a", "b", "c"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeMarkedLevels(names);
        std::remove("data/levels/custom4");
        openLevel(c.start);
        g_changes = 0;
        if (c.edited) {
            g_grid[cellIndex(1, 0)] = 'i';
            g_changes = 1;
        }
        pushButton(c.button, true);
        for (int answer : c.answers) {
            pushPress(answer);
        }

        runInputStep();

        EXPECT_EQ(g_currentLevel, c.current);
        EXPECT_EQ(g_noLevels, c.noLevels);
        EXPECT_EQ(g_grid[cellIndex(0, 0)], c.cell0);
        EXPECT_EQ(g_grid[cellIndex(1, 0)], c.cell1);
        EXPECT_EQ(g_changes, 0);
        for (const std::string& name : names) {
            std::string expected = original(name);
            if (c.startSaved && name == names[c.start - 1]) {
                expected[1] = 'i';
            }
            EXPECT_EQ(readFile("data/levels/" + name), expected) << name;
        }
        if (c.noLevels == 4) {
            EXPECT_EQ(g_levelList[4], "custom4");
            EXPECT_EQ(readFile("data/levels/custom4"), blankLevel());
        } else {
            EXPECT_FALSE(exists("data/levels/custom4"));
        }
        // Every answer's press was taken by a prompt; only the last release is left.
        EXPECT_EQ(pendingEvents(), c.answers.empty() ? 0 : 1);
        discardEvents();
    }
    EXPECT_EQ(emptyWaits(), 0);
}

TEST_F(LevelOpsTest, FailedSaveAtTheSavePromptKeepsTheLevelAndItsEdits) {
    for (int button : {BUTTON_L, BUTTON_R}) {
        SCOPED_TRACE(button == BUTTON_L ? "L" : "R");
        fs::remove_all("data/levels/b");
        makeMarkedLevels({"a", "b", "c"});
        openLevel(2);
        g_grid[cellIndex(1, 0)] = 'i';
        g_changes = 1;
        fs::remove_all("data/levels/b");
        fs::create_directory("data/levels/b");
        pushButton(button, true);
        pushPress(BUTTON_Y);
        pushButton(BUTTON_Y, true); // the notice of the failure: OK

        StderrCapture capture;
        runInputStep();
        std::string err = capture.finish();

        EXPECT_TRUE(textAt(20, 65, "(Y) OK"));
        EXPECT_EQ(g_currentLevel, 2);
        EXPECT_EQ(g_changes, 1);
        EXPECT_EQ(g_grid[cellIndex(0, 0)], 'f');
        EXPECT_EQ(g_grid[cellIndex(1, 0)], 'i');
        EXPECT_TRUE(fs::is_directory("data/levels/b"));
        EXPECT_NE(err.find("tumbrix-editor: ./data/levels/b: "), std::string::npos) << err;
        discardEvents();
    }
}

// The volume buttons on the editor screen: 16 moves the level forwards, 17
// backwards; the open level, its edits and every file stay as they are.
TEST_F(LevelOpsTest, VolumeButtonsMoveTheLevelInTheList) {
    struct Case {
        int start;
        int button;
        const char* names;
        int current;
    };
    const Case cases[] = {
        {1, BUTTON_VOLUME_DOWN, "a,b,c", 1}, {1, BUTTON_VOLUME_UP, "b,a,c", 2},
        {2, BUTTON_VOLUME_DOWN, "b,a,c", 1}, {2, BUTTON_VOLUME_UP, "a,c,b", 3},
        {3, BUTTON_VOLUME_UP, "a,b,c", 3},   {3, BUTTON_VOLUME_DOWN, "a,c,b", 2},
    };
    const std::vector<std::string> names = {"a", "b", "c"};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.start) + ", button " + std::to_string(c.button));
        makeMarkedLevels(names);
        std::remove("data/levels/level-list");
        openLevel(c.start);
        char mark = g_grid[cellIndex(0, 0)];
        g_grid[cellIndex(1, 0)] = 'i';
        g_changes = 1;
        pushButton(c.button, true);

        runInputStep();

        EXPECT_EQ(listNames(), c.names);
        EXPECT_EQ(g_currentLevel, c.current);
        EXPECT_EQ(g_levelList[g_currentLevel], names[c.start - 1]) << "the current level follows";
        EXPECT_EQ(g_noLevels, 3);
        EXPECT_EQ(g_grid[cellIndex(0, 0)], mark);
        EXPECT_EQ(g_grid[cellIndex(1, 0)], 'i');
        EXPECT_EQ(g_changes, 1);
        for (const std::string& name : names) {
            EXPECT_EQ(readFile("data/levels/" + name), original(name)) << name;
        }
        expectListFile("a,b,c", c.names);
    }
    EXPECT_EQ(emptyWaits(), 0);
}

TEST_F(LevelOpsTest, DeletingOpensTheLevelThatTakesItsPlace) {
    struct Case {
        const char* name;
        std::vector<std::string> levels;
        int current;
        const char* names;
        int currentAfter;
        char cell0; // tells which level is loaded; 'e' for the blank replacement
        const char* removed;
    };
    const Case cases[] = {
        {"the first", {"a", "b", "c"}, 1, "b,c", 1, 'f', "a"},
        {"a middle one", {"a", "b", "c"}, 2, "a,c", 2, 'd', "b"},
        {"the last", {"a", "b", "c"}, 3, "a,b", 2, 'f', "c"},
        {"the only one: a replacement with another name",
         {"custom1"},
         1,
         "custom2",
         1,
         'e',
         "custom1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator("data/levels")) {
            fs::remove_all(entry.path());
        }
        makeMarkedLevels(c.levels);
        openLevel(c.current);
        g_changes = 1;
        pushPress(BUTTON_SELECT);

        deleteLevel();

        EXPECT_EQ(listNames(), c.names);
        EXPECT_EQ(g_currentLevel, c.currentAfter);
        EXPECT_EQ(g_grid[cellIndex(0, 0)], c.cell0);
        EXPECT_EQ(g_changes, 1) << "the loaded level inherits the lost edits' flag";
        EXPECT_FALSE(exists(std::string("data/levels/") + c.removed));
        for (int k = 1; k <= g_noLevels; ++k) {
            EXPECT_TRUE(exists("data/levels/" + g_levelList[k])) << g_levelList[k];
        }
        expectListFile("", c.names);
        discardEvents();
    }
    EXPECT_EQ(readFile("data/levels/custom2"), blankLevel());
    EXPECT_EQ(emptyWaits(), 0);
}

TEST_F(LevelOpsTest, DeleteWithAnEmptyListAsksNothingAndChangesNothing) {
    deleteLevel(); // no event queued: a prompt would fail the test in its wait

    EXPECT_EQ(emptyWaits(), 0);
    EXPECT_EQ(g_noLevels, 0);
    EXPECT_EQ(g_currentLevel, 0);
    EXPECT_TRUE(fs::is_empty("data/levels"));
}

TEST_F(LevelOpsTest, DeletingANameListedTwiceKeepsItsFile) {
    makeMarkedLevels({"a", "b"});
    g_levelList[3] = "a";
    g_noLevels = 3;
    openLevel(1);
    pushPress(BUTTON_SELECT);

    StderrCapture capture;
    deleteLevel();
    std::string err = capture.finish();

    EXPECT_EQ(listNames(), "b,a");
    EXPECT_EQ(g_currentLevel, 1);
    EXPECT_EQ(g_grid[cellIndex(0, 0)], 'f');
    EXPECT_EQ(readFile("data/levels/a"), original("a"));
    EXPECT_NE(err.find("tumbrix-editor: ./data/levels/a: "), std::string::npos) << err;
}

// Before a level's file goes, every other entry is asked whether it reads
// that file: by the same name, as the same file (a hard link, a symlink), or
// by another spelling of the name that reaches the same file, as on a FAT
// card that folds case.
TEST_F(LevelOpsTest, DeletingKeepsAFileAnotherEntryReads) {
    struct Case {
        const char* name;
        std::vector<std::string> list; // the first is deleted; its file is made
        std::string other;             // made as `how` says
        const char* how;               // "file", "hardlink", "symlink" or "none"
        bool kept;
    };
    const Case cases[] = {
        {"a hard link", {"a", "b"}, "b", "hardlink", true},
        {"a symlink to it", {"a", "b"}, "b", "symlink", true},
        {"another spelling reaching the same file", {"lvl", "mid", "LVL"}, "LVL", "hardlink", true},
        // A card that keeps case: LVL is a level of its own, which keeps its file.
        {"another spelling that is a file of its own", {"lvl", "mid", "LVL"}, "LVL", "file", false},
        {"another spelling with no file", {"lvl", "mid", "LVL"}, "LVL", "none", false},
        {"another name", {"a", "b"}, "b", "file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator("data/levels")) {
            fs::remove_all(entry.path());
        }
        writeFile("data/levels/" + c.list[0], markedLevel('w'));
        std::string other = "data/levels/" + c.other;
        if (std::string(c.how) == "file") {
            writeFile(other, markedLevel('f'));
        } else if (std::string(c.how) == "hardlink") {
            fs::create_hard_link("data/levels/" + c.list[0], other);
        } else if (std::string(c.how) == "symlink") {
            fs::create_symlink(c.list[0], other);
        }
        if (c.list.size() > 2) {
            writeFile("data/levels/" + c.list[1], markedLevel('d'));
        }
        g_noLevels = 0;
        for (const std::string& name : c.list) {
            g_levelList[++g_noLevels] = name;
        }
        openLevel(1);
        pushPress(BUTTON_SELECT);

        StderrCapture capture;
        deleteLevel();
        std::string err = capture.finish();

        std::vector<std::string> rest(c.list.begin() + 1, c.list.end());
        EXPECT_EQ(listNames(), rest.size() == 1 ? rest[0] : rest[0] + "," + rest[1]);
        if (c.kept) {
            EXPECT_EQ(readFile("data/levels/" + c.list[0]), markedLevel('w'));
            EXPECT_EQ(err, "tumbrix-editor: ./data/levels/" + c.list[0] +
                               ": kept, another entry of the level list still names it\n");
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status("data/levels/" + c.list[0])));
            EXPECT_EQ(err, "");
        }
        discardEvents();
    }
}

// A pulled card: the level directory renamed away, or a file standing in its
// place, while the editor runs. Creating a level (R past the last one, Y) and
// deleting the only level end with stderr lines instead of a search for a
// free name that never ends; the list stays marked unsaved, and once the
// directory is back, leaving saves it.
TEST_F(LevelOpsTest, APulledCardEndsCreateAndDeleteWithAReason) {
    struct Case {
        const char* name;
        bool fileInPlace; // else the directory is renamed away
        bool create;      // else delete the only level
        const char* names;
        std::string err; // the whole of stderr; empty: every line names ENOENT
    };
    const std::string noDir = ": Not a directory, no level added\n";
    const Case cases[] = {
        {"a file in place: create", true, true, "a",
         "tumbrix-editor: ./data/levels/custom2" + noDir},
        {"a file in place: delete", true, false, "a",
         "tumbrix-editor: ./data/levels/custom1" + noDir},
        {"renamed away: create", false, true, "a,custom2", ""},
        {"renamed away: delete", false, false, "custom1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeMarkedLevels({"a"});
        writeFile("data/levels/level-list", "a\n");
        openLevel(1);
        fs::rename("data/levels", "data/away");
        if (c.fileInPlace) {
            writeFile("data/levels", "not a directory");
        }
        if (c.create) {
            pushButton(BUTTON_R, true);
            pushPress(BUTTON_Y);
        } else {
            pushPress(BUTTON_SELECT);
        }

        StderrCapture capture;
        if (c.create) {
            runInputStep();
        } else {
            deleteLevel();
        }
        std::string err = capture.finish();

        EXPECT_EQ(listNames(), c.names);
        EXPECT_EQ(readFile("data/away/level-list"), "a\n") << "the list on the card is as it was";
        if (!c.err.empty()) {
            EXPECT_EQ(err, c.err);
        } else {
            EXPECT_GE(lineCount(err), 2) << err; // at least the level and the list
            std::istringstream lines(err);
            for (std::string line; std::getline(lines, line);) {
                EXPECT_EQ(line.rfind("tumbrix-editor: ./data/levels/", 0), 0u) << line;
                EXPECT_NE(line.find(": No such file or directory"), std::string::npos) << line;
            }
            EXPECT_NE(err.find("./data/levels/level-list: No such file or directory"),
                      std::string::npos);
        }
        EXPECT_EQ(emptyWaits(), 0);

        // The card is back: leaving saves the list that changed meanwhile.
        fs::remove("data/levels");
        fs::rename("data/away", "data/levels");
        g_changes = 0;
        saveAndQuit();
        EXPECT_EQ(g_quit, 1);
        EXPECT_EQ(readFile("data/levels/level-list"), listFileOf(c.names));
        g_quit = 0;
        discardEvents();
        fs::remove_all("data/levels");
        fs::create_directories("data/levels");
    }
}

// Start-up drops such a name; should a directory take a level's place later,
// deleting the level still leaves it standing.
TEST_F(LevelOpsTest, DeletingNeverRemovesADirectory) {
    makeMarkedLevels({"a", "b"});
    fs::remove("data/levels/a");
    fs::create_directory("data/levels/a");
    openLevel(2);
    g_currentLevel = 1;
    pushPress(BUTTON_SELECT);

    StderrCapture capture;
    deleteLevel();
    std::string err = capture.finish();

    EXPECT_EQ(listNames(), "b");
    EXPECT_TRUE(fs::is_directory("data/levels/a"));
    EXPECT_EQ(err, "tumbrix-editor: ./data/levels/a: Is a directory\n");
}

TEST_F(LevelOpsTest, CreatingTakesTheFirstFreeCustomName) {
    makeMarkedLevels({"a", "b", "c"});
    writeFile("data/levels/custom4", "four");
    writeFile("data/levels/custom5", "five");
    openLevel(3);
    pushButton(BUTTON_R, true);
    pushPress(BUTTON_Y);

    runInputStep();

    EXPECT_EQ(listNames(), "a,b,c,custom6");
    EXPECT_EQ(g_currentLevel, 4);
    EXPECT_EQ(nonEmptyCells(), 0);
    EXPECT_EQ(readFile("data/levels/custom6"), blankLevel());
    EXPECT_EQ(readFile("data/levels/custom4"), "four");
    EXPECT_EQ(readFile("data/levels/custom5"), "five");
    EXPECT_EQ(readFile("data/levels/level-list"), "a\nb\nc\ncustom6\n");
}

TEST_F(LevelOpsTest, CreatingIsRefusedWhenTheListIsFull) {
    for (int k = 1; k <= 254; ++k) {
        g_levelList[k] = "level" + std::to_string(k);
    }
    g_noLevels = 254;
    g_currentLevel = 254;
    g_grid[cellIndex(0, 0)] = 'w';
    g_changes = 1;
    pushPress(BUTTON_Y);

    StderrCapture capture;
    addLevel();
    std::string err = capture.finish();

    EXPECT_EQ(g_noLevels, 254);
    EXPECT_EQ(g_currentLevel, 254);
    EXPECT_EQ(g_levelList[254], "level254");
    EXPECT_EQ(g_grid[cellIndex(0, 0)], 'w');
    EXPECT_EQ(g_changes, 1);
    EXPECT_TRUE(fs::is_empty("data/levels")) << "no level file was created";
    EXPECT_NE(err.find("tumbrix-editor: "), std::string::npos) << err;
}

// R on the last of 254 levels: no question at all (not even the save question
// for the unsaved edits), the edits stay marked, one line says why.
TEST_F(LevelOpsTest, RAtTheEndOfAFullListShowsNothing) {
    std::vector<std::string> names;
    for (int k = 1; k <= 254; ++k) {
        names.push_back("level" + std::to_string(k));
    }
    makeLevels(names);
    openLevel(254);
    g_grid[cellIndex(0, 0)] = 'w';
    g_changes = 1;
    SDL_FillRect(screen, NULL, SDL_MapRGB(screen->format, 0, 0, 255));
    pushButton(BUTTON_R, true);
    pushPress(BUTTON_Y); // would answer a question, if one were asked

    StderrCapture capture;
    runInputStep();
    std::string err = capture.finish();

    EXPECT_EQ(err, "tumbrix-editor: ./data/levels/level-list: the list is full (254 levels), "
                   "no level added\n");
    EXPECT_EQ(pixelsInsideNot(0, 0, 320, 240, onScreen(0, 0, 255)), 0) << "something was shown";
    SDL_Event queued[4];
    EXPECT_EQ(SDL_PeepEvents(queued, 4, SDL_PEEKEVENT, SDL_ALLEVENTS), 2)
        << "the Y press and release stay queued";
    EXPECT_EQ(g_noLevels, 254);
    EXPECT_EQ(g_currentLevel, 254);
    EXPECT_EQ(g_grid[cellIndex(0, 0)], 'w');
    EXPECT_EQ(g_changes, 1);
    EXPECT_EQ(readFile("data/levels/level254"), blankLevel());
    EXPECT_FALSE(exists("data/levels/custom255"));
    EXPECT_FALSE(exists("data/levels/level-list"));
    EXPECT_EQ(emptyWaits(), 0);

    // L still leaves the last level, with the usual save question.
    discardEvents();
    pushButton(BUTTON_L, true);
    pushPress(BUTTON_Y);
    runInputStep();
    EXPECT_EQ(g_currentLevel, 253);
    EXPECT_EQ(readFile("data/levels/level254"), markedLevel('w'));
}

TEST_F(LevelOpsTest, StartingWithAnEmptyListOffersANewLevel) {
    // Declined at start-up: the list stays empty and no level is open.
    pushPress(BUTTON_SELECT);
    openFirstLevel();

    EXPECT_TRUE(textAt(50, 50, "Create new level? (Y) - OK or [SELECT] - CANCEL"));
    EXPECT_EQ(g_noLevels, 0);
    EXPECT_EQ(g_currentLevel, 0);
    EXPECT_TRUE(fs::is_empty("data/levels"));
    SDL_Event release;
    ASSERT_EQ(SDL_PollEvent(&release), 1);

    // The next R offers it again, and this time it is taken.
    pushButton(BUTTON_R, true);
    pushPress(BUTTON_Y);
    runInputStep();

    EXPECT_EQ(listNames(), "custom1");
    EXPECT_EQ(g_currentLevel, 1);
    EXPECT_EQ(readFile("data/levels/custom1"), blankLevel());
    EXPECT_EQ(emptyWaits(), 0);
}

} // namespace
