// SPDX-License-Identifier: Zlib
// Shapes on a level's cells.
#include "shapes.h"

#include <algorithm>

#include "regions.h"

namespace {

// Covers the level's array cell for cell in the same column order, which lets joinedArea hand over
// its marks as flags of this rectangle without rearranging them.
const CellRect WHOLE_LEVEL = {0, 0, LEVEL_COLUMNS, LEVEL_ROWS};

bool inLevel(int x, int y) {
    return x >= 0 && x < LEVEL_COLUMNS && y >= 0 && y < LEVEL_ROWS;
}

// What a cell shows: its block code, or 0 for every empty-looking byte.
unsigned char look(unsigned char code) {
    return blockColourOf(code) != NULL ? code : 0;
}

} // namespace

// Takes exactly dx + dy steps. From (0, 0) to (3, 1) the cells are (0, 0), (1, 0), (1, 1), (2, 1),
// (3, 1). On a tie the step goes along y, so the line drawn back from (3, 1) passes through (2, 0)
// instead of (1, 1).
std::vector<CellPoint> lineCells(int x0, int y0, int x1, int y1) {
    const int dx = x1 > x0 ? x1 - x0 : x0 - x1;
    const int dy = y1 > y0 ? y1 - y0 : y0 - y1;
    const int stepX = x1 > x0 ? 1 : -1;
    const int stepY = y1 > y0 ? 1 : -1;
    std::vector<CellPoint> cells;
    cells.reserve(static_cast<size_t>(dx + dy + 1));
    CellPoint at = {x0, y0};
    cells.push_back(at);
    // Neither axis overshoots: once one has taken all its steps, the comparison below picks the
    // other until both are done.
    for (int ix = 0, iy = 0; ix < dx || iy < dy;) {
        // Along x while the line crosses the next column edge before the next row edge.
        if ((1 + 2 * ix) * dy < (1 + 2 * iy) * dx) {
            at.x += stepX;
            ++ix;
        } else {
            at.y += stepY;
            ++iy;
        }
        cells.push_back(at);
    }
    return cells;
}

void drawShape(unsigned char cells[LEVEL_CELLS], ShapeKind kind, int x0, int y0, int x1, int y1,
               unsigned char code) {
    if (kind == SHAPE_LINE) {
        // The end points are not clipped, since that would change the slope; the whole line is
        // walked and only its cells inside the level are written.
        const std::vector<CellPoint> line = lineCells(x0, y0, x1, y1);
        for (size_t i = 0; i < line.size(); ++i) {
            if (inLevel(line[i].x, line[i].y)) {
                cells[levelCellIndex(line[i].x, line[i].y)] = code;
            }
        }
        return;
    }
    // Both bounds are inclusive. For a rectangle wholly outside the level, such as columns -3 to
    // -1, left is 0 and right is -1, so the loops don't run.
    const int left = std::max(0, std::min(x0, x1));
    const int right = std::min(LEVEL_COLUMNS - 1, std::max(x0, x1));
    const int top = std::max(0, std::min(y0, y1));
    const int bottom = std::min(LEVEL_ROWS - 1, std::max(y0, y1));
    for (int x = left; x <= right; ++x) {
        for (int y = top; y <= bottom; ++y) {
            cells[levelCellIndex(x, y)] = code;
        }
    }
}

namespace {

// Marks in `joined` the cells reached from (x, y), which is inside the
// level, by steps sideways or up/down over cells that look the same.
void markJoined(const unsigned char cells[LEVEL_CELLS], int x, int y, bool joined[LEVEL_CELLS]) {
    const unsigned char region = look(cells[levelCellIndex(x, y)]);
    // A list of cells still to visit takes the place of recursion, so a region as large as the
    // level doesn't deepen the call stack. The order of visits doesn't affect which cells end up
    // marked.
    std::vector<CellPoint> pending(1, CellPoint{x, y});
    joined[levelCellIndex(x, y)] = true;
    while (!pending.empty()) {
        const CellPoint at = pending.back();
        pending.pop_back();
        const CellPoint next[4] = {
            {at.x + 1, at.y}, {at.x - 1, at.y}, {at.x, at.y + 1}, {at.x, at.y - 1}};
        for (int i = 0; i < 4; ++i) {
            if (!inLevel(next[i].x, next[i].y)) {
                continue;
            }
            const int index = levelCellIndex(next[i].x, next[i].y);
            // Cells are marked when they are added, not when they are taken out, so each is added
            // at most once and the loop ends. `joined` must be all false on entry.
            if (!joined[index] && look(cells[index]) == region) {
                joined[index] = true;
                pending.push_back(next[i]);
            }
        }
    }
}

} // namespace

int floodFill(unsigned char cells[LEVEL_CELLS], int x, int y, unsigned char code) {
    if (!inLevel(x, y)) {
        return 0;
    }
    bool joined[LEVEL_CELLS] = {};
    // Marking is finished before any cell is written, so the new code can't affect which cells
    // count as joined.
    markJoined(cells, x, y, joined);
    int changed = 0;
    for (int i = 0; i < LEVEL_CELLS; ++i) {
        // Cells that already hold the code are not counted, so 0 means that the level is
        // unchanged.
        if (joined[i] && cells[i] != code) {
            cells[i] = code;
            ++changed;
        }
    }
    return changed;
}

CellArea joinedArea(const unsigned char cells[LEVEL_CELLS], int x, int y) {
    if (!inLevel(x, y)) {
        // An empty area lets callers use the result without checking the place first.
        return areaOfRect(CellRect{0, 0, 0, 0});
    }
    bool joined[LEVEL_CELLS] = {};
    markJoined(cells, x, y, joined);
    // The level's cells are column by column, as an area's flags are.
    return areaOfFlags(WHOLE_LEVEL, std::vector<unsigned char>(joined, joined + LEVEL_CELLS));
}

int replaceLookAlike(unsigned char cells[LEVEL_CELLS], const CellArea& area, unsigned char like,
                     unsigned char code) {
    const CellRect r = clipToLevel(area.rect);
    int changed = 0;
    for (int x = r.left; x < r.left + r.width; ++x) {
        for (int y = r.top; y < r.top + r.height; ++y) {
            unsigned char& c = cells[levelCellIndex(x, y)];
            // Both sides go through look, so a `like` of 'e' also matches bytes that are no code.
            // Those become 'e' and are counted when `code` is 'e', while cells already holding
            // `code` are passed over.
            if (areaContains(area, x, y) && look(c) == look(like) && c != code) {
                c = code;
                ++changed;
            }
        }
    }
    return changed;
}

void mirrorLeftRight(unsigned char cells[LEVEL_CELLS]) {
    mirrorRect(cells, WHOLE_LEVEL, true);
}

void mirrorTopBottom(unsigned char cells[LEVEL_CELLS]) {
    mirrorRect(cells, WHOLE_LEVEL, false);
}

// Distances beyond the level's size wrap as well: 41 columns in a level 40 wide shift it by 1, and
// 40 leave it as it was.
void shiftCells(unsigned char cells[LEVEL_CELLS], int dx, int dy) {
    shiftRect(cells, WHOLE_LEVEL, dx, dy);
}
