// SPDX-License-Identifier: Zlib
// Edits of the open level's grid and their undo steps.
#include "edits.h"

#include <cstring>
#include <deque>
#include <new>
#include <string>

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

// What mirroring, shifting and replacing a colour act on: the selection, or
// the whole level.
CellArea editedArea() {
    if (g_selection.active) {
        return g_selection.area;
    }
    return areaOfRect(CellRect{0, 0, LEVEL_COLUMNS, LEVEL_ROWS});
}

// What Ctrl+C or Ctrl+X copied last: the whole grid, or the selected cells;
// it stays across level changes.
unsigned char copiedGrid[LEVEL_CELLS];
bool gridCopied = false;
Region copiedRegion;
bool regionCopied = false;

// The floating paste's cells: a copy of the copied region (or a picture's
// part), which turning it leaves as it was.
Region floatingRegion;

// An undo step that took the selection elsewhere (a move, a quarter turn):
// undoing it brings the selection back, redoing it takes it there again.
struct SelectionStep {
    std::string level;      // the name of the level it was made on
    unsigned long from, to; // historyPosition before and after the step
    CellArea before, after; // the selected cells before and after
};
std::deque<SelectionStep> selectionSteps; // the latest last, at most HISTORY_STEPS

// The grid made `after` as one undo step, with the selection on `moved`
// now; the step remembers where the selection was.
void editWithSelection(const unsigned char* after, const CellArea& moved) {
    const unsigned long from = historyPosition(g_history);
    replaceGrid(after);
    const unsigned long to = historyPosition(g_history);
    const CellArea before = g_selection.area;
    g_selection.area = moved;
    g_selection.active = !areaIsEmpty(moved);
    if (from == to) {
        return; // no cell changed, so there is no step to follow
    }
    SelectionStep step = {g_levelList[g_currentLevel], from, to, before, moved};
    selectionSteps.push_back(step);
    if (selectionSteps.size() > HISTORY_STEPS) {
        selectionSteps.pop_front();
    }
}

// After undoing (or redoing) from position `from`: the selection goes where
// that step left it, if the step moved it and the selection tool is in use.
void followSelection(unsigned long from, bool redo) {
    const unsigned long to = historyPosition(g_history);
    if (g_tool != TOOL_SELECT || from == to) {
        return;
    }
    for (std::size_t i = selectionSteps.size(); i-- > 0;) {
        const SelectionStep& step = selectionSteps[i];
        const bool matches =
            redo ? step.from == from && step.to == to : step.to == from && step.from == to;
        if (matches && step.level == g_levelList[g_currentLevel]) {
            g_selection.picking = 0;
            g_selection.moving = 0;
            g_selection.area = redo ? step.after : step.before;
            g_selection.active = !areaIsEmpty(g_selection.area);
            return;
        }
    }
}

void takeBack(bool redo) {
    const unsigned long from = historyPosition(g_history);
    bool changed = redo ? redoStep(g_history, g_grid) : undoStep(g_history, g_grid);
    if (changed) {
        // Back where the file stands, the level holds nothing unsaved.
        g_changes = historyPosition(g_history) != g_savedPosition;
        followSelection(from, redo);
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

void dropMouseDrags() {
    if (g_shape.active && g_shape.mouseButton != 0) {
        cancelShape();
    }
    if ((g_selection.picking || g_selection.moving) && g_selection.mouseButton != 0) {
        g_selection.picking = 0;
        g_selection.moving = 0;
    }
}

void mirrorGrid(bool leftToRight) {
    unsigned char after[LEVEL_CELLS];
    memcpy(after, g_grid, sizeof after);
    const CellArea moved = mirrorArea(after, editedArea(), leftToRight);
    if (g_selection.active) {
        editWithSelection(after, moved);
    } else {
        replaceGrid(after);
    }
}

void shiftGrid(int dx, int dy) {
    unsigned char after[LEVEL_CELLS];
    memcpy(after, g_grid, sizeof after);
    const CellArea moved = shiftArea(after, editedArea(), dx, dy);
    if (g_selection.active) {
        editWithSelection(after, moved);
    } else {
        replaceGrid(after);
    }
}

void replaceColourAt(int x, int y) {
    if (x < 0 || x >= LEVEL_COLUMNS || y < 0 || y >= LEVEL_ROWS) {
        return;
    }
    unsigned char after[LEVEL_CELLS];
    memcpy(after, g_grid, sizeof after);
    replaceLookAlike(after, editedArea(), g_grid[cellIndex(x, y)],
                     static_cast<unsigned char>(g_currentColorCode));
    replaceGrid(after);
}

void rotateSelection(bool clockwise) {
    if (g_floating.active) {
        // Not in the grid yet: turning loses nothing, whatever hangs outside.
        int x = g_floating.x, y = g_floating.y;
        rotatedPlace(floatingRegion.width, floatingRegion.height, &x, &y);
        floatingRegion = rotateRegion(floatingRegion, clockwise);
        g_floating.width = floatingRegion.width;
        g_floating.height = floatingRegion.height;
        moveFloatingPaste(x, y);
        return;
    }
    if (!g_selection.active || g_selection.moving || g_selection.picking) {
        return;
    }
    unsigned char after[LEVEL_CELLS];
    memcpy(after, g_grid, sizeof after);
    const CellArea turned = rotateArea(after, g_selection.area, clockwise);
    editWithSelection(after, turned);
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
CellArea shownSelection() {
    if (g_selection.moving) {
        return movedArea(g_selection.area, g_selection.dx, g_selection.dy);
    }
    return g_selection.area;
}

// The selected cells emptied, as one undo step.
void emptySelectedCells() {
    unsigned char after[LEVEL_CELLS];
    memcpy(after, g_grid, sizeof after);
    emptyArea(after, g_selection.area);
    replaceGrid(after);
}

// A region floats with its top-left cell at (x, y); the selection goes.
void floatRegion(const Region& region, int x, int y, bool emptyKeepsBelow) {
    dropSelection();
    floatingRegion = region;
    g_floating.active = 1;
    g_floating.emptyKeepsBelow = emptyKeepsBelow;
    g_floating.width = region.width;
    g_floating.height = region.height;
    moveFloatingPaste(x, y);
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
    g_selection.area = areaOfRect(
        rectBetween(g_selection.fromX, g_selection.fromY, g_selection.toX, g_selection.toY));
    g_selection.active = !areaIsEmpty(g_selection.area);
}

void selectJoinedCells(int x, int y) {
    dropSelection();
    g_selection.area = joinedArea(g_grid, x, y);
    g_selection.active = !areaIsEmpty(g_selection.area);
}

void dropSelection() {
    g_selection.active = 0;
    g_selection.picking = 0;
    g_selection.moving = 0;
}

bool selectionContains(int x, int y) {
    return g_selection.active && areaContains(g_selection.area, x, y);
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
    const CellArea moved = moveArea(after, g_selection.area, g_selection.dx, g_selection.dy);
    editWithSelection(after, moved);
}

void copyGrid() {
    if (g_selection.active) {
        copiedRegion = copyArea(g_grid, g_selection.area);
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
        emptySelectedCells();
    }
}

void emptySelection() {
    if (g_selection.active) {
        emptySelectedCells();
    }
}

void pasteCopy(int x, int y, bool emptyKeepsBelow) {
    if (regionCopied) {
        floatRegion(copiedRegion, x, y, emptyKeepsBelow);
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
    pasteRegion(after, floatingRegion, g_floating.x, g_floating.y, g_floating.emptyKeepsBelow != 0);
    replaceGrid(after);
}

void dropFloatingPaste() {
    g_floating.active = 0;
}

bool floatPictureInSelection(const unsigned char picture[LEVEL_CELLS]) {
    if (!g_selection.active) {
        return false;
    }
    const CellArea area = g_selection.area;
    cancelShape();
    floatRegion(copyArea(picture, area), area.rect.left, area.rect.top, false);
    return true;
}

void previewEdits(unsigned char* cells) {
    if (g_shape.active) {
        drawShape(cells, g_shape.kind, g_shape.fromX, g_shape.fromY, g_shape.toX, g_shape.toY,
                  g_shape.code);
    }
    if (g_selection.moving) {
        moveArea(cells, g_selection.area, g_selection.dx, g_selection.dy);
    }
    if (g_floating.active) {
        pasteRegion(cells, floatingRegion, g_floating.x, g_floating.y,
                    g_floating.emptyKeepsBelow != 0);
    }
}

int outlinedAreas(CellArea areas[2]) {
    int count = 0;
    if (g_selection.picking) {
        areas[count++] = areaOfRect(
            rectBetween(g_selection.fromX, g_selection.fromY, g_selection.toX, g_selection.toY));
    } else if (g_selection.active) {
        areas[count++] = shownSelection();
    }
    if (g_floating.active) {
        areas[count++] = areaOfRegion(floatingRegion, g_floating.x, g_floating.y);
    }
    return count;
}

int outlinedRects(CellRect rects[2]) {
    CellArea areas[2];
    const int count = outlinedAreas(areas);
    for (int i = 0; i < count; ++i) {
        rects[i] = areas[i].rect;
    }
    return count;
}

void resetEdits() {
    memset(copiedGrid, 0, sizeof copiedGrid);
    gridCopied = false;
    copiedRegion = Region();
    regionCopied = false;
    floatingRegion = Region();
    strokeHeld = false;
    selectionSteps.clear();
}
