// SPDX-License-Identifier: Zlib
// Edits of the open level's grid and their undo steps.
#include "edits.h"

#include <cstring>
#include <new>

#include "failure.h"
#include "levelcore.h"
#include "regions.h"
#include "shapes.h"
#include "state.h"

namespace {

// Between beginStroke and endStroke: what the stroke paints is one step.
bool strokeHeld = false;

// Where memory for an undo step runs out, the edit is still made whole: the
// history is given up, which frees its memory, and stderr says so.
void forgetHistory() {
    clearHistory(g_history);
    if (strokeHeld) {
        openStep(g_history);
    }
    reportFailure("undo", "not enough memory: the steps so far are forgotten");
}

void recordChanges(const unsigned char* after) {
    try {
        for (int i = 0; i < LEVEL_CELLS; ++i) {
            recordChange(g_history, i, g_grid[i], after[i]);
        }
    } catch (const std::bad_alloc&) {
        forgetHistory();
    }
}

void setCursorCell(unsigned char code) {
    const int index = cellIndex(g_X, g_Y);
    const unsigned char before = g_grid[index];
    g_grid[index] = code;
    g_changes = 1;
    try {
        recordChange(g_history, index, before, code);
    } catch (const std::bad_alloc&) {
        forgetHistory();
    }
}

// What mirroring and shifting act on: the selection, or the whole level.
CellRect editedRect() {
    if (g_selection.active) {
        return g_selection.rect;
    }
    const CellRect whole = {0, 0, LEVEL_COLUMNS, LEVEL_ROWS};
    return whole;
}

// What Ctrl+C or Ctrl+X copied last: the whole grid, or the selected cells;
// it stays across level changes.
unsigned char copiedGrid[LEVEL_CELLS];
bool gridCopied = false;
Region copiedRegion;
bool regionCopied = false;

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
    const bool changed = memcmp(g_grid, after, LEVEL_CELLS) != 0;
    recordChanges(after);
    memcpy(g_grid, after, LEVEL_CELLS);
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
    if (tool != TOOL_SELECT) {
        dropSelection(); // the selection belongs to its tool
    }
    g_tool = tool;
}

void useToolAt(int x, int y, unsigned char code, int mouseButton) {
    unsigned char after[LEVEL_CELLS];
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
    unsigned char after[LEVEL_CELLS];
    memcpy(after, g_grid, sizeof after);
    drawShape(after, g_shape.kind, g_shape.fromX, g_shape.fromY, g_shape.toX, g_shape.toY,
              g_shape.code);
    replaceGrid(after);
}

void cancelShape() {
    g_shape.active = 0;
}

void mirrorGrid(bool leftToRight) {
    unsigned char after[LEVEL_CELLS];
    memcpy(after, g_grid, sizeof after);
    mirrorRect(after, editedRect(), leftToRight);
    replaceGrid(after);
}

void shiftGrid(int dx, int dy) {
    unsigned char after[LEVEL_CELLS];
    memcpy(after, g_grid, sizeof after);
    shiftRect(after, editedRect(), dx, dy);
    replaceGrid(after);
}

void paintCursorCell() {
    setCursorCell(static_cast<unsigned char>(g_currentColorCode));
}

void eraseCursorCell() {
    setCursorCell('e');
}

void clearAllCells() {
    unsigned char empty[LEVEL_CELLS];
    memset(empty, 'e', sizeof empty);
    openStep(g_history);
    recordChanges(empty);
    memcpy(g_grid, empty, LEVEL_CELLS);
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

// --- The selection, copying and pasting regions ---

namespace {

// The selected cells where they are shown now: moved along while dragged.
CellRect shownSelection() {
    CellRect rect = g_selection.rect;
    if (g_selection.moving) {
        rect.left += g_selection.dx;
        rect.top += g_selection.dy;
    }
    return clipToLevel(rect);
}

// The edit applied to a copy of the grid, as one undo step.
void editSelection(void (*edit)(unsigned char*, const CellRect&)) {
    unsigned char after[LEVEL_CELLS];
    memcpy(after, g_grid, sizeof after);
    edit(after, g_selection.rect);
    replaceGrid(after);
}

void emptyCells(unsigned char* cells, const CellRect& rect) {
    emptyRect(cells, rect);
}

} // namespace

void startSelection(int x, int y, int mouseButton) {
    dropSelection();
    g_selection.picking = 1;
    g_selection.fromX = g_selection.toX = x;
    g_selection.fromY = g_selection.toY = y;
    g_selection.mouseButton = mouseButton;
}

void moveSelectionEnd(int x, int y) {
    g_selection.toX = x;
    g_selection.toY = y;
}

void finishSelection() {
    if (!g_selection.picking) {
        return;
    }
    g_selection.picking = 0;
    // A click of the mouse that dragged nothing only drops the selection.
    if (g_selection.mouseButton != 0 && g_selection.fromX == g_selection.toX &&
        g_selection.fromY == g_selection.toY) {
        return;
    }
    g_selection.rect =
        rectBetween(g_selection.fromX, g_selection.fromY, g_selection.toX, g_selection.toY);
    g_selection.active = !rectIsEmpty(g_selection.rect);
}

void dropSelection() {
    g_selection.active = 0;
    g_selection.picking = 0;
    g_selection.moving = 0;
}

bool selectionContains(int x, int y) {
    return g_selection.active && rectContains(g_selection.rect, x, y);
}

void startMovingSelection(int x, int y, int mouseButton) {
    if (!g_selection.active) {
        return;
    }
    g_selection.moving = 1;
    g_selection.grabX = x;
    g_selection.grabY = y;
    g_selection.dx = g_selection.dy = 0;
    g_selection.mouseButton = mouseButton;
}

void dragSelectionTo(int x, int y) {
    g_selection.dx = x - g_selection.grabX;
    g_selection.dy = y - g_selection.grabY;
}

void finishMovingSelection() {
    if (!g_selection.moving) {
        return;
    }
    g_selection.moving = 0;
    if (g_selection.dx == 0 && g_selection.dy == 0) {
        return;
    }
    unsigned char after[LEVEL_CELLS];
    memcpy(after, g_grid, sizeof after);
    moveRect(after, g_selection.rect, g_selection.dx, g_selection.dy);
    replaceGrid(after);
    CellRect moved = g_selection.rect;
    moved.left += g_selection.dx;
    moved.top += g_selection.dy;
    g_selection.rect = clipToLevel(moved);
    g_selection.active = !rectIsEmpty(g_selection.rect);
}

void copyGrid() {
    if (g_selection.active) {
        copiedRegion = copyRegion(g_grid, g_selection.rect);
        regionCopied = true;
        gridCopied = false;
        return;
    }
    memcpy(copiedGrid, g_grid, sizeof copiedGrid);
    gridCopied = true;
    regionCopied = false;
}

void cutSelection() {
    if (g_selection.active) {
        copyGrid();
        editSelection(emptyCells);
    }
}

void emptySelection() {
    if (g_selection.active) {
        editSelection(emptyCells);
    }
}

void pasteCopy(int x, int y, bool emptyKeepsBelow) {
    if (regionCopied) {
        dropSelection();
        g_floating.active = 1;
        g_floating.emptyKeepsBelow = emptyKeepsBelow;
        g_floating.width = copiedRegion.width;
        g_floating.height = copiedRegion.height;
        moveFloatingPaste(x, y);
        return;
    }
    if (!gridCopied) {
        return;
    }
    unsigned char after[LEVEL_CELLS];
    memcpy(after, g_grid, sizeof after);
    Region whole = copyRegion(copiedGrid, CellRect{0, 0, LEVEL_COLUMNS, LEVEL_ROWS});
    pasteRegion(after, whole, 0, 0, emptyKeepsBelow);
    replaceGrid(after);
}

void moveFloatingPaste(int x, int y) {
    g_floating.x = x;
    g_floating.y = y;
}

void placeFloatingPaste() {
    if (!g_floating.active) {
        return;
    }
    g_floating.active = 0;
    unsigned char after[LEVEL_CELLS];
    memcpy(after, g_grid, sizeof after);
    pasteRegion(after, copiedRegion, g_floating.x, g_floating.y, g_floating.emptyKeepsBelow != 0);
    replaceGrid(after);
}

void dropFloatingPaste() {
    g_floating.active = 0;
}

void previewEdits(unsigned char* cells) {
    if (g_shape.active) {
        drawShape(cells, g_shape.kind, g_shape.fromX, g_shape.fromY, g_shape.toX, g_shape.toY,
                  g_shape.code);
    }
    if (g_selection.moving) {
        moveRect(cells, g_selection.rect, g_selection.dx, g_selection.dy);
    }
    if (g_floating.active) {
        pasteRegion(cells, copiedRegion, g_floating.x, g_floating.y,
                    g_floating.emptyKeepsBelow != 0);
    }
}

int outlinedRects(CellRect rects[2]) {
    int count = 0;
    if (g_selection.picking) {
        rects[count++] =
            rectBetween(g_selection.fromX, g_selection.fromY, g_selection.toX, g_selection.toY);
    } else if (g_selection.active) {
        rects[count++] = shownSelection();
    }
    if (g_floating.active) {
        const CellRect at = {g_floating.x, g_floating.y, copiedRegion.width, copiedRegion.height};
        rects[count++] = clipToLevel(at);
    }
    return count;
}

void resetEdits() {
    memset(copiedGrid, 0, sizeof copiedGrid);
    gridCopied = false;
    copiedRegion = Region();
    regionCopied = false;
    strokeHeld = false;
}
