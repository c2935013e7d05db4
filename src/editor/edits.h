// SPDX-License-Identifier: Zlib
// Edits of the open level's grid, each recorded in the undo history: painting
// and erasing the cursor's cell, clearing, strokes, the tools, the selection
// and the floating paste, replacing a colour, undo and redo, and the choice
// of the colour that painting uses.
#ifndef TUMBRIX_EDITS_H
#define TUMBRIX_EDITS_H

#include "regions.h"

// The edits' own state at its first value: nothing copied, no stroke going
// on (resetEditorState).
void resetEdits();

// Paints the cell under the cursor in the current colour and marks the level
// changed. Inside a stroke the change joins the stroke's undo step.
void paintCursorCell();

// Erases the cell under the cursor to 'e' and marks the level changed.
void eraseCursorCell();

// Empties every cell as one undo step and marks the level changed.
void clearAllCells();

// Moves the current colour to the next block colour (white, green, red, blue,
// pink, yellow, then white again). Marks the level changed, as X always has,
// though no cell changes.
void selectNextColour();

// The desktop's colour choices, which change no cell and leave the unsaved
// mark alone: the colour of a block code (anything else changes nothing),
// and `steps` colours forwards (positive) or backwards through X's order.
void chooseColour(int code);
void stepColour(int steps);

// Makes the grid `after` (LEVEL_CELLS codes) as one undo step, marking the
// level changed when a cell changed; no step when none did.
void replaceGrid(const unsigned char* after);

// Chooses the desktop's tool (Tool); a shape being placed is dropped.
void selectTool(int tool);

// Uses the tool on cell (x, y) with `code` (the colour, or 'e' to erase):
// the fill at once, as one undo step; a rectangle or line starts there, shown
// until finishShape. From the keys (mouseButton 0) a second use on a shape
// the keys started finishes it at (x, y). The pencil is not done here.
void useToolAt(int x, int y, unsigned char code, int mouseButton);

// The shape's other corner or end moves to (x, y).
void moveShapeEnd(int x, int y);

// Puts the shape into the grid as one undo step, or drops it unchanged.
void finishShape();
void cancelShape();

// The editor screen is left for another one in the middle of a mouse drag:
// the rectangle or line being dragged, the selection being dragged out and
// the selected cells being dragged are dropped, changing nothing, since the
// button's release will not be seen. What the keys are placing stays.
void dropMouseDrags();

// Mirroring left to right or top to bottom, and shifting every cell dx
// columns and dy rows with wrap: the selected cells inside their rectangle
// (the selection turning or wrapping with them), or the whole level when
// nothing is selected. Each is one undo step.
void mirrorGrid(bool leftToRight);
void shiftGrid(int dx, int dy);

// Every cell that looks like cell (x, y) (its block code; every empty-looking
// cell for an empty one) takes the current colour: in the selection, or in
// the whole level when nothing is selected. One undo step; nothing outside
// the grid.
void replaceColourAt(int x, int y);

// A quarter turn, clockwise or back, about the middle of its rectangle: the
// floating paste (nothing is lost, it is not in the grid yet), or else the
// selected cells as one undo step, what would land outside the level lost
// and the selection turning with them. Nothing without either.
void rotateSelection(bool clockwise);

// --- The selection tool (m), copying and pasting parts of levels ---

// A new selection's first corner at (x, y), from the keys (mouseButton 0)
// or a mouse button; the old selection goes.
void startSelection(int x, int y, int mouseButton);
// Its other corner moves to (x, y).
void moveSelectionEnd(int x, int y);
// The rectangle becomes the selection; a mouse click that dragged nothing
// (both corners one cell) selects nothing.
void finishSelection();
// No cells are selected any more (Escape, a click outside, another tool, another level).
void dropSelection();
bool selectionContains(int x, int y);
// Selects the cells joined to (x, y) that look the same, as the fill tool
// finds them: an area of any shape, holes left out.
void selectJoinedCells(int x, int y);

// Dragging the selected cells: they follow the pointer from (x, y), shown
// but not yet in the grid; finishing puts them there as one undo step, the
// place they left empty and the selection following them (also when the
// step is undone or redone while the selection tool is in use).
void startMovingSelection(int x, int y, int mouseButton);
void dragSelectionTo(int x, int y);
void finishMovingSelection();

// Ctrl+C: copies the selected cells, or the whole grid with no selection
// (no edit). Ctrl+X: copies the selected cells and empties them; Delete
// empties them; each one undo step, nothing without a selection.
void copyGrid();
void cutSelection();
void emptySelection();

// Ctrl+V (emptyKeepsBelow: Ctrl+Shift+V): a copied region floats with its
// top-left cell at (x, y) until placeFloatingPaste or dropFloatingPaste; a
// whole-grid copy goes into the grid at once. One undo step; nothing before
// a copy. With emptyKeepsBelow the copy's empty cells leave the cells below
// as they are; otherwise they empty them.
void pasteCopy(int x, int y, bool emptyKeepsBelow);
void moveFloatingPaste(int x, int y);
void placeFloatingPaste();
void dropFloatingPaste();

// A picture read as a level (Ctrl+I) with cells selected: the picture's cells
// of the selected area float at its place, as a paste whose empty cells
// empty the cells below. Returns false, changing nothing, without a selection.
bool floatPictureInSelection(const unsigned char picture[LEVEL_CELLS]);

// What the picture shows on top of the grid: the shape being placed, the
// selected cells being moved and the floating paste, applied to `cells`.
void previewEdits(unsigned char* cells);

// The cells the picture outlines: the selection (or the rectangle being
// dragged out, or where the selection is being moved to) and the floating
// paste, clipped to the grid. Returns how many, at most 2. outlinedRects
// gives the rectangles around them.
int outlinedAreas(CellArea areas[2]);
int outlinedRects(CellRect rects[2]);

// A stroke lasts from the press of A, B or a mouse button until input finds
// every one of them released: all it paints or erases is one undo step, and
// an edit made while it is held (an undo, a fill) leaves it going on as a
// step of its own.
void beginStroke();
void endStroke();

// Takes back the last edit, or does the last undone one again. When a step
// was taken the mark follows the grid: cleared where the level stands as it
// was last opened or saved, set anywhere else. A stroke still held goes on as
// a new step.
void undoEdit();
void redoEdit();

#endif
