// SPDX-License-Identifier: Zlib
// SIGINT, SIGTERM and SIGHUP: the handlers init() puts in place, the frame
// loop taking a signal the way it takes closing the window, modal screens
// woken and answered safely, more signals within a second being the same
// request, and one after that ending the editor at once.
#include "test_support.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "window.h"
#include "help.h"
#include "input.h"
#include "levelops.h"
#include "levels.h"
#include "program.h"
#include "state.h"

namespace fs = std::filesystem;

namespace {

const char* const LIST = "data/levels/level-list";

// The editor as init() starts it (the handlers in place), with the levels
// a and b in the list file and level 2 open.
class SignalTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        startEditor();
    }

    // init() brings SDL and the font up itself, so the fixture's go first.
    void startEditor() {
        TTF_CloseFont(font10);
        font10 = NULL;
        SDL_Quit();
        screen = NULL;
        writeFile("data/levels/a", markedLevel('w'));
        writeFile("data/levels/b", markedLevel('f'));
        writeFile(LIST, "a\nb\n");
        ASSERT_EQ(init(), 0);
        ASSERT_EQ(g_noLevels, 2);
        ASSERT_EQ(openLevel(2), LEVEL_OPENED);
    }

    // Paints cell (1, 0) of the open level, unsaved.
    static void paintUnsaved() {
        g_grid[cellIndex(1, 0)] = 'd';
        g_changes = 1;
    }

    // b's file with the edit of paintUnsaved.
    static std::string paintedB() {
        std::string level = markedLevel('f');
        level[1] = 'd';
        return level;
    }
};

class EachStopSignal : public SignalTest, public ::testing::WithParamInterface<int> {};

// On the editor screen, with an unsaved edit and a new level whose list save
// had failed: the next frame saves both and quits, before any queued event.
TEST_P(EachStopSignal, SavesTheLevelAndTheListAndQuitsLikeClosingTheWindow) {
    paintUnsaved();
    writeFile("data/levels/custom3", blankLevel());
    g_levelList[3] = "custom3";
    g_noLevels = 3;
    pushPress(BUTTON_X); // would change the colour, were it taken first

    ASSERT_EQ(raise(GetParam()), 0);
    EXPECT_EQ(g_stopSignal, GetParam());
    EXPECT_EQ(g_quit, 0) << "the handler itself saves nothing";
    EXPECT_EQ(readFile("data/levels/b"), markedLevel('f'));

    StderrCapture capture;
    runInputStep();
    std::string err = capture.finish();

    EXPECT_EQ(g_quit, 1);
    EXPECT_FALSE(stopSignalPending()) << "the signal was taken";
    EXPECT_EQ(readFile("data/levels/b"), paintedB());
    EXPECT_EQ(readFile(LIST), "a\nb\ncustom3\n");
    EXPECT_EQ(g_changes, 0);
    EXPECT_EQ(g_currentColorCode, 'w') << "the X press was taken before the signal";
    EXPECT_EQ(err, "");
    EXPECT_EQ(emptyWaits(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, EachStopSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT    ? "SIGINT"
                                                : info.param == SIGTERM ? "SIGTERM"
                                                                        : "SIGHUP");
                         });

// The help screen's wait (the screen the editor starts on) ends at once on a
// signal and saves and quits; the signal also pushes an event, which is what
// wakes a real SDL_WaitEvent.
TEST_F(SignalTest, TheHelpScreensWaitEndsAndSavesAndQuits) {
    paintUnsaved();
    discardEvents();
    ASSERT_EQ(raise(SIGTERM), 0);

    showHelpScreen();

    EXPECT_EQ(emptyWaits(), 0) << "the wait did not end on the signal";
    EXPECT_EQ(g_quit, 1);
    EXPECT_EQ(readFile("data/levels/b"), paintedB());
    EXPECT_EQ(readFile(LIST), "a\nb\n");

    // The wake-up comes from another thread: poll for it, with a deadline.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    SDL_Event woken;
    int found = 0;
    while (found == 0 && std::chrono::steady_clock::now() < deadline) {
        SDL_PumpEvents();
        found = SDL_PeepEvents(&woken, 1, SDL_GETEVENT, SDL_EVENTMASK(SDL_USEREVENT));
    }
    EXPECT_EQ(found, 1) << "no event was pushed to wake a waiting screen";

    // Once quitting, the next frame does not save again.
    g_quit = 0;
    runInputStep();
    EXPECT_EQ(g_quit, 0);
}

// A question up when the signal comes takes the answer that loses nothing
// (save; do not create, delete or clear), without waiting; the frame loop
// then saves and quits.
TEST_F(SignalTest, QuestionsTakeTheSafeAnswerAndTheFrameLoopQuits) {
    paintUnsaved();
    discardEvents();
    ASSERT_EQ(raise(SIGHUP), 0);

    changeLevel(DIR_RIGHT); // the save question, then the create question
    EXPECT_EQ(readFile("data/levels/b"), paintedB()) << "the save question saved";
    EXPECT_EQ(g_noLevels, 2) << "the create question created";
    EXPECT_EQ(g_currentLevel, 2);

    g_grid[cellIndex(2, 0)] = 'b';
    g_changes = 1;
    deleteLevel();
    clearGrid();
    EXPECT_EQ(g_noLevels, 2);
    EXPECT_TRUE(exists("data/levels/b"));
    EXPECT_EQ(g_grid[cellIndex(2, 0)], 'b') << "the clear question cleared";
    EXPECT_EQ(g_quit, 0);
    EXPECT_EQ(emptyWaits(), 0);

    runInputStep();
    EXPECT_EQ(g_quit, 1);
    std::string saved = paintedB();
    saved[2] = 'b';
    EXPECT_EQ(readFile("data/levels/b"), saved);
}

// A signal while "Could not save" waits (the save question's save failed)
// ends that wait at once, back on the level with its edits; the frame loop
// then saves and quits, and the failed-save question that follows waits for
// its answer as it does for closing the window.
TEST_F(SignalTest, ASignalEndsTheCouldNotSaveWaitAndTheFrameLoopAsks) {
    paintUnsaved();
    fs::remove("data/levels/b");
    fs::create_directory("data/levels/b"); // every save of b fails
    discardEvents();
    ASSERT_EQ(raise(SIGTERM), 0);

    StderrCapture capture;
    changeLevel(DIR_LEFT); // the save question answers Y, the save fails
    EXPECT_EQ(emptyWaits(), 0) << "Could not save waited despite the signal";
    EXPECT_EQ(g_currentLevel, 2);
    EXPECT_EQ(g_changes, 1);
    EXPECT_EQ(g_quit, 0);

    discardEvents();
    pushPress(BUTTON_SELECT); // leave without saving
    runInputStep();
    std::string err = capture.finish();

    EXPECT_EQ(g_quit, 1);
    EXPECT_FALSE(stopSignalPending()) << "the signal was taken";
    EXPECT_EQ(emptyWaits(), 0);
    EXPECT_TRUE(fs::is_directory("data/levels/b"));
    EXPECT_EQ(lineCount(err), 2) << err; // the save question's save, then leaving's
}

// A save that fails keeps the editor open with the usual lines and the
// failed-save question, which waits for its answer as for closing the window
// (here the wait fails, back to the editor). More signals within a second of
// the first are the same request (a session manager's SIGTERM and SIGHUP);
// one a second or more later ends the editor at once with status 1, without
// saving.
TEST_F(SignalTest, AfterAFailedSaveOnlyASignalASecondLaterEndsTheEditor) {
    struct Case {
        const char* name;
        Uint32 after; // ms from the first signal to the second
        bool ended;
    };
    const Case cases[] = {
        {"at once", 0, false},
        {"just under a second", 999, false},
        {"a second later", 1000, true},
        {"two seconds later", 2000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildResult child = runInChild([&c]() {
            g_grid[cellIndex(1, 0)] = 'd';
            g_changes = 1;
            fs::remove("data/levels/b");
            fs::create_directory("data/levels/b"); // the save's rename fails
            raise(SIGINT);
            setWaitFails(true);
            runInputStep();
            fprintf(stderr, "still open: quit %d\n", g_quit);
            advanceTestClock(c.after);
            raise(c.after % 2 == 0 ? SIGHUP : SIGTERM);
            fprintf(stderr, "still open after the second signal\n");
            return 0;
        });

        ASSERT_TRUE(child.exited) << "ended by signal " << child.status << "\n" << child.err;
        EXPECT_EQ(child.status, c.ended ? 1 : 0);
        EXPECT_EQ(child.err, std::string("tumbrix-editor: ./data/levels/b: Is a directory\n"
                                         "tumbrix-editor: SDL_WaitEvent: waiting fails in this "
                                         "test\n"
                                         "still open: quit 0\n") +
                                 (c.ended ? "" : "still open after the second signal\n"));
        EXPECT_TRUE(fs::is_directory("data/levels/b"));
    }
}

} // namespace
