// SPDX-License-Identifier: Zlib
// Rectangular parts of a level, as tables of small grids: copying, emptying,
// pasting (empty cells pasted or see-through) and moving, mirroring and
// shifting inside a rectangle, at every edge of the level.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "regions.h"

namespace {

// A level as text: rows placed with their first cell at (left, top), '.'
// standing for 'e' and '?' for a byte that is no code; every other cell is
// empty.
struct Level {
    unsigned char cells[LEVEL_CELLS];
    explicit Level(const std::vector<std::string>& rows = {}, int left = 0, int top = 0) {
        memset(cells, 'e', sizeof cells);
        for (size_t y = 0; y < rows.size(); ++y) {
            for (size_t x = 0; x < rows[y].size(); ++x) {
                const char c = rows[y][x];
                cells[levelCellIndex(left + static_cast<int>(x), top + static_cast<int>(y))] =
                    static_cast<unsigned char>(c == '.'   ? 'e'
                                               : c == '?' ? MISSING_CELL
                                                          : c);
            }
        }
    }
    std::string text() const {
        std::string out;
        for (int y = 0; y < LEVEL_ROWS; ++y) {
            for (int x = 0; x < LEVEL_COLUMNS; ++x) {
                const unsigned char c = cells[levelCellIndex(x, y)];
                out += c == 'e' ? '.' : c == MISSING_CELL ? '?' : static_cast<char>(c);
            }
            out += '\n';
        }
        return out;
    }
};

std::string regionText(const Region& region) {
    std::string out;
    for (int y = 0; y < region.height; ++y) {
        for (int x = 0; x < region.width; ++x) {
            const unsigned char c = region.cells[regionCellIndex(region, x, y)];
            out += c == 'e' ? '.' : static_cast<char>(c);
        }
        out += '\n';
    }
    return out;
}

const int RIGHT = LEVEL_COLUMNS - 1;
const int BOTTOM = LEVEL_ROWS - 1;

} // namespace

TEST(Regions, RectBetweenTakesCornersInAnyOrderAndClips) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1;
        CellRect want;
    };
    const Case cases[] = {
        {"one cell", 3, 4, 3, 4, {3, 4, 1, 1}},
        {"corners swapped", 5, 6, 2, 1, {2, 1, 4, 6}},
        {"past the top left", -2, -3, 1, 1, {0, 0, 2, 2}},
        {"past the bottom right", 38, 28, 45, 33, {38, 28, 2, 2}},
        {"whole level and more", -1, -1, 40, 30, {0, 0, LEVEL_COLUMNS, LEVEL_ROWS}},
        {"wholly outside", 41, 2, 44, 3, {41, 2, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CellRect r = rectBetween(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(r.left, c.want.left);
        EXPECT_EQ(r.top, c.want.top);
        EXPECT_EQ(r.width, c.want.width);
        EXPECT_EQ(r.height, c.want.height);
    }
    EXPECT_TRUE(rectIsEmpty(rectBetween(41, 2, 44, 3)));
    EXPECT_TRUE(rectContains(CellRect{2, 1, 4, 6}, 5, 6));
    EXPECT_FALSE(rectContains(CellRect{2, 1, 4, 6}, 6, 6));
    EXPECT_FALSE(rectContains(CellRect{2, 1, 4, 6}, 5, 7));
    EXPECT_FALSE(rectContains(CellRect{2, 1, 4, 6}, 1, 1));
}

TEST(Regions, CopyTakesTheCellsInsideClippedToTheLevel) {
    const Level level({"wfd", "bsi", "w.f"}, 0, 0);
    const Level corner({"wf", "bs"}, RIGHT - 1, BOTTOM - 1);
    struct Case {
        const char* name;
        const Level& level;
        CellRect rect;
        std::string want;
    };
    const Case cases[] = {
        {"inside", level, {1, 0, 2, 3}, "fd\nsi\n.f\n"},
        {"one cell", level, {2, 2, 1, 1}, "f\n"},
        {"over the top left", level, {-1, -1, 3, 2}, "wf\n"},
        {"over the bottom right", corner, {RIGHT, BOTTOM - 1, 5, 5}, "f\ns\n"},
        {"outside", level, {40, 0, 3, 3}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(regionText(copyRegion(c.level.cells, c.rect)), c.want);
    }
}

TEST(Regions, EmptyingChangesOnlyTheCellsInside) {
    struct Case {
        const char* name;
        Level before;
        CellRect rect;
        Level want;
    };
    const Case cases[] = {
        {"inside", Level({"wwww", "wwww", "wwww"}), {1, 1, 2, 1}, Level({"wwww", "w..w", "wwww"})},
        {"over the left and top edges",
         Level({"www", "www"}),
         {-2, -2, 4, 3},
         Level({"..w", "www"})},
        {"over the right and bottom edges",
         Level({"iii", "iii"}, RIGHT - 2, BOTTOM - 1),
         {RIGHT - 1, BOTTOM, 9, 9},
         Level({"iii", "i.."}, RIGHT - 2, BOTTOM - 1)},
        {"empty rectangle", Level({"ww"}), {0, 0, 0, 1}, Level({"ww"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level = c.before;
        emptyRect(level.cells, c.rect);
        EXPECT_EQ(level.text(), c.want.text());
    }
}

// A 3x2 region "w.f" / "?bs" pasted at every edge, with its empty cells
// pasted as empty and left see-through.
TEST(Regions, PasteIsClippedAtEveryEdgeAndEmptyCellsPasteOrLetThrough) {
    const Region region = copyRegion(Level({"w.f", "?bs"}).cells, CellRect{0, 0, 3, 2});
    struct Case {
        const char* name;
        int x, y;
        bool emptyKeepsBelow;
        Level want;
    };
    // Every case pastes onto a level full of yellow.
    const std::vector<std::string> yellow(LEVEL_ROWS, std::string(LEVEL_COLUMNS, 'i'));
    auto with = [&](const std::vector<std::string>& rows, int left, int top) {
        Level level(yellow);
        const Level part(rows, 0, 0);
        for (size_t y = 0; y < rows.size(); ++y) {
            for (size_t x = 0; x < rows[y].size(); ++x) {
                level.cells[levelCellIndex(left + static_cast<int>(x), top + static_cast<int>(y))] =
                    part.cells[levelCellIndex(static_cast<int>(x), static_cast<int>(y))];
            }
        }
        return level;
    };
    const Case cases[] = {
        {"inside, empty pasted", 5, 7, false, with({"w.f", ".bs"}, 5, 7)},
        {"inside, empty lets through", 5, 7, true, with({"wif", "ibs"}, 5, 7)},
        {"clipped at the left", -1, 0, false, with({".f", "bs"}, 0, 0)},
        {"clipped at the top", 4, -1, false, with({".bs"}, 4, 0)},
        {"clipped at the right", RIGHT - 1, 3, false, with({"w.", ".b"}, RIGHT - 1, 3)},
        {"clipped at the bottom", 9, BOTTOM, true, with({"wif"}, 9, BOTTOM)},
        {"clipped at the bottom right corner", RIGHT, BOTTOM, false, with({"w"}, RIGHT, BOTTOM)},
        {"wholly outside", -3, 2, false, Level(yellow)},
        {"wholly below", 0, LEVEL_ROWS, false, Level(yellow)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level(yellow);
        pasteRegion(level.cells, region, c.x, c.y, c.emptyKeepsBelow);
        EXPECT_EQ(level.text(), c.want.text());
    }
}

TEST(Regions, MovingEmptiesThePlaceLeftAndLosesWhatLeavesTheLevel) {
    struct Case {
        const char* name;
        Level before;
        CellRect rect;
        int dx, dy;
        Level want;
    };
    const Case cases[] = {
        {"overlapping its old place",
         Level({"wf..", "bs.."}),
         {0, 0, 2, 2},
         1,
         0,
         Level({".wf.", ".bs."})},
        {"covering what is there",
         Level({"wf.dd", "...dd"}),
         {0, 0, 2, 1},
         3,
         1,
         Level({"...dd", "...wf"})},
        {"up and left past the edge",
         Level({"", ".wf", ".bs"}),
         {1, 1, 2, 2},
         -2,
         -1,
         Level({"f", "s"})},
        {"past the bottom right",
         Level({"wf", "bs"}, RIGHT - 2, BOTTOM - 2),
         {RIGHT - 2, BOTTOM - 2, 2, 2},
         2,
         2,
         Level({"w"}, RIGHT, BOTTOM)},
        {"not at all", Level({"wf"}), {0, 0, 2, 1}, 0, 0, Level({"wf"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level = c.before;
        moveRect(level.cells, c.rect, c.dx, c.dy);
        EXPECT_EQ(level.text(), c.want.text());
    }
}

TEST(Regions, MirroringTurnsOnlyTheCellsInside) {
    struct Case {
        const char* name;
        Level before;
        CellRect rect;
        bool leftToRight;
        Level want;
    };
    const Case cases[] = {
        {"left to right, odd width",
         Level({"xwfd", "xbsi"}),
         {1, 0, 3, 2},
         true,
         Level({"xdfw", "xisb"})},
        {"top to bottom, even height",
         Level({"wf", "bs", "di", "ww"}),
         {0, 0, 1, 4},
         false,
         Level({"wf", "ds", "bi", "ww"})},
        {"one column left to right", Level({"wf"}), {0, 0, 1, 1}, true, Level({"wf"})},
        {"at the right edge",
         Level({"wfd"}, RIGHT - 2, 0),
         {RIGHT - 1, 0, 5, 1},
         true,
         Level({"wdf"}, RIGHT - 2, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level = c.before;
        mirrorRect(level.cells, c.rect, c.leftToRight);
        EXPECT_EQ(level.text(), c.want.text());
    }
}

TEST(Regions, ShiftingWrapsRoundInsideTheRectangle) {
    struct Case {
        const char* name;
        Level before;
        CellRect rect;
        int dx, dy;
        Level want;
    };
    const Case cases[] = {
        {"one right", Level({"xwfdx"}), {1, 0, 3, 1}, 1, 0, Level({"xdwfx"})},
        {"one left", Level({"xwfdx"}), {1, 0, 3, 1}, -1, 0, Level({"xfdwx"})},
        {"one up", Level({"w", "f", "d", "x"}), {0, 0, 1, 3}, 0, -1, Level({"f", "d", "w", "x"})},
        {"more than its width", Level({"wfd"}), {0, 0, 3, 1}, 4, 0, Level({"dwf"})},
        {"diagonally", Level({"w.", ".."}), {0, 0, 2, 2}, 1, 1, Level({"..", ".w"})},
        {"over the bottom edge",
         Level({"w", "f"}, 0, BOTTOM - 1),
         {0, BOTTOM - 1, 1, 9},
         0,
         1,
         Level({"f", "w"}, 0, BOTTOM - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level = c.before;
        shiftRect(level.cells, c.rect, c.dx, c.dy);
        EXPECT_EQ(level.text(), c.want.text());
    }
}
