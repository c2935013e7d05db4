// SPDX-License-Identifier: Zlib
// Shapes on a level's cells.
#include "shapes.h"

#include <algorithm>

#include "regions.h"

namespace {

const CellRect WHOLE_LEVEL = {0, 0, LEVEL_COLUMNS, LEVEL_ROWS};

bool inLevel(int x, int y) {
    return x >= 0 && x < LEVEL_COLUMNS && y >= 0 && y < LEVEL_ROWS;
}

// What a cell shows: its block code, or 0 for every empty-looking byte.
unsigned char look(unsigned char code) {
    return blockColourOf(code) != NULL ? code : 0;
}

} // namespace

std::vector<CellPoint> lineCells(int x0, int y0, int x1, int y1) {
    const int dx = x1 > x0 ? x1 - x0 : x0 - x1;
    const int dy = y1 > y0 ? y1 - y0 : y0 - y1;
    const int stepX = x1 > x0 ? 1 : -1;
    const int stepY = y1 > y0 ? 1 : -1;
    std::vector<CellPoint> cells;
    cells.reserve(static_cast<size_t>(dx + dy + 1));
    CellPoint at = {x0, y0};
    cells.push_back(at);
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
        const std::vector<CellPoint> line = lineCells(x0, y0, x1, y1);
        for (size_t i = 0; i < line.size(); ++i) {
            if (inLevel(line[i].x, line[i].y)) {
                cells[levelCellIndex(line[i].x, line[i].y)] = code;
            }
        }
        return;
    }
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

int floodFill(unsigned char cells[LEVEL_CELLS], int x, int y, unsigned char code) {
    if (!inLevel(x, y)) {
        return 0;
    }
    const unsigned char region = look(cells[levelCellIndex(x, y)]);
    bool seen[LEVEL_CELLS] = {};
    std::vector<CellPoint> pending(1, CellPoint{x, y});
    seen[levelCellIndex(x, y)] = true;
    int changed = 0;
    while (!pending.empty()) {
        const CellPoint at = pending.back();
        pending.pop_back();
        unsigned char& c = cells[levelCellIndex(at.x, at.y)];
        if (c != code) {
            c = code;
            ++changed;
        }
        const CellPoint next[4] = {
            {at.x + 1, at.y}, {at.x - 1, at.y}, {at.x, at.y + 1}, {at.x, at.y - 1}};
        for (int i = 0; i < 4; ++i) {
            if (!inLevel(next[i].x, next[i].y)) {
                continue;
            }
            const int index = levelCellIndex(next[i].x, next[i].y);
            if (!seen[index] && look(cells[index]) == region) {
                seen[index] = true;
                pending.push_back(next[i]);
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

void shiftCells(unsigned char cells[LEVEL_CELLS], int dx, int dy) {
    shiftRect(cells, WHOLE_LEVEL, dx, dy);
}
