// SPDX-License-Identifier: Zlib
// The grid on screen, the player marker, text, and the edits' painting,
// erasing and colour cycle. Pixels are read back from the 16-bit screen.
#include "test_support.h"

#include <cstring>

#include "picture.h"
#include "screentext.h"
#include "window.h"
#include "edits.h"
#include "state.h"

namespace {

// A colour no drawing of the editor uses, to see which pixels were touched.
const int SENTINEL[3] = {8, 16, 24};

void fillSentinel() {
    SDL_FillRect(screen, NULL, SDL_MapRGB(screen->format, SENTINEL[0], SENTINEL[1], SENTINEL[2]));
}

} // namespace

// The drawing cases, under a suite name of their own. The editor's picture
// always holds the cursor and the start marker: the cursor stays in the top
// right cell, and checks of "the rest of the screen" leave out its cell and
// the marker's cell (column 0, row 15).
class DrawTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        g_X = 39;
        g_Y = 0;
    }
    void drawPicture() {
        forgetScreen();
        ASSERT_EQ(drawEditorScreen(), 1);
    }
    // Pixels outside the rectangle, the cursor's cell and the marker's cell
    // that differ from `colour`.
    int pixelsElsewhereNot(int x, int y, int w, int h, const Rgb& colour) const {
        int count = 0;
        for (int py = 0; py < 240; ++py) {
            for (int px = 0; px < 320; ++px) {
                bool inside = px >= x && px < x + w && py >= y && py < y + h;
                bool cursorCell = px >= 312 && py < 8;
                bool markerCell = px < 8 && py >= 120 && py < 128;
                if (!inside && !cursorCell && !markerCell && !(pixel(px, py) == colour)) {
                    ++count;
                }
            }
        }
        return count;
    }
};

TEST_F(DrawTest, EachBlockColourFillsExactlyItsCell) {
    struct Case {
        unsigned char code;
        int r, g, b;
    } cases[] = {
        {'w', 255, 255, 255}, {'f', 0, 255, 0},    {'d', 255, 0, 0},
        {'b', 0, 0, 255},     {'s', 255, 75, 255}, {'i', 255, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("code ") + static_cast<char>(c.code));
        memset(g_grid, 'e', sizeof g_grid);
        g_grid[cellIndex(7, 4)] = c.code; // pixels 56..63, 32..39
        fillSentinel();
        drawPicture();
        EXPECT_EQ(pixelsInsideNot(56, 32, 8, 8, onScreen(c.r, c.g, c.b)), 0);
        EXPECT_EQ(pixelsElsewhereNot(56, 32, 8, 8, BLACK), 0);
    }
}

TEST_F(DrawTest, NeighbouringCellsFormOneArea) {
    memset(g_grid, 'e', sizeof g_grid);
    g_grid[cellIndex(3, 2)] = 'w';
    g_grid[cellIndex(4, 2)] = 'w';
    fillSentinel();
    drawPicture();
    EXPECT_EQ(pixelsInsideNot(24, 16, 16, 8, WHITE), 0);
    EXPECT_EQ(pixelsElsewhereNot(24, 16, 16, 8, BLACK), 0);
}

TEST_F(DrawTest, EmptyGridGivesBlackScreen) {
    memset(g_grid, 'e', sizeof g_grid);
    fillSentinel();
    drawPicture();
    EXPECT_EQ(pixelsElsewhereNot(0, 0, 0, 0, BLACK), 0);
}

TEST_F(DrawTest, BytesThatAreNoCodeAreDrawnEmpty) {
    // A red block first in the pass, so a non-code after it cannot borrow its colour.
    memset(g_grid, 'e', sizeof g_grid);
    g_grid[cellIndex(0, 0)] = 'd';
    g_grid[cellIndex(1, 0)] = 0xFF;
    g_grid[cellIndex(2, 0)] = 0;
    g_grid[cellIndex(3, 0)] = 'W';
    g_grid[cellIndex(39, 29)] = 0xFF;
    fillSentinel();
    drawPicture();
    EXPECT_EQ(pixelsInsideNot(0, 0, 8, 8, onScreen(255, 0, 0)), 0);
    EXPECT_EQ(pixelsElsewhereNot(0, 0, 8, 8, BLACK), 0);
}

TEST_F(DrawTest, StartMarkerSitsInsideCellOfRow15) {
    memset(g_grid, 'b', sizeof g_grid);
    g_grid[cellIndex(0, 15)] = 'f';
    drawPicture();
    const Rgb grey = onScreen(100, 100, 100);
    const Rgb green = onScreen(0, 255, 0);
    for (int y = 120; y < 128; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool marker = x >= 2 && x <= 5 && y >= 122 && y <= 125;
            EXPECT_EQ(pixel(x, y), marker ? grey : green) << x << "," << y;
        }
    }
    EXPECT_EQ(pixel(8, 122), onScreen(0, 0, 255));
}

TEST_F(DrawTest, ColourCycleSkipsEmpty) {
    struct Case {
        int from, to;
        int r, g, b; // colour of `to`
    } cases[] = {
        {'w', 'f', 0, 255, 0},    {'f', 'd', 255, 0, 0},   {'d', 'b', 0, 0, 255},
        {'b', 's', 255, 75, 255}, {'s', 'i', 255, 255, 0}, {'i', 'w', 255, 255, 255},
    };
    memset(g_grid, 'd', sizeof g_grid);
    g_X = 12;
    g_Y = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.from)) + " -> " + static_cast<char>(c.to));
        g_currentColorCode = c.from;
        g_changes = 0;
        selectNextColour();
        EXPECT_EQ(g_currentColorCode, c.to);
        EXPECT_EQ(g_changes, 1); // although no cell changes
        // The cursor's ring shows the new colour (phase 0: the odd pixels).
        drawPicture();
        EXPECT_EQ(pixel(12 * 8 + 1, 7 * 8), onScreen(c.r, c.g, c.b));
    }
    for (int i = 0; i < LEVEL_CELLS; ++i) {
        ASSERT_EQ(g_grid[i], 'd') << "cell byte " << i;
    }

    g_currentColorCode = 's';
    for (int i = 0; i < 6; ++i) {
        selectNextColour();
        EXPECT_NE(g_currentColorCode, 'e');
    }
    EXPECT_EQ(g_currentColorCode, 's');
}

TEST_F(DrawTest, PaintAndEraseWriteOnlyTheCursorCell) {
    struct Case {
        const char* name;
        int x, y;
        void (*edit)();
        unsigned char before; // every cell before the call
        int index;            // the one byte that must change
        unsigned char after;
    } cases[] = {
        {"paint top left", 0, 0, paintCursorCell, 'e', 0, 'b'},
        {"paint bottom right", 39, 29, paintCursorCell, 'e', 1199, 'b'},
        {"paint column 1, row 0", 1, 0, paintCursorCell, 'e', 30, 'b'},
        {"paint column 0, row 1", 0, 1, paintCursorCell, 'e', 1, 'b'},
        {"erase top left", 0, 0, eraseCursorCell, 'i', 0, 'e'},
        {"erase bottom right", 39, 29, eraseCursorCell, 'i', 1199, 'e'},
        {"erase an empty cell", 10, 10, eraseCursorCell, 'e', 310, 'e'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memset(g_grid, c.before, sizeof g_grid);
        g_X = c.x;
        g_Y = c.y;
        g_currentColorCode = 'b';
        g_changes = 0;
        c.edit();
        for (int i = 0; i < LEVEL_CELLS; ++i) {
            ASSERT_EQ(g_grid[i], i == c.index ? c.after : c.before) << "cell byte " << i;
        }
        EXPECT_EQ(g_changes, 1);
        EXPECT_EQ(g_currentColorCode, 'b');
    }
}

TEST_F(DrawTest, TextIsWhiteAtItsPositionOnly) {
    const char* text = "Current Level: 12";
    int w = 0, h = 0;
    ASSERT_EQ(TTF_SizeText(font10, text, &w, &h), 0);
    clearScreen();
    drawText(50, 100, text);
    EXPECT_TRUE(anyWhite(50, 100, w, h));
    EXPECT_EQ(pixelsOutsideNot(50, 100, w, h, BLACK), 0);
    // Glyphs are white on the black background that shows through.
    for (int y = 100; y < 100 + h; ++y) {
        for (int x = 50; x < 50 + w; ++x) {
            Rgb p = pixel(x, y);
            ASSERT_TRUE(p == WHITE || p == BLACK) << x << "," << y << " " << p;
        }
    }
}
