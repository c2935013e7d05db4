// SPDX-License-Identifier: Zlib
// The help and command screen: the controls, and the commands to clear,
// delete, save and quit, and save and start the game.
#include "help.h"

#include <sstream>

#include "screentext.h"
#include "window.h"
#include "input.h"
#include "leaving.h"
#include "levelops.h"
#include "state.h"

namespace {

// Reads the level number afresh at each call and puts it in two lines: at level 7 they read
// "Current Level: 7" and "(L7)".
void drawHelpScreen() {
    std::ostringstream currentLevel;
    currentLevel << "Current Level: " << g_currentLevel;
    std::ostringstream deleteLine;
    deleteLine << "Press A to delete this level (L" << g_currentLevel << ")";

    const int x = 50;
    // Each entry is x, y and text. These are labels only: the switch in showHelpScreen decides
    // what a button does, so change both together.
    const TextLine lines[] = {
        {x, 3, "Tumbrix Level Editor"},
        {x, 16, currentLevel.str()},
        {x, 30, "Press SELECT to clear this level to black"},
        {x, 45, "Press L to save and quit program"},
        {x, 60, "Press R to save and open Tumbrix"},
        {x, 75, deleteLine.str()},
        {x, 95, "Controls while in the editor screen:"},
        {x, 110, "B - Fill block with current colour"},
        {x, 125, "A - Delete block to black"},
        {x, 140, "X - Change cursor colour"},
        {x, 155, "Joystick - Move cursor"},
        {x, 170, "L & R - Change level up and down"},
        {x, 185, "Volume buttons - Move level forwards/backwards"},
        {x, 200, "START - Bring up this screen"},
        {x, 225, "Press START to continue"},
    };

    // The count comes from the array, 15 entries here, so a line added above is drawn without
    // another edit.
    drawTextScreen(lines, sizeof lines / sizeof lines[0]);
    presentScreen();
}

} // namespace

// Draws once, then blocks in waitForPress until a press it handles; each of those returns, so one
// visit runs at most one command.
void showHelpScreen() {
    drawHelpScreen();
    for (;;) {
        switch (waitForPress()) {
        // Left to the default case, a wait that keeps failing would spin this loop without end.
        case BUTTON_NONE: // waiting failed: back to the editor, as START would
        case BUTTON_START:
        case KEY_ESCAPE:
            return;
        case BUTTON_SELECT:
            clearGrid();
            return;
        case BUTTON_A:
            deleteLevel();
            return;
        case BUTTON_L:
        // Closing the window takes the same saving path as L.
        case WINDOW_CLOSED:
            saveAndQuit();
            return;
        case BUTTON_R:
            saveAndStartGame();
            return;
        default:
            // Leaves only the switch: the loop waits again, with the screen not redrawn.
            break;
        }
    }
}
