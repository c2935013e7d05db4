// SPDX-License-Identifier: Zlib
// Rectangular parts of a level: copying, emptying, moving, mirroring and
// shifting the cells inside a rectangle, and pasting a copied part anywhere,
// clipped to the level. Plain functions on the column-major cell array of
// the level core; no SDL and no editor state.
#ifndef TUMBRIX_REGIONS_H
#define TUMBRIX_REGIONS_H

#include <vector>

#include "levelcore.h"

// A rectangle of cells: its top-left cell and its size. Empty when either
// size is 0 or less.
struct CellRect {
    int left, top, width, height;
};

// The rectangle with corners (x0, y0) and (x1, y1), both included, in any
// order, clipped to the level.
CellRect rectBetween(int x0, int y0, int x1, int y1);

// The part of `rect` inside the level.
CellRect clipToLevel(const CellRect& rect);

bool rectIsEmpty(const CellRect& rect);
bool rectContains(const CellRect& rect, int x, int y);

// Cells copied out of a level: width x height codes, column by column as in
// the level.
struct Region {
    int width, height;
    std::vector<unsigned char> cells;
};

// The cell of column x, row y of a region.
inline int regionCellIndex(const Region& region, int x, int y) {
    return x * region.height + y;
}

// The cells inside `rect` (clipped to the level first).
Region copyRegion(const unsigned char cells[LEVEL_CELLS], const CellRect& rect);

// Sets every cell inside `rect` (clipped) to 'e'.
void emptyRect(unsigned char cells[LEVEL_CELLS], const CellRect& rect);

// Puts `region` with its top-left cell at (x, y), which may lie outside the
// level: what falls outside is left out. With emptyKeepsBelow, cells of the
// region that look empty ('e' or a byte that is no code) leave the cell
// below as it is; otherwise they empty it.
void pasteRegion(unsigned char cells[LEVEL_CELLS], const Region& region, int x, int y,
                 bool emptyKeepsBelow);

// Moves the cells inside `rect` dx columns and dy rows: the place they leave
// becomes empty, they cover what is at the new place, and what would land
// outside the level is lost.
void moveRect(unsigned char cells[LEVEL_CELLS], const CellRect& rect, int dx, int dy);

// Mirrors the cells inside `rect` left to right or top to bottom.
void mirrorRect(unsigned char cells[LEVEL_CELLS], const CellRect& rect, bool leftToRight);

// Moves every cell inside `rect` dx columns right and dy rows down (negative:
// left, up), what leaves one edge of the rectangle coming in at the opposite
// one; nothing outside it changes.
void shiftRect(unsigned char cells[LEVEL_CELLS], const CellRect& rect, int dx, int dy);

#endif
