// SPDX-License-Identifier: Zlib
// A save that fails for real (a directory where a file must go, a file-size
// limit, a full or write-protected file system): the screens that say so,
// the answers they take and ignore, trying again, leaving without saving,
// and a failing wait.
#include "test_support.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include "window.h"
#include "help.h"
#include "input.h"
#include "levelops.h"
#include "levels.h"
#include "program.h"
#include "state.h"

namespace fs = std::filesystem;

namespace {

const char* const TRY_AGAIN = "(Y) Try again or [SELECT] Leave without saving";
const char* const OK = "(Y) OK";
const char* const NOT_A_FILE = "Could not save: not a file";
const std::string EDITED_TITLE = "Tumbrix level editor - level 1 of 2 (a) *";

// A joystick button event, as the handheld sends it.
void pushJoyButton(int button, bool down) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.type = e.type;
    e.jbutton.button = static_cast<Uint8>(button);
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

int failureLines(const std::string& err, const std::string& path) {
    int count = 0;
    for (size_t at = err.find("tumbrix-editor: " + path + ": "); at != std::string::npos;
         at = err.find("tumbrix-editor: " + path + ": ", at + 1)) {
        ++count;
    }
    return count;
}

bool noTemporaries() {
    for (const auto& entry : fs::directory_iterator("data/levels")) {
        if (entry.path().filename().string().rfind(".tumbrix-save-", 0) == 0) {
            return false;
        }
    }
    return true;
}

// Which file cannot be written: a directory with a file inside stands there.
enum Obstacle { LEVEL_IS_DIRECTORY, LIST_IS_DIRECTORY };

std::string obstaclePath(Obstacle obstacle) {
    return obstacle == LEVEL_IS_DIRECTORY ? "data/levels/a" : "data/levels/level-list";
}

const char* obstacleName(Obstacle obstacle) {
    return obstacle == LEVEL_IS_DIRECTORY ? "level is a directory" : "list is a directory";
}

// The ways of leaving that save first (the game command execs, so it has
// tests of its own).
struct LeavingPath {
    const char* name;
    std::function<void()> start; // queues what starts it
    void (*run)();
};

void runHelpScreen() {
    showHelpScreen();
}

const std::vector<LeavingPath>& leavingPaths() {
    static const std::vector<LeavingPath> paths = {
        {"L on the help screen", [] { pushJoyButton(BUTTON_L, true); }, runHelpScreen},
        {"closing the window on the editor screen", pushQuit, runInputStep},
        {"closing the window on the help screen", pushQuit, runHelpScreen},
    };
    return paths;
}

class FailedSaveTest : public EditorTest {
  protected:
    // Levels a and b, a open with a white block at (0, 0) not yet saved; the
    // list file still holds the old order.
    void editFirstLevel() {
        openTwoLevels();
        writeFile("data/levels/level-list", "b\na\n");
        g_grid[cellIndex(0, 0)] = 'w';
        g_changes = 1;
        g_quit = 0;
    }

    static void block(Obstacle obstacle) {
        std::string path = obstaclePath(obstacle);
        fs::remove_all(path);
        fs::create_directory(path);
        writeFile(path + "/inside", "kept\n");
    }

    static void unblock(Obstacle obstacle) {
        fs::remove_all(obstaclePath(obstacle));
    }

    static bool stillBlocked(Obstacle obstacle) {
        std::string path = obstaclePath(obstacle);
        return fs::is_directory(path) && readFile(path + "/inside") == "kept\n" &&
               std::distance(fs::directory_iterator(path), fs::directory_iterator()) == 1;
    }

    static std::string editedLevel() {
        return markedLevel('w');
    }

    // The screen shows the two lines at (20, 50) and (20, 65) and nothing else.
    ::testing::AssertionResult screenShows(const std::string& line1, const std::string& line2) {
        ::testing::AssertionResult first = textAt(20, 50, line1);
        if (!first) {
            return first;
        }
        ::testing::AssertionResult second = textAt(20, 65, line2);
        if (!second) {
            return second;
        }
        int outside = pixelsOutsideNot(20, 50, 300, 28, BLACK);
        if (outside != 0) {
            return ::testing::AssertionFailure() << outside << " pixels drawn beside the lines";
        }
        return ::testing::AssertionSuccess();
    }

    bool questionShown() {
        return textAt(20, 65, TRY_AGAIN);
    }
};

// Every event a user could send while the question waits, except its
// answers: none of them may answer or close it.
void pushEverythingButAnAnswer(bool selectAnswers) {
    for (int button : {BUTTON_A, BUTTON_B, BUTTON_X, BUTTON_START, BUTTON_L, BUTTON_R, BUTTON_UP,
                       BUTTON_VOLUME_UP}) {
        pushJoyButton(button, true);
        pushJoyButton(button, false);
    }
    if (!selectAnswers) {
        pushJoyButton(BUTTON_SELECT, true);
    }
    pushJoyButton(BUTTON_Y, false);
    pushJoyButton(BUTTON_SELECT, false);
    pushQuit(); // closing the window is no answer either
}

} // namespace

// SELECT leaves as the path would have without a failure, and whichever file
// could not be written stays exactly as it was.
TEST_F(FailedSaveTest, LeavingAsksAndSelectLeavesWithoutSaving) {
    for (const LeavingPath& path : leavingPaths()) {
        for (Obstacle obstacle : {LEVEL_IS_DIRECTORY, LIST_IS_DIRECTORY}) {
            SCOPED_TRACE(std::string(path.name) + ", " + obstacleName(obstacle));
            editFirstLevel();
            block(obstacle);
            std::vector<std::string> titlesWhileAsking;
            setWaitHook([&] {
                if (questionShown()) {
                    titlesWhileAsking.push_back(windowCaption());
                }
            });
            path.start();
            pushEverythingButAnAnswer(true);
            pushJoyButton(BUTTON_SELECT, true);

            StderrCapture capture;
            path.run();
            std::string err = capture.finish();

            EXPECT_EQ(g_quit, 1) << "SELECT leaves";
            EXPECT_TRUE(screenShows(NOT_A_FILE, TRY_AGAIN));
            EXPECT_TRUE(stillBlocked(obstacle));
            EXPECT_TRUE(noTemporaries());
            EXPECT_EQ(failureLines(err, "./" + obstaclePath(obstacle)), 1) << "tried once: " << err;
            EXPECT_EQ(lineCount(err), 1) << err;
            EXPECT_EQ(pendingEvents(), 0) << "the question took every event";
            ASSERT_FALSE(titlesWhileAsking.empty()) << "the question was never up";
            if (obstacle == LEVEL_IS_DIRECTORY) {
                EXPECT_EQ(readFile("data/levels/level-list"), "a\nb\n") << "the list still saved";
                EXPECT_EQ(g_changes, 1);
                EXPECT_EQ(titlesWhileAsking.back(), EDITED_TITLE);
            } else {
                EXPECT_EQ(readFile("data/levels/a"), editedLevel()) << "the level still saved";
                EXPECT_EQ(g_changes, 0);
            }
            setWaitHook(nullptr);
            unblock(obstacle);
            discardEvents();
        }
    }
    EXPECT_EQ(emptyWaits(), 0);
}

// Y tries both saves again: still failing, it asks again; once the obstacle
// is gone, both are saved and the editor leaves.
TEST_F(FailedSaveTest, TryAgainSavesOnceTheFileCanBeWritten) {
    for (const LeavingPath& path : leavingPaths()) {
        for (Obstacle obstacle : {LEVEL_IS_DIRECTORY, LIST_IS_DIRECTORY}) {
            SCOPED_TRACE(std::string(path.name) + ", " + obstacleName(obstacle));
            editFirstLevel();
            block(obstacle);
            int asked = 0;
            int drawnAt = -1;
            setWaitHook([&] {
                if (!questionShown() || presentations() == drawnAt) {
                    return; // not the question, or one already answered
                }
                drawnAt = presentations();
                if (++asked == 2) {
                    unblock(obstacle);
                }
                pushJoyButton(BUTTON_Y, true);
            });
            path.start();

            StderrCapture capture;
            path.run();
            std::string err = capture.finish();

            EXPECT_EQ(asked, 2);
            EXPECT_EQ(g_quit, 1);
            EXPECT_EQ(g_changes, 0);
            EXPECT_EQ(readFile("data/levels/a"), editedLevel());
            EXPECT_EQ(readFile("data/levels/level-list"), "a\nb\n");
            EXPECT_TRUE(noTemporaries());
            EXPECT_EQ(failureLines(err, "./" + obstaclePath(obstacle)), 2) << err;
            EXPECT_EQ(lineCount(err), 2) << err;
            setWaitHook(nullptr);
            discardEvents();
        }
    }
    EXPECT_EQ(emptyWaits(), 0);
}

// The game command asks the same question; both answers end in the game.
TEST_F(FailedSaveTest, GameCommandAsksAndStartsTheGameAfterEitherAnswer) {
    writeFile("tumbrix.gpe", "#!/bin/sh\n"
                             "echo started > started\n"
                             "cp data/levels/level-list seen-list 2>/dev/null\n"
                             "exit 0\n");
    ASSERT_EQ(chmod("tumbrix.gpe", 0755), 0);
    for (bool tryAgain : {false, true}) {
        SCOPED_TRACE(tryAgain ? "Y after the list became a file again" : "SELECT");
        editFirstLevel();
        block(LIST_IS_DIRECTORY);
        std::remove("started");
        std::remove("seen-list");
        std::remove("asked");

        ChildResult child = runInChild([&] {
            setWaitHook([&] {
                if (questionShown() && !exists("asked")) {
                    writeFile("asked", "yes");
                    if (tryAgain) {
                        unblock(LIST_IS_DIRECTORY);
                    }
                    pushJoyButton(tryAgain ? BUTTON_Y : BUTTON_SELECT, true);
                }
            });
            pushJoyButton(BUTTON_R, true);
            showHelpScreen();
            return 3; // still here: the game was not started
        });

        ASSERT_TRUE(child.exited) << "signal " << child.status;
        EXPECT_EQ(child.status, 0) << child.err;
        EXPECT_TRUE(exists("asked")) << "the question was not on the screen";
        EXPECT_EQ(readFile("started"), "started\n");
        EXPECT_EQ(failureLines(child.err, "./data/levels/level-list"), 1) << child.err;
        if (tryAgain) {
            EXPECT_EQ(readFile("seen-list"), "a\nb\n") << "the list was on disk before the game";
        } else {
            EXPECT_TRUE(stillBlocked(LIST_IS_DIRECTORY));
            EXPECT_FALSE(exists("seen-list"));
        }
        unblock(LIST_IS_DIRECTORY);
    }
}

// Y on the editor screen and Y at the save question (L or R): the failure is
// told under "(Y) OK", only a press of Y closes it, and the editor stays on
// the level with its edits, still marked changed.
TEST_F(FailedSaveTest, FailedSaveOnTheEditorScreenIsToldAndTheEditsStay) {
    struct Case {
        const char* name;
        std::vector<int> presses; // down only
    };
    const Case cases[] = {
        {"Y on the editor screen", {BUTTON_Y}},
        {"L, then Y at the save question", {BUTTON_L, BUTTON_Y}},
        {"R, then Y at the save question", {BUTTON_R, BUTTON_Y}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeLevels({"a", "b", "c"});
        openLevel(2);
        g_grid[cellIndex(1, 0)] = 'i';
        g_changes = 1;
        g_quit = 0;
        fs::remove("data/levels/b");
        fs::create_directory("data/levels/b");
        for (int button : c.presses) {
            pushJoyButton(button, true);
        }
        pushEverythingButAnAnswer(false);
        pushJoyButton(BUTTON_Y, true);

        StderrCapture capture;
        runInputStep();
        std::string err = capture.finish();

        EXPECT_TRUE(screenShows(NOT_A_FILE, OK));
        EXPECT_EQ(pendingEvents(), 0) << "the notice took every event until Y";
        EXPECT_EQ(g_quit, 0) << "closing the window was ignored";
        EXPECT_EQ(g_currentLevel, 2);
        EXPECT_EQ(g_changes, 1);
        EXPECT_EQ(g_grid[cellIndex(1, 0)], 'i');
        EXPECT_TRUE(fs::is_directory("data/levels/b"));
        EXPECT_EQ(err.rfind("tumbrix-editor: ./data/levels/b: Is a directory\n", 0), 0u) << err;
        EXPECT_EQ(lineCount(err), 1) << err;
        updateTitle();
        EXPECT_EQ(windowCaption(), "Tumbrix level editor - level 2 of 3 (b) *");
        fs::remove("data/levels/b");
        discardEvents();
    }
    EXPECT_EQ(emptyWaits(), 0);
}

// Saves that work show nothing new: Y on the editor screen draws nothing, the
// save question and the help screen are the only screens drawn.
TEST_F(FailedSaveTest, WorkingSavesShowNoNewScreen) {
    struct Case {
        const char* name;
        std::vector<int> presses;
        void (*run)();
        int screens;
        int quit;
    };
    const Case cases[] = {
        {"Y on the editor screen", {BUTTON_Y}, runInputStep, 0, 0},
        {"L, then Y at the save question", {BUTTON_L, BUTTON_Y}, runInputStep, 1, 0},
        {"L on the help screen", {BUTTON_L}, runHelpScreen, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editFirstLevel();
        for (int button : c.presses) {
            pushJoyButton(button, true);
        }
        int before = presentations();
        c.run();
        EXPECT_EQ(presentations() - before, c.screens);
        EXPECT_EQ(g_quit, c.quit);
        EXPECT_EQ(g_changes, 0);
        EXPECT_EQ(readFile("data/levels/a"), editedLevel());
        EXPECT_EQ(pendingEvents(), 0);
    }
    EXPECT_EQ(emptyWaits(), 0);
}

// When waiting for the answer fails, the editor goes back to the editor
// screen with the level still marked changed, whichever screen was up.
TEST_F(FailedSaveTest, FailingWaitGoesBackToTheEditor) {
    struct Case {
        const char* name;
        std::function<void()> start;
        void (*run)();
        const char* line2;
    };
    const Case cases[] = {
        {"L on the help screen", [] { pushJoyButton(BUTTON_L, true); }, runHelpScreen, TRY_AGAIN},
        {"closing the window", pushQuit, runInputStep, TRY_AGAIN},
        {"Y on the editor screen", [] { pushJoyButton(BUTTON_Y, true); }, runInputStep, OK},
        {"R, then Y at the save question",
         [] {
             pushJoyButton(BUTTON_R, true);
             pushJoyButton(BUTTON_Y, true);
         },
         runInputStep, OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editFirstLevel();
        block(LEVEL_IS_DIRECTORY);
        bool shown = false;
        setWaitHook([&] {
            if (textAt(20, 50, NOT_A_FILE) && textAt(20, 65, c.line2)) {
                shown = true;
                setWaitFails(true);
            }
        });
        c.start();

        StderrCapture capture;
        c.run();
        std::string err = capture.finish();

        EXPECT_TRUE(shown);
        EXPECT_EQ(g_quit, 0);
        EXPECT_EQ(g_changes, 1);
        EXPECT_EQ(g_currentLevel, 1);
        EXPECT_EQ(g_grid[cellIndex(0, 0)], 'w');
        EXPECT_TRUE(stillBlocked(LEVEL_IS_DIRECTORY));
        EXPECT_EQ(failureLines(err, "./data/levels/a"), 1) << err;
        EXPECT_NE(err.find("tumbrix-editor: SDL_WaitEvent: "), std::string::npos) << err;
        EXPECT_EQ(lineCount(err), 2) << err;
        setWaitHook(nullptr);
        setWaitFails(false);
        unblock(LEVEL_IS_DIRECTORY);
        discardEvents();
    }
}

// The first line names the system's reason in a few words, and never runs
// past the right edge of the screen, whatever the system's text.
TEST_F(FailedSaveTest, ReasonIsShortAndFitsTheScreen) {
    struct Case {
        int error;
        const char* line;
    };
    const Case cases[] = {
        {ENOSPC, "Could not save: card full"},
        {EDQUOT, "Could not save: card full"},
        {EROFS, "Could not save: card write-protected"},
        {EACCES, "Could not save: card write-protected"},
        {EPERM, "Could not save: card write-protected"},
        {EISDIR, "Could not save: not a file"},
        {ENOTDIR, "Could not save: not a file"},
        {ENOENT, "Could not save: level folder missing"},
        {EFBIG, "Could not save: file too big"},
        {EIO, "Could not save: card error"},
        {EMFILE, "Could not save: Too many open files"},
        {0, "Could not save: unknown reason"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(couldNotSaveLine(c.error), c.line);
    }
    int cut = 0;
    for (int error = 1; error < 200; ++error) {
        SCOPED_TRACE(error);
        std::string line = couldNotSaveLine(error);
        int width = 0, height = 0;
        ASSERT_EQ(TTF_SizeText(font10, line.c_str(), &width, &height), 0);
        EXPECT_LE(20 + width, 320) << line;
        EXPECT_EQ(line.rfind("Could not save: ", 0), 0u) << line;
        EXPECT_GT(line.size(), strlen("Could not save: ")) << "no reason given";
        std::string full = std::string("Could not save: ") + strerror(error);
        if (line.size() >= 3 && line.compare(line.size() - 3, 3, "...") == 0) {
            ++cut;
            std::string kept = line.substr(0, line.size() - 3);
            EXPECT_EQ(full.rfind(kept, 0), 0u) << line << " is no cut of " << full;
        }
    }
    EXPECT_GT(cut, 0) << "some of the system's texts are too wide and must be cut";
    int width = 0, height = 0;
    ASSERT_EQ(TTF_SizeText(font10, TRY_AGAIN, &width, &height), 0);
    EXPECT_LE(20 + width, 320);
}

// A full card and a write-protected one, for real: a small tmpfs in the
// level directory's place, in a private mount namespace of a child.
TEST_F(FailedSaveTest, FullAndWriteProtectedCardsAreNamed) {
    struct Case {
        const char* name;
        bool readOnly;
        const char* line;
    };
    const Case cases[] = {
        {"full", false, "Could not save: card full"},
        {"write-protected", true, "Could not save: card write-protected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildResult child = runInChild([&] {
            if (unshare(CLONE_NEWNS) != 0 ||
                mount(NULL, "/", NULL, MS_REC | MS_PRIVATE, NULL) != 0 ||
                mount("tmpfs", "data/levels", "tmpfs", 0, "size=64k") != 0) {
                return 77;
            }
            openTwoLevels();
            writeFile("data/levels/level-list", "b\na\n");
            g_grid[cellIndex(0, 0)] = 'w';
            g_changes = 1;
            if (c.readOnly) {
                if (mount(NULL, "data/levels", NULL, MS_REMOUNT | MS_RDONLY, NULL) != 0) {
                    return 77;
                }
            } else {
                // Fill the file system to its last byte.
                int fd = open("data/levels/filler", O_WRONLY | O_CREAT, 0600);
                std::string block(4096, 'x');
                while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
                }
                while (fd >= 0 && write(fd, block.data(), 1) > 0) {
                }
                close(fd);
            }
            bool seen = false;
            setWaitHook([&] {
                if (!seen && textAt(20, 50, c.line) && textAt(20, 65, TRY_AGAIN)) {
                    seen = true;
                    pushJoyButton(BUTTON_SELECT, true);
                }
            });
            pushJoyButton(BUTTON_L, true);
            showHelpScreen();
            bool untouched = readFile("data/levels/a") == blankLevel() &&
                             readFile("data/levels/level-list") == "b\na\n";
            return (seen ? 0 : 1) | (g_quit == 1 ? 0 : 2) | (untouched ? 0 : 4);
        });
        if (child.exited && child.status == 77) {
            GTEST_SKIP() << "no private mount namespace with a tmpfs here (needs root)";
        }
        ASSERT_TRUE(child.exited) << "signal " << child.status;
        EXPECT_EQ(child.status & 1, 0) << "the question with \"" << c.line << "\" never showed";
        EXPECT_EQ(child.status & 2, 0) << "SELECT did not leave";
        EXPECT_EQ(child.status & 4, 0) << "the card's files changed";
        EXPECT_EQ(child.status & ~7, 0) << child.err;
        EXPECT_EQ(failureLines(child.err, "./data/levels/a"), 1) << child.err;
    }
}

// A write-protected card whose files the editor would write otherwise than
// they are (a list with CR LF line ends, a blank line or a line naming a
// missing file, a level with CR LF rows): they cannot be rewritten, yet they
// hold all the user made. Leaving with nothing touched leaves at once, with
// one line for the file not rewritten; with an edit, the question comes.
TEST_F(FailedSaveTest, OnAWriteProtectedCardTheQuestionComesOnlyForUnsavedWork) {
    struct Case {
        const char* name;
        std::string list;
        bool crlfLevel;
        const char* notRewritten;
    };
    const Case cases[] = {
        {"a list with CR LF line ends", "a\r\nb\r\n", false, "./data/levels/level-list"},
        {"a blank line", "a\n\nb\n", false, "./data/levels/level-list"},
        {"a line naming a missing file", "a\ngone\nb\n", false, "./data/levels/level-list"},
        {"a level with CR LF rows", "a\nb\n", true, "./data/levels/a"},
    };
    for (const Case& c : cases) {
        for (bool edited : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (edited ? ", edited" : ", untouched"));
            ChildResult child = runInChild([&] {
                if (unshare(CLONE_NEWNS) != 0 ||
                    mount(NULL, "/", NULL, MS_REC | MS_PRIVATE, NULL) != 0 ||
                    mount("tmpfs", "data/levels", "tmpfs", 0, "size=64k") != 0) {
                    return 77;
                }
                makeLevels({"a", "b"});
                std::string level = blankLevel();
                if (c.crlfLevel) {
                    for (size_t at = 0; (at = level.find('\n', at)) != std::string::npos; at += 2) {
                        level.insert(at, "\r");
                    }
                    writeFile("data/levels/a", level);
                }
                writeFile("data/levels/level-list", c.list);
                if (mount(NULL, "data/levels", NULL, MS_REMOUNT | MS_RDONLY, NULL) != 0) {
                    return 77;
                }
                StderrCapture start;
                if (loadLevelList() != 0 || openLevel(1) != LEVEL_OPENED) {
                    return 8;
                }
                start.finish(); // the dropped lines' reports
                if (edited) {
                    g_grid[cellIndex(0, 0)] = 'w';
                    g_changes = 1;
                }
                bool asked = false;
                setWaitHook([&] {
                    if (!asked && textAt(20, 65, TRY_AGAIN)) {
                        asked = true;
                        pushJoyButton(BUTTON_SELECT, true);
                    }
                });
                pushJoyButton(BUTTON_L, true);
                showHelpScreen();
                return (asked ? 1 : 0) | (g_quit == 1 ? 0 : 2);
            });
            if (child.exited && child.status == 77) {
                GTEST_SKIP() << "no private mount namespace with a tmpfs here (needs root)";
            }
            ASSERT_TRUE(child.exited) << "signal " << child.status;
            EXPECT_EQ(child.status & 1, edited ? 1 : 0) << "the question came only for an edit";
            EXPECT_EQ(child.status & 2, 0) << "the editor left";
            EXPECT_EQ(child.status & ~3, 0) << child.err;
            EXPECT_EQ(failureLines(child.err, c.notRewritten), 1) << child.err;
            EXPECT_EQ(lineCount(child.err), edited && c.crlfLevel ? 1
                                            : edited              ? 2
                                                                  : 1)
                << child.err;
        }
    }
}
