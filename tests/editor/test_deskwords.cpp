// SPDX-License-Identifier: Zlib
// The desk's own words: the status bar's answers to the questions and clicks
// on them.
#include "test_support.h"

#include <cstring>
#include <functional>
#include <string>

#include "draw.h"
#include "input.h"
#include "levelops.h"
#include "levels.h"
#include "program.h"
#include "state.h"
#include "statusbar.h"

namespace {

class DeskTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        makeLevels({"a", "b"});
        writeFile("data/levels/level-list", "a\nb\n");
        openLevel(1);
        g_changes = 0;
    }

  public:
    void tap(SDLKey key) {
        pushKey(key, true);
        pushKey(key, false);
    }
    void useBar(int scale) {
        g_statusBar = 1;
        ASSERT_EQ(openScreen(scale), 0);
    }
    // A left click at the middle of answer `which` in the bar.
    void clickAnswer(int which) {
        int x = 0;
        const std::string answer = statusBarAnswerText(which, x);
        ASSERT_FALSE(answer.empty());
        const int middle = (x + textWidth(answer.c_str()) / 2) * g_scale;
        const int row = (SCREEN_HEIGHT + STATUS_BAR_HEIGHT / 2) * g_scale;
        pushMouseButton(SDL_BUTTON_LEFT, true, middle, row);
        pushMouseButton(SDL_BUTTON_LEFT, false, middle, row);
    }
};

struct QuestionCase {
    const char* name;
    std::function<void(DeskTest&)> ask; // queues what brings the question up
    const char* yAnswer;
    const char* selectAnswer;
};

} // namespace

// Each question's answers stand in the bar with their keys, in its own
// words, while it waits; a click on either answers as its key does.
TEST_F(DeskTest, TheBarNamesEachQuestionsAnswersAndAClickAnswers) {
    const QuestionCase cases[] = {
        {"save", [](DeskTest& t) { g_changes = 1; t.tap(SDLK_RIGHTBRACKET); }, "e: Save",
         "q: Discard changes"},
        {"create", [](DeskTest& t) { openLevel(2); t.tap(SDLK_RIGHTBRACKET); }, "e: OK",
         "q: Cancel"},
        {"delete", [](DeskTest& t) { t.tap(SDLK_RETURN); t.tap(SDLK_s); }, "e: Cancel",
         "q: Delete"},
        {"clear", [](DeskTest& t) { t.tap(SDLK_RETURN); t.tap(SDLK_q); }, "e: Clear Level",
         "q: Cancel"},
    };
    for (const QuestionCase& c : cases) {
        for (int which = 0; which < 2; ++which) {
            SCOPED_TRACE(std::string(c.name) + (which == 0 ? ", Y clicked" : ", SELECT clicked"));
            // The same question answered by its key, for what the click must do.
            std::string keyed[2];
            for (int byClick = 0; byClick < 2; ++byClick) {
                makeLevels({"a", "b"});
                writeFile("data/levels/a", markedLevel('a'));
                writeFile("data/levels/b", markedLevel('b'));
                writeFile("data/levels/level-list", "a\nb\n");
                openLevel(1);
                g_changes = 0;
                g_grid[cellIndex(2, 2)] = 'd';
                useBar(2);
                c.ask(*this);
                std::string shown[2];
                bool answered = false;
                setWaitHook([&] {
                    int x = 0;
                    if (answered || statusBarAnswerText(0, x).empty() || pendingEvents() > 0) {
                        return;
                    }
                    shown[0] = statusBarAnswerText(0, x);
                    shown[1] = statusBarAnswerText(1, x);
                    answered = true;
                    if (byClick) {
                        // A click in the picture answers nothing; one on the answer does.
                        pushMouseButton(SDL_BUTTON_LEFT, true, 40, 40);
                        clickAnswer(which);
                    } else {
                        tap(which == 0 ? SDLK_e : SDLK_q);
                    }
                });
                runQueuedFrames(20);
                setWaitHook(nullptr);
                EXPECT_TRUE(answered);
                EXPECT_EQ(shown[0], c.yAnswer);
                EXPECT_EQ(shown[1], c.selectAnswer);
                int x = 0;
                EXPECT_EQ(statusBarAnswerText(0, x), "") << "the bar is the editor's again";
                keyed[byClick] = std::to_string(g_noLevels) + " levels, on " +
                                 std::to_string(g_currentLevel) + ", cell " +
                                 std::string(1, static_cast<char>(cell(2, 2))) + ", file a " +
                                 (exists("data/levels/a") ? readFile("data/levels/a").substr(
                                                                2 * 41 + 2, 1)
                                                          : "gone");
                discardEvents();
            }
            EXPECT_EQ(keyed[1], keyed[0]) << "the click did what the key does";
        }
    }
}

// The answers take the bar's whole width from the left: a click between or
// beside them, or anywhere without a bar, answers nothing.
TEST_F(DeskTest, OnlyAClickOnAnAnswerAnswers) {
    useBar(1);
    showAnswersInStatusBar("Cancel", "Delete");
    int yx = 0;
    int sx = 0;
    const int yEnd = yx + textWidth(statusBarAnswerText(0, yx).c_str());
    statusBarAnswerText(1, sx);
    const int row = SCREEN_HEIGHT + 8;
    EXPECT_EQ(statusBarAnswerAt(yx + 2, row), BUTTON_Y);
    EXPECT_EQ(statusBarAnswerAt(sx + 2, row), BUTTON_SELECT);
    EXPECT_GT(sx, yEnd) << "the answers do not overlap";
    EXPECT_EQ(statusBarAnswerAt(sx + 2, SCREEN_HEIGHT - 1), BUTTON_NONE) << "the picture";
    EXPECT_EQ(statusBarAnswerAt(SCREEN_WIDTH - 2, row), BUTTON_NONE) << "right of the answers";
    g_statusBar = 0;
    EXPECT_EQ(statusBarAnswerAt(yx + 2, row), BUTTON_NONE) << "no bar";
    g_statusBar = 1;
    showAnswersInStatusBar("OK", NULL);
    EXPECT_EQ(statusBarAnswerAt(sx + 2, row), BUTTON_NONE) << "a question with Y alone";
    showAnswersInStatusBar(NULL, NULL);
    EXPECT_EQ(statusBarAnswerAt(yx + 2, row), BUTTON_NONE) << "no question";
}

// A drag follows the pointer only over the grid: one that leaves it, onto
// the status bar or out of the window, ends at the edge it crossed, paints
// nothing the pointer did not cross, and goes on where it comes back.
TEST_F(DeskTest, DragsStayInTheGrid) {
    struct Case {
        const char* name;
        SDLKey tool;
        Uint8 button;
        // Window pixels at scale 2: the press, the motions, the release.
        std::vector<std::pair<int, int>> path;
        std::vector<std::pair<int, int>> painted; // cells, in the current colour or erased
    };
    const int S = 16; // a cell at scale 2
    const int below = (SCREEN_HEIGHT + 8) * 2; // on the status bar
    const Case cases[] = {
        {"pencil down onto the bar and along it",
         SDLK_b,
         SDL_BUTTON_LEFT,
         {{5 * S + 4, 27 * S + 4}, {5 * S + 4, below}, {20 * S + 4, below}},
         {{5, 27}, {5, 28}, {5, 29}}},
        {"pencil out along the bar and back in",
         SDLK_b,
         SDL_BUTTON_LEFT,
         {{3 * S + 4, 29 * S + 4}, {3 * S + 4, below}, {9 * S + 4, below}, {9 * S + 4, 28 * S + 4}},
         {{3, 29}, {9, 29}, {9, 28}}},
        {"eraser out of the window to the left",
         SDLK_b,
         SDL_BUTTON_RIGHT,
         {{1 * S + 4, 10 * S + 4}, {0xFFF0, 10 * S + 4}, {0xFFF0, 20 * S + 4}},
         {{1, 10}, {0, 10}}},
        {"rectangle dropped on the bar",
         SDLK_r,
         SDL_BUTTON_LEFT,
         {{2 * S + 4, 26 * S + 4}, {4 * S + 4, 29 * S + 4}, {4 * S + 4, below}},
         {{2, 26}, {3, 26}, {4, 26}, {2, 27}, {3, 27}, {4, 27}, {2, 28}, {3, 28}, {4, 28},
          {2, 29}, {3, 29}, {4, 29}}},
        {"line dragged off the bottom",
         SDLK_l,
         SDL_BUTTON_LEFT,
         {{6 * S + 4, 28 * S + 4}, {6 * S + 4, below}},
         {{6, 28}, {6, 29}}},
    };
    useBar(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openLevel(1);
        const unsigned char background = c.button == SDL_BUTTON_RIGHT ? 'w' : 'e';
        memset(g_grid, background, sizeof g_grid);
        tap(c.tool);
        const Uint8 held = SDL_BUTTON(c.button);
        pushMouseButton(c.button, true, c.path[0].first, c.path[0].second);
        for (size_t i = 1; i < c.path.size(); ++i) {
            pushMotion(c.path[i].first, c.path[i].second, held);
        }
        pushMouseButton(c.button, false, c.path.back().first, c.path.back().second);
        runQueuedFrames(20);
        std::string expected(LEVEL_CELLS, static_cast<char>(background));
        for (const auto& p : c.painted) {
            expected[cellIndex(p.first, p.second)] = c.button == SDL_BUTTON_RIGHT ? 'e' : 'w';
        }
        EXPECT_EQ(gridBytes(), expected);
        tap(SDLK_b);
    }
}

// Started where there is no level directory, the editor makes one and says
// so on standard error, by its full path, once; where there is one, nothing.
TEST_F(DeskTest, AMadeLevelDirectoryIsNamedOnceOnStandardError) {
    ASSERT_EQ(system("rm -rf data"), 0);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::string said;
    {
        StderrCapture capture;
        ASSERT_EQ(loadLevelList(), 0);
        said = capture.finish();
    }
    EXPECT_EQ(said, std::string("tumbrix-editor: ") + cwd +
                        "/data/levels: made a new level directory here\n");
    EXPECT_TRUE(exists("data/levels/level-list"));
    {
        StderrCapture capture;
        ASSERT_EQ(loadLevelList(), 0);
        said = capture.finish();
    }
    EXPECT_EQ(said, "") << "the directory was there";
}
