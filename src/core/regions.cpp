// SPDX-License-Identifier: Zlib
// Rectangular parts of a level.
#include "regions.h"

#include <algorithm>

namespace {

bool inLevel(int x, int y) {
    return x >= 0 && x < LEVEL_COLUMNS && y >= 0 && y < LEVEL_ROWS;
}

} // namespace

CellRect rectBetween(int x0, int y0, int x1, int y1) {
    CellRect rect = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) - std::min(x0, x1) + 1,
                     std::max(y0, y1) - std::min(y0, y1) + 1};
    return clipToLevel(rect);
}

CellRect clipToLevel(const CellRect& rect) {
    const int left = std::max(0, rect.left);
    const int top = std::max(0, rect.top);
    const int right = std::min(LEVEL_COLUMNS, rect.left + rect.width);
    const int bottom = std::min(LEVEL_ROWS, rect.top + rect.height);
    CellRect clipped = {left, top, std::max(0, right - left), std::max(0, bottom - top)};
    return clipped;
}

bool rectIsEmpty(const CellRect& rect) {
    return rect.width <= 0 || rect.height <= 0;
}

bool rectContains(const CellRect& rect, int x, int y) {
    return x >= rect.left && x < rect.left + rect.width && y >= rect.top &&
           y < rect.top + rect.height;
}

Region copyRegion(const unsigned char cells[LEVEL_CELLS], const CellRect& rect) {
    const CellRect r = clipToLevel(rect);
    Region region;
    region.width = rectIsEmpty(r) ? 0 : r.width;
    region.height = rectIsEmpty(r) ? 0 : r.height;
    region.cells.resize(static_cast<std::size_t>(region.width) *
                        static_cast<std::size_t>(region.height));
    for (int x = 0; x < region.width; ++x) {
        for (int y = 0; y < region.height; ++y) {
            region.cells[regionCellIndex(region, x, y)] =
                cells[levelCellIndex(r.left + x, r.top + y)];
        }
    }
    return region;
}

void emptyRect(unsigned char cells[LEVEL_CELLS], const CellRect& rect) {
    const CellRect r = clipToLevel(rect);
    for (int x = r.left; x < r.left + r.width; ++x) {
        for (int y = r.top; y < r.top + r.height; ++y) {
            cells[levelCellIndex(x, y)] = 'e';
        }
    }
}

void pasteRegion(unsigned char cells[LEVEL_CELLS], const Region& region, int x, int y,
                 bool emptyKeepsBelow) {
    for (int rx = 0; rx < region.width; ++rx) {
        for (int ry = 0; ry < region.height; ++ry) {
            if (!inLevel(x + rx, y + ry)) {
                continue;
            }
            const unsigned char code = region.cells[regionCellIndex(region, rx, ry)];
            const bool looksEmpty = blockColourOf(code) == NULL;
            if (looksEmpty && emptyKeepsBelow) {
                continue;
            }
            cells[levelCellIndex(x + rx, y + ry)] = looksEmpty ? 'e' : code;
        }
    }
}

void moveRect(unsigned char cells[LEVEL_CELLS], const CellRect& rect, int dx, int dy) {
    const CellRect r = clipToLevel(rect);
    const Region moved = copyRegion(cells, r);
    emptyRect(cells, r);
    pasteRegion(cells, moved, r.left + dx, r.top + dy, false);
}

void mirrorRect(unsigned char cells[LEVEL_CELLS], const CellRect& rect, bool leftToRight) {
    const CellRect r = clipToLevel(rect);
    const int right = r.left + r.width - 1;
    const int bottom = r.top + r.height - 1;
    if (leftToRight) {
        for (int x = r.left; x < r.left + r.width / 2; ++x) {
            for (int y = r.top; y <= bottom; ++y) {
                std::swap(cells[levelCellIndex(x, y)],
                          cells[levelCellIndex(right - (x - r.left), y)]);
            }
        }
        return;
    }
    for (int x = r.left; x <= right; ++x) {
        for (int y = r.top; y < r.top + r.height / 2; ++y) {
            std::swap(cells[levelCellIndex(x, y)], cells[levelCellIndex(x, bottom - (y - r.top))]);
        }
    }
}

void shiftRect(unsigned char cells[LEVEL_CELLS], const CellRect& rect, int dx, int dy) {
    const CellRect r = clipToLevel(rect);
    if (rectIsEmpty(r)) {
        return;
    }
    const Region before = copyRegion(cells, r);
    // Reduced into 0..size-1 first, so that the sums below stay non-negative.
    const int sx = (dx % r.width + r.width) % r.width;
    const int sy = (dy % r.height + r.height) % r.height;
    for (int x = 0; x < r.width; ++x) {
        for (int y = 0; y < r.height; ++y) {
            cells[levelCellIndex(r.left + (x + sx) % r.width, r.top + (y + sy) % r.height)] =
                before.cells[regionCellIndex(before, x, y)];
        }
    }
}
