// SPDX-License-Identifier: Zlib
// Level management: the questions, moving between levels and reordering
// them, creating, deleting and clearing levels.
#include "levelops.h"

#include <cstdio>
#include <cstring>
#include <cerrno>
#include <string>
#include <vector>

#include "fonts.h"
#include "screentext.h"
#include "window.h"
#include "edits.h"
#include "input.h"
#include "levelcore.h"
#include "levelnames.h"
#include "levels.h"
#include "failure.h"
#include "state.h"
#include "statusbar.h"

namespace {

enum Answer { ANSWER_Y, ANSWER_SELECT };

// Where the questions stand: the first line's top, the second line's
// distance below it, and each question's left edge (the failed-save
// screens stand where the save question stands). The whole-program tests
// read these lines to find the questions on the screen.
const int QUESTION_TOP = 50;
const int QUESTION_LINE_GAP = 15;
const int SAVE_QUESTION_X = 20;
const int CREATE_QUESTION_X = 50;
const int DELETE_QUESTION_X = 50;
const int CLEAR_QUESTION_X = 20;

// What a question says: one or two lines on a black screen, all starting at
// x; and its answers in its own words, which a window with a status bar
// shows there with their keys (NULL for a question that only Y answers).
struct Question {
    int x;
    const char* line1;
    const char* line2;
    const char* yWords;
    const char* selectWords;
};

void drawQuestion(const Question& q) {
    showAnswersInStatusBar(q.yWords, q.selectWords);
    const TextLine lines[] = {
        {q.x, QUESTION_TOP, q.line1},
        {q.x, QUESTION_TOP + QUESTION_LINE_GAP, q.line2 != NULL ? q.line2 : ""}};
    drawTextScreen(lines, q.line2 != NULL ? 2 : 1);
    presentScreen();
}

// Waits for a press of Y, or of SELECT where it answers too, or a click on
// one of the answers in the status bar; every other event, closing the
// window included, is consumed. BUTTON_NONE when waiting fails, Escape is
// pressed or a stop signal is pending. The bar shows the editor's parts
// again afterwards.
int waitForAnswer(bool selectAnswers) {
    int answer = BUTTON_NONE;
    for (;;) {
        int x = 0;
        int y = 0;
        int button = waitForPressOrClick(x, y);
        if (button == LEFT_CLICK) {
            button = statusBarAnswerAt(x, y);
            if (button == BUTTON_NONE) {
                continue; // a click anywhere else answers nothing
            }
        }
        // A stop signal ends the wait as a failed wait does: the caller
        // takes the answer that loses nothing, the frame loop the signal.
        if (stopSignalPending() || button == KEY_ESCAPE) {
            break; // Escape answers as a failed wait: nothing is lost
        }
        if (button == BUTTON_NONE || button == BUTTON_Y ||
            (selectAnswers && button == BUTTON_SELECT)) {
            answer = button;
            break;
        }
    }
    showAnswersInStatusBar(NULL, NULL);
    return answer;
}

// Shows a question and waits for its answer: Y or SELECT, pressed or
// clicked in the bar. If waiting fails, Escape is pressed or a stop signal
// comes, the caller's answer that loses nothing is taken; the frame loop
// then acts on a signal.
Answer ask(const Question& question, Answer ifWaitFails) {
    drawQuestion(question);
    switch (waitForAnswer(true)) {
    case BUTTON_Y:
        return ANSWER_Y;
    case BUTTON_SELECT:
        return ANSWER_SELECT;
    default:
        return ifWaitFails;
    }
}

// The system's reason for a failed save in the few words a user of the
// handheld understands; NULL where the system's own text says it best.
const char* shortSaveFailureReason(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "card full";
    case EROFS:
    case EACCES:
    case EPERM:
        return "card write-protected";
    case EISDIR:
    case ENOTDIR:
    case ELOOP:
        return "not a file";
    case ENOENT:
        return "level folder missing";
    case EFBIG:
        return "file too big";
    case EIO:
        return "card error";
    case 0:
        return "unknown reason"; // not "Success"
    default:
        return NULL;
    }
}

// With 254 levels no level can be added: say so instead of asking a question
// whose Y would be refused.
bool refusedAsFull() {
    if (g_noLevels < MAX_LEVELS_IN_LIST) {
        return false;
    }
    reportListFull();
    return true;
}

// Whether another entry of the list reads the file of entry `entry`, by
// the core's one rule: the same name, the name in other case reaching the
// same file (a FAT card), or the same file under another name.
bool anotherEntryReads(int entry) {
    std::vector<std::string> names(&g_levelList[1], &g_levelList[1] + g_noLevels);
    std::vector<EntryReading> reads = howEntriesRead(LEVEL_DIRECTORY, names, g_levelList[entry]);
    for (int k = 1; k <= g_noLevels; ++k) {
        if (k != entry && reads[k - 1] != READS_OTHER_FILE) {
            return true;
        }
    }
    return false;
}

// The save question when the open level has unsaved edits. Returns false when
// the user asked for the save and it failed (said on the screen): moving on
// would throw the edits away.
bool settleUnsavedEdits() {
    if (g_changes == 1) {
        Answer answer = ask({SAVE_QUESTION_X, "Save changes? (Y) Save or [SELECT] Discard changes",
                             NULL, "Save", "Discard changes"},
                            ANSWER_Y);
        if (answer == ANSWER_Y && saveLevel() != 0) {
            tellSaveFailed(errno);
            return false;
        }
    }
    return true;
}

} // namespace

bool goToLevel(int number) {
    if (!settleUnsavedEdits()) {
        return false;
    }
    if (openLevel(number) == LEVEL_PAST_END) {
        addLevel();
    }
    g_changes = 0;
    return true;
}

void changeLevel(int direction) {
    if (direction != DIR_LEFT && g_currentLevel >= g_noLevels && refusedAsFull()) {
        return; // nowhere to go: no question, the edits stay unsaved and marked
    }
    if (direction != DIR_LEFT) {
        goToLevel(g_currentLevel + 1);
    } else if (g_currentLevel > 1) {
        goToLevel(g_currentLevel - 1);
    } else if (settleUnsavedEdits()) {
        g_changes = 0; // L on the first level: the question, and no level to go to
    }
}

void swapLevel(int direction) {
    moveLevel(g_currentLevel, direction);
}

int moveLevel(int number, int direction) {
    int other = direction == DIR_LEFT ? number - 1 : direction == DIR_RIGHT ? number + 1 : number;
    if (number < 1 || number > g_noLevels || other < 1 || other > g_noLevels || other == number) {
        return number;
    }
    swapListEntries(number, other);
    return other;
}

void addLevel() {
    if (refusedAsFull()) {
        return;
    }
    if (ask({CREATE_QUESTION_X, "Create new level? (Y) - OK or [SELECT] - CANCEL", NULL, "OK",
             "Cancel"},
            ANSWER_SELECT) != ANSWER_Y) {
        return;
    }
    if (appendNewLevel() == 0) {
        openLevel(g_noLevels); // the new level is the last
    }
}

void deleteLevel() {
    if (g_noLevels == 0) {
        return;
    }
    if (ask({DELETE_QUESTION_X, "Are you sure you want to delete this level?",
             "(Y) - Cancel or [SELECT] - Delete", "Cancel", "Delete"},
            ANSWER_Y) != ANSWER_SELECT) {
        return;
    }
    std::string name = g_levelList[g_currentLevel];
    // Whether the file is still read by another entry is judged while both
    // are in the list and the file is still there.
    bool stillRead = anotherEntryReads(g_currentLevel);
    if (g_noLevels == 1) {
        // The only level gives way to a new blank one; the old file still
        // exists, so the new one gets another name. Without a new name (the
        // level directory fails) nothing is deleted.
        if (replaceWithNewLevel(1) != 0) {
            return;
        }
    } else {
        removeFromList(g_currentLevel);
    }
    forgetOpenLevelHistory();
    openLevel(g_currentLevel);

    // The list no longer names the file before it goes: a crash in between
    // leaves an unlisted file, never a listed level without one.
    std::string path = levelPath(name);
    if (stillRead) {
        reportFailure(path.c_str(), "kept, another entry of the level list still names it");
    } else if (removeLevelFile(path) != 0) {
        reportFailure(path.c_str(), strerror(errno));
    }
}

void clearGrid() {
    if (ask({CLEAR_QUESTION_X, "Are you sure you want to clear this level?",
             "(Y) Clear Level or [SELECT] Cancel", "Clear Level", "Cancel"},
            ANSWER_SELECT) != ANSWER_Y) {
        return;
    }
    clearAllCells();
}

std::string couldNotSaveLine(int error) {
    const std::string start = "Could not save: ";
    const char* known = shortSaveFailureReason(error);
    std::string reason = known != NULL ? known : strerror(error);
    const int room = SCREEN_WIDTH - SAVE_QUESTION_X;
    if (textWidth((start + reason).c_str()) <= room) {
        return start + reason;
    }
    // The system's text can be long: cut it where "..." still fits.
    while (!reason.empty() && textWidth((start + reason + "...").c_str()) > room) {
        reason.erase(reason.size() - 1);
    }
    while (!reason.empty() && reason[reason.size() - 1] == ' ') {
        reason.erase(reason.size() - 1);
    }
    return start + reason + "...";
}

void tellSaveFailed(int error) {
    const std::string reason = couldNotSaveLine(error);
    drawQuestion({SAVE_QUESTION_X, reason.c_str(), "(Y) OK", "OK", NULL});
    waitForAnswer(false);
}

FailedSaveChoice askAfterFailedSave(int error) {
    const std::string reason = couldNotSaveLine(error);
    drawQuestion({SAVE_QUESTION_X, reason.c_str(), "(Y) Try again or [SELECT] Leave without saving",
                  "Try again", "Leave without saving"});
    switch (waitForAnswer(true)) {
    case BUTTON_Y:
        return SAVE_AGAIN;
    case BUTTON_SELECT:
        return LEAVE_WITHOUT_SAVING;
    default:
        return BACK_TO_EDITOR;
    }
}
