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
