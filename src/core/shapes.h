// SPDX-License-Identifier: Zlib
// Shapes on a level's cells: flood fill and the region it fills, replacing a
// colour, filled rectangles, gapless lines, mirroring and shifting with wrap. Plain functions on
// the column-major cell array of the level core; no SDL and no editor state.
#ifndef TUMBRIX_SHAPES_H
#define TUMBRIX_SHAPES_H

#include <vector>

#include "levelcore.h"
#include "regions.h"

struct CellPoint {
    int x, y;
};

// The cells from (x0, y0) to (x1, y1), both included, in order from the
// first: each step goes sideways or up/down, never diagonally, so a line of
// blocks is a closed wall however steep it is.
std::vector<CellPoint> lineCells(int x0, int y0, int x1, int y1);

// The shapes a drag places between two cells.
enum ShapeKind { SHAPE_RECTANGLE, SHAPE_LINE };

// Sets every cell of the shape between the two cells to `code`: a filled
// rectangle with those corners (in any order), or the cells of lineCells.
// Cells outside the level are left out.
void drawShape(unsigned char cells[LEVEL_CELLS], ShapeKind kind, int x0, int y0, int x1, int y1,
               unsigned char code);

// Sets the 4-connected region of (x, y) to `code`: every cell reached from
// it by steps sideways or up/down over cells that look the same. Cells look
// the same when they hold the same block code; 'e' and bytes that are no
// code all look empty. Returns the number of cells changed.
int floodFill(unsigned char cells[LEVEL_CELLS], int x, int y, unsigned char code);

// The cells floodFill would set from (x, y), as an area (holes and all);
// empty when (x, y) is outside the level.
CellArea joinedArea(const unsigned char cells[LEVEL_CELLS], int x, int y);

// Sets every cell of `area` that looks like `like` to `code`: the cells of
// the same block code, or every empty-looking cell when `like` looks empty.
// Returns the number of cells changed.
int replaceLookAlike(unsigned char cells[LEVEL_CELLS], const CellArea& area, unsigned char like,
                     unsigned char code);

// Mirrors the level: left to right (column x becomes 39 - x), or top to
// bottom (row y becomes 29 - y).
void mirrorLeftRight(unsigned char cells[LEVEL_CELLS]);
void mirrorTopBottom(unsigned char cells[LEVEL_CELLS]);

// Moves every cell dx columns right and dy rows down (negative: left, up);
// what leaves one edge comes in at the opposite one.
void shiftCells(unsigned char cells[LEVEL_CELLS], int dx, int dy);

#endif
