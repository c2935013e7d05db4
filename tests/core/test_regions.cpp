// SPDX-License-Identifier: Zlib
// Rectangular parts of a level, as tables of small grids: copying, emptying,
// pasting (empty cells pasted or see-through) and moving, mirroring and
// shifting inside a rectangle, at every edge of the level.
#include <algorithm>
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
    // The grid is a plain array inside the struct, so copying a Level copies all cells. The tests
    // rely on this to change a copy and keep the level they started from.
    unsigned char cells[LEVEL_CELLS];
    // Without arguments the level is all empty. Rows may differ in length, and an empty string
    // skips a row: {"", "wfd"} at top 9 puts its cells on row 10.
    explicit Level(const std::vector<std::string>& rows = {}, int left = 0, int top = 0) {
        memset(cells, 'e', sizeof cells);
        for (size_t y = 0; y < rows.size(); ++y) {
            for (size_t x = 0; x < rows[y].size(); ++x) {
                const char c = rows[y][x];
                // Nothing is clipped here, so the given rows must fit inside the level at (left,
                // top).
                cells[levelCellIndex(left + static_cast<int>(x), top + static_cast<int>(y))] =
                    static_cast<unsigned char>(c == '.'   ? 'e'
                                               : c == '?' ? MISSING_CELL
                                                          : c);
            }
        }
    }
    // This undoes the constructor's translation, so two levels are compared as 30 lines of 40
    // characters and a failure prints a map of both.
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

// Just the codes are shown: a cell that an area did not hold prints as a dot, like an empty one. A
// region without cells gives an empty string.
std::string regionText(const Region& region) {
    std::string out;
    for (int y = 0; y < region.height; ++y) {
        for (int x = 0; x < region.width; ++x) {
            // A region has its own size, so its cells need regionCellIndex; levelCellIndex fits
            // only the full level.
            const unsigned char c = region.cells[regionCellIndex(region, x, y)];
            out += c == 'e' ? '.' : static_cast<char>(c);
        }
        out += '\n';
    }
    return out;
}

// The last column and row inside the level, 39 and 29; one step further is outside.
const int RIGHT = LEVEL_COLUMNS - 1;
const int BOTTOM = LEVEL_ROWS - 1;

} // namespace

TEST(Regions, RectBetweenTakesCornersInAnyOrderAndClips) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1;
        CellRect want;
    };
    // Both corners count as inside, so columns 2 to 5 give a width of 5 - 2 + 1 = 4. Columns 38 to
    // 45 are cut to 38 and 39, a width of 2. A rectangle wholly to the right keeps its left of 41
    // and height of 2, and only its width of 0 marks it as empty.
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
    // The cell at left + width is already outside: 2 + 4 = 6, so column 5 is the last one held and
    // column 6 is refused.
    EXPECT_TRUE(rectContains(CellRect{2, 1, 4, 6}, 5, 6));
    EXPECT_FALSE(rectContains(CellRect{2, 1, 4, 6}, 6, 6));
    EXPECT_FALSE(rectContains(CellRect{2, 1, 4, 6}, 5, 7));
    EXPECT_FALSE(rectContains(CellRect{2, 1, 4, 6}, 1, 1));
}

TEST(Regions, CopyTakesTheCellsInsideClippedToTheLevel) {
    const Level level({"wfd", "bsi", "w.f"}, 0, 0);
    // These four cells fill the bottom right corner of the level, so a copy that reaches past it
    // has codes to lose.
    const Level corner({"wf", "bs"}, RIGHT - 1, BOTTOM - 1);
    struct Case {
        const char* name;
        // The member is a reference, so the two levels above must outlive the table.
        const Level& level;
        CellRect rect;
        std::string want;
    };
    // The rectangle from -1,-1, three wide and two high, covers columns -1 to 1 and rows -1 and 0;
    // inside the level just "wf" is left. The 5x5 one at 39,28 keeps a single column of two cells.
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
    // Starting at -2,-2 with size 4x3, the rectangle reaches column 1 and row 0, so two cells are
    // emptied and the third w of that row stays.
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
    // The '?' goes in as MISSING_CELL and is treated like an empty cell in the results: it leaves
    // a dot when empty cells are pasted and lets the yellow through otherwise.
    const Region region = copyRegion(Level({"w.f", "?bs"}).cells, CellRect{0, 0, 3, 2});
    struct Case {
        const char* name;
        int x, y;
        bool emptyKeepsBelow;
        Level want;
    };
    // Every case pastes onto a level full of yellow.
    const std::vector<std::string> yellow(LEVEL_ROWS, std::string(LEVEL_COLUMNS, 'i'));
    // Builds the expected level by laying rows over the yellow one. A dot in them overwrites the
    // yellow with an empty cell, so see-through cells must be written as 'i'. The rows must fit
    // the level, since nothing is clipped here.
    auto with = [&](const std::vector<std::string>& rows, int left, int top) {
        Level level(yellow);
        const Level part(rows, 0, 0);
        for (size_t y = 0; y < rows.size(); ++y) {
            for (size_t x = 0; x < rows[y].size(); ++x) {
                // Taking the codes from a Level reuses its translation of '.' and '?'.
                level.cells[levelCellIndex(left + static_cast<int>(x), top + static_cast<int>(y))] =
                    part.cells[levelCellIndex(static_cast<int>(x), static_cast<int>(y))];
            }
        }
        return level;
    };
    // At x = -1 the first column falls away, so "w.f" over "?bs" leaves ".f" over "bs"; at y = -1
    // only the second row is left. At RIGHT - 1 two columns still fit, and at the corner one cell.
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
    // Moving two columns right by one makes column 1 both source and target, so the cells must be
    // read before they are overwritten. From 37,27 a move by 2,2 brings the w to 39,29, the last
    // cell of the level, and the other three are lost. In the third row the left column lands on
    // -1 and only f and s remain.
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
    // With an odd width the middle column stays where it is: "wfd" becomes "dfw". At the right
    // edge the rectangle is cut to two columns before it is turned, so f and d change places;
    // turning the full five columns would have thrown them out of the level. The x cells lie
    // outside and must not move.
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
    // A shift counts modulo the size: 4 in a width of 3 is the same as 1, and "wfd" becomes "dwf".
    // A negative shift wraps the other way, so -1 gives "fdw". At the bottom edge the nine rows
    // are cut to two first, and a shift by 1 then swaps w and f.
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

// --- Areas of any shape, and turning a quarter ---

namespace {

// An area as text: rows with their first cell at (left, top), '#' for the
// cells it holds.
CellArea areaOf(const std::vector<std::string>& rows, int left, int top) {
    const int height = static_cast<int>(rows.size());
    int width = 0;
    for (const std::string& row : rows) {
        // The widest row sets the width; what a shorter row lacks stays unmarked.
        width = std::max(width, static_cast<int>(row.size()));
    }
    std::vector<unsigned char> flags(static_cast<size_t>(width * height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            // The flags lie column after column, which is the order areaOfFlags takes: in an area
            // three cells high, cell (1, 2) is flag 1 * 3 + 2 = 5. Filling them row by row would
            // give another shape.
            flags[static_cast<size_t>(x * height + y)] = rows[y][x] == '#';
        }
    }
    // The rectangle passed in is only where the text lies. The area that comes back may be
    // smaller, as it is cut to the level and shrunk to the marked cells.
    return areaOfFlags(CellRect{left, top, width, height}, flags);
}

// Where an area is and which cells of its rectangle it holds, asking
// areaContains cell by cell.
std::string areaText(const CellArea& area) {
    std::string out = std::to_string(area.rect.left) + "," + std::to_string(area.rect.top) + " " +
                      std::to_string(area.rect.width) + "x" + std::to_string(area.rect.height) +
                      (areaIsRect(area) ? " rect\n" : "\n");
    // The loops run in level coordinates, which is what areaContains expects, and not from 0
    // within the rectangle.
    for (int y = area.rect.top; y < area.rect.top + area.rect.height; ++y) {
        for (int x = area.rect.left; x < area.rect.left + area.rect.width; ++x) {
            out += areaContains(area, x, y) ? '#' : '.';
        }
        out += '\n';
    }
    return out;
}

} // namespace

TEST(Areas, FlagsShrinkToTheirCellsInsideTheLevel) {
    struct Case {
        const char* name;
        CellArea area;
        std::string want;
    };
    // A 4x4 text at 5,5 with marks only in its middle becomes a 2x2 area at 6,6. An area without
    // marks comes back as 0x0 at 0,0 and counts as a rectangle. Moving the L at 30,4 by 9 puts its
    // second column on 40, outside the level; the two cells left on column 39 fill their
    // rectangle, so the L has become one.
    const Case cases[] = {
        {"a ring with a hole", areaOf({"###", "#.#", "###"}, 2, 3), "2,3 3x3\n###\n#.#\n###\n"},
        {"unmarked edges dropped", areaOf({"....", ".#..", ".##.", "...."}, 5, 5),
         "6,6 2x2\n#.\n##\n"},
        {"wholly marked is a rectangle", areaOf({"..", "##", "##"}, 0, 0),
         "0,1 2x2 rect\n##\n##\n"},
        {"cut at the top left", areaOf({"#..", ".##", ".#."}, -1, -1), "0,0 2x2\n##\n#.\n"},
        {"cut at the bottom right", areaOf({"##", "#."}, RIGHT, BOTTOM), "39,29 1x1 rect\n#\n"},
        {"nothing marked", areaOf({"..", ".."}, 3, 3), "0,0 0x0 rect\n"},
        {"moved over the right edge", movedArea(areaOf({"#.", "##"}, 30, 4), 9, 0),
         "39,4 1x2 rect\n#\n#\n"},
        {"moved keeps its shape", movedArea(areaOf({"#.", "##"}, 30, 4), -30, 2),
         "0,6 2x2\n#.\n##\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(areaText(c.area), c.want);
    }
    EXPECT_FALSE(areaContains(areaOf({"###", "#.#", "###"}, 2, 3), 3, 4)) << "the hole";
    EXPECT_TRUE(areaIsEmpty(areaOf({"."}, 0, 0)));
}

// An L of three cells selected out of a 2x2 block: copying, emptying,
// moving and pasting touch the L only.
TEST(Areas, CopyEmptyMoveAndPasteTouchOnlyTheAreasCells) {
    const Level before({"wf", "bs"}, 0, 0);
    // The L holds w, b and s; f at 1,0 is the one cell of the block outside it and shows whether
    // an operation strays.
    const CellArea ell = areaOf({"#.", "##"}, 0, 0);

    const Region copied = copyArea(before.cells, ell);
    EXPECT_EQ(regionText(copied), "w.\nbs\n");
    std::vector<std::string> yellow(4, "iiii");
    Level pasted(yellow);
    // Empty cells are pasted here, as the last argument is false. The yellow that stays at 2,1 is
    // therefore due to the region knowing which cells the L held, not to see-through pasting.
    pasteRegion(pasted.cells, copied, 1, 1, false);
    EXPECT_EQ(pasted.text(), Level({"iiii", "iwii", "ibsi", "iiii"}).text())
        << "the cell outside the L leaves the cell below as it is";

    Level emptied = before;
    emptyArea(emptied.cells, ell);
    EXPECT_EQ(emptied.text(), Level({".f", ".."}).text());

    Level moved = before;
    // w, b and s each go one column right, so w covers the f that was outside the L. The returned
    // area marks the new place, which a caller needs for the next step.
    const CellArea now = moveArea(moved.cells, ell, 1, 0);
    EXPECT_EQ(moved.text(), Level({".w", ".bs"}).text());
    EXPECT_EQ(areaText(now), "1,0 2x2\n#.\n##\n");

    Level offEdge({"wf", "bs"}, RIGHT - 1, 0);
    // The s moves from column 39 to 40 and is lost, so the returned area shrinks to the one column
    // that is left.
    const CellArea left = moveArea(offEdge.cells, areaOf({"#.", "##"}, RIGHT - 1, 0), 1, 0);
    EXPECT_EQ(offEdge.text(), Level({".w", ".b"}, RIGHT - 1, 0).text()) << "s left the level";
    EXPECT_EQ(areaText(left), "39,0 1x2 rect\n#\n#\n");
}

TEST(Areas, RegionsTurnAQuarterBothWays) {
    const Region region = copyRegion(Level({"wfd", "bsi"}).cells, CellRect{0, 0, 3, 2});
    // Clockwise, the left column read from the bottom up becomes the top row, "bw", and a 3x2
    // region becomes 2x3. The other way round, the right column read downwards comes first, "di".
    EXPECT_EQ(regionText(rotateRegion(region, true)), "bw\nsf\nid\n");
    EXPECT_EQ(regionText(rotateRegion(region, false)), "di\nfs\nwb\n");
    Region turned = region;
    // Width and height change places at each turn, so only an even number of turns can give a 3x2
    // region back its size.
    for (int i = 0; i < 4; ++i) {
        turned = rotateRegion(turned, true);
    }
    EXPECT_EQ(regionText(turned), regionText(region)) << "four turns";
    EXPECT_EQ(regionText(rotateRegion(rotateRegion(region, true), false)), regionText(region));

    // The cells an area holds turn with their codes.
    const Region ell = copyArea(Level({"wf", "bs"}).cells, areaOf({"#.", "##"}, 0, 0));
    // The b goes to the top left, w to the top right and s to the bottom left, so the hole ends at
    // the bottom right. The area and the codes are checked apart, since a hole prints like an
    // empty cell in the codes.
    const Region turnedEll = rotateRegion(ell, true);
    EXPECT_EQ(areaText(areaOfRegion(turnedEll, 0, 0)), "0,0 2x2\n##\n#.\n");
    EXPECT_EQ(regionText(turnedEll), "bw\ns.\n");
}

// A quarter turn in the level about the middle of the area's rectangle: what
// leaves the level is lost, the area follows, and the turn back returns to
// the same place.
TEST(Areas, TurningInTheLevelIsClippedAtItsEdges) {
    struct Case {
        const char* name;
        Level before;
        CellArea area;
        bool clockwise;
        Level want;
        std::string wantArea;
    };
    // A bar on columns 10 to 12 turns about its middle cell, onto column 11, one row up and one
    // down. On row 0 the upper cell would fall on row -1, so w is lost. The 2x3 area in the corner
    // becomes 3x2 and is expected to start at 38,27, which puts its third column on 40. In the L
    // case the s at 5,5 moves away and leaves an empty cell, while d and the last s, outside the
    // area, stay.
    const Case cases[] = {
        {"a 3x1 bar in the middle", Level({"", "wfd"}, 10, 9), areaOf({"###"}, 10, 10), true,
         Level({"w", "f", "d"}, 11, 9), "11,9 1x3 rect\n#\n#\n#\n"},
        {"a 3x1 bar back", Level({"", "wfd"}, 10, 9), areaOf({"###"}, 10, 10), false,
         Level({"d", "f", "w"}, 11, 9), "11,9 1x3 rect\n#\n#\n#\n"},
        {"a bar at the top edge loses its first cell", Level({"wfd"}, 10, 0),
         areaOf({"###"}, 10, 0), true, Level({"f", "d"}, 11, 0), "11,0 1x2 rect\n#\n#\n"},
        {"a column at the right edge loses its last cell", Level({"w", "f", "d"}, RIGHT, 5),
         areaOf({"#", "#", "#"}, RIGHT, 5), true, Level({"df"}, RIGHT - 1, 6),
         "38,6 2x1 rect\n##\n"},
        {"the corner of the level loses a column", Level({"wf", "bs", "di"}, RIGHT - 1, BOTTOM - 2),
         areaOf({"##", "##", "##"}, RIGHT - 1, BOTTOM - 2), false,
         Level({"fs", "wb"}, RIGHT - 1, BOTTOM - 2), "38,27 2x2 rect\n##\n##\n"},
        {"an L turns with its hole, leaving the cells beside it", Level({"w.d", "bss"}, 4, 4),
         areaOf({"#..", "##."}, 4, 4), true, Level({"bwd", "s.s"}, 4, 4), "4,4 2x2\n##\n#.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level = c.before;
        const CellArea turned = rotateArea(level.cells, c.area, c.clockwise);
        EXPECT_EQ(level.text(), c.want.text());
        EXPECT_EQ(areaText(turned), c.wantArea);
    }

    // A turn and the turn back, clear of the edges, give the level back.
    const std::string mixed[4] = {"wfdb", "sidw", "fbsi", "dwfs"};
    // The 16 sizes mix odd and even sides. When one side is odd and the other even, the turned
    // rectangle cannot share the exact middle and must be placed to one side, and the turn back
    // has to undo that. At 8,8 none of them comes near an edge, so no cell is lost.
    for (int w = 1; w <= 4; ++w) {
        for (int h = 1; h <= 4; ++h) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            std::vector<std::string> rows;
            for (int y = 0; y < h; ++y) {
                rows.push_back(mixed[y].substr(0, static_cast<size_t>(w)));
            }
            Level level(rows, 8, 8);
            const CellArea there = rotateArea(level.cells, areaOfRect({8, 8, w, h}), true);
            // The turn back starts from the area returned by the first turn; the original
            // rectangle no longer covers the cells unless it is square.
            const CellArea back = rotateArea(level.cells, there, false);
            EXPECT_EQ(level.text(), Level(rows, 8, 8).text());
            EXPECT_EQ(areaText(back), areaText(areaOfRect({8, 8, w, h})));
        }
    }
}

// Mirroring and shifting an area that is no rectangle turn and wrap the area
// with its cells inside its rectangle.
TEST(Areas, MirroringAndShiftingAnAreaCarryItsShape) {
    // The L takes the left column and the bottom row; f and x lie in its rectangle but outside the
    // L.
    const Level before({"wf.", "b.x", "dss"}, 0, 0);
    const CellArea ell = areaOf({"#..", "#..", "###"}, 0, 0);

    Level mirrored = before;
    // Only the cells of the L travel: w goes to column 2 and f stays in the middle, while b lands
    // on x and replaces it. The returned area has its upright on the right, matching the cells.
    const CellArea flipped = mirrorArea(mirrored.cells, ell, true);
    EXPECT_EQ(mirrored.text(), Level({".fw", "..b", "ssd"}).text());
    EXPECT_EQ(areaText(flipped), "0,0 3x3\n..#\n..#\n###\n");

    Level shifted = before;
    // The bottom row wraps to the top and covers f, while w and b go down one row. The x is
    // neither held by the L nor landed on, so it stays; the two cells to the right of b are left
    // empty.
    const CellArea wrapped = shiftArea(shifted.cells, ell, 0, 1);
    EXPECT_EQ(shifted.text(), Level({"dss", "w.x", "b.."}).text());
    EXPECT_EQ(areaText(wrapped), "0,0 3x3\n###\n#..\n#..\n");
}
