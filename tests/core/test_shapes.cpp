// SPDX-License-Identifier: Zlib
// Shapes on a level's cells: lines without gaps in every direction, filled
// rectangles, the flood fill's region, mirroring and shifting with wrap.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shapes.h"

namespace {

// A level as text: row y is line y, '.' stands for 'e'; short rows and
// missing rows are empty. Cells are compared as this text.
struct Level {
    unsigned char cells[LEVEL_CELLS];
    explicit Level(const std::vector<std::string>& rows = {}) {
        memset(cells, 'e', sizeof cells);
        for (size_t y = 0; y < rows.size(); ++y) {
            for (size_t x = 0; x < rows[y].size(); ++x) {
                char c = rows[y][x];
                cells[levelCellIndex(static_cast<int>(x), static_cast<int>(y))] =
                    static_cast<unsigned char>(c == '.' ? 'e' : c);
            }
        }
    }
    unsigned char at(int x, int y) const {
        return cells[levelCellIndex(x, y)];
    }
    std::string text() const {
        std::string out;
        for (int y = 0; y < LEVEL_ROWS; ++y) {
            for (int x = 0; x < LEVEL_COLUMNS; ++x) {
                unsigned char c = at(x, y);
                out += c == 'e' ? '.' : c == MISSING_CELL ? '?' : static_cast<char>(c);
            }
            out += '\n';
        }
        return out;
    }
};

int count(const Level& level, unsigned char code) {
    int n = 0;
    for (unsigned char c : level.cells) {
        n += c == code;
    }
    return n;
}

} // namespace

// Every direction, short and long, steep and flat: the line starts and ends
// at the given cells, each step is one cell sideways or up/down, it has no
// more cells than that needs, and no cell strays more than a cell from the
// ideal line.
TEST(Shapes, LinesInEveryDirectionHaveNoGaps) {
    struct Case {
        int x0, y0, x1, y1;
    };
    std::vector<Case> cases = {{20, 15, 20, 15}};
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) {
                continue;
            }
            cases.push_back({20, 15, 20 + 7 * dx, 15 + 7 * dy});  // straight and 45 degrees
            cases.push_back({20, 15, 20 + 19 * dx, 15 + 5 * dy}); // flat
            cases.push_back({20, 15, 20 + 3 * dx, 15 + 14 * dy}); // steep
        }
    }
    cases.push_back({0, 0, 39, 29});
    cases.push_back({39, 0, 0, 29});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x0) + "," + std::to_string(c.y0) + " to " +
                     std::to_string(c.x1) + "," + std::to_string(c.y1));
        const std::vector<CellPoint> line = lineCells(c.x0, c.y0, c.x1, c.y1);
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.front().x, c.x0);
        EXPECT_EQ(line.front().y, c.y0);
        EXPECT_EQ(line.back().x, c.x1);
        EXPECT_EQ(line.back().y, c.y1);
        EXPECT_EQ(line.size(), size_t(std::abs(c.x1 - c.x0) + std::abs(c.y1 - c.y0) + 1));
        for (size_t i = 1; i < line.size(); ++i) {
            int step = std::abs(line[i].x - line[i - 1].x) + std::abs(line[i].y - line[i - 1].y);
            EXPECT_EQ(step, 1) << "step " << i;
        }
        // Distance of each cell centre from the ideal line, in cells.
        const double lx = c.x1 - c.x0, ly = c.y1 - c.y0;
        const double length = std::sqrt(lx * lx + ly * ly);
        for (const CellPoint& p : line) {
            if (length > 0) {
                double d = std::abs((p.x - c.x0) * ly - (p.y - c.y0) * lx) / length;
                EXPECT_LE(d, 1.0) << "cell " << p.x << "," << p.y;
            }
        }
        // Drawn, the line is exactly its cells.
        Level level;
        drawShape(level.cells, SHAPE_LINE, c.x0, c.y0, c.x1, c.y1, 'w');
        EXPECT_EQ(count(level, 'w'), int(line.size()));
    }
}

TEST(Shapes, AShortLineCellByCell) {
    Level level;
    drawShape(level.cells, SHAPE_LINE, 1, 1, 5, 3, 'd');
    EXPECT_EQ(level.text(), Level({"", ".dd", "..ddd", "....dd"}).text());
}

// A rectangle from either corner to the other, in all eight directions,
// is the same filled rectangle; of one cell, that cell.
TEST(Shapes, RectanglesFromAnyCornerAndOfOneCell) {
    const Level expected({"", "", "...bbbbb", "...bbbbb", "...bbbbb"});
    const int corners[4][2] = {{3, 2}, {7, 2}, {3, 4}, {7, 4}};
    for (const auto& a : corners) {
        for (const auto& b : corners) {
            if (a[0] == b[0] || a[1] == b[1]) {
                continue; // not opposite corners
            }
            SCOPED_TRACE(std::to_string(a[0]) + "," + std::to_string(a[1]) + " to " +
                         std::to_string(b[0]) + "," + std::to_string(b[1]));
            Level level;
            drawShape(level.cells, SHAPE_RECTANGLE, a[0], a[1], b[0], b[1], 'b');
            EXPECT_EQ(level.text(), expected.text());
        }
    }
    // Straight drags give a row or a column.
    Level row;
    drawShape(row.cells, SHAPE_RECTANGLE, 7, 2, 3, 2, 'b');
    EXPECT_EQ(row.text(), Level({"", "", "...bbbbb"}).text());
    Level column;
    drawShape(column.cells, SHAPE_RECTANGLE, 3, 4, 3, 2, 'b');
    EXPECT_EQ(column.text(), Level({"", "", "...b", "...b", "...b"}).text());
    Level one;
    drawShape(one.cells, SHAPE_RECTANGLE, 39, 29, 39, 29, 'i');
    EXPECT_EQ(count(one, 'i'), 1);
    EXPECT_EQ(one.at(39, 29), 'i');
    Level whole;
    drawShape(whole.cells, SHAPE_RECTANGLE, 39, 0, 0, 29, 'e');
    drawShape(whole.cells, SHAPE_RECTANGLE, 39, 0, 0, 29, 's');
    EXPECT_EQ(count(whole, 's'), LEVEL_CELLS);
}

TEST(Shapes, FloodFillTakesTheFourConnectedRegionOnly) {
    // A white wall round an empty room with a red block inside; a diagonal
    // gap at the corner (row 5) does not connect, an empty cell outside does.
    const std::vector<std::string> rooms = {
        "wwwwww", "w....w", "w.d..w", "w....w", "wwwww.", ".....w",
    };
    struct Case {
        const char* name;
        int x, y;
        unsigned char code;
        std::vector<std::string> expected;
        int changed;
    };
    const Case cases[] = {
        {"inside the room: the red hole stays",
         1,
         1,
         'b',
         {"wwwwww", "wbbbbw", "wbdbbw", "wbbbbw", "wwwww.", ".....w"},
         11},
        {"the wall", 0, 0, 'f', {"ffffff", "f....f", "f.d..f", "f....f", "fffff.", ".....w"}, 17},
        {"the red block alone",
         2,
         2,
         'i',
         {"wwwwww", "w....w", "w.i..w", "w....w", "wwwww.", ".....w"},
         1},
        {"the same colour changes nothing", 2, 2, 'd', rooms, 0},
        {"erasing the room's wall", 5, 1, 'e', {"", "", "..d", "", "", ".....w"}, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level(rooms);
        EXPECT_EQ(floodFill(level.cells, c.x, c.y, c.code), c.changed);
        EXPECT_EQ(level.text(), Level(c.expected).text());
    }
    // Outside: every cell but the wall (17), the room (11), the red block and
    // the white block touching the wall only at a corner.
    Level outside(rooms);
    EXPECT_EQ(floodFill(outside.cells, 39, 29, 's'), LEVEL_CELLS - 17 - 11 - 1 - 1);
    EXPECT_EQ(outside.at(5, 4), 's') << "the gap in the wall is outside";
    EXPECT_EQ(outside.at(1, 1), 'e');
    // The whole empty level, where a byte that is no code looks empty too.
    Level empty;
    empty.cells[levelCellIndex(10, 10)] = MISSING_CELL;
    EXPECT_EQ(floodFill(empty.cells, 0, 0, 'w'), LEVEL_CELLS);
    EXPECT_EQ(count(empty, 'w'), LEVEL_CELLS);
}

TEST(Shapes, MirrorsAndShiftsWrapAround) {
    const Level start(
        {"wf", "d", "", "", "", "", "", "", "", "",
         "",   "",  "", "", "", "", "", "", "", "",
         "",   "",  "", "", "", "", "", "", "", "......................................bi"});
    Level lr = start;
    mirrorLeftRight(lr.cells);
    EXPECT_EQ(lr.at(39, 0), 'w');
    EXPECT_EQ(lr.at(38, 0), 'f');
    EXPECT_EQ(lr.at(39, 1), 'd');
    EXPECT_EQ(lr.at(1, 29), 'b');
    EXPECT_EQ(lr.at(0, 29), 'i');
    EXPECT_EQ(count(lr, 'e'), LEVEL_CELLS - 5);
    mirrorLeftRight(lr.cells);
    EXPECT_EQ(lr.text(), start.text());

    Level tb = start;
    mirrorTopBottom(tb.cells);
    EXPECT_EQ(tb.at(0, 29), 'w');
    EXPECT_EQ(tb.at(1, 29), 'f');
    EXPECT_EQ(tb.at(0, 28), 'd');
    EXPECT_EQ(tb.at(38, 0), 'b');
    EXPECT_EQ(tb.at(39, 0), 'i');
    mirrorTopBottom(tb.cells);
    EXPECT_EQ(tb.text(), start.text());

    struct Shift {
        int dx, dy;
        int wx, wy; // where (0,0)'s white lands
        int ix, iy; // where (39,29)'s yellow lands
    };
    const Shift shifts[] = {
        {1, 0, 1, 0, 0, 29},    {-1, 0, 39, 0, 38, 29}, {0, 1, 0, 1, 39, 0},
        {0, -1, 0, 29, 39, 28}, {40, 30, 0, 0, 39, 29}, {-41, 31, 39, 1, 38, 0},
    };
    for (const Shift& s : shifts) {
        SCOPED_TRACE(std::to_string(s.dx) + "," + std::to_string(s.dy));
        Level moved = start;
        shiftCells(moved.cells, s.dx, s.dy);
        EXPECT_EQ(moved.at(s.wx, s.wy), 'w');
        EXPECT_EQ(moved.at(s.ix, s.iy), 'i');
        EXPECT_EQ(count(moved, 'e'), LEVEL_CELLS - 5) << "nothing lost at the edges";
        shiftCells(moved.cells, -s.dx, -s.dy);
        EXPECT_EQ(moved.text(), start.text());
    }
}

namespace {

// The cells of an area as the level's text, '#' for a cell it holds.
std::string heldText(const CellArea& area) {
    std::string out;
    for (int y = 0; y < LEVEL_ROWS; ++y) {
        for (int x = 0; x < LEVEL_COLUMNS; ++x) {
            out += areaContains(area, x, y) ? '#' : '.';
        }
        out += '\n';
    }
    return out;
}

} // namespace

// The area a colour joins is the flood fill's region, holes left out: a
// white ring round a red block, round an empty room, and a ring with a gap.
TEST(Shapes, JoinedAreaIsTheFillsRegionWithItsHoles) {
    const std::vector<std::string> rings = {
        "www..www", "wdw..w.w", "www..www", "........", "www.....", "w.w.....", "w.ww....",
    };
    struct Case {
        const char* name;
        int x, y;
        std::vector<std::string> held;
        std::string rect;
    };
    const Case cases[] = {
        {"a ring round a red block", 2, 2, {"###", "#.#", "###"}, "0,0 3x3"},
        {"a ring round an empty room", 5, 0, {".....###", ".....#.#", ".....###"}, "5,0 3x3"},
        {"the red block alone", 1, 1, {"", ".#"}, "1,1 1x1"},
        {"the room alone", 6, 1, {"", "......#"}, "6,1 1x1"},
        {"an open ring", 0, 6, {"", "", "", "", "###", "#.#", "#.##"}, "0,4 4x3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CellArea area = joinedArea(Level(rings).cells, c.x, c.y);
        EXPECT_EQ(heldText(area), Level(c.held).text());
        EXPECT_EQ(std::to_string(area.rect.left) + "," + std::to_string(area.rect.top) + " " +
                      std::to_string(area.rect.width) + "x" + std::to_string(area.rect.height),
                  c.rect);
    }
    // The empty cells outside the rings, the inner room and the red block
    // apart, reach every edge: the whole level is their rectangle.
    const CellArea outside = joinedArea(Level(rings).cells, 39, 29);
    EXPECT_EQ(outside.rect.width, LEVEL_COLUMNS);
    EXPECT_EQ(outside.rect.height, LEVEL_ROWS);
    EXPECT_FALSE(areaContains(outside, 6, 1));
    EXPECT_TRUE(areaContains(outside, 1, 5)) << "the open ring's inside joins the outside";
    EXPECT_TRUE(areaIsEmpty(joinedArea(Level(rings).cells, 40, 0)));
}

// Replacing a colour: every cell that looks like the one clicked, in the
// whole level or only in an area; empty-looking bytes ('?' here) are all one
// colour.
TEST(Shapes, ReplacingAColourKeepsToItsArea) {
    const std::vector<std::string> before = {"wwdw", "d?wd", "w..w"};
    const CellArea whole = areaOfRect(CellRect{0, 0, LEVEL_COLUMNS, LEVEL_ROWS});
    const CellArea twoColumns = areaOfRect(CellRect{1, 0, 2, 3});
    const std::vector<unsigned char> ringFlags = {1, 1, 1, 1, 0, 1, 1, 1, 1};
    const CellArea ring = areaOfFlags(CellRect{0, 0, 3, 3}, ringFlags);
    struct Case {
        const char* name;
        CellArea area;
        unsigned char like, code;
        std::vector<std::string> want;
        int changed;
    };
    const Case cases[] = {
        {"white in the level", whole, 'w', 'b', {"bbdb", "d?bd", "b..b"}, 6},
        {"white in two columns", twoColumns, 'w', 'b', {"wbdw", "d?bd", "w..w"}, 2},
        {"empty in a ring, its middle kept", ring, 'e', 'i', {"wwdw", "d?wd", "wiiw"}, 2},
        {"empty in a rectangle, the odd byte too",
         areaOfRect(CellRect{0, 0, 4, 3}),
         'e',
         'i',
         {"wwdw", "diwd", "wiiw"},
         3},
        {"a colour that is not there", whole, 's', 'b', before, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level(before);
        EXPECT_EQ(replaceLookAlike(level.cells, c.area, c.like, c.code), c.changed);
        EXPECT_EQ(level.text(), Level(c.want).text());
    }
}
