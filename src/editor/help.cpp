// SPDX-License-Identifier: Zlib
// The help and command screen: the controls, and the commands to clear,
// delete, save and quit, and save and start the game.
#include "help.h"

#include <sstream>

#include "draw.h"
#include "input.h"
#include "leaving.h"
#include "levelops.h"
#include "state.h"

namespace {

void drawHelpScreen() {
    std::ostringstream currentLevel;
    currentLevel << "Current Level: " << g_currentLevel;
    std::ostringstream deleteLine;
    deleteLine << "Press A to delete this level (L" << g_currentLevel << ")";

    struct Line {
        int y;
        std::string text;
    };
    const Line lines[] = {
        {3, "Tumbrix Level Editor"},
        {16, currentLevel.str()},
        {30, "Press SELECT to clear this level to black"},
        {45, "Press L to save and quit program"},
        {60, "Press R to save and open Tumbrix"},
        {75, deleteLine.str()},
        {95, "Controls while in the editor screen:"},
        {110, "B - Fill block with current colour"},
        {125, "A - Delete block to black"},
        {140, "X - Change cursor colour"},
        {155, "Joystick - Move cursor"},
        {170, "L & R - Change level up and down"},
        {185, "Volume buttons - Move level forwards/backwards"},
        {200, "START - Bring up this screen"},
        {225, "Press START to continue"},
    };

    clearScreen();
    for (size_t i = 0; i < sizeof lines / sizeof lines[0]; ++i) {
        drawText(50, lines[i].y, lines[i].text.c_str());
    }
    presentScreen();
}

} // namespace

void showHelpScreen() {
    drawHelpScreen();
    for (;;) {
        switch (waitForPress()) {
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
        case WINDOW_CLOSED:
            saveAndQuit();
            return;
        case BUTTON_R:
            saveAndStartGame();
            return;
        default:
            break;
        }
    }
}
