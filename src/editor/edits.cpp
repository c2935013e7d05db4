// Edits of the open level's grid and their undo steps.
#include "edits.h"

#include <cstring>

#include "levelcore.h"
#include "shapes.h"
#include "state.h"

namespace {

void setCursorCell(unsigned char code) {
    const int index = cellIndex(g_X, g_Y);
    const unsigned char before = g_grid[index];
    g_grid[index] = code;
    recordChange(g_history, index, before, code);
    g_changes = 1;
}

// The grid Ctrl+C copied last, once it has copied one.
unsigned char copiedGrid[GRID_CELLS];
bool gridCopied = false;

// Between beginStroke and endStroke: what the stroke paints is one step.
bool strokeHeld = false;

void takeBack(bool redo) {
    bool changed = redo ? redoStep(g_history, g_grid) : undoStep(g_history, g_grid);
    if (changed) {
        // Back where the file stands, the level holds nothing unsaved.
        g_changes = historyPosition(g_history) != g_savedPosition;
    }
    if (strokeHeld) {
        openStep(g_history);
    }
}

} // namespace

void replaceGrid(const unsigned char* after) {
    openStep(g_history);
    bool changed = false;
    for (int i = 0; i < GRID_CELLS; ++i) {
        if (g_grid[i] != after[i]) {
            recordChange(g_history, i, g_grid[i], after[i]);
            g_grid[i] = after[i];
            changed = true;
        }
    }
    closeStep(g_history);
    if (changed) {
        g_changes = 1;
    }
    if (strokeHeld) {
        openStep(g_history); // a stroke still held goes on as a step of its own
    }
}

void selectTool(int tool) {
    cancelShape();
    g_tool = tool;
}

void useToolAt(int x, int y, unsigned char code, int mouseButton) {
    unsigned char after[GRID_CELLS];
    switch (g_tool) {
    case TOOL_FILL:
        memcpy(after, g_grid, sizeof after);
        floodFill(after, x, y, code);
        replaceGrid(after);
        break;
    case TOOL_RECTANGLE:
    case TOOL_LINE:
        if (g_shape.active && g_shape.mouseButton == 0 && mouseButton == 0) {
            moveShapeEnd(x, y);
            finishShape();
            break;
        }
        g_shape.active = 1;
        g_shape.kind = g_tool == TOOL_LINE ? SHAPE_LINE : SHAPE_RECTANGLE;
        g_shape.fromX = g_shape.toX = x;
        g_shape.fromY = g_shape.toY = y;
        g_shape.code = code;
        g_shape.mouseButton = mouseButton;
        break;
    default:
        break;
    }
}

void moveShapeEnd(int x, int y) {
    g_shape.toX = x;
    g_shape.toY = y;
}

void finishShape() {
    if (!g_shape.active) {
        return;
    }
    g_shape.active = 0;
    unsigned char after[GRID_CELLS];
    memcpy(after, g_grid, sizeof after);
    drawShape(after, g_shape.kind, g_shape.fromX, g_shape.fromY, g_shape.toX, g_shape.toY,
              g_shape.code);
    replaceGrid(after);
}

void cancelShape() {
    g_shape.active = 0;
}

void copyGrid() {
    memcpy(copiedGrid, g_grid, sizeof copiedGrid);
    gridCopied = true;
}

void pasteGrid() {
    if (gridCopied) {
        replaceGrid(copiedGrid);
    }
}

void mirrorGrid(bool leftToRight) {
    unsigned char after[GRID_CELLS];
    memcpy(after, g_grid, sizeof after);
    if (leftToRight) {
        mirrorLeftRight(after);
    } else {
        mirrorTopBottom(after);
    }
    replaceGrid(after);
}

void shiftGrid(int dx, int dy) {
    unsigned char after[GRID_CELLS];
    memcpy(after, g_grid, sizeof after);
    shiftCells(after, dx, dy);
    replaceGrid(after);
}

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
    strokeHeld = true;
    if (!g_history.open) {
        openStep(g_history);
    }
}

void endStroke() {
    strokeHeld = false;
    closeStep(g_history);
}

void undoEdit() {
    takeBack(false);
}

void redoEdit() {
    takeBack(true);
}
