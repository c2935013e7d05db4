// SPDX-License-Identifier: Zlib
// Parts of a level: rectangles and areas of any shape.
#include "regions.h"

#include <algorithm>

namespace {

bool inLevel(int x, int y) {
    return x >= 0 && x < LEVEL_COLUMNS && y >= 0 && y < LEVEL_ROWS;
}

// Negative sizes count as 0 before the product is taken, so a size of -3 by 5 gives 0 cells
// instead of wrapping to a huge unsigned number.
std::size_t cellCount(int width, int height) {
    return static_cast<std::size_t>(std::max(0, width)) *
           static_cast<std::size_t>(std::max(0, height));
}

// An empty region of the size, with holds when `holding`.
Region blankRegion(int width, int height, bool holding) {
    // Cells start as 'e' and flags as 0, so whatever a caller doesn't write later stays empty and,
    // when there are flags, outside the region.
    Region region;
    region.width = width;
    region.height = height;
    region.cells.assign(cellCount(width, height), 'e');
    if (holding) {
        region.holds.assign(cellCount(width, height), 0);
    }
    return region;
}

// The region's cell (x, y) put at (nx, ny) of `to`.
void carryCell(const Region& from, int x, int y, Region& to, int nx, int ny) {
    to.cells[regionCellIndex(to, nx, ny)] = from.cells[regionCellIndex(from, x, y)];
    // The flag travels with its cell. When `to` has flags, `from` must have them too; the callers
    // ensure this by building `to` with flags exactly when the source region has some.
    if (!to.holds.empty()) {
        to.holds[regionCellIndex(to, nx, ny)] = from.holds[regionCellIndex(from, x, y)];
    }
}

// The cells of `area` taken out and `moved` put at (x, y) instead, as one
// change of the level; the area they cover now.
CellArea putInstead(unsigned char cells[LEVEL_CELLS], const CellArea& area, const Region& moved,
                    int x, int y) {
    // Emptying comes before writing because the old and new places may overlap. With columns 5 to
    // 7 moved right by one, 5 to 7 are emptied and 6 to 8 written, so only column 5 stays empty.
    // The other order would wipe 6 and 7 again. `moved` must therefore be a copy taken before this
    // call.
    emptyArea(cells, area);
    // Byte for byte, as they were: moving a cell changes nothing else about it.
    for (int rx = 0; rx < moved.width; ++rx) {
        for (int ry = 0; ry < moved.height; ++ry) {
            // Cells without a flag are skipped, so the holes of an irregular area don't erase what
            // lies under them at the new place.
            if (inLevel(x + rx, y + ry) && regionHolds(moved, rx, ry)) {
                cells[levelCellIndex(x + rx, y + ry)] = moved.cells[regionCellIndex(moved, rx, ry)];
            }
        }
    }
    // The result is clipped in the same way as the writes above; it is an empty area when
    // everything landed outside the level.
    return areaOfRegion(moved, x, y);
}

} // namespace

CellRect rectBetween(int x0, int y0, int x1, int y1) {
    // The + 1 counts both corners: columns 7 and 3 give left 3 and width 5.
    CellRect rect = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) - std::min(x0, x1) + 1,
                     std::max(y0, y1) - std::min(y0, y1) + 1};
    return clipToLevel(rect);
}

CellRect clipToLevel(const CellRect& rect) {
    const int left = std::max(0, rect.left);
    const int top = std::max(0, rect.top);
    // The edges are clipped, not the size, and right and bottom are exclusive. Left -2 with width
    // 5 becomes left 0, right 3, width 3. A rectangle wholly outside, such as left 45 with width
    // 2, gives right 40 and a width held at 0; its left stays 45, so test the size and not the
    // position.
    const int right = std::min(LEVEL_COLUMNS, rect.left + rect.width);
    const int bottom = std::min(LEVEL_ROWS, rect.top + rect.height);
    CellRect clipped = {left, top, std::max(0, right - left), std::max(0, bottom - top)};
    return clipped;
}

bool rectIsEmpty(const CellRect& rect) {
    return rect.width <= 0 || rect.height <= 0;
}

bool rectContains(const CellRect& rect, int x, int y) {
    // The right and bottom edges are exclusive, so an empty rectangle contains no cell.
    return x >= rect.left && x < rect.left + rect.width && y >= rect.top &&
           y < rect.top + rect.height;
}

CellArea areaOfRect(const CellRect& rect) {
    CellArea area;
    area.rect = clipToLevel(rect);
    return area;
}

// Works in two passes: the first finds the bounds and the number of marked cells inside the level,
// the second copies the flags into the smaller rectangle. `rect` may reach outside the level, but
// `flags` must have an entry for each of its cells, since the index is not checked.
CellArea areaOfFlags(const CellRect& rect, const std::vector<unsigned char>& flags) {
    // The smallest rectangle around the marked cells inside the level.
    int left = LEVEL_COLUMNS, top = LEVEL_ROWS, right = -1, bottom = -1;
    std::size_t marked = 0;
    for (int x = 0; x < rect.width; ++x) {
        for (int y = 0; y < rect.height; ++y) {
            const int lx = rect.left + x, ly = rect.top + y;
            // The flag index uses the position within rect, while the level test uses the position
            // in the level.
            if (flags[static_cast<std::size_t>(x * rect.height + y)] && inLevel(lx, ly)) {
                left = std::min(left, lx);
                top = std::min(top, ly);
                right = std::max(right, lx);
                bottom = std::max(bottom, ly);
                ++marked;
            }
        }
    }
    CellArea area;
    if (marked == 0) {
        area.rect = CellRect{0, 0, 0, 0};
        return area;
    }
    area.rect = CellRect{left, top, right - left + 1, bottom - top + 1};
    // Each marked cell is counted once and lies within the bounds, so an equal count means that
    // there are no holes. Leaving the flags out then makes areaIsRect true for it.
    if (marked == cellCount(area.rect.width, area.rect.height)) {
        return area;
    }
    area.holds.assign(cellCount(area.rect.width, area.rect.height), 0);
    for (int x = 0; x < area.rect.width; ++x) {
        for (int y = 0; y < area.rect.height; ++y) {
            // Translates a cell of the shrunk rectangle back to its place in the original one:
            // with rect.left 5 and area.rect.left 7, column 0 here is column 2 there. The two
            // arrays also have different column heights, so each index must use its own.
            const int fx = area.rect.left + x - rect.left, fy = area.rect.top + y - rect.top;
            area.holds[static_cast<std::size_t>(x * area.rect.height + y)] =
                flags[static_cast<std::size_t>(fx * rect.height + fy)];
        }
    }
    return area;
}

bool areaIsEmpty(const CellArea& area) {
    return rectIsEmpty(area.rect);
}

bool areaContains(const CellArea& area, int x, int y) {
    if (!rectContains(area.rect, x, y)) {
        return false;
    }
    // Without flags the whole rectangle belongs to the area; otherwise the flag is looked up
    // relative to the rectangle's corner, which the test above has made a valid index.
    return area.holds.empty() ||
           area.holds[static_cast<std::size_t>((x - area.rect.left) * area.rect.height + y -
                                               area.rect.top)] != 0;
}

bool areaIsRect(const CellArea& area) {
    return area.holds.empty();
}

CellArea movedArea(const CellArea& area, int dx, int dy) {
    CellRect rect = area.rect;
    rect.left += dx;
    rect.top += dy;
    if (area.holds.empty()) {
        return areaOfRect(rect);
    }
    // The flags still fit because only the corner moved and not the size. Cells pushed over the
    // edge are dropped for good: moving the result back doesn't bring them back.
    return areaOfFlags(rect, area.holds);
}

CellArea areaOfRegion(const Region& region, int x, int y) {
    const CellRect rect = {x, y, region.width, region.height};
    if (region.holds.empty()) {
        return areaOfRect(rect);
    }
    return areaOfFlags(rect, region.holds);
}

Region copyArea(const unsigned char cells[LEVEL_CELLS], const CellArea& area) {
    const CellRect r = clipToLevel(area.rect);
    // When either size is 0 both become 0, so an empty area gives a region of 0 x 0.
    const int width = rectIsEmpty(r) ? 0 : r.width;
    const int height = rectIsEmpty(r) ? 0 : r.height;
    Region region = blankRegion(width, height, !area.holds.empty());
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            // The region's cell (0, 0) is the corner of the clipped rectangle. Cells of the
            // rectangle outside the area keep the 'e' and the flag 0 that blankRegion gave them.
            if (areaContains(area, r.left + x, r.top + y)) {
                region.cells[regionCellIndex(region, x, y)] =
                    cells[levelCellIndex(r.left + x, r.top + y)];
                if (!region.holds.empty()) {
                    region.holds[regionCellIndex(region, x, y)] = 1;
                }
            }
        }
    }
    return region;
}

Region copyRegion(const unsigned char cells[LEVEL_CELLS], const CellRect& rect) {
    return copyArea(cells, areaOfRect(rect));
}

void emptyArea(unsigned char cells[LEVEL_CELLS], const CellArea& area) {
    // Clipping keeps the index below inside the level's array, whatever rectangle the area
    // carries.
    const CellRect r = clipToLevel(area.rect);
    for (int x = r.left; x < r.left + r.width; ++x) {
        for (int y = r.top; y < r.top + r.height; ++y) {
            if (areaContains(area, x, y)) {
                cells[levelCellIndex(x, y)] = 'e';
            }
        }
    }
}

void emptyRect(unsigned char cells[LEVEL_CELLS], const CellRect& rect) {
    emptyArea(cells, areaOfRect(rect));
}

void pasteRegion(unsigned char cells[LEVEL_CELLS], const Region& region, int x, int y,
                 bool emptyKeepsBelow) {
    for (int rx = 0; rx < region.width; ++rx) {
        for (int ry = 0; ry < region.height; ++ry) {
            if (!inLevel(x + rx, y + ry) || !regionHolds(region, rx, ry)) {
                continue;
            }
            const unsigned char code = region.cells[regionCellIndex(region, rx, ry)];
            // No colour means 'e' or a byte that is no code. Either one is written as 'e' below,
            // so pasting, unlike putInstead, doesn't carry unknown bytes over.
            const bool looksEmpty = blockColourOf(code) == NULL;
            if (looksEmpty && emptyKeepsBelow) {
                continue;
            }
            cells[levelCellIndex(x + rx, y + ry)] = looksEmpty ? 'e' : code;
        }
    }
}

CellArea moveArea(unsigned char cells[LEVEL_CELLS], const CellArea& area, int dx, int dy) {
    // The copy is taken before putInstead empties the area. Its first cell is the clipped corner,
    // so area.rect must already lie inside the level, as areaOfRect and areaOfFlags leave it, for
    // the cells to land at the right offset.
    const Region moved = copyArea(cells, area);
    return putInstead(cells, area, moved, area.rect.left + dx, area.rect.top + dy);
}

void moveRect(unsigned char cells[LEVEL_CELLS], const CellRect& rect, int dx, int dy) {
    moveArea(cells, areaOfRect(rect), dx, dy);
}

Region rotateRegion(const Region& region, bool clockwise) {
    // Width and height change places. In a region 3 wide and 2 high, cell (0, 0) goes to (1, 0)
    // clockwise, the top right of the 2 x 3 result, and to (0, 2) the other way, its bottom left.
    Region turned = blankRegion(region.height, region.width, !region.holds.empty());
    for (int x = 0; x < region.width; ++x) {
        for (int y = 0; y < region.height; ++y) {
            if (clockwise) {
                carryCell(region, x, y, turned, region.height - 1 - y, x);
            } else {
                carryCell(region, x, y, turned, y, region.width - 1 - x);
            }
        }
    }
    return turned;
}

// Half the difference of the sizes moves the corner so that the middle stays put. A 5 x 2 region
// at (10, 10) goes to (11, 9); turning the 2 x 5 result gives -1 and +1, which leads back to (10,
// 10).
void rotatedPlace(int width, int height, int* x, int* y) {
    // Division rounds towards zero, so that the way back is the same step negated.
    *x += (width - height) / 2;
    *y += (height - width) / 2;
}

CellArea rotateArea(unsigned char cells[LEVEL_CELLS], const CellArea& area, bool clockwise) {
    const Region region = copyArea(cells, area);
    int x = area.rect.left, y = area.rect.top;
    // The new corner may lie outside the level: a 6 x 1 area at (0, 0) becomes 1 x 6 at (2, -2),
    // and putInstead drops its top two cells.
    rotatedPlace(region.width, region.height, &x, &y);
    return putInstead(cells, area, rotateRegion(region, clockwise), x, y);
}

CellArea mirrorArea(unsigned char cells[LEVEL_CELLS], const CellArea& area, bool leftToRight) {
    const Region region = copyArea(cells, area);
    // Cells and flags are mirrored together, so the outline of an irregular area flips with its
    // content. With width 5, column 1 goes to 3 and column 2 stays.
    Region mirrored = blankRegion(region.width, region.height, !region.holds.empty());
    for (int x = 0; x < region.width; ++x) {
        for (int y = 0; y < region.height; ++y) {
            if (leftToRight) {
                carryCell(region, x, y, mirrored, region.width - 1 - x, y);
            } else {
                carryCell(region, x, y, mirrored, x, region.height - 1 - y);
            }
        }
    }
    return putInstead(cells, area, mirrored, area.rect.left, area.rect.top);
}

void mirrorRect(unsigned char cells[LEVEL_CELLS], const CellRect& rect, bool leftToRight) {
    mirrorArea(cells, areaOfRect(rect), leftToRight);
}

CellArea shiftArea(unsigned char cells[LEVEL_CELLS], const CellArea& area, int dx, int dy) {
    const Region region = copyArea(cells, area);
    // A size of 0 would make the remainders below divide by zero, so an empty area is returned
    // unchanged and the level isn't touched.
    if (region.width == 0 || region.height == 0) {
        return area;
    }
    Region shifted = blankRegion(region.width, region.height, !region.holds.empty());
    // Reduced into 0..size-1 first, so that the sums below stay non-negative.
    const int sx = (dx % region.width + region.width) % region.width;
    // In C++ the remainder of a negative number is not positive, hence the added height. One row
    // up in a height of 30 gives -1, then 29, so row 0 goes to row 29 and row 1 to row 0.
    const int sy = (dy % region.height + region.height) % region.height;
    for (int x = 0; x < region.width; ++x) {
        for (int y = 0; y < region.height; ++y) {
            carryCell(region, x, y, shifted, (x + sx) % region.width, (y + sy) % region.height);
        }
    }
    // The rectangle stays in place, but the flags have wrapped with the cells, so the area
    // returned may have another shape or a smaller rectangle than the one given.
    return putInstead(cells, area, shifted, area.rect.left, area.rect.top);
}

void shiftRect(unsigned char cells[LEVEL_CELLS], const CellRect& rect, int dx, int dy) {
    shiftArea(cells, areaOfRect(rect), dx, dy);
}
