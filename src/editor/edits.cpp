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
        // Back where the file stands, the level holds nothing unsaved.
        g_changes = historyPosition(g_history) != g_savedPosition;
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

void chooseColour(int code) {
    if (blockColourOf(code) != NULL) {
        g_currentColorCode = code;
    }
}

void stepColour(int steps) {
    int at = -1; // a code outside the cycle counts as just before white
    for (int i = 0; i < BLOCK_COLOUR_COUNT; ++i) {
        if (BLOCK_COLOURS[i].code == g_currentColorCode) {
            at = i;
        }
    }
    if (at < 0) {
        at = steps > 0 ? BLOCK_COLOUR_COUNT - 1 : 0;
    }
    int next = ((at + steps) % BLOCK_COLOUR_COUNT + BLOCK_COLOUR_COUNT) % BLOCK_COLOUR_COUNT;
    g_currentColorCode = BLOCK_COLOURS[next].code;
}

void selectNextColour() {
    stepColour(1);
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
