// SPDX-License-Identifier: Zlib
// The editor's shared state: every global that more than one file reads or
// writes, defined once in state.cpp, with its first value set there by
// resetEditorState. What only one file needs stays static in that file.
#ifndef TUMBRIX_STATE_H
#define TUMBRIX_STATE_H

#include <csignal>
#include <string>

#include <SDL.h>
#include <SDL_ttf.h>

#include "history.h"
#include "levelcore.h"
#include "regions.h"
#include "shapes.h"

// The screen: the level core's LEVEL_COLUMNS by LEVEL_ROWS cells of
// CELL_SIZE pixels fill it.
const int SCREEN_WIDTH = LEVEL_COLUMNS * CELL_SIZE;
const int SCREEN_HEIGHT = LEVEL_ROWS * CELL_SIZE;

// The list has a slot for each level and slot 0, which is never used.
const int LEVEL_SLOTS = MAX_LEVELS_IN_LIST + 1;

// Direction codes, shared by the cursor, changeLevel and swapLevel.
enum Direction {
    DIR_NONE = 0,
    DIR_RIGHT = 1, // also: next level, forwards in the list
    DIR_UP = 2,
    DIR_DOWN = 3,
    DIR_LEFT = 4 // also: previous level, backwards in the list
};

// The desktop's tools: what B, A and the mouse buttons do to the grid.
enum Tool {
    TOOL_PENCIL,    // the cell itself (the handheld's painting)
    TOOL_FILL,      // the region of the cell
    TOOL_RECTANGLE, // a filled rectangle from corner to corner
    TOOL_LINE,      // a line from end to end
    TOOL_SELECT     // a rectangle of cells to copy, move, mirror, shift or empty
};

// A rectangle or line being placed: shown on screen, not yet in the grid.
struct ShapeInProgress {
    int active;         // 1 while placed
    ShapeKind kind;     // rectangle or line
    int fromX, fromY;   // the first corner or end
    int toX, toY;       // the other one: the cursor, or the cell under the pointer
    unsigned char code; // what it sets: the colour, or 'e' for erasing
    int mouseButton;    // the mouse button dragging it (SDL_BUTTON_LEFT, _RIGHT); 0: the keys
};

// The selection tool's cells: the cells selected (a rectangle, or the cells
// a colour joins), a rectangle being dragged out, or the selected cells
// being dragged to another place.
struct SelectionState {
    int active;       // 1 while cells are selected: area
    CellArea area;    // the selected cells, inside the grid
    int picking;      // 1 while a new selection is dragged out from (fromX, fromY) to (toX, toY)
    int fromX, fromY; // its first corner
    int toX, toY;     // the other one: the cursor, or the cell under the pointer
    int moving;       // 1 while the selected cells are dragged (dx, dy) cells away
    int dx, dy;
    int grabX, grabY; // the cell where that drag started
    int mouseButton;  // the mouse button picking or moving (SDL_BUTTON_LEFT); 0: the keys
};

// A copied region waiting to be put down (Ctrl+V, or a picture imported
// into a selection): shown, not yet in the grid.
struct FloatingPaste {
    int active;          // 1 while it waits
    int x, y;            // the grid cell under its top-left cell
    int emptyKeepsBelow; // 1 (Ctrl+Shift+V): its empty cells leave the cells below as they are
    int width, height;   // its size in cells
};

// The cell of column x, row y: the grid is stored column by column.
inline int cellIndex(int x, int y) {
    return levelCellIndex(x, y);
}

// --- The level being edited ---
extern unsigned char g_grid[LEVEL_CELLS]; // colour codes, column-major (cellIndex)
extern int g_changes;                     // 1 while the grid holds unsaved edits
extern EditHistory g_history;             // undo and redo steps of the open level
extern unsigned long g_savedPosition;     // historyPosition of the grid as last opened or saved

// --- The level list ---
extern std::string g_levelList[LEVEL_SLOTS]; // names of level files, slots 1..g_noLevels
extern int g_noLevels;                       // number of levels in the list
extern int g_currentLevel;                   // level in the grid, 1..g_noLevels; 0 before any

// --- Cursor and colour ---
extern int g_X;                    // cursor column, 0..39
extern int g_Y;                    // cursor row, 0..29
extern int g_currentColorCode;     // block code that B paints, never 'e'
extern int g_tool;                 // the desktop's tool (Tool); the handheld always has the pencil
extern ShapeInProgress g_shape;    // the rectangle or line being placed, if active
extern SelectionState g_selection; // the selection tool's cells
extern FloatingPaste g_floating;   // a copied region waiting to be put down
extern int g_gridLines; // g's lines between cells (scale 2 and up): 0 none, 1 faint, 2 every fifth
                        // stronger

// --- Program and resources ---
extern int g_quit;                         // set by the help screen's quit commands
extern volatile sig_atomic_t g_stopSignal; // SIGINT, SIGTERM or SIGHUP received (its number),
                                           // set only by the signal handler; 0 before any
extern int g_resourcesReleased;            // 1 once the font and SDL were released for the game
extern int g_scale;                        // window pixels per screen pixel, 1 (the handheld) to 6
extern int g_statusBar;                    // 1 when the window has the status bar under the picture
                        // (started with --scale): then draw's `screen` is never the window
extern int g_windowSystem;     // 1 when a window system shows the editor: the pointer may show
extern TTF_Font* font10;       // Vera.ttf at point size 10
extern SDL_Joystick* joystick; // joystick 0, kept open so SDL reports its buttons

// True while a SIGINT, SIGTERM or SIGHUP has come that the editor has not
// acted on yet.
bool stopSignalPending();

// The editor acts on the stop signal that came (it saves and quits, or tries
// to): a second signal ends the editor at once.
void takeStopSignal();

// Gives every global above its first value; part of resetEditorState
// (program), which also resets each floor's own state.
void resetSharedState();

#endif
