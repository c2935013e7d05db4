// SPDX-License-Identifier: Zlib
// The editor's frame: drawn in one pass, drawn and presented only when its
// picture changed, and paced to a 60 Hz tick when no event is waiting.
#include "test_support.h"

#include <cstring>
#include <vector>

#include "picture.h"
#include "screentext.h"
#include "window.h"
#include "edits.h"
#include "input.h"
#include "levelcore.h"
#include "program.h"
#include "state.h"

namespace {

// A grid holding every colour code, bytes that are no code, and empty cells.
void fillMixedGrid() {
    const unsigned char bytes[] = {'e', 'w', 'f', 'd', 'b', 's', 'i', 0xFF, 0, 'W', 'e', 'e'};
    for (int i = 0; i < LEVEL_CELLS; ++i) {
        g_grid[i] = bytes[(i * 7 + i / 30) % sizeof bytes];
    }
}

class FrameTest : public EditorTest {
  protected:
    // Every byte of the screen's pixels, row by row.
    std::vector<Uint8> screenBytes() const {
        std::vector<Uint8> bytes;
        SDL_LockSurface(screen);
        const Uint8* pixels = static_cast<const Uint8*>(screen->pixels);
        for (int y = 0; y < screen->h; ++y) {
            const Uint8* row = pixels + y * screen->pitch;
            bytes.insert(bytes.end(), row, row + screen->w * screen->format->BytesPerPixel);
        }
        SDL_UnlockSurface(screen);
        return bytes;
    }

    // The picture drawn the plain way, a fill for every block, ring pixel and
    // the marker, with the cursor ring in flash phase `phase`: what the one
    // pass must give.
    std::vector<Uint8> pictureByFills(int phase) {
        auto fill = [](int x, int y, int w, int h, Uint32 colour) {
            SDL_Rect rect = {Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
            SDL_FillRect(screen, &rect, colour);
        };
        const Uint32 black = SDL_MapRGB(screen->format, 0, 0, 0);
        fill(0, 0, 320, 240, black);
        for (int y = 0; y < LEVEL_ROWS; ++y) {
            for (int x = 0; x < LEVEL_COLUMNS; ++x) {
                const BlockColour* b = blockColourOf(g_grid[cellIndex(x, y)]);
                if (b != nullptr) {
                    fill(x * 8, y * 8, 8, 8, SDL_MapRGB(screen->format, b->r, b->g, b->b));
                }
            }
        }
        const BlockColour* cursor = blockColourOf(g_currentColorCode);
        const Uint32 ring = SDL_MapRGB(screen->format, cursor->r, cursor->g, cursor->b);
        for (int dy = 0; dy < 8; ++dy) {
            for (int dx = 0; dx < 8; ++dx) {
                if (dx == 0 || dy == 0 || dx == 7 || dy == 7) {
                    // Phase 1 shows the even pixels in the cursor's colour, phase 0 the odd.
                    bool lit = ((dx + dy) % 2 == 0) == (phase == 1);
                    fill(g_X * 8 + dx, g_Y * 8 + dy, 1, 1, lit ? ring : black);
                }
            }
        }
        fill(MARKER_X, MARKER_Y, MARKER_SIZE, MARKER_SIZE,
             SDL_MapRGB(screen->format, 100, 100, 100));
        return screenBytes();
    }

    // A colour no drawing uses, over the whole screen, without telling the
    // editor: a frame that draws nothing leaves it there.
    void paintSentinel() {
        SDL_FillRect(screen, NULL, SDL_MapRGB(screen->format, 8, 16, 24));
    }
    bool sentinelLeft() const {
        return pixel(100, 100) == onScreen(8, 16, 24) || pixel(0, 0) == onScreen(8, 16, 24);
    }
};

} // namespace

// One pass gives pixel for pixel the picture drawn by plain fills, at every
// depth the screen may have (24 bits take the fill path); a new video mode
// is noticed without being told.
TEST_F(FrameTest, OnePassDrawsThePictureOfPlainFills) {
    struct Case {
        const char* name;
        int depth;
        char fill; // 0: the mixed grid
        int x, y;
        int colourCode;
        Uint32 clock;
        int phase; // of the cursor's flashing at that time
    } cases[] = {
        {"empty level", 16, 'e', 5, 5, 'w', 0, 0},
        {"full level", 16, 'b', 20, 10, 'b', 0, 0},
        {"mixed, phase 1", 16, 0, 7, 3, 'f', 300, 1},
        {"cursor on the marker's cell", 16, 0, 0, 15, 's', 0, 0},
        {"cursor bottom right, phase 1", 16, 0, 39, 29, 'i', 251, 1},
        {"cursor top left", 16, 'w', 0, 0, 'd', 499, 1},
        {"32 bits", 32, 0, 12, 12, 's', 260, 1},
        {"8 bits", 8, 0, 30, 2, 'f', 0, 0},
        {"24 bits", 24, 0, 39, 0, 'd', 300, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen = SDL_SetVideoMode(320, 240, c.depth, SDL_HWSURFACE | SDL_DOUBLEBUF);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->format->BitsPerPixel, c.depth);
        if (c.fill == 0) {
            fillMixedGrid();
        } else {
            memset(g_grid, c.fill, sizeof g_grid);
        }
        g_X = c.x;
        g_Y = c.y;
        g_currentColorCode = c.colourCode;
        setTestClock(c.clock);

        paintSentinel();
        ASSERT_EQ(drawEditorScreen(), 1);
        std::vector<Uint8> drawn = screenBytes();
        EXPECT_TRUE(drawn == pictureByFills(c.phase)) << "the picture differs";
    }
}

// An unchanged picture is not drawn again; every change that shows, and any
// other drawing over the screen, makes the next frame draw in full.
TEST_F(FrameTest, OnlyAChangedPictureIsDrawn) {
    struct Case {
        const char* name;
        void (*change)();
        int drawn;
        int phase; // of the cursor's flashing after the change
    } cases[] = {
        {"nothing", [] {}, 0, 0},
        {"the level marked changed", [] { g_changes = 1; }, 0, 0},
        {"time within the phase", [] { advanceTestClock(200); }, 0, 0},
        {"a cell painted", [] { g_grid[cellIndex(39, 29)] = 'w'; }, 1, 0},
        {"a cell painted as it was", [] { g_grid[cellIndex(3, 3)] = 'd'; }, 0, 0},
        {"a byte that is no code", [] { g_grid[cellIndex(0, 0)] = 0xFF; }, 1, 0},
        {"the cursor moved", [] { moveCursor(DIR_RIGHT); }, 1, 0},
        {"the colour changed", [] { selectNextColour(); }, 1, 0},
        {"the flash phase changed", [] { advanceTestClock(251); }, 1, 1},
        {"the next period", [] { advanceTestClock(500); }, 0, 1},
        {"a question",
         [] {
             clearScreen();
             drawText(20, 50, "Save changes? (Y) Save or [SELECT] Discard changes");
         },
         1, 1},
        {"a line of text", [] { drawText(50, 225, "Press START to continue"); }, 1, 1},
        {"the screen cleared", [] { clearScreen(); }, 1, 1},
        {"a new video mode",
         [] { screen = SDL_SetVideoMode(320, 240, 32, SDL_HWSURFACE | SDL_DOUBLEBUF); }, 1, 1},
    };
    memset(g_grid, 'e', sizeof g_grid);
    g_grid[cellIndex(3, 3)] = 'd';
    setTestClock(1000);
    ASSERT_EQ(drawEditorScreen(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(drawEditorScreen(), 0) << "the picture before the change";
        c.change();
        paintSentinel();
        EXPECT_EQ(drawEditorScreen(), c.drawn);
        if (c.drawn) {
            std::vector<Uint8> drawn = screenBytes();
            EXPECT_TRUE(drawn == pictureByFills(c.phase)) << "the new picture differs";
        } else {
            EXPECT_TRUE(sentinelLeft()) << "drawn although nothing changed";
        }
        // The fills or the sentinel are on the screen now: start the next case
        // from the frame's own picture.
        forgetScreen();
        ASSERT_EQ(drawEditorScreen(), 1);
    }
}

// A frame that finds no event waits for the next 1/60 s tick, counted from
// the loop's start; a late wake-up waits only for the rest of the tick.
TEST_F(FrameTest, IdleFramesWaitForTheNextTick) {
    memset(g_grid, 'e', sizeof g_grid);
    setTestClock(1000);
    std::vector<Uint32> wakeUps;
    setDelayHook([&wakeUps]() {
        if (wakeUps.size() == 2) {
            advanceTestClock(5); // this frame starts 5 ms late
        }
        wakeUps.push_back(SDL_GetTicks());
        if (wakeUps.size() == 7) {
            g_quit = 1;
        }
    });

    runFrameLoop();

    // Ticks at 1000 + 16.7 k ms, rounded up.
    const std::vector<Uint32> expected = {1017, 1034, 1055, 1067, 1084, 1100, 1117};
    EXPECT_EQ(wakeUps, expected);
    EXPECT_EQ(delaysAsked(), (std::vector<Uint32>{17, 17, 16, 12, 17, 16, 17}));
    // Nothing changed after the first frame (the flash phase turns at 1251).
    EXPECT_EQ(presentations(), 1);
}

// Queued events are taken one a frame with no wait between them; only the
// frame after the last one waits. Each changed picture is presented.
TEST_F(FrameTest, EventsAreTakenOneAFrameWithoutWaiting) {
    memset(g_grid, 'e', sizeof g_grid);
    setTestClock(1000);
    pushKey(SDLK_x, true);
    pushKey(SDLK_x, false);
    pushKey(SDLK_x, true);
    pushKey(SDLK_k, true); // no button: handled as an event, changes nothing
    int colourAtWait = 0;
    setDelayHook([&colourAtWait]() {
        colourAtWait = g_currentColorCode;
        g_quit = 1;
    });

    runFrameLoop();

    EXPECT_EQ(delaysAsked(), (std::vector<Uint32>{17})) << "only the fifth frame waits";
    EXPECT_EQ(colourAtWait, 'd'); // two colour changes, one per press
    // Presented: the first frame, the one showing green and the one showing
    // red; the frames after the release and after k show nothing new.
    EXPECT_EQ(presentations(), 3);
}

// A tap of a direction that arrives while the loop waits moves the cursor
// once; a held joystick direction repeats on the clock, more than 100 ms
// after the last step and one frame later.
TEST_F(FrameTest, DirectionsActAsBeforeWhileTheLoopWaits) {
    memset(g_grid, 'e', sizeof g_grid);
    setTestClock(1000);
    int lastX = g_X;
    int waits = 0;
    int moved = 0;
    int lastY = g_Y;
    std::vector<Uint32> downSteps;
    setDelayHook([&]() {
        ++waits;
        if (g_X != lastX) {
            moved += g_X - lastX; // moves in the frames since the last wait
            lastX = g_X;
        }
        if (g_Y != lastY) {
            downSteps.push_back(SDL_GetTicks() - delaysAsked().back());
            lastY = g_Y;
        }
        if (waits == 1) {
            pushKey(SDLK_RIGHT, true);
            pushKey(SDLK_RIGHT, false);
        } else if (waits == 3) {
            pushButton(BUTTON_DOWN, true); // the handheld's joystick, held from here on
        } else if (SDL_GetTicks() >= 1400) {
            g_quit = 1;
        }
    });

    runFrameLoop();

    EXPECT_EQ(moved, 1) << "a tap moves the cursor one cell";
    EXPECT_EQ(g_X, 6);
    // Down is pressed in the frame at 1050 and steps at once; the loop wakes
    // for the lock, which opens 101 ms later, and the cursor steps in the
    // frame right after it, as it did without pacing: 101 ms apart, not on
    // the next 60 Hz tick.
    EXPECT_EQ(downSteps, (std::vector<Uint32>{1050, 1151, 1252, 1353})) << "steps of the held Down";
}

// After the help screen has been drawn over the editor screen, the next frame
// draws the editor screen again although nothing in it changed.
TEST_F(FrameTest, TheFrameAfterTheHelpScreenDrawsAgain) {
    makeLevels({"a"});
    g_currentLevel = 1;
    memset(g_grid, 'e', sizeof g_grid);
    setTestClock(1000);
    pushKey(SDLK_RETURN, true); // the help screen ...
    pushKey(SDLK_RETURN, true); // ... and back
    bool editorShown = false;
    setDelayHook([&]() {
        // The help screen's lines start at x = 50; the editor screen is black
        // there but for the cursor on (5, 5).
        editorShown = !anyWhite(50, 0, 270, 240) && pixel(41, 40) == WHITE;
        g_quit = 1;
    });

    runFrameLoop();

    EXPECT_TRUE(editorShown) << "the help screen was left on the screen";
    EXPECT_EQ(emptyWaits(), 0);
}
