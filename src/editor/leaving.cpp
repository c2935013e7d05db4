// SPDX-License-Identifier: Zlib
// Leaving the editor: both saves, the failed-save question, and the hand-off
// to the game.
#include "leaving.h"

#include <cerrno>
#include <cstring>

#include "failure.h"
#include "handoff.h"
#include "levelops.h"
#include "levels.h"
#include "state.h"

namespace {

const char* const GAME = "tumbrix.gpe";

// errno after a failed save; never 0, so that a failure never reads as success.
int failureReason() {
    return errno != 0 ? errno : EIO;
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

// Saves both before the editor leaves. While a save fails and the user's
// work would be lost, the user is asked to try again or to leave anyway; the old files stay as they
// were either way. False when the editor must stay (waiting for the answer failed).
bool saveBeforeLeaving() {
    for (;;) {
        int error = saveLevelAndList();
        // A card that cannot be written but holds everything the user made
        // (the failure lines said which files were not rewritten): nothing
        // to ask, the editor leaves.
        if (error == 0 || !workWouldBeLost()) {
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

} // namespace

void saveAndQuit() {
    // This save answers a waiting stop signal, whatever its outcome: should
    // it fail, the failed-save question waits as usual, and a second signal
    // ends the editor at once.
    takeStopSignal();
    if (saveBeforeLeaving()) {
        g_quit = 1;
    }
}

void leaveWithoutSaving() {
    // Only the open level can hold unsaved edits: a level left was saved or
    // its edits thrown away at the save question, and the list is saved at
    // every change.
    const int unsaved = g_changes != 0 ? 1 : 0;
    if (unsaved == 0 || askToLeaveWithoutSaving(unsaved)) {
        g_quit = 1;
    }
}

void saveAndStartGame() {
    if (!saveBeforeLeaving()) {
        return;
    }
    handOffTo(NULL, GAME);
    // Still here: the game could not be started. SDL is gone, so leave
    // through the exit hand-off to the menu.
    reportFailure(GAME, strerror(errno));
    g_quit = 1;
}
