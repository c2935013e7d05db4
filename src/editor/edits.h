// Edits of the open level's grid, each recorded in the undo history: painting
// and erasing the cursor's cell, clearing, strokes, undo and redo, and the
// choice of the colour that painting uses.
#ifndef TUMBRIX_EDITS_H
#define TUMBRIX_EDITS_H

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

// Makes the grid `after` (GRID_CELLS codes) as one undo step, marking the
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

// Level-wide edits, each one undo step: Ctrl+C keeps a copy of the grid
// (no edit), Ctrl+V puts the copy into the open level (nothing before a
// copy), mirroring left to right or top to bottom, and shifting every cell
// dx columns and dy rows with wrap.
void copyGrid();
void pasteGrid();
void mirrorGrid(bool leftToRight);
void shiftGrid(int dx, int dy);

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
