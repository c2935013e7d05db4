// Edits of the open level's grid and their undo steps.
#include "edits.h"

#include "levelcore.h"
#include "state.h"

namespace {

void setCursorCell(unsigned char code) {
    const int index = cellIndex(g_X, g_Y);
    const unsigned char before = g_grid[index];
    g_grid[index] = code;
    recordChange(g_history, index, before, code);
    g_changes = 1;
}

bool strokeHeld() {
    return g_pressingA || g_pressingB || g_mouseStroke != 0;
}

void takeBack(bool redo) {
    bool changed = redo ? redoStep(g_history, g_grid) : undoStep(g_history, g_grid);
    if (changed) {
        g_changes = 1;
    }
    if (strokeHeld()) {
        openStep(g_history);
    }
}

} // namespace

void paintCursorCell() {
    setCursorCell(static_cast<unsigned char>(g_currentColorCode));
}

void eraseCursorCell() {
    setCursorCell('e');
}

void clearAllCells() {
    openStep(g_history);
    for (int i = 0; i < GRID_CELLS; ++i) {
        recordChange(g_history, i, g_grid[i], 'e');
        g_grid[i] = 'e';
    }
    closeStep(g_history);
    g_changes = 1;
}

void selectNextColour() {
    int next = 0; // a code outside the cycle starts it again at white
    for (int i = 0; i < BLOCK_COLOUR_COUNT; ++i) {
        if (BLOCK_COLOURS[i].code == g_currentColorCode) {
            next = (i + 1) % BLOCK_COLOUR_COUNT;
        }
    }
    g_currentColorCode = BLOCK_COLOURS[next].code;
    g_changes = 1;
}

void beginStroke() {
    if (!g_history.open) {
        openStep(g_history);
    }
}

void endStrokeIfReleased() {
    if (!strokeHeld()) {
        closeStep(g_history);
    }
}

void undoEdit() {
    takeBack(false);
}

void redoEdit() {
    takeBack(true);
}
