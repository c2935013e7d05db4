// SPDX-License-Identifier: Zlib
// The flashing cursor: its two phases, the pixels of each and where it may draw.
#include "test_support.h"

#include <cstring>

#include "picture.h"
#include "input.h"
#include "program.h"
#include "state.h"

namespace {

struct Offset {
    int dx, dy;
};

// Every second pixel of the cell's outer ring, starting at the top-left corner.
const Offset EVEN_RING[14] = {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {7, 1}, {7, 3}, {7, 5},
                              {7, 7}, {5, 7}, {3, 7}, {1, 7}, {0, 6}, {0, 4}, {0, 2}};
const Offset ODD_RING[14] = {{1, 0}, {3, 0}, {5, 0}, {7, 0}, {7, 2}, {7, 4}, {7, 6},
                             {6, 7}, {4, 7}, {2, 7}, {0, 7}, {0, 5}, {0, 3}, {0, 1}};

const Rgb RED = {255, 0, 0};
const Rgb GREEN = {0, 255, 0};

// The fixture restarts the flashing, so every case times it from its own
// first drawn cursor, also when one process runs them all.
class CursorTest : public EditorTest {
  protected:
    // The editor's picture, drawn in full even when it did not change.
    void drawCursor() {
        forgetScreen();
        drawEditorScreen();
    }

    // Every cell empty except the cursor's, which is red.
    void prepareScreen() {
        memset(g_grid, 'e', sizeof g_grid);
        g_grid[cellIndex(g_X, g_Y)] = 'd';
    }

    // Pixels outside the cursor's cell at (x0, y0) that are not black, the
    // start marker's 16 grey ones left out.
    int drawnOutside(int x0, int y0) const {
        return pixelsOutsideNot(x0, y0, 8, 8, BLACK) -
               pixelsInsideNot(MARKER_X, MARKER_Y, MARKER_SIZE, MARKER_SIZE, BLACK);
    }

    void expectRing(int x0, int y0, Rgb even, Rgb odd) {
        for (const Offset& o : EVEN_RING) {
            SCOPED_TRACE(testing::Message() << "even (" << o.dx << ", " << o.dy << ")");
            EXPECT_EQ(pixel(x0 + o.dx, y0 + o.dy), even);
        }
        for (const Offset& o : ODD_RING) {
            SCOPED_TRACE(testing::Message() << "odd (" << o.dx << ", " << o.dy << ")");
            EXPECT_EQ(pixel(x0 + o.dx, y0 + o.dy), odd);
        }
    }
};

class CursorPhaseTest : public CursorTest, public testing::WithParamInterface<Uint32> {};

} // namespace

// The phase depends only on the time since the first call; the start near the
// top of the tick counter makes the difference wrap.
TEST_P(CursorPhaseTest, PhaseFollowsTheClockFromTheFirstCall) {
    const Uint32 start = GetParam();
    struct Step {
        Uint32 elapsed;
        int phase;
    };
    const Step steps[] = {{0, 0},   {250, 0}, {251, 1},  {499, 1},    {500, 0},   {750, 0},
                          {751, 1}, {999, 1}, {1000, 0}, {100250, 0}, {100251, 1}};
    g_X = 10;
    g_Y = 20;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "elapsed " << s.elapsed);
        setTestClock(start + s.elapsed);
        prepareScreen();
        drawCursor();
        if (s.phase == 0) {
            expectRing(80, 160, BLACK, WHITE);
        } else {
            expectRing(80, 160, WHITE, BLACK);
        }
        EXPECT_EQ(pixelsInsideNot(81, 161, 6, 6, RED), 0) << "inside of the ring touched";
        EXPECT_EQ(drawnOutside(80, 160), 0) << "drawn outside the cell";
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, CursorPhaseTest, testing::Values(0u, 7777u, 0xFFFFFF80u));

TEST_F(CursorTest, BottomRightCellReachesTheLastPixel) {
    g_X = 39;
    g_Y = 29;
    prepareScreen();
    drawCursor();
    expectRing(312, 232, BLACK, WHITE);
    EXPECT_EQ(pixel(319, 239), BLACK); // (7, 7) is even
    EXPECT_EQ(pixel(318, 239), WHITE);
    EXPECT_EQ(pixel(319, 238), WHITE);
    EXPECT_EQ(pixelsInsideNot(313, 233, 6, 6, RED), 0);
    EXPECT_EQ(drawnOutside(312, 232), 0);
}

TEST_F(CursorTest, RingSurroundsTheStartMarker) {
    g_X = 0;
    g_Y = 15;
    memset(g_grid, 'e', sizeof g_grid);
    drawCursor();

    const Rgb grey = onScreen(100, 100, 100);

    expectRing(0, 120, BLACK, WHITE);
    EXPECT_EQ(pixelsInsideNot(2, 122, 4, 4, grey), 0) << "marker not whole";
    // The rest of the inside stays black: 36 pixels, 16 of them the marker.
    EXPECT_EQ(pixelsInsideNot(1, 121, 6, 6, BLACK), 16);
    EXPECT_EQ(pixelsOutsideNot(0, 120, 8, 8, BLACK), 0);
}

TEST_F(CursorTest, DrawsInTheColourChosenWithX) {
    g_X = 20;
    g_Y = 3;
    setTestClock(40);
    prepareScreen();
    drawCursor();
    expectRing(160, 24, BLACK, WHITE);

    pushButton(BUTTON_X, true); // X: white -> green
    runInputStep();
    ASSERT_EQ(g_currentColorCode, 'f');

    setTestClock(40 + 300); // the colour change does not restart the flashing
    prepareScreen();
    drawCursor();
    expectRing(160, 24, GREEN, BLACK);

    setTestClock(40 + 500);
    prepareScreen();
    drawCursor();
    expectRing(160, 24, BLACK, GREEN);
}

// The first cursor drawn starts the first period in phase 0, whatever the
// clock reads then; phase 1 begins past its first 250 ms, the next period
// 500 ms after the start.
TEST_F(CursorTest, TheFlashingIsTimedFromTheFirstCursorDrawn) {
    g_X = 2;
    g_Y = 2;
    struct Step {
        Uint32 clock;
        int phase;
    };
    const Step steps[] = {{1000, 0}, {1250, 0}, {1251, 1}, {1499, 1},
                          {1500, 0}, {1750, 0}, {1751, 1}, {2000, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "at " << s.clock);
        setTestClock(s.clock);
        prepareScreen();
        drawCursor();
        if (s.phase == 0) {
            expectRing(16, 16, BLACK, WHITE);
        } else {
            expectRing(16, 16, WHITE, BLACK);
        }
    }
}
