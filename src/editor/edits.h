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

// A stroke lasts from the press of A, B or a mouse button until every one of
// them is released: all it paints or erases is one undo step.
void beginStroke();
// Ends the stroke once no painting or erasing button is held any more.
void endStrokeIfReleased();

// Takes back the last edit, or does the last undone one again; marks the
// level changed when a cell changed. A stroke still held goes on as a new step.
void undoEdit();
void redoEdit();

#endif
