// The grid on screen, the player marker, text, and switchColour's painting,
// erasing and colour cycle. Pixels are read back from the 16-bit screen.
#include "test_support.h"

#include <cstring>

#include "draw.h"
#include "state.h"

namespace {

// A colour no drawing of the editor uses, to see which pixels were touched.
const int SENTINEL[3] = {8, 16, 24};

void fillSentinel() {
    SDL_FillRect(screen, NULL, SDL_MapRGB(screen->format, SENTINEL[0], SENTINEL[1], SENTINEL[2]));
}

} // namespace

// The drawing cases, under a suite name of their own.
class DrawTest : public EditorTest {};

TEST_F(DrawTest, EachBlockColourFillsExactlyItsCell) {
    struct Case {
        unsigned char code;
        int r, g, b;
    } cases[] = {
        {'w', 255, 255, 255}, {'f', 0, 255, 0},    {'d', 255, 0, 0},
        {'b', 0, 0, 255},     {'s', 255, 75, 255}, {'i', 255, 255, 0},
    };
    const Rgb sentinel = onScreen(SENTINEL[0], SENTINEL[1], SENTINEL[2]);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("code ") + static_cast<char>(c.code));
        memset(g_grid, 'e', sizeof g_grid);
        g_grid[cellIndex(7, 4)] = c.code; // pixels 56..63, 32..39
        fillSentinel();
        drawCubes();
        EXPECT_EQ(pixelsInsideNot(56, 32, 8, 8, onScreen(c.r, c.g, c.b)), 0);
        EXPECT_EQ(pixelsOutsideNot(56, 32, 8, 8, sentinel), 0);
    }
}

TEST_F(DrawTest, NeighbouringCellsFormOneArea) {
    memset(g_grid, 'e', sizeof g_grid);
    g_grid[cellIndex(3, 2)] = 'w';
    g_grid[cellIndex(4, 2)] = 'w';
    fillSentinel();
    drawCubes();
    EXPECT_EQ(pixelsInsideNot(24, 16, 16, 8, WHITE), 0);
    EXPECT_EQ(pixelsOutsideNot(24, 16, 16, 8, onScreen(SENTINEL[0], SENTINEL[1], SENTINEL[2])), 0);
}

TEST_F(DrawTest, EmptyGridGivesBlackScreen) {
    memset(g_grid, 'e', sizeof g_grid);
    fillSentinel();
    clearScreen();
    drawCubes();
    EXPECT_EQ(pixelsInsideNot(0, 0, 320, 240, BLACK), 0);
}

TEST_F(DrawTest, BytesThatAreNoCodeAreDrawnEmpty) {
    // A red block first in the pass, so a non-code after it cannot borrow its colour.
    memset(g_grid, 'e', sizeof g_grid);
    g_grid[cellIndex(0, 0)] = 'd';
    g_grid[cellIndex(1, 0)] = 0xFF;
    g_grid[cellIndex(2, 0)] = 0;
    g_grid[cellIndex(3, 0)] = 'W';
    g_grid[cellIndex(39, 29)] = 0xFF;
    clearScreen();
    drawCubes();
    EXPECT_EQ(pixelsInsideNot(0, 0, 8, 8, onScreen(255, 0, 0)), 0);
    EXPECT_EQ(pixelsOutsideNot(0, 0, 8, 8, BLACK), 0);
}

TEST_F(DrawTest, PlayerMarkerSitsInsideCellOfRow15) {
    memset(g_grid, 'b', sizeof g_grid);
    g_grid[cellIndex(0, 15)] = 'f';
    clearScreen();
    drawCubes();
    drawPlayer();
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
        switchColour(COLOUR_NEXT);
        EXPECT_EQ(g_currentColorCode, c.to);
        EXPECT_EQ(g_currentColor, SDL_MapRGB(screen->format, c.r, c.g, c.b));
        EXPECT_EQ(g_changes, 1); // although no cell changes
    }
    for (int i = 0; i < GRID_CELLS; ++i) {
        ASSERT_EQ(g_grid[i], 'd') << "cell byte " << i;
    }

    g_currentColorCode = 's';
    for (int i = 0; i < 6; ++i) {
        switchColour(COLOUR_NEXT);
        EXPECT_NE(g_currentColorCode, 'e');
    }
    EXPECT_EQ(g_currentColorCode, 's');
    EXPECT_EQ(g_currentColor, SDL_MapRGB(screen->format, 255, 75, 255));
}

TEST_F(DrawTest, PaintAndEraseWriteOnlyTheCursorCell) {
    struct Case {
        const char* name;
        int x, y, action;
        unsigned char before; // every cell before the call
        int index;            // the one byte that must change
        unsigned char after;
    } cases[] = {
        {"paint top left", 0, 0, COLOUR_PAINT, 'e', 0, 'b'},
        {"paint bottom right", 39, 29, COLOUR_PAINT, 'e', 1199, 'b'},
        {"paint column 1, row 0", 1, 0, COLOUR_PAINT, 'e', 30, 'b'},
        {"paint column 0, row 1", 0, 1, COLOUR_PAINT, 'e', 1, 'b'},
        {"erase top left", 0, 0, COLOUR_ERASE, 'i', 0, 'e'},
        {"erase bottom right", 39, 29, COLOUR_ERASE, 'i', 1199, 'e'},
        {"erase an empty cell", 10, 10, COLOUR_ERASE, 'e', 310, 'e'},
        {"unknown action", 10, 10, 2, 'i', 310, 'i'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memset(g_grid, c.before, sizeof g_grid);
        g_X = c.x;
        g_Y = c.y;
        g_currentColorCode = 'b';
        g_currentColor = SDL_MapRGB(screen->format, 0, 0, 255);
        g_changes = 0;
        switchColour(c.action);
        for (int i = 0; i < GRID_CELLS; ++i) {
            ASSERT_EQ(g_grid[i], i == c.index ? c.after : c.before) << "cell byte " << i;
        }
        EXPECT_EQ(g_changes, 1);
        EXPECT_EQ(g_currentColorCode, 'b');
        EXPECT_EQ(g_currentColor, SDL_MapRGB(screen->format, 0, 0, 255));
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
