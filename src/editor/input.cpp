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

bool modifiersMatch(Modifiers wanted, SDLMod held) {
    const bool ctrl = (held & KMOD_CTRL) != 0;
    const bool shift = (held & KMOD_SHIFT) != 0;
    const bool alt = (held & KMOD_ALT) != 0;
    switch (wanted) {
    case CTRL:
        return ctrl && !alt;
    case CTRL_NO_SHIFT:
        return ctrl && !alt && !shift;
    case CTRL_SHIFT:
        return ctrl && !alt && shift;
    default:
        return !ctrl && !alt;
    }
}

// A release ends a handheld button whatever modifiers are held by then: d
// pressed alone and let go after Ctrl went down must not leave B held.
int buttonForKey(SDLKey key, SDLMod modifiers, bool released) {
    for (int r = 0; r < KEY_TABLE_ROWS; ++r) {
        for (const KeyChord* k = KEY_TABLE[r].keys; k->key != SDLK_UNKNOWN; ++k) {
            if (k->key != key) {
                continue;
            }
            if (released ? k->button < KEY_FIRST_DESKTOP
                         : modifiersMatch(k->modifiers, modifiers)) {
                return k->button;
            }
        }
    }
    return BUTTON_NONE;
}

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

// The row whose keys give `button` (a joystick's press gives it directly).
const KeyRow* rowOf(int button) {
    for (int r = 0; r < KEY_TABLE_ROWS; ++r) {
        for (const KeyChord* k = KEY_TABLE[r].keys; k->key != SDLK_UNKNOWN; ++k) {
            if (k->button == button) {
                return &KEY_TABLE[r];
            }
        }
    }
    return NULL;
}

const Uint32 REPEAT_INTERVAL_MS = 100;
// A desktop tap lasts 100 to 150 ms: an arrow key waits longer before its
// first repeat, so that a tap moves one cell. The handheld's joystick keeps
// the plain interval.
const Uint32 KEY_FIRST_REPEAT_MS = 250;

// The event the editor screen or a modal screen took last.
SDL_Event event;

// The grid cell under the mouse pointer, and whether the pointer moved there
// since the keys last moved the cursor: a paste then floats under the
// pointer rather than at the cursor.
int pointerX = 0;
int pointerY = 0;
bool pointerMovedLast = false;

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
    if (selectionContains(x, y)) {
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
        showStatusNotice("");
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

// Shows the mouse pointer, hidden at start-up, once the mouse is used on a
// desktop.
void showPointerOnUse() {
    if (g_windowSystem && SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE) {
        SDL_ShowCursor(SDL_ENABLE);
    }
}

// Mouse and touch on the editor screen. A run of motion events at the head
// of the queue is taken at once, so that a moving mouse can never fill the
// queue (SDL drops events once it is full) or hold back the keys behind it.
void onMouse() {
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

void pressGridLines(int, bool) {
    g_gridLines = !g_gridLines;
}

void pressMirror(int button, bool) {
    mirrorGrid(button == KEY_MIRROR_LEFT_RIGHT);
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

// Acts on a press as the editor screen does, through the button's row: an
// edit is made here, a command (opening a screen, saving, changing or moving
// levels, the frame loop's work one floor up) is returned.
EditorCommand onPress(int button, bool fromKeyboard) {
    const KeyRow* row = rowOf(button);
    if (row == NULL) {
        return NO_COMMAND;
    }
    if (row->press != NULL) {
        row->press(button, fromKeyboard);
    }
    for (const KeyChord* k = row->keys; k->key != SDLK_UNKNOWN; ++k) {
        if (k->button == button) {
            return k->command; // keys of one button share its command
        }
    }
    return NO_COMMAND;
}

void onRelease(int button) {
    const KeyRow* row = rowOf(button);
    if (row != NULL && row->release != NULL) {
        row->release(button);
    }
}

} // namespace

// Rows: button's name, the keys in words, the keys, then what it does on the
// editor screen, the overview, the help screen, a question and the name
// field, then the editor screen's press, release and command.
const KeyRow KEY_TABLE[] = {
    // The handheld's buttons, with the keys that stand for them.
    {"Joystick",
     "arrow keys",
     {{SDLK_UP, PLAIN, BUTTON_UP},
      {SDLK_LEFT, PLAIN, BUTTON_LEFT},
      {SDLK_DOWN, PLAIN, BUTTON_DOWN},
      {SDLK_RIGHT, PLAIN, BUTTON_RIGHT}},
     {"move the cursor; held, it repeats and wraps at the edges", "choose a level", NULL, NULL,
      "on-screen keyboard: choose a key; Left and Right keys: move the caret"},
     pressDirection,
     releaseDirection},
    {"B",
     "d",
     {{SDLK_d, PLAIN, BUTTON_B}},
     {"paint the block (held: every block the cursor reaches), or use the tool",
      "open the chosen level; held, the joystick and L, R carry it to another place, put down "
      "where B is let go",
      NULL, NULL, "on-screen keyboard: type the chosen key"},
     pressB,
     releaseB},
    {"A",
     "s",
     {{SDLK_s, PLAIN, BUTTON_A}},
     {"erase the block (held: every block the cursor reaches), or use the tool",
      "take back the last change to the pack", "delete this level", NULL,
      "on-screen keyboard: take back a character"},
     pressA,
     releaseA},
    {"X",
     "x",
     {{SDLK_x, PLAIN, BUTTON_X}},
     {"next colour: white, green, red, blue, pink, yellow",
      "do the change to the pack taken back again", NULL, NULL, NULL},
     pressX,
     NULL},
    {"Y",
     "e",
     {{SDLK_e, PLAIN, BUTTON_Y, COMMAND_SAVE}},
     {"save the level", "rename the chosen level (the buttons: on an on-screen keyboard)", NULL,
      "the answer marked (Y)", NULL},
     NULL,
     NULL},
    {"L",
     "[",
     {{SDLK_LEFTBRACKET, PLAIN, BUTTON_L, COMMAND_PREVIOUS_LEVEL}},
     {"previous level", "previous page", "save the level and the list, and quit", NULL, NULL},
     NULL,
     NULL},
    {"R",
     "]",
     {{SDLK_RIGHTBRACKET, PLAIN, BUTTON_R, COMMAND_NEXT_LEVEL}},
     {"next level; past the last one, create a level", "next page",
      "save the level and the list, and start the game", NULL, NULL},
     NULL,
     NULL},
    {"SELECT",
     "q",
     {{SDLK_q, PLAIN, BUTTON_SELECT, COMMAND_OVERVIEW}},
     {"open the overview", "back to the editor", "clear this level to black",
      "the answer marked [SELECT]", "leave, renaming nothing (the key q types q)"},
     NULL,
     NULL},
    {"START",
     "Return, Enter",
     {{SDLK_RETURN, PLAIN, BUTTON_START, COMMAND_HELP_SCREEN},
      {SDLK_KP_ENTER, PLAIN, BUTTON_START, COMMAND_HELP_SCREEN}},
     {"open the help screen", "back to the editor", "back to the editor", NULL, "take the name"},
     NULL,
     NULL},
    {"Volume buttons",
     "p, o",
     {{SDLK_p, PLAIN, BUTTON_VOLUME_UP, COMMAND_MOVE_FORWARDS},
      {SDLK_o, PLAIN, BUTTON_VOLUME_DOWN, COMMAND_MOVE_BACKWARDS}},
     {"move this level forwards (p) or backwards (o) in the list",
      "move the chosen level forwards (p) or backwards (o)", NULL, NULL, NULL},
     NULL,
     NULL},
    // The desktop's own keys.
    {NULL,
     "1 to 6",
     {{SDLK_1, PLAIN, KEY_COLOUR_1},
      {SDLK_2, PLAIN, KEY_COLOUR_1 + 1},
      {SDLK_3, PLAIN, KEY_COLOUR_1 + 2},
      {SDLK_4, PLAIN, KEY_COLOUR_1 + 3},
      {SDLK_5, PLAIN, KEY_COLOUR_1 + 4},
      {SDLK_6, PLAIN, KEY_COLOUR_6}},
     {"choose white, green, red, blue, pink, yellow", NULL, NULL, NULL, NULL},
     pressColour,
     NULL},
    {NULL,
     "b, f, r, l, m",
     {{SDLK_b, PLAIN, KEY_TOOL_PENCIL},
      {SDLK_f, PLAIN, KEY_TOOL_FILL},
      {SDLK_r, PLAIN, KEY_TOOL_RECTANGLE},
      {SDLK_l, PLAIN, KEY_TOOL_LINE},
      {SDLK_m, PLAIN, KEY_TOOL_SELECT}},
     {"tool: pencil, fill, rectangle, line, selection", NULL, NULL, NULL, NULL},
     pressTool,
     NULL},
    {NULL,
     "h, v",
     {{SDLK_h, PLAIN, KEY_MIRROR_LEFT_RIGHT}, {SDLK_v, PLAIN, KEY_MIRROR_TOP_BOTTOM}},
     {"mirror the level (or the selection) left to right, top to bottom", NULL, NULL, NULL, NULL},
     pressMirror,
     NULL},
    {NULL,
     "Ctrl+arrow keys",
     {{SDLK_UP, CTRL, KEY_SHIFT_UP},
      {SDLK_LEFT, CTRL, KEY_SHIFT_LEFT},
      {SDLK_DOWN, CTRL, KEY_SHIFT_DOWN},
      {SDLK_RIGHT, CTRL, KEY_SHIFT_RIGHT}},
     {"shift the level (or the selection) one block, wrapping round", NULL, NULL, NULL, NULL},
     pressShift,
     NULL},
    {NULL,
     "Ctrl+C",
     {{SDLK_c, CTRL, KEY_COPY}},
     {"copy the selection, or else the level's blocks", NULL, NULL, NULL, NULL},
     pressCopy,
     NULL},
    {NULL,
     "Ctrl+X",
     {{SDLK_x, CTRL, KEY_CUT}},
     {"copy the selection and empty it", NULL, NULL, NULL, NULL},
     pressCut,
     NULL},
    {NULL,
     "Delete",
     {{SDLK_DELETE, PLAIN, KEY_DELETE}},
     {"empty the selection", NULL, NULL, NULL,
      "erase the character after the caret, or the selection"},
     pressDelete,
     NULL},
    {NULL,
     "Ctrl+V",
     {{SDLK_v, CTRL_NO_SHIFT, KEY_PASTE}},
     {"paste the copy; a selection's floats until a click or d puts it down", NULL, NULL, NULL,
      NULL},
     pressPaste,
     NULL},
    {NULL,
     "Ctrl+Shift+V",
     {{SDLK_v, CTRL_SHIFT, KEY_PASTE_OVER}},
     {"paste, the copy's empty blocks leaving what is below", NULL, NULL, NULL, NULL},
     pressPaste,
     NULL},
    {NULL,
     "Ctrl+I",
     {{SDLK_i, CTRL, KEY_IMPORT, COMMAND_IMPORT_PICTURE}},
     {"import a picture into this level (its path in a field; Tab completes names)", NULL, NULL,
      NULL, NULL},
     NULL,
     NULL},
    {NULL,
     "g",
     {{SDLK_g, PLAIN, KEY_GRID_LINES}},
     {"faint lines between blocks (--scale 2 and more)", NULL, NULL, NULL, NULL},
     pressGridLines,
     NULL},
    {NULL,
     "Ctrl+Z",
     {{SDLK_z, CTRL_NO_SHIFT, KEY_UNDO}},
     {"undo the last edit",
      "take back the last change to the pack: a delete, a new level, a move, a rename", NULL, NULL,
      NULL},
     pressUndo,
     NULL},
    {NULL,
     "Ctrl+Y, Ctrl+Shift+Z",
     {{SDLK_y, CTRL, KEY_REDO}, {SDLK_z, CTRL_SHIFT, KEY_REDO}},
     {"redo", "do the change to the pack taken back again", NULL, NULL, NULL},
     pressRedo,
     NULL},
    {NULL,
     "Ctrl+S",
     {{SDLK_s, CTRL, KEY_SAVE, COMMAND_SAVE}},
     {"save the level", NULL, NULL, NULL, NULL},
     NULL,
     NULL},
    {NULL,
     "Ctrl+D",
     {{SDLK_d, CTRL, KEY_DUPLICATE, COMMAND_DUPLICATE}},
     {"copy this level to a new one right after it (castle-01-2)",
      "copy the chosen level to a new one right after it", NULL, NULL, NULL},
     NULL,
     NULL},
    {NULL,
     "Ctrl+N",
     {{SDLK_n, CTRL, KEY_INSERT, COMMAND_INSERT}},
     {"a new blank level right after this one", "a new blank level right after the chosen one",
      NULL, NULL, NULL},
     NULL,
     NULL},
    {NULL,
     "Ctrl+R",
     {{SDLK_r, CTRL, KEY_REVERT, COMMAND_REVERT}},
     {"revert this level to its file, after a question (Ctrl+Z brings the edits back)", NULL, NULL,
      NULL, NULL},
     NULL,
     NULL},
    {NULL,
     "Ctrl+Q",
     {{SDLK_q, CTRL, KEY_LEAVE_UNSAVED, COMMAND_LEAVE_UNSAVED}},
     {"quit without saving, after a question when a level has unsaved edits", NULL, NULL, NULL,
      NULL},
     NULL,
     NULL},
    {NULL,
     "Escape",
     {{SDLK_ESCAPE, PLAIN, KEY_ESCAPE}},
     {"drop the paste or shape being placed, or else the selection",
      "put a carried level back, or else back to the editor", "back to the editor",
      "the answer that loses nothing", "leave, renaming nothing"},
     pressEscape,
     NULL},
    {NULL,
     "Tab",
     {{SDLK_TAB, PLAIN, KEY_OVERVIEW, COMMAND_OVERVIEW}},
     {"open the overview", "back to the editor", NULL, NULL,
      "in a picture's path: complete the name"},
     NULL,
     NULL},
    {NULL,
     "F1",
     {{SDLK_F1, PLAIN, KEY_HELP, COMMAND_KEYS_SCREEN}},
     {"this list of keys (F1, Escape or a click: back)", NULL, NULL, NULL, NULL},
     NULL,
     NULL},
    {NULL,
     "F2",
     {{SDLK_F2, PLAIN, KEY_RENAME, COMMAND_RENAME}},
     {"rename this level", "rename the chosen level", NULL, NULL, NULL},
     NULL,
     NULL},
    {NULL,
     "Home, End",
     {{SDLK_HOME, PLAIN, KEY_TEXT_HOME}, {SDLK_END, PLAIN, KEY_TEXT_END}},
     {NULL, NULL, NULL, NULL, "the caret to the start, to the end"},
     NULL,
     NULL},
    {NULL,
     "Backspace",
     {{SDLK_BACKSPACE, PLAIN, KEY_TEXT_BACKSPACE}},
     {NULL, NULL, NULL, NULL, "erase the character before the caret, or the selection"},
     NULL,
     NULL},
    {NULL,
     "Ctrl+A",
     {{SDLK_a, CTRL, KEY_TEXT_SELECT_ALL}},
     {NULL, NULL, NULL, NULL, "select the whole name"},
     NULL,
     NULL},
    // The mouse.
    {NULL,
     "left button",
     {},
     {"paint (drag: every block crossed), use the tool, or put a floating paste down",
      "open the clicked level; drag it onto another place to move it there", NULL,
      "with the status bar: the answer clicked there", NULL},
     NULL,
     NULL},
    {NULL,
     "right button",
     {},
     {"erase (drag: every block crossed), use the tool, or drop a floating paste", NULL, NULL, NULL,
      NULL},
     NULL,
     NULL},
    {NULL,
     "middle button",
     {},
     {"take the colour of the block under the pointer", NULL, NULL, NULL, NULL},
     NULL,
     NULL},
    {NULL,
     "wheel",
     {},
     {"next colour (down), previous colour (up)", "next page (down), previous page (up)", NULL,
      NULL, NULL},
     NULL,
     NULL},
    {NULL,
     "closing the window",
     {},
     {"save the level and the list, and quit", "leave it, then save and quit",
      "save the level and the list, and quit", NULL, "leave it, then save and quit"},
     NULL,
     NULL},
};

const int KEY_TABLE_ROWS = sizeof KEY_TABLE / sizeof KEY_TABLE[0];

std::string keyNameOf(int button) {
    const KeyRow* row = rowOf(button);
    if (row == NULL) {
        return "";
    }
    // A row of one key says it best ("Return"); SDL names each key of a longer one.
    if (row->keys[1].key == SDLK_UNKNOWN) {
        return row->keyWords;
    }
    for (const KeyChord* k = row->keys; k->key != SDLK_UNKNOWN; ++k) {
        if (k->button == button) {
            return SDL_GetKeyName(k->key);
        }
    }
    return "";
}

ButtonEvent translateEvent(const SDL_Event& from) {
    ButtonEvent result = {BUTTON_NONE, NOT_A_BUTTON};
    switch (from.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        result.pressed = from.type == SDL_KEYDOWN ? PRESSED : RELEASED;
        result.button =
            buttonForKey(from.key.keysym.sym, from.key.keysym.mod, result.pressed == RELEASED);
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        result.button = from.jbutton.button;
        result.pressed = from.type == SDL_JOYBUTTONDOWN ? PRESSED : RELEASED;
        break;
    default:
        break; // mouse, axes, window events and the quit request mean nothing here
    }
    return result;
}

EditorCommand handleNextEvent() {
    if (!SDL_PollEvent(&event)) {
        return NO_COMMAND;
    }
    switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        onMouse();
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
    if (event.type == SDL_KEYDOWN) {
        showStatusNotice("");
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

namespace {

// Takes the next event into `event`, waiting as long as it takes: 1 with an
// event, 0 when waiting fails, -1 without one once a stop signal is pending.
int takeNextEvent() {
    if (canWaitForEvents()) {
        while (!SDL_PollEvent(&event)) {
            if (stopSignalPending()) {
                return -1;
            }
            waitForEvents(WAIT_FOREVER); // a signal ends the sleep
        }
        return 1;
    }
    // Wakes every 10 ms to look; a stop signal pushes an event to end it.
    return SDL_WaitEvent(&event);
}

// The modal screens' wait. Where clicks are wanted (the overview) a left
// click ends it with its place; elsewhere any button's click ends it as
// KEY_CLICK, which only the keys screen takes as an answer.
int waitForModalPress(bool clicks, int* x, int* y) {
    for (;;) {
        // The signal's wake-up (or any event) ends the wait; the signal
        // itself is only read here, never inside its handler.
        if (stopSignalPending()) {
            return WINDOW_CLOSED;
        }
        const int waited = takeNextEvent();
        if (waited < 0) {
            continue;
        }
        if (waited == 0) {
            reportFailure("SDL_WaitEvent", SDL_GetError());
            return BUTTON_NONE;
        }
        if (event.type == SDL_QUIT) {
            return WINDOW_CLOSED;
        }
        if (clicks && (event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN)) {
            showPointerOnUse();
            if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
                *x = event.button.x / g_scale;
                *y = event.button.y / g_scale;
                return LEFT_CLICK;
            }
            continue;
        }
        if (event.type == SDL_MOUSEBUTTONDOWN &&
            (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_MIDDLE ||
             event.button.button == SDL_BUTTON_RIGHT)) {
            return KEY_CLICK;
        }
        const ButtonEvent taken = translateEvent(event);
        if (taken.pressed == PRESSED && taken.button != BUTTON_NONE) {
            return taken.button;
        }
    }
}

// The character a key event typed: SDL's translation when it made one,
// otherwise (a key queued before translation was on) the key itself, for
// the keys that are plain ASCII; 0 for none. Control characters are none.
Uint16 typedCharacter(const SDL_keysym& key) {
    if (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_META)) {
        return 0;
    }
    Uint16 typed = key.unicode;
    if (typed == 0 && key.sym >= SDLK_SPACE && key.sym <= SDLK_z) {
        typed = static_cast<Uint16>(key.sym);
        if ((key.mod & KMOD_SHIFT) && typed >= 'a' && typed <= 'z') {
            typed = static_cast<Uint16>(typed - 'a' + 'A');
        }
    }
    return typed >= 0x20 && typed != 0x7F ? typed : 0;
}

} // namespace

bool cellUnderPointer(int& x, int& y) {
    x = hoveredX;
    y = hoveredY;
    return pointerOverGrid;
}

bool lastPressFromButtons() {
    return event.type == SDL_JOYBUTTONDOWN;
}

int waitForPress() {
    return waitForModalPress(false, NULL, NULL);
}

int waitForPressOrClick(int& x, int& y) {
    return waitForModalPress(true, &x, &y);
}

ScreenEvent waitForScreenEvent() {
    ScreenEvent result = {SCREEN_WAIT_FAILED, BUTTON_NONE, 0, 0};
    for (;;) {
        if (stopSignalPending()) {
            result.kind = SCREEN_CLOSED;
            return result;
        }
        const int waited = takeNextEvent();
        if (waited < 0) {
            continue;
        }
        if (waited == 0) {
            reportFailure("SDL_WaitEvent", SDL_GetError());
            return result;
        }
        switch (event.type) {
        case SDL_QUIT:
            result.kind = SCREEN_CLOSED;
            return result;
        case SDL_MOUSEMOTION: {
            showPointerOnUse();
            // Only the last of a run of moves matters.
            SDL_Event later;
            while (SDL_PeepEvents(&later, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) == 1 &&
                   later.type == SDL_MOUSEMOTION &&
                   SDL_PeepEvents(&later, 1, SDL_GETEVENT, SDL_MOUSEMOTIONMASK) == 1) {
                event = later;
            }
            result.kind = SCREEN_MOUSE_MOVE;
            result.x = event.motion.x / g_scale;
            result.y = event.motion.y / g_scale;
            return result;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            showPointerOnUse();
            result.x = event.button.x / g_scale;
            result.y = event.button.y / g_scale;
            if (event.button.button == SDL_BUTTON_LEFT) {
                result.kind =
                    event.type == SDL_MOUSEBUTTONDOWN ? SCREEN_MOUSE_DOWN : SCREEN_MOUSE_UP;
                return result;
            }
            if (event.type == SDL_MOUSEBUTTONDOWN &&
                (event.button.button == SDL_BUTTON_WHEELUP ||
                 event.button.button == SDL_BUTTON_WHEELDOWN)) {
                result.kind = SCREEN_WHEEL;
                result.button = event.button.button == SDL_BUTTON_WHEELUP ? -1 : 1;
                return result;
            }
            continue;
        default: {
            const ButtonEvent taken = translateEvent(event);
            if (taken.button != BUTTON_NONE && taken.pressed != NOT_A_BUTTON) {
                result.kind = taken.pressed == PRESSED ? SCREEN_PRESS : SCREEN_RELEASE;
                result.button = taken.button;
                return result;
            }
            continue;
        }
        }
    }
}

TextKey waitForTextKey() {
    const int translating = SDL_EnableUNICODE(-1);
    SDL_EnableUNICODE(1);
    TextKey result = {TEXT_WAIT_FAILED, 0, BUTTON_NONE};
    for (;;) {
        // A stop signal ends the field as closing the window does.
        if (stopSignalPending()) {
            result.kind = TEXT_WINDOW_CLOSED;
            break;
        }
        const int waited = takeNextEvent();
        if (waited < 0) {
            continue;
        }
        if (waited == 0) {
            reportFailure("SDL_WaitEvent", SDL_GetError());
            break;
        }
        if (event.type == SDL_QUIT) {
            result.kind = TEXT_WINDOW_CLOSED;
            break;
        }
        if (event.type == SDL_KEYDOWN) {
            result.character = typedCharacter(event.key.keysym);
            if (result.character != 0) {
                result.kind = TEXT_CHARACTER;
                break;
            }
        }
        const ButtonEvent taken = translateEvent(event);
        if (taken.pressed == PRESSED && taken.button != BUTTON_NONE) {
            result.kind = TEXT_BUTTON;
            result.button = taken.button;
            break;
        }
    }
    SDL_EnableUNICODE(translating);
    return result;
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
    memset(&event, 0, sizeof event);
    pointerX = 0;
    pointerY = 0;
    pointerMovedLast = false;
}
