// The help and command screen: the controls, and the commands to clear,
// delete, save and quit, and save and start the game.
#include "help.h"

#include <cerrno>
#include <cstring>
#include <sstream>

#include "draw.h"
#include "handoff.h"
#include "input.h"
#include "levelops.h"
#include "levels.h"
#include "failure.h"
#include "state.h"

namespace {

const char* const GAME = "tumbrix.gpe";

// errno after a failed save; never 0, so that a failure never reads as success.
int failureReason() {
    return errno != 0 ? errno : EIO;
}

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

// Saves both, even when the first fails. Returns 0 when both are on disk,
// otherwise why the first failed (an errno value).
int saveLevelAndList() {
    int error = saveLevel() == 0 ? 0 : failureReason();
    if (saveLevelList() != 0 && error == 0) {
        error = failureReason();
    }
    return error;
}

// Saves both before the editor leaves. While a save fails the user is asked
// to try again or to leave anyway; the old files stay as they were either
// way. False when the editor must stay (waiting for the answer failed).
bool saveBeforeLeaving() {
    for (;;) {
        int error = saveLevelAndList();
        if (error == 0) {
            return true;
        }
        switch (askAfterFailedSave(error)) {
        case SAVE_AGAIN:
            break;
        case LEAVE_WITHOUT_SAVING:
            return true;
        case BACK_TO_EDITOR:
            return false;
        }
    }
}

void startGame() {
    if (!saveBeforeLeaving()) {
        return;
    }
    handOffTo(NULL, GAME);
    // Still here: the game could not be started. SDL is gone, so leave
    // through the exit hand-off to the menu.
    reportFailure(GAME, strerror(errno));
    g_quit = 1;
}

} // namespace

void saveAndQuit() {
    // This save answers a waiting stop signal, whatever its outcome: should
    // it fail, the failed-save question waits as usual, and a second signal
    // ends the editor at once.
    if (g_stopSignal != 0) {
        g_stopSignalTaken = 1;
    }
    if (saveBeforeLeaving()) {
        g_quit = 1;
    }
}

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
            startGame();
            return;
        default:
            break;
        }
    }
}
