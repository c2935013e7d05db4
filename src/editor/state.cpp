// SPDX-License-Identifier: Zlib
// The editor's shared state and the first value of each global.
#include "state.h"

#include <cstring>

// Holds the storage for the editor's globals, which is all zero until resetSharedState gives them
// their working values. A stop signal passes through two flags: g_stopSignal keeps the signal's
// number, and stopSignalTaken records that the editor has acted on it.
unsigned char g_grid[LEVEL_CELLS];
int g_changes;
EditHistory g_history;
unsigned long g_savedPosition;

std::string g_levelList[LEVEL_SLOTS];
int g_noLevels;
int g_currentLevel;

int g_X;
int g_Y;
int g_currentColorCode;
int g_tool;
ShapeInProgress g_shape;
SelectionState g_selection;
FloatingPaste g_floating;
int g_gridLines;

int g_quit;
volatile sig_atomic_t g_stopSignal;
int g_resourcesReleased;
int g_scale;
int g_statusBar;
int g_windowSystem;
TTF_Font* font10;
SDL_Joystick* joystick;

namespace {

// 1 once the editor acted on g_stopSignal.
int stopSignalTaken;

} // namespace

bool stopSignalPending() {
    return g_stopSignal != 0 && !stopSignalTaken;
}

void takeStopSignal() {
    // With no signal yet this does nothing, so one that comes later still counts as pending.
    if (g_stopSignal != 0) {
        stopSignalTaken = 1;
    }
}

void resetSharedState() {
    memset(g_grid, 0, sizeof g_grid);
    g_changes = 0;
    clearHistory(g_history);
    // Read after clearHistory, so that it is the emptied history's position.
    g_savedPosition = historyPosition(g_history);

    for (int i = 0; i < LEVEL_SLOTS; ++i) {
        g_levelList[i].clear();
    }
    g_noLevels = 0;
    g_currentLevel = 0;

    g_X = 5;
    g_Y = 5;
    g_currentColorCode = 'w';
    g_tool = TOOL_PENCIL;
    const ShapeInProgress noShape = {0, SHAPE_RECTANGLE, 0, 0, 0, 0, 'e', 0};
    g_shape = noShape;
    const SelectionState noSelection = {0, {{0, 0, 0, 0}, {}}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    g_selection = noSelection;
    const FloatingPaste noPaste = {0, 0, 0, 0, 0, 0};
    g_floating = noPaste;
    g_gridLines = 0;

    g_quit = 0;
    g_stopSignal = 0;
    // Left at 1, it would hide the next signal from stopSignalPending.
    stopSignalTaken = 0;
    g_resourcesReleased = 0;
    g_scale = 1;
    g_statusBar = 0;
    g_windowSystem = 0;
    // Only forgets the pointers; an open font or joystick must be closed before this.
    font10 = NULL;
    joystick = NULL;
}
