// SPDX-License-Identifier: Zlib
// Input: the key table, presses and releases on the editor screen, held
// buttons and the cursor's movement, the mouse, and the modal screens' wait.
#include "input.h"

#include <cstring>
#include <vector>

#include "edits.h"
#include "eventwait.h"
#include "failure.h"
#include "levelcore.h"
#include "shapes.h"
#include "state.h"
#include "keys.h"
#include "waits.h"
#include "statusbar.h"

namespace {

// What is held on the editor screen, set by presses and releases there. A
// release taken by a modal screen never reaches them, so the button still
// counts as held.
int g_heldDirection = DIR_NONE; // direction held, DIR_NONE for none
int g_repeatLocked = 0;         // 1 while the held direction waits for its next step
int g_pressingA = 0;            // 1 while A is held
int g_pressingB = 0;            // 1 while B is held
int g_mouseStroke = 0; // mouse buttons of a stroke still held (MOUSE_PAINTING, MOUSE_ERASING)
const int MOUSE_PAINTING = 1; // the left button: paints like B
const int MOUSE_ERASING = 2;  // the right button: erases like A

// ms a held direction waits for its next step: KEY_FIRST_REPEAT_MS before an
// arrow key's first repeat, otherwise REPEAT_INTERVAL_MS.
Uint32 repeatDelay = 100;

// The cell under the pointer as the editor screen last saw it move, and
// whether that is on the grid.
int hoveredX = 0;
int hoveredY = 0;
bool pointerOverGrid = false;

// The cell under the pointer when a drag last moved: outside 0..39 and
// 0..29 while the pointer was off the grid.
int mouseX = 0;
int mouseY = 0;

const Uint32 REPEAT_INTERVAL_MS = 100;
// A desktop tap lasts 100 to 150 ms: an arrow key waits longer before its
// first repeat, so that a tap moves one cell. The handheld's joystick keeps
// the plain interval.
const Uint32 KEY_FIRST_REPEAT_MS = 250;

// The grid cell under the mouse pointer, and whether the pointer moved there
// since the keys last moved the cursor: a paste then floats under the
// pointer rather than at the cursor.
int pointerX = 0;
int pointerY = 0;
bool pointerMovedLast = false;

// The selection tool's left press, and its last click (a press let go on
// the same cell), to tell a double click: when (SDL_GetTicks) and where.
const Uint32 DOUBLE_CLICK_MS = 400;
struct Click {
    Uint32 ticks;
    int x, y;
};
Click pressed = {0, -1, -1};
Click lastClick = {0, -1, -1};

void holdDirection(int direction, bool fromKeyboard) {
    g_heldDirection = direction;
    g_repeatLocked = 0; // a new press moves at once
    repeatDelay = fromKeyboard ? KEY_FIRST_REPEAT_MS : REPEAT_INTERVAL_MS;
}

// The grid cell under a window position; the window may be scaled.
int cellAt(int pixel, int cells) {
    int cell = pixel / (CELL_SIZE * g_scale);
    return cell < 0 ? 0 : cell >= cells ? cells - 1 : cell;
}

// The stroke ends once no painting or erasing button is held any more: A,
// B, or the left or right mouse button.
void endStrokeIfReleased() {
    if (!g_pressingA && !g_pressingB && g_mouseStroke == 0) {
        endStroke();
    }
}

// Paints and/or erases the cursor cell for the mouse buttons of the stroke.
void strokeCell() {
    if (g_mouseStroke & MOUSE_PAINTING) {
        paintCursorCell();
    }
    if (g_mouseStroke & MOUSE_ERASING) {
        eraseCursorCell();
    }
}

// The cell column or row under a window pixel, not clamped to the grid: a
// pointer dragged below the grid (onto the status bar) or out of the window
// gives one outside it. SDL reports a pointer dragged left of or above the
// window as a 16-bit coordinate wrapped round.
int pointerCell(Uint16 pixel) {
    const int p = pixel >= 0x8000 ? pixel - 0x10000 : pixel;
    const int size = CELL_SIZE * g_scale;
    return p >= 0 ? p / size : (p - size + 1) / size;
}

bool insideGrid(const CellPoint& c) {
    return c.x >= 0 && c.x < LEVEL_COLUMNS && c.y >= 0 && c.y < LEVEL_ROWS;
}

// Walks from the pointer's last cell to (x, y) one cell at a time, each step
// sideways or up/down only, acting on every cell of the grid it enters: a
// fast drag leaves no gaps, not even at corners, where a wall must stay
// closed. Off the grid nothing is done, so a drag that leaves it ends at the
// edge it crossed and goes on where it comes back.
void strokeTo(int x, int y) {
    const std::vector<CellPoint> path = lineCells(mouseX, mouseY, x, y);
    for (size_t i = 1; i < path.size(); ++i) {
        if (insideGrid(path[i])) {
            g_X = path[i].x;
            g_Y = path[i].y;
            strokeCell();
        }
    }
    mouseX = x;
    mouseY = y;
}

// A shape's other end follows the pointer over the grid; off it, the end
// stays at the last cell of the grid the pointer crossed.
void dragShapeTo(int x, int y) {
    const std::vector<CellPoint> path = lineCells(mouseX, mouseY, x, y);
    for (size_t i = 1; i < path.size(); ++i) {
        if (insideGrid(path[i])) {
            g_X = path[i].x;
            g_Y = path[i].y;
        }
    }
    mouseX = x;
    mouseY = y;
    moveShapeEnd(g_X, g_Y);
}

// Where a mouse button acts on the grid: the cursor goes to the cell under
// the pointer.
void moveCursorToPointer(int x, int y) {
    g_X = cellAt(x, LEVEL_COLUMNS);
    g_Y = cellAt(y, LEVEL_ROWS);
}

// The stroke bit of a mouse button: the left one paints, the right one
// erases, the others do neither.
int strokeBit(Uint8 button) {
    return button == SDL_BUTTON_LEFT    ? MOUSE_PAINTING
           : button == SDL_BUTTON_RIGHT ? MOUSE_ERASING
                                        : 0;
}

// A release places the shape its button dragged, ends the selection it
// dragged out or puts down the selected cells it moved, and ends its part of
// a stroke.
void onMouseRelease(const SDL_MouseButtonEvent& button) {
    if (button.button == SDL_BUTTON_LEFT) {
        const bool click = pointerCell(button.x) == pressed.x && pointerCell(button.y) == pressed.y;
        lastClick = click ? pressed : Click{0, -1, -1};
        pressed = Click{0, -1, -1};
    }
    if (g_shape.active && g_shape.mouseButton == button.button) {
        dragShapeTo(pointerCell(button.x), pointerCell(button.y));
        finishShape();
    }
    if ((g_selection.picking || g_selection.moving) && g_selection.mouseButton == button.button) {
        moveCursorToPointer(button.x, button.y);
        if (g_selection.picking) {
            moveSelectionEnd(g_X, g_Y);
            finishSelection();
        } else {
            dragSelectionTo(g_X, g_Y);
            finishMovingSelection();
        }
    }
    g_mouseStroke &= ~strokeBit(button.button);
    endStrokeIfReleased();
}

// The status bar: a swatch chooses its colour; nothing there paints.
void onStatusBarPress(const SDL_MouseButtonEvent& button) {
    if (button.button == SDL_BUTTON_LEFT) {
        chooseColour(statusBarColourAt(button.x, button.y));
    }
}

// The picker: an empty block leaves the colour as it is.
void pickColour(const SDL_MouseButtonEvent& button) {
    chooseColour(g_grid[cellIndex(cellAt(button.x, LEVEL_COLUMNS), cellAt(button.y, LEVEL_ROWS))]);
}

// The fill at once; a rectangle or line starts its drag.
void useToolWithMouse(const SDL_MouseButtonEvent& button, int bit) {
    if (g_shape.active && g_shape.mouseButton != 0) {
        return; // one drag at a time: the other button waits for its release
    }
    cancelShape(); // a shape the keys started gives way to the mouse
    moveCursorToPointer(button.x, button.y);
    mouseX = g_X;
    mouseY = g_Y;
    const int code = bit == MOUSE_PAINTING ? g_currentColorCode : 'e';
    useToolAt(g_X, g_Y, static_cast<unsigned char>(code), button.button);
}

// A press of the left or right button on the grid while a paste floats or
// with the selection tool: the left one puts the paste down, selects (a
// click outside the selection drops it) or drags the selected cells; the
// right one drops the paste.
void onRegionClick(const SDL_MouseButtonEvent& button) {
    if ((g_selection.picking || g_selection.moving) && g_selection.mouseButton != 0) {
        return; // one drag at a time
    }
    const int x = cellAt(button.x, LEVEL_COLUMNS);
    const int y = cellAt(button.y, LEVEL_ROWS);
    if (g_floating.active) {
        if (button.button == SDL_BUTTON_LEFT) {
            moveFloatingPaste(x, y);
            placeFloatingPaste();
        } else {
            dropFloatingPaste();
        }
        return;
    }
    if (button.button != SDL_BUTTON_LEFT) {
        return;
    }
    moveCursorToPointer(button.x, button.y);
    const Click now = {SDL_GetTicks(), x, y};
    const bool doubleClick =
        x == lastClick.x && y == lastClick.y && now.ticks - lastClick.ticks <= DOUBLE_CLICK_MS;
    pressed = doubleClick ? Click{0, -1, -1} : now;
    lastClick = Click{0, -1, -1};
    if (doubleClick || (SDL_GetModState() & KMOD_CTRL)) {
        selectJoinedCells(x, y); // the blocks of its colour joined to it
    } else if (selectionContains(x, y)) {
        startMovingSelection(x, y, button.button);
    } else {
        startSelection(x, y, button.button);
    }
}

// The pencil: the cell under the pointer at once, then every cell a drag crosses.
void beginMouseStroke(const SDL_MouseButtonEvent& button, int bit) {
    beginStroke();
    g_mouseStroke |= bit;
    moveCursorToPointer(button.x, button.y);
    mouseX = g_X;
    mouseY = g_Y;
    if (bit == MOUSE_PAINTING) {
        paintCursorCell();
    } else {
        eraseCursorCell();
    }
}

void onMousePress(const SDL_MouseButtonEvent& button) {
    const int bit = strokeBit(button.button);
    if (button.button == SDL_BUTTON_WHEELDOWN || button.button == SDL_BUTTON_WHEELUP) {
        stepColour(button.button == SDL_BUTTON_WHEELDOWN ? 1 : -1);
    } else if (g_statusBar && button.y >= SCREEN_HEIGHT * g_scale) {
        onStatusBarPress(button);
    } else if (button.button == SDL_BUTTON_MIDDLE && (SDL_GetModState() & KMOD_CTRL)) {
        replaceColourAt(cellAt(button.x, LEVEL_COLUMNS), cellAt(button.y, LEVEL_ROWS));
    } else if (button.button == SDL_BUTTON_MIDDLE) {
        pickColour(button);
    } else if (bit != 0 && (g_floating.active || g_tool == TOOL_SELECT)) {
        onRegionClick(button);
    } else if (bit != 0 && g_tool != TOOL_PENCIL) {
        useToolWithMouse(button, bit);
    } else if (bit != 0) {
        beginMouseStroke(button, bit);
    }
}

void onMouseButton(const SDL_MouseButtonEvent& button) {
    if (button.type == SDL_MOUSEBUTTONUP) {
        onMouseRelease(button);
    } else {
        onMousePress(button);
    }
}

// The pointer's cell is remembered for a paste; a floating paste follows
// it, and so does the selection being dragged out or moved.
void onRegionMotion(const SDL_MouseMotionEvent& motion) {
    if (!g_statusBar || motion.y < SCREEN_HEIGHT * g_scale) {
        pointerX = cellAt(motion.x, LEVEL_COLUMNS);
        pointerY = cellAt(motion.y, LEVEL_ROWS);
        pointerMovedLast = true;
    }
    if (g_floating.active) {
        moveFloatingPaste(pointerX, pointerY);
    }
    if ((!g_selection.picking && !g_selection.moving) || g_selection.mouseButton == 0) {
        return;
    }
    if (!(motion.state & SDL_BUTTON(g_selection.mouseButton))) {
        // Released where the editor never saw it: a selection ends where it
        // was, moved cells are not put down.
        if (g_selection.picking) {
            finishSelection();
        } else {
            g_selection.moving = 0;
        }
        return;
    }
    moveCursorToPointer(motion.x, motion.y);
    if (g_selection.picking) {
        moveSelectionEnd(g_X, g_Y);
    } else {
        dragSelectionTo(g_X, g_Y);
    }
}

void onMouseMotion(const SDL_MouseMotionEvent& motion) {
    hoveredX = pointerCell(motion.x);
    hoveredY = pointerCell(motion.y);
    const CellPoint hovered = {hoveredX, hoveredY};
    pointerOverGrid = insideGrid(hovered);
    // A release taken by the help screen or a question never reached the
    // editor: the button state of the motion itself says what is still held.
    if (!(motion.state & SDL_BUTTON(SDL_BUTTON_LEFT))) {
        g_mouseStroke &= ~MOUSE_PAINTING;
    }
    if (!(motion.state & SDL_BUTTON(SDL_BUTTON_RIGHT))) {
        g_mouseStroke &= ~MOUSE_ERASING;
    }
    endStrokeIfReleased();
    if (g_mouseStroke != 0) {
        strokeTo(pointerCell(motion.x), pointerCell(motion.y));
    }
    if (g_shape.active && g_shape.mouseButton != 0) {
        if (!(motion.state & SDL_BUTTON(g_shape.mouseButton))) {
            cancelShape(); // released where the editor never saw it: nothing is placed
        } else {
            dragShapeTo(pointerCell(motion.x), pointerCell(motion.y));
        }
    }
    onRegionMotion(motion);
}

// Mouse and touch on the editor screen. A run of motion events at the head
// of the queue is taken at once, so that a moving mouse can never fill the
// queue (SDL drops events once it is full) or hold back the keys behind it.
void onMouse(SDL_Event& event) {
    showPointerOnUse();
    if (event.type != SDL_MOUSEMOTION) {
        onMouseButton(event.button);
        return;
    }
    onMouseMotion(event.motion);
    SDL_Event next;
    while (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) == 1 &&
           next.type == SDL_MOUSEMOTION &&
           SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEMOTIONMASK) == 1) {
        onMouseMotion(event.motion);
    }
}

// What the rows' presses and releases do on the editor screen.

void pressDirection(int button, bool fromKeyboard) {
    holdDirection(button == BUTTON_UP     ? DIR_UP
                  : button == BUTTON_LEFT ? DIR_LEFT
                  : button == BUTTON_DOWN ? DIR_DOWN
                                          : DIR_RIGHT,
                  fromKeyboard);
}

void releaseDirection(int) {
    g_heldDirection = DIR_NONE; // any direction's release stops the cursor, whichever is held
}

// B or A with the selection tool: the first press takes the cursor's cell
// as one corner, the second as the other, as the rectangle tool does.
void pickCornerWithKeys() {
    if (g_selection.picking && g_selection.mouseButton == 0) {
        moveSelectionEnd(g_X, g_Y);
        finishSelection();
    } else if (!g_selection.picking && !g_selection.moving) {
        startSelection(g_X, g_Y, 0);
    }
}

void pressA(int, bool) {
    if (g_tool == TOOL_SELECT) {
        pickCornerWithKeys();
        return;
    }
    if (g_tool != TOOL_PENCIL) {
        useToolAt(g_X, g_Y, 'e', 0);
        return;
    }
    beginStroke();
    eraseCursorCell();
    g_pressingA = 1;
}

void releaseA(int) {
    g_pressingA = 0;
    endStrokeIfReleased();
}

// B also puts a floating paste down, whatever the tool.
void pressB(int, bool) {
    if (g_floating.active) {
        placeFloatingPaste();
        return;
    }
    if (g_tool == TOOL_SELECT) {
        pickCornerWithKeys();
        return;
    }
    if (g_tool != TOOL_PENCIL) {
        useToolAt(g_X, g_Y, static_cast<unsigned char>(g_currentColorCode), 0);
        return;
    }
    beginStroke();
    paintCursorCell();
    g_pressingB = 1;
}

void releaseB(int) {
    g_pressingB = 0;
    endStrokeIfReleased();
}

void pressX(int, bool) {
    selectNextColour();
}

void pressColour(int button, bool) {
    chooseColour(BLOCK_COLOURS[button - KEY_COLOUR_1].code);
}

void pressTool(int button, bool) {
    selectTool(button == KEY_TOOL_FILL        ? TOOL_FILL
               : button == KEY_TOOL_RECTANGLE ? TOOL_RECTANGLE
               : button == KEY_TOOL_LINE      ? TOOL_LINE
               : button == KEY_TOOL_SELECT    ? TOOL_SELECT
                                              : TOOL_PENCIL);
}

// One thing at a time, the one most recently begun first.
void pressEscape(int, bool) {
    if (g_floating.active) {
        dropFloatingPaste();
    } else if (g_shape.active) {
        cancelShape();
    } else {
        dropSelection();
    }
}

void pressCopy(int, bool) {
    copyGrid();
}

void pressCut(int, bool) {
    cutSelection();
}

void pressDelete(int, bool) {
    emptySelection();
}

// Under the pointer when the mouse moved last, else at the cursor.
void pressPaste(int button, bool) {
    pasteCopy(pointerMovedLast ? pointerX : g_X, pointerMovedLast ? pointerY : g_Y,
              button == KEY_PASTE_OVER);
}

// Lines, then every fifth stronger, then none.
void pressGridLines(int, bool) {
    g_gridLines = (g_gridLines + 1) % 3;
}

void pressMirror(int button, bool) {
    mirrorGrid(button == KEY_MIRROR_LEFT_RIGHT);
}

void pressRotate(int button, bool) {
    rotateSelection(button == KEY_ROTATE_CLOCKWISE);
}

void pressReplaceColour(int, bool) {
    replaceColourAt(g_X, g_Y);
}

void pressShift(int button, bool) {
    shiftGrid(button == KEY_SHIFT_LEFT    ? -1
              : button == KEY_SHIFT_RIGHT ? 1
                                          : 0,
              button == KEY_SHIFT_UP     ? -1
              : button == KEY_SHIFT_DOWN ? 1
                                         : 0);
}

void pressUndo(int, bool) {
    undoEdit();
}

void pressRedo(int, bool) {
    redoEdit();
}

// What each action of the key table does on the editor screen: the press
// (the button pressed, and whether a key pressed it) and the release.
struct ActionRun {
    KeyAction action;
    void (*press)(int button, bool fromKeyboard);
    void (*release)(int button);
};
const ActionRun ACTION_RUNS[] = {
    {ACT_DIRECTION, pressDirection, releaseDirection},
    {ACT_B, pressB, releaseB},
    {ACT_A, pressA, releaseA},
    {ACT_X, pressX, NULL},
    {ACT_COLOUR, pressColour, NULL},
    {ACT_TOOL, pressTool, NULL},
    {ACT_MIRROR, pressMirror, NULL},
    {ACT_ROTATE, pressRotate, NULL},
    {ACT_REPLACE_COLOUR, pressReplaceColour, NULL},
    {ACT_SHIFT, pressShift, NULL},
    {ACT_COPY, pressCopy, NULL},
    {ACT_CUT, pressCut, NULL},
    {ACT_DELETE, pressDelete, NULL},
    {ACT_PASTE, pressPaste, NULL},
    {ACT_GRID_LINES, pressGridLines, NULL},
    {ACT_UNDO, pressUndo, NULL},
    {ACT_REDO, pressRedo, NULL},
    {ACT_ESCAPE, pressEscape, NULL},
};

const ActionRun* actionRunOf(const KeyRow* row) {
    for (size_t i = 0; row != NULL && i < sizeof ACTION_RUNS / sizeof ACTION_RUNS[0]; ++i) {
        if (ACTION_RUNS[i].action == row->action) {
            return &ACTION_RUNS[i];
        }
    }
    return NULL;
}

// Acts on a press as the editor screen does, through the button's row: an
// edit is made here, a command (opening a screen, saving, changing or moving
// levels, the frame loop's work one floor up) is returned.
EditorCommand onPress(int button, bool fromKeyboard) {
    const KeyRow* row = keyRowOf(button);
    if (row == NULL) {
        return NO_COMMAND;
    }
    const ActionRun* run = actionRunOf(row);
    if (run != NULL && run->press != NULL) {
        run->press(button, fromKeyboard);
    }
    for (const KeyChord* k = row->keys; k->key != SDLK_UNKNOWN; ++k) {
        if (k->button == button) {
            return k->command; // keys of one button share its command
        }
    }
    return NO_COMMAND;
}

void onRelease(int button) {
    const ActionRun* run = actionRunOf(keyRowOf(button));
    if (run != NULL && run->release != NULL) {
        run->release(button);
    }
}

} // namespace

EditorCommand handleNextEvent(bool* userPressed) {
    SDL_Event event;
    if (!SDL_PollEvent(&event)) {
        return NO_COMMAND;
    }
    if (userPressed != NULL) {
        *userPressed = event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN;
    }
    switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        onMouse(event);
        return NO_COMMAND;
    case SDL_QUIT:
        return COMMAND_SAVE_AND_QUIT; // as L on the help screen
    case SDL_ACTIVEEVENT:
        if ((event.active.state & SDL_APPMOUSEFOCUS) && !event.active.gain) {
            pointerOverGrid = false; // the pointer left the window
        }
        return NO_COMMAND;
    default:
        break;
    }
    const ButtonEvent taken = translateEvent(event);
    if (taken.pressed == PRESSED) {
        return onPress(taken.button, event.type == SDL_KEYDOWN);
    }
    if (taken.pressed == RELEASED) {
        onRelease(taken.button);
    }
    return NO_COMMAND;
}

void moveCursor(int direction) {
    // Adding width-1 or height-1 instead of subtracting 1 keeps the wrap non-negative.
    switch (direction) {
    case DIR_RIGHT:
        g_X = (g_X + 1) % LEVEL_COLUMNS;
        break;
    case DIR_UP:
        g_Y = (g_Y + LEVEL_ROWS - 1) % LEVEL_ROWS;
        break;
    case DIR_DOWN:
        g_Y = (g_Y + 1) % LEVEL_ROWS;
        break;
    case DIR_LEFT:
        g_X = (g_X + LEVEL_COLUMNS - 1) % LEVEL_COLUMNS;
        break;
    default:
        break;
    }
}

// When the held direction last moved the cursor.
static Uint32 repeatTimer = 0;

namespace {

void moveHeldCursor() {
    if (g_heldDirection == DIR_NONE) {
        return;
    }
    if (!g_repeatLocked) {
        moveCursor(g_heldDirection);
        pointerMovedLast = false;
        if (g_floating.active) {
            moveFloatingPaste(g_X, g_Y);
        }
        g_repeatLocked = 1;
        repeatTimer = SDL_GetTicks();
    } else if (SDL_GetTicks() - repeatTimer > repeatDelay) {
        // The lock opens now; the cursor moves in the next frame.
        g_repeatLocked = 0;
        repeatDelay = REPEAT_INTERVAL_MS;
    }
    if (g_pressingB) {
        paintCursorCell();
    }
    if (g_pressingA) {
        eraseCursorCell();
    }
}

} // namespace

void actOnHeldButtons() {
    moveHeldCursor();
    if (g_shape.active && g_shape.mouseButton == 0) {
        moveShapeEnd(g_X, g_Y); // a shape the keys started follows the cursor
    }
    if (g_selection.picking && g_selection.mouseButton == 0) {
        moveSelectionEnd(g_X, g_Y);
    }
}

Uint32 msUntilHeldStep() {
    if (g_heldDirection == DIR_NONE) {
        return NO_HELD_STEP;
    }
    if (!g_repeatLocked) {
        return 0; // the lock is open: the cursor moves in the next frame
    }
    Uint32 waited = SDL_GetTicks() - repeatTimer;
    return waited > repeatDelay ? 0 : repeatDelay + 1 - waited;
}

bool cellUnderPointer(int& x, int& y) {
    x = hoveredX;
    y = hoveredY;
    // The keys moved the cursor since: the cursor's cell is the one in use.
    return pointerOverGrid && pointerMovedLast;
}

void resetInput() {
    g_heldDirection = DIR_NONE;
    g_repeatLocked = 0;
    g_pressingA = 0;
    g_pressingB = 0;
    g_mouseStroke = 0;
    repeatDelay = REPEAT_INTERVAL_MS;
    repeatTimer = 0;
    hoveredX = 0;
    hoveredY = 0;
    pointerOverGrid = false;
    mouseX = 0;
    mouseY = 0;
    pointerX = 0;
    pointerY = 0;
    pointerMovedLast = false;
    pressed = Click{0, -1, -1};
    lastClick = Click{0, -1, -1};
}
