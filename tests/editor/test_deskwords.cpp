// SPDX-License-Identifier: Zlib
// The desk's own words: the status bar's answers to the questions and clicks
// on them.
#include "test_support.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "fonts.h"
#include "picture.h"
#include "window.h"
#include "input.h"
#include "keysscreen.h"
#include "levelcore.h"
#include "levelops.h"
#include "namefield.h"
#include "overview.h"
#include "levels.h"
#include "program.h"
#include "packsteps.h"
#include "state.h"
#include "statusbar.h"

namespace {

class DeskTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        openTwoLevels();
        writeFile("data/levels/level-list", "a\nb\n");
    }

  public:
    using EditorTest::tap;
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
    const char* about; // the bar's words before the answers
};

} // namespace

// Each question's answers stand in the bar with their keys, in its own
// words, while it waits; a click on either answers as its key does.
TEST_F(DeskTest, TheBarNamesEachQuestionsAnswersAndAClickAnswers) {
    const QuestionCase cases[] = {
        {"save",
         [](DeskTest& t) {
             g_changes = 1;
             t.tap(SDLK_RIGHTBRACKET);
         },
         "e: Save", "q: Discard changes", "Save level 1 (a)?"},
        {"create",
         [](DeskTest& t) {
             openLevel(2);
             t.tap(SDLK_RIGHTBRACKET);
         },
         "e: OK", "q: Cancel", "Create level 3?"},
        {"delete",
         [](DeskTest& t) {
             t.tap(SDLK_RETURN);
             t.tap(SDLK_s);
         },
         "e: Cancel", "q: Delete", "Delete level 1 (a)?"},
        {"clear",
         [](DeskTest& t) {
             t.tap(SDLK_RETURN);
             t.tap(SDLK_q);
         },
         "e: Clear Level", "q: Cancel", "Clear level 1 (a)?"},
        {"revert", [](DeskTest& t) { t.tap(SDLK_r, KMOD_LCTRL); }, "e: Cancel", "q: Revert",
         "Revert level 1 (a)?"},
        {"quit without saving",
         [](DeskTest& t) {
             g_changes = 1;
             t.tap(SDLK_q, KMOD_LCTRL);
         },
         "e: Cancel", "q: Quit without saving", "Quit without saving level 1 (a)?"},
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
                    EXPECT_TRUE(barShowsText(4, c.about)) << "the bar names the level";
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
                keyed[byClick] =
                    std::to_string(g_noLevels) + " levels, on " + std::to_string(g_currentLevel) +
                    ", cell " + std::string(1, static_cast<char>(cell(2, 2))) + ", file a " +
                    (exists("data/levels/a") ? readFile("data/levels/a").substr(2 * 41 + 2, 1)
                                             : "gone") +
                    ", quit " + std::to_string(g_quit);
                g_quit = 0;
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
    const int S = 16;                          // a cell at scale 2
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
         {{2, 26},
          {3, 26},
          {4, 26},
          {2, 27},
          {3, 27},
          {4, 27},
          {2, 28},
          {3, 28},
          {4, 28},
          {2, 29},
          {3, 29},
          {4, 29}}},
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

namespace {

SDL_Event typed(SDLKey key, Uint16 unicode, SDLMod mod = KMOD_NONE) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.keysym.unicode = unicode;
    return e;
}

} // namespace

// The name field edits as a text field: it opens with the old name selected,
// so typing replaces it; Left, Right, Home, End, Backspace, Delete and Ctrl+A
// work.
TEST_F(DeskTest, TheNameFieldEditsAsATextField) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> keys;
        const char* result;
    };
    const SDL_Event home = typed(SDLK_HOME, 0), end = typed(SDLK_END, 0),
                    left = typed(SDLK_LEFT, 0), right = typed(SDLK_RIGHT, 0),
                    back = typed(SDLK_BACKSPACE, 8), del = typed(SDLK_DELETE, 127),
                    all = typed(SDLK_a, 1, KMOD_LCTRL), x = typed(SDLK_x, 'x'),
                    one = typed(SDLK_1, '1');
    const Case cases[] = {
        {"typing replaces the selected name", {x}, "x"},
        {"Right goes to the end", {right, one}, "castle1"},
        {"Left goes to the start", {left, one}, "1castle"},
        {"Left, Left and Right move one character", {right, left, left, x, right, one}, "castxl1e"},
        {"Backspace erases before the caret", {end, back, back}, "cast"},
        {"Delete erases after the caret", {home, del, right, del}, "atle"},
        {"Backspace erases the selection", {back, x}, "x"},
        {"Delete erases the selection", {del, one}, "1"},
        {"Ctrl+A selects again", {end, one, all, x}, "x"},
        {"Home and End", {home, x, end, one}, "xcastle1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (SDL_Event e : c.keys) {
            SDL_PushEvent(&e);
        }
        pushKey(SDLK_RETURN, true);
        std::string taken;
        EXPECT_EQ(askForName("New name:", "castle",
                             [&taken](const std::string& name) {
                                 taken = name;
                                 return std::string();
                             }),
                  NAME_GIVEN);
        EXPECT_EQ(taken, c.result);
        discardEvents();
    }
}

// A character no level name can hold is refused with a reason as it is
// typed, never dropped in silence; the reason goes at the next edit. (Signs
// of ASCII that a name may not hold are refused with the name, at Return.)
TEST_F(DeskTest, TheNameFieldRefusesWhatNoNameCanHoldAndSaysWhy) {
    struct Case {
        const char* name;
        Uint16 character;
        const char* reason;
    };
    const Case cases[] = {
        {"a letter outside ASCII", 0xFC,
         "\"\xFC\" not taken: only letters, digits and signs of plain ASCII"},
        {"a letter outside Latin-1", 0x416,
         "Not in a name: only letters, digits and signs of plain ASCII"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Event key = typed(SDLK_WORLD_0, c.character);
        SDL_PushEvent(&key);
        SDL_Event x = typed(SDLK_x, 'x');
        SDL_PushEvent(&x);
        pushKey(SDLK_RETURN, true);
        std::vector<std::string> reasons;
        setWaitHook([&] {
            // What the field says before the x, and after it.
            if (pendingEvents() == 2 || pendingEvents() == 1) {
                reasons.push_back(textAt(20, 90, c.reason) ? "reason" : "none");
            }
        });
        std::string taken;
        askForName("New name:", "castle", [&taken](const std::string& name) {
            taken = name;
            return std::string();
        });
        setWaitHook(nullptr);
        EXPECT_EQ(reasons, (std::vector<std::string>{"reason", "none"}));
        EXPECT_EQ(taken, "x") << "the refused character changed nothing, x replaced the name";
        discardEvents();
    }
}

// The handheld's buttons drive the on-screen keyboard: the joystick chooses
// a key (wrapping round), B types it, A takes back a character, START takes
// the name, SELECT leaves.
TEST_F(DeskTest, TheOnScreenKeyboardsButtonWalk) {
    struct Case {
        const char* name;
        std::vector<int> buttons;
        NameFieldEnd end;
        const char* result;
    };
    const Case cases[] = {
        {"B types the first key in place of the name", {BUTTON_B, BUTTON_START}, NAME_GIVEN, "a"},
        {"right twice, down, B",
         {BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_DOWN, BUTTON_B, BUTTON_START},
         NAME_GIVEN,
         "p"},
        {"A takes back",
         {BUTTON_B, BUTTON_RIGHT, BUTTON_B, BUTTON_A, BUTTON_LEFT, BUTTON_LEFT, BUTTON_B,
          BUTTON_START},
         NAME_GIVEN,
         "am"},
        {"left and up wrap round",
         {BUTTON_LEFT, BUTTON_UP, BUTTON_B, BUTTON_START},
         NAME_GIVEN,
         "$"},
        {"SELECT leaves", {BUTTON_B, BUTTON_SELECT}, NAME_CANCELLED, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int b : c.buttons) {
            pushPress(b);
        }
        std::string taken;
        EXPECT_EQ(askForName(
                      "New name:", "castle",
                      [&taken](const std::string& name) {
                          taken = name;
                          return std::string();
                      },
                      true),
                  c.end);
        EXPECT_EQ(taken, c.result);
        discardEvents();
    }
}

// The caret is a bar wherever it stands (as found: `lvl20` showed as
// `lvl20_`, a real trailing underscore as `lvl20__`).
TEST_F(DeskTest, TheCaretIsABarAtEveryPlace) {
    const SDL_Event left = typed(SDLK_LEFT, 0), right = typed(SDLK_RIGHT, 0);
    struct Case {
        const char* name;
        const char* text;
        std::vector<SDL_Event> keys;
        const char* beforeCaret;
    };
    const Case cases[] = {
        {"at the end", "lvl20", {right}, "lvl20"},
        {"after a real underscore", "lvl20_", {right}, "lvl20_"},
        {"in the middle", "lvl20_", {right, left, left}, "lvl2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (SDL_Event e : c.keys) {
            SDL_PushEvent(&e);
        }
        pushKey(SDLK_ESCAPE, true);
        bool looked = false;
        setWaitHook([&] {
            if (pendingEvents() != 1 || looked) {
                return;
            }
            looked = true;
            EXPECT_TRUE(textInBox(20, 68, c.beforeCaret));
            const int caret = 20 + textWidth(c.beforeCaret);
            EXPECT_EQ(pixelsInsideNot(caret, 68, 1, 13, WHITE), 0) << "the bar";
            const int end = 20 + textWidth(c.text) + 1;
            EXPECT_EQ(pixelsInsideNot(end, 68, 20, 14, BLACK), 0) << "nothing after the text";
        });
        askForName("New name:", c.text, [](const std::string&) { return std::string(); });
        setWaitHook(nullptr);
        EXPECT_TRUE(looked);
        discardEvents();
    }
}

// The on-screen keyboard's space key shows a space sign, unlike the
// underscore's key (as found: both showed `_`), and types a space.
TEST_F(DeskTest, TheSpaceKeyIsToldFromTheUnderscoreAndTypesASpace) {
    // The keys are 20x16 pixels from (30, 108), 13 a row: the underscore is
    // row 4, column 11; the space row 5, column 0.
    const int underscoreX = 30 + 11 * 20, underscoreY = 108 + 4 * 16;
    const int spaceX = 30, spaceY = 108 + 5 * 16;
    pushPress(BUTTON_UP); // wraps round to the space
    pushPress(BUTTON_B);
    pushPress(BUTTON_START);
    bool looked = false;
    setWaitHook([&] {
        if (pendingEvents() != 6 || looked) {
            return; // the keyboard as it opens, the first key chosen
        }
        looked = true;
        int differ = 0, inkOfSpace = 0;
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 19; ++x) {
                differ +=
                    !(pixel(underscoreX + x, underscoreY + y) == pixel(spaceX + x, spaceY + y));
                inkOfSpace += !(pixel(spaceX + x, spaceY + y) == BLACK);
            }
        }
        EXPECT_GT(inkOfSpace, 8) << "the space key is labelled";
        EXPECT_GT(differ, 8) << "unlike the underscore's key";
    });
    std::string taken;
    EXPECT_EQ(askForName(
                  "New name:", "castle",
                  [&taken](const std::string& name) {
                      taken = name;
                      return std::string();
                  },
                  true),
              NAME_GIVEN);
    setWaitHook(nullptr);
    EXPECT_TRUE(looked);
    EXPECT_EQ(taken, " ");
}

// On the handheld the overview's Y renames the chosen level on the
// on-screen keyboard: B types the chosen key in place of the old name, START
// renames the file and the list follows.
TEST_F(DeskTest, YOnTheOverviewRenamesWithTheOnScreenKeyboard) {
    makeLevels({"one", "two"});
    writeFile("data/levels/two", markedLevel('d'));
    openLevel(1);
    pushPress(BUTTON_RIGHT); // the second level
    pushPress(BUTTON_Y);
    pushPress(BUTTON_RIGHT);
    pushPress(BUTTON_RIGHT);
    pushPress(BUTTON_B);      // "c"
    pushPress(BUTTON_START);  // renames
    pushPress(BUTTON_SELECT); // back to the editor
    showOverview();
    EXPECT_EQ(g_levelList[2], "c");
    EXPECT_EQ(readFile("data/levels/c"), markedLevel('d'));
    EXPECT_FALSE(exists("data/levels/two"));
    EXPECT_EQ(readFile("data/levels/level-list"), "one\nc\n");
    EXPECT_EQ(pendingEvents(), 1) << "SELECT's release";
}

namespace {

// The window pixel at screen pixel (x, y) of the bar is the bar's grey.
bool barBackgroundAt(int x, int y) {
    SDL_Surface* window = SDL_GetVideoSurface();
    SDL_LockSurface(window);
    const Uint16 value =
        reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(window->pixels) +
                                        (SCREEN_HEIGHT + y) * g_scale * window->pitch)[x * g_scale];
    SDL_UnlockSurface(window);
    Uint8 r, g, b;
    SDL_GetRGB(value, window->format, &r, &g, &b);
    return r > 30 && r < 60 && g > 30 && g < 60 && b > 30 && b < 60; // 16 bits round the grey
}

} // namespace

// The bar tells the truth: the cell under the pointer while it is over the
// grid (else the cursor's), the size of a rectangle being dragged, a long
// name cut at a character with "...", and on the overview only the chosen
// level.
TEST_F(DeskTest, TheBarShowsTheHoveredCellADragsSizeAndCutsNames) {
    useBar(2);
    g_X = 5;
    g_Y = 5;
    pushMotion(33 * 16 + 3, 27 * 16 + 3, 0);
    runQueuedFrames(20);
    drawEditorScreen();
    presentScreen();
    EXPECT_TRUE(barShowsText(CELL_TEXT_X, "33,27")) << "the hovered cell";
    pushMotion(33 * 16 + 3, (SCREEN_HEIGHT + 4) * 2, 0);
    runQueuedFrames(20);
    presentScreen();
    EXPECT_TRUE(barShowsText(CELL_TEXT_X, "5,5")) << "off the grid: the cursor's cell";

    tap(SDLK_r);
    pushMouseButton(SDL_BUTTON_LEFT, true, 2 * 16 + 3, 2 * 16 + 3);
    pushMotion(9 * 16 + 3, 7 * 16 + 3, SDL_BUTTON(SDL_BUTTON_LEFT));
    runQueuedFrames(20);
    drawEditorScreen();
    presentScreen();
    EXPECT_TRUE(barShowsText(TOOL_TEXT_X, "8x6")) << "the rectangle's size";
    pushMouseButton(SDL_BUTTON_LEFT, false, 9 * 16 + 3, 7 * 16 + 3);
    runQueuedFrames(20);
    presentScreen();
    EXPECT_TRUE(barShowsText(TOOL_TEXT_X, "Rectangle"));

    const std::string name = "The Long Castle Gate of the North";
    makeLevels({name, "b"});
    openLevel(1);
    presentScreen();
    EXPECT_FALSE(barShowsText(LEVEL_TEXT_X, "1: " + name)) << "too long for the bar";
    size_t shownLetters = 0;
    for (size_t n = 1; n < name.size(); ++n) {
        if (barShowsText(LEVEL_TEXT_X, "1: " + name.substr(0, n) + "...")) {
            shownLetters = n;
        }
    }
    EXPECT_GT(shownLetters, 5u) << "cut at a character, with ...";

    showLevelInStatusBar(2);
    presentScreen();
    EXPECT_TRUE(barShowsText(SWATCH_LEFT, "2: b")) << "from the bar's left edge";
    for (int x = SWATCH_LEFT + textWidth("2: b") + 4; x < SCREEN_WIDTH; ++x) {
        ASSERT_TRUE(barBackgroundAt(x, 8)) << "nothing of the editor's at " << x;
    }
    showLevelInStatusBar(0);
}

// Ordinary names stand whole in the bar (as found: `custom27` showed as
// `27: custom...`, `clear-yellow` as `clear-y...`); on the overview the
// level has the whole bar.
TEST_F(DeskTest, TheBarNamesOrdinaryLevelsWhole) {
    useBar(2);
    std::vector<std::string> names;
    for (int k = 1; k <= 27; ++k) {
        names.push_back("custom" + std::to_string(k));
    }
    names[0] = "clear-yellow";
    makeLevels(names);
    for (int level : {27, 1}) {
        SCOPED_TRACE(names[level - 1]);
        openLevel(level);
        drawEditorScreen();
        presentScreen();
        const std::string text = std::to_string(level) + ": " + names[level - 1];
        EXPECT_TRUE(barShowsText(LEVEL_TEXT_X, text)) << "whole, in the hint's room if need be";
    }
    g_levelList[1] = "a";
    drawEditorScreen();
    presentScreen();
    EXPECT_TRUE(barShowsText(LEVEL_TEXT_X, "1: a"));
    EXPECT_TRUE(barShowsText(statusBarHintLeft(), "F1: keys")) << "a short name leaves the hint";
    const std::string longName = "the long gallery of the yellow dragons";
    g_levelList[27] = longName;
    showLevelInStatusBar(27);
    presentScreen();
    EXPECT_TRUE(barShowsText(SWATCH_LEFT, "27: " + longName)) << "the overview: the whole bar";
    showLevelInStatusBar(0);
    presentScreen();
    EXPECT_FALSE(barShowsText(LEVEL_TEXT_X, "27: " + longName)) << "the editor's bar is shorter";
}

// The bar names the cell of whichever moved last, the pointer or the cursor
// (as found: drawing with the keys at 21,26, the bar said 39,29, where the
// pointer rested).
TEST_F(DeskTest, TheBarNamesTheCellOfWhicheverMovedLast) {
    useBar(2);
    g_X = 20;
    g_Y = 26;
    pushMotion(39 * 16 + 3, 29 * 16 + 3, 0);
    runQueuedFrames(20);
    presentScreen();
    EXPECT_TRUE(barShowsText(CELL_TEXT_X, "39,29")) << "the pointer moved last";
    tap(SDLK_RIGHT);
    pushKey(SDLK_d, true);
    pushKey(SDLK_d, false);
    runQueuedFrames(20);
    drawEditorScreen();
    presentScreen();
    EXPECT_EQ(cell(21, 26), 'w');
    EXPECT_TRUE(barShowsText(CELL_TEXT_X, "21,26")) << "the keys moved the cursor since";
    pushMotion(38 * 16 + 3, 29 * 16 + 3, 0);
    runQueuedFrames(20);
    presentScreen();
    EXPECT_TRUE(barShowsText(CELL_TEXT_X, "38,29")) << "the pointer again";
}

// The desk's own screens in a --scale window are drawn for the window's
// size: the keys screen's and the name field's lines rendered at the
// window's resolution (glyphs as tall as the window is scaled, anti-aliased),
// not the handheld's 10-point text enlarged. Without --scale they are the
// handheld's text, pixel for pixel.
TEST_F(DeskTest, TheKeysScreenAndTheNameFieldAreDrawnForTheWindowsSize) {
    const Rgb selectionBlue = {40, 70, 160};
    for (int scale = 1; scale <= 6; ++scale) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        useBar(scale);
        const int n = scale;
        const std::string title =
            "Keys and mouse, page 1 of " + std::to_string(keysScreenPages().size());
        int checked = 0;
        setWaitHook([&] {
            EXPECT_TRUE(windowShowsText(KEYS_X * n, 3 * n, title, BLACK));
            const int rows = inkRows(KEYS_X * n, 3 * n, 300 * n, 13 * n);
            EXPECT_GE(rows, 9 * n) << "glyphs as tall as the window is scaled";
            EXPECT_LE(rows, 13 * n);
            ++checked;
        });
        tap(SDLK_F1);
        showKeysScreen();
        EXPECT_EQ(checked, 1);
        setWaitHook([&] {
            EXPECT_TRUE(windowShowsText(20 * n, 50 * n, "New name:", BLACK));
            EXPECT_TRUE(windowShowsText(20 * n, 68 * n, "castle", selectionBlue));
            EXPECT_TRUE(
                windowShowsText(20 * n, 120 * n, "Return - rename, Escape - cancel", BLACK));
            ++checked;
        });
        tap(SDLK_ESCAPE);
        EXPECT_EQ(
            askForName("New name:", "castle", [](const std::string&) { return std::string(); }),
            NAME_CANCELLED);
        EXPECT_GE(checked, 2) << "the name field was seen";
        setWaitHook(nullptr);
        discardEvents();
    }
    // Started with no arguments: the handheld's own text.
    g_statusBar = 0;
    ASSERT_EQ(openScreen(1), 0);
    int checked = 0;
    setWaitHook([&] {
        EXPECT_TRUE(textAt(
            KEYS_X, 3, "Keys and mouse, page 1 of " + std::to_string(keysScreenPages().size())));
        ++checked;
    });
    tap(SDLK_F1);
    showKeysScreen();
    setWaitHook([&] {
        EXPECT_TRUE(textAt(20, 50, "New name:"));
        EXPECT_TRUE(textAt(20, 120, "Return - rename, Escape - cancel"));
        ++checked;
    });
    tap(SDLK_ESCAPE);
    askForName("New name:", "castle", [](const std::string&) { return std::string(); });
    EXPECT_GE(checked, 2);
    setWaitHook(nullptr);
}

// At every scale the bar's texts are rendered for the bar's height and fit
// it: each whole where it has room, a name too long to stand before the hint
// taking the hint's room, cut at a character with "..." where the bar ends.
TEST_F(DeskTest, TheBarsTextsFitTheBarAtEveryScale) {
    const std::string name = "The Long Castle Gate of the North";
    makeLevels({name, "b"});
    openLevel(1);
    g_X = 39;
    g_Y = 29;
    g_tool = TOOL_RECTANGLE;
    for (int scale = 1; scale <= 6; ++scale) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        useBar(scale);
        drawEditorScreen();
        presentScreen();
        EXPECT_TRUE(barShowsText(CELL_TEXT_X, "39,29"));
        EXPECT_TRUE(barShowsText(TOOL_TEXT_X, "Rectangle"));
        EXPECT_FALSE(barShowsText(statusBarHintLeft(), "F1: keys")) << "the name took its room";
        EXPECT_GT(statusBarHintLeft(), LEVEL_TEXT_X + 60) << "room for a name";
        EXPECT_FALSE(barShowsText(LEVEL_TEXT_X, "1: " + name)) << "too long for the bar";
        std::string shown;
        for (size_t n = 1; n < name.size() && shown.empty(); ++n) {
            const std::string cut = "1: " + name.substr(0, n) + "...";
            if (barShowsText(LEVEL_TEXT_X, cut)) {
                shown = cut;
            }
        }
        ASSERT_GT(shown.size(), 9u) << "cut at a character, with ...";
        int width = 0, height = 0;
        TTF_SizeText(windowFont(), shown.c_str(), &width, &height);
        const int barEnd = (SCREEN_WIDTH - 3) * scale;
        EXPECT_LE(LEVEL_TEXT_X * scale + width, barEnd) << "the name ends with the bar";
        int longer = 0;
        const std::string next = shown.substr(0, shown.size() - 3) + name[shown.size() - 6] + "...";
        TTF_SizeText(windowFont(), next.c_str(), &longer, &height);
        EXPECT_GT(LEVEL_TEXT_X * scale + longer, barEnd) << "one more letter would not fit";
    }
}

// The one cut of the fields, the screens and the bar keeps whole letters,
// from the start of a text or, for a directory, from its end.
TEST_F(DeskTest, TheOneCutKeepsTheStartOrTheEndInWholeLetters) {
    TTF_Font* font = windowFont();
    ASSERT_NE(font, nullptr);
    const std::string path = "/home/designer/\xC3\x9C"
                             "bungen/\xC3\xA9t\xC3\xA9";
    auto width = [&](const std::string& text) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, text.c_str(), &w, &h);
        return w;
    };
    EXPECT_EQ(cutToWidth(font, path, width(path)), path) << "what fits stays whole";
    for (int room = width("...") + 1; room < width(path); room += 3) {
        SCOPED_TRACE(room);
        const std::string start = cutToWidth(font, path, room);
        const std::string end = cutToWidth(font, path, room, true);
        EXPECT_LE(width(start), room);
        EXPECT_LE(width(end), room);
        ASSERT_GE(start.size(), 3u);
        EXPECT_EQ(path.compare(0, start.size() - 3, start, 0, start.size() - 3), 0);
        EXPECT_EQ(start.substr(start.size() - 3), "...");
        EXPECT_EQ(end.compare(0, 3, "..."), 0);
        EXPECT_EQ(path.substr(path.size() - (end.size() - 3)), end.substr(3));
        EXPECT_TRUE(isUtf8(start.substr(0, start.size() - 3)) && isUtf8(end.substr(3)))
            << "no letter split";
    }
}

// In a window with the status bar, the overview says across the bar what
// Ctrl+Z took back, until the next press; then the bar names the chosen
// level again.
TEST_F(DeskTest, TheOverviewsBarSaysWhatWasTakenBackUntilTheNextPress) {
    g_windowSystem = 1;
    useBar(2);
    makeLevels({"a", "b", "c", "d"});
    openLevel(1);
    ASSERT_EQ(saveLevelList(), 0);
    ASSERT_EQ(deleteListedLevel(3), 0);
    pushKey(SDLK_z, true, KMOD_LCTRL);
    int waits = 0;
    bool said = false;
    bool named = false;
    setWaitHook([&] {
        if (pendingEvents() > 0) {
            return;
        }
        ++waits;
        if (waits == 1) {
            said = barShowsText(4, "Restored level 3 (c)");
            pushPress(BUTTON_RIGHT);
        } else if (waits == 2) {
            named = barShowsText(SWATCH_LEFT, "2: b"); // the level has the whole bar
            pushPress(BUTTON_SELECT);
        }
    });
    {
        StderrCapture quiet;
        EXPECT_EQ(showOverview(), 0);
    }
    setWaitHook(nullptr);
    EXPECT_TRUE(said);
    EXPECT_TRUE(named);
    EXPECT_EQ(g_levelList[3], "c");
    EXPECT_EQ(g_noLevels, 4);
}

// Ctrl+N and Ctrl+D on the editor screen say in the bar what they made, or
// that the list is full (across the bar where the level's slot is too
// narrow); the next key gives the bar back to the editor's parts.
TEST_F(DeskTest, TheBarSaysWhatCtrlNAndCtrlDMadeOrThatTheListIsFull) {
    struct Case {
        const char* name;
        int levels;
        SDLKey key;
        const char* said;
        const char* names; // the first three after
    };
    const Case cases[] = {
        {"Ctrl+N", 2, SDLK_n, "Added level 2 (custom3)", "l1,custom3,l2"},
        {"Ctrl+D", 2, SDLK_d, "Added level 2 (l1-2)", "l1,l1-2,l2"},
        {"Ctrl+N on a full list", MAX_LEVELS_IN_LIST, SDLK_n, "The list is full (254 levels)",
         "l1,l2,l3"},
        {"Ctrl+D on a full list", MAX_LEVELS_IN_LIST, SDLK_d, "The list is full (254 levels)",
         "l1,l2,l3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names;
        for (int k = 1; k <= c.levels; ++k) {
            names.push_back("l" + std::to_string(k));
        }
        for (const auto& entry : std::filesystem::directory_iterator("data/levels")) {
            std::filesystem::remove_all(entry.path());
        }
        makeLevels(names);
        openLevel(1);
        useBar(2);
        tap(c.key, KMOD_LCTRL);
        {
            StderrCapture quiet;
            runQueuedFrames(20);
            drawEditorScreen();
            presentScreen();
        }
        // In the level's slot where it fits, else across the bar.
        EXPECT_TRUE(barShowsText(LEVEL_TEXT_X, c.said) || barShowsText(4, c.said));
        EXPECT_EQ(g_levelList[1] + "," + g_levelList[2] + "," + g_levelList[3], c.names);
        EXPECT_EQ(g_noLevels, c.levels == 2 ? 3 : MAX_LEVELS_IN_LIST);
        EXPECT_EQ(g_currentLevel, 1) << "the open level stays open";
        tap(SDLK_RIGHT);
        runQueuedFrames(20);
        drawEditorScreen();
        presentScreen();
        EXPECT_TRUE(barShowsText(LEVEL_TEXT_X, "1: l1")) << "the editor's parts again";
        discardEvents();
    }
}
