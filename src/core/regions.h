// SPDX-License-Identifier: Zlib
// Parts of a level: rectangles and areas of any shape (a rectangle, or the
// cells a colour joins), copying, emptying, moving, mirroring, shifting and
// rotating their cells, and pasting a copied part anywhere, clipped to the
// level. Plain functions on the column-major cell array of the level core;
// no SDL and no editor state.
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

// A set of cells of the level: those of `rect` that `holds` marks with 1
// (one flag per cell of rect, column by column), or every cell of `rect`
// when `holds` is empty. The functions below keep rect the smallest
// rectangle around the cells and inside the level.
struct CellArea {
    CellRect rect;
    std::vector<unsigned char> holds;
};

// Cells copied out of a level: width x height codes, column by column as in
// the level. Copied from an area that is no rectangle, `holds` marks the
// cells that belong to it (as CellArea does); the others were not copied and
// never change a cell they are pasted over.
struct Region {
    int width, height;
    std::vector<unsigned char> cells;
    std::vector<unsigned char> holds;
};

// The cell of column x, row y of a region.
inline int regionCellIndex(const Region& region, int x, int y) {
    return x * region.height + y;
}

// Whether the region's cell at column x, row y belongs to it.
inline bool regionHolds(const Region& region, int x, int y) {
    return region.holds.empty() || region.holds[regionCellIndex(region, x, y)] != 0;
}

// The cells of `rect`, clipped to the level.
CellArea areaOfRect(const CellRect& rect);

// The area the flags (one per cell of rect, column by column) mark inside
// rect, clipped to the level, with rect shrunk to the cells marked; a
// rectangle wholly marked gives an area without flags.
CellArea areaOfFlags(const CellRect& rect, const std::vector<unsigned char>& flags);

bool areaIsEmpty(const CellArea& area);
bool areaContains(const CellArea& area, int x, int y);
// True when the area is its whole rectangle.
bool areaIsRect(const CellArea& area);

// The area moved dx columns and dy rows, what leaves the level left out.
CellArea movedArea(const CellArea& area, int dx, int dy);

// The cells of `region` that belong to it, placed with its top-left cell at
// (x, y) and clipped to the level.
CellArea areaOfRegion(const Region& region, int x, int y);

// The cells inside `rect` (clipped to the level first).
Region copyRegion(const unsigned char cells[LEVEL_CELLS], const CellRect& rect);

// The cells of `area`, with holds marking them when it is no rectangle.
Region copyArea(const unsigned char cells[LEVEL_CELLS], const CellArea& area);

// Sets every cell inside `rect` (clipped), or of `area`, to 'e'.
void emptyRect(unsigned char cells[LEVEL_CELLS], const CellRect& rect);
void emptyArea(unsigned char cells[LEVEL_CELLS], const CellArea& area);

// Puts `region` with its top-left cell at (x, y), which may lie outside the
// level: what falls outside is left out, and so are the cells that do not
// belong to the region. With emptyKeepsBelow, cells of the region that look
// empty ('e' or a byte that is no code) leave the cell below as it is;
// otherwise they empty it.
void pasteRegion(unsigned char cells[LEVEL_CELLS], const Region& region, int x, int y,
                 bool emptyKeepsBelow);

// Moves the cells inside `rect` dx columns and dy rows: the place they leave
// becomes empty, they cover what is at the new place, and what would land
// outside the level is lost.
void moveRect(unsigned char cells[LEVEL_CELLS], const CellRect& rect, int dx, int dy);

// Moves the cells of `area` as moveRect moves a rectangle's; returns the
// area they cover now.
CellArea moveArea(unsigned char cells[LEVEL_CELLS], const CellArea& area, int dx, int dy);

// The region turned a quarter turn, clockwise or back: its width becomes its
// height; the top-left cell goes to the top right (clockwise) or the bottom
// left.
Region rotateRegion(const Region& region, bool clockwise);

// Where a region of width x height with its top-left cell at (x, y) goes
// when turned a quarter turn about its middle: the top-left cell of the
// turned one. Turning back from there returns to (x, y).
void rotatedPlace(int width, int height, int* x, int* y);

// Turns the cells of `area` a quarter turn about the middle of its rectangle
// (rotateRegion, rotatedPlace): the place they leave becomes empty, they
// cover what is at the new place, and what would land outside the level is
// lost. Returns the area they cover now.
CellArea rotateArea(unsigned char cells[LEVEL_CELLS], const CellArea& area, bool clockwise);

// Mirrors the cells inside `rect` left to right or top to bottom.
void mirrorRect(unsigned char cells[LEVEL_CELLS], const CellRect& rect, bool leftToRight);

// Moves every cell inside `rect` dx columns right and dy rows down (negative:
// left, up), what leaves one edge of the rectangle coming in at the opposite
// one; nothing outside it changes.
void shiftRect(unsigned char cells[LEVEL_CELLS], const CellRect& rect, int dx, int dy);

// Mirroring and shifting the cells of an area inside its rectangle: the area
// turns (or wraps round) with its cells, what it leaves becomes empty.
// Returns the area the cells cover now; a rectangle stays where it is, as
// mirrorRect and shiftRect leave it.
CellArea mirrorArea(unsigned char cells[LEVEL_CELLS], const CellArea& area, bool leftToRight);
CellArea shiftArea(unsigned char cells[LEVEL_CELLS], const CellArea& area, int dx, int dy);

#endif
