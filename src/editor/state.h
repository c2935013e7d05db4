// The editor's shared state: every global that more than one file reads or
// writes, defined once in state.cpp. What only one file needs stays static
// in that file.
#ifndef TUMBRIX_STATE_H
#define TUMBRIX_STATE_H

#include <string>

#include <SDL.h>
#include <SDL_ttf.h>

#include "history.h"
#include "levelcore.h"

// Grid geometry: the level's 40 columns by 30 rows (the level core's rule),
// each an 8x8 pixel cell, fill the screen.
const int GRID_COLUMNS = LEVEL_COLUMNS;
const int GRID_ROWS = LEVEL_ROWS;
const int GRID_CELLS = LEVEL_CELLS;
const int CELL_SIZE = 8;
const int SCREEN_WIDTH = 320;
const int SCREEN_HEIGHT = 240;

// The list has a slot for each level and slot 0, which is never used.
const int MAX_LEVELS = MAX_LEVELS_IN_LIST;
const int LEVEL_SLOTS = MAX_LEVELS + 1;

// Mouse buttons of a stroke in g_mouseStroke.
const int MOUSE_PAINTING = 1; // the left button: paints like B
const int MOUSE_ERASING = 2;  // the right button: erases like A

// Direction codes, shared by the cursor, changeLevel and swapLevel.
enum Direction {
    DIR_NONE = 0,
    DIR_RIGHT = 1, // also: next level, forwards in the list
    DIR_UP = 2,
    DIR_DOWN = 3,
    DIR_LEFT = 4 // also: previous level, backwards in the list
};

// The cell of column x, row y: the grid is stored column by column.
inline int cellIndex(int x, int y) {
    return levelCellIndex(x, y);
}

// --- The level being edited ---
extern unsigned char g_grid[GRID_CELLS]; // colour codes, column-major (cellIndex)
extern int g_changes;                    // 1 while the grid holds unsaved edits
extern EditHistory g_history;            // undo and redo steps of the open level

// --- The level list ---
extern std::string g_levelList[LEVEL_SLOTS]; // names of level files, slots 1..g_noLevels
extern int g_noLevels;                       // number of levels in the list
extern int g_currentLevel;                   // level in the grid, 1..g_noLevels; 0 before any

// --- Cursor and colour ---
extern int g_X;                // cursor column, 0..39
extern int g_Y;                // cursor row, 0..29
extern int g_currentColorCode; // block code that B paints, never 'e'

// --- Input ---
extern int g_heldDirection;  // direction held on the editor screen, DIR_NONE for none
extern int g_repeatLocked;   // 1 while the held direction waits for its next step
extern int g_pressingA;      // 1 while A is held
extern int g_pressingB;      // 1 while B is held
extern Uint32 g_repeatDelay; // ms a held direction waits for its next step: 250 before
                             // an arrow key's first repeat, otherwise 100
extern int g_mouseStroke;    // mouse buttons pressed on the editor screen and still held
                             // (MOUSE_PAINTING, MOUSE_ERASING bits)
extern int g_mouseX;         // cell column the mouse stroke last reached
extern int g_mouseY;         // cell row the mouse stroke last reached

// --- Program and resources ---
extern int g_quit;              // set by the help screen's quit commands
extern int g_resourcesReleased; // 1 once the font and SDL were released for the game
extern SDL_Surface* screen;     // the 320x240 16-bit surface every screen is drawn into; the
                                // video surface itself unless the window is scaled
extern int g_scale;             // window pixels per screen pixel, 1 (the handheld) to 6
extern int g_windowSystem;      // 1 when a window system shows the editor: the pointer may show
extern TTF_Font* font10;        // Vera.ttf at point size 10
extern SDL_Joystick* joystick;  // joystick 0, kept open so SDL reports its buttons

#endif
