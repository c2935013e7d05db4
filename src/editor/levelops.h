// SPDX-License-Identifier: Zlib
// Level management: confirmation prompts, moving between levels, reordering,
// creating, deleting and clearing levels.
#ifndef TUMBRIX_LEVELOPS_H
#define TUMBRIX_LEVELOPS_H

#include <string>

// Goes to the previous level (4) or the next one (any other value), asking
// first whether to save unsaved edits. Past the last level it offers to create
// one; with a full list (254 levels) it shows nothing, changes nothing and
// says so on standard error. Leaves g_changes at 0, except when the asked-for
// save failed: then it says so on the screen (tellSaveFailed) and the editor
// stays on its level with the edits kept.
void changeLevel(int direction);

// Opens level `number` (1..g_noLevels), asking first whether to save unsaved
// edits, as changeLevel does; past the end of the list it offers to create a
// level. Returns false, changing nothing, when the asked-for save failed.
bool goToLevel(int number);

// Moves the current level one place backwards (4) or forwards (1) in the list
// and saves the list; the level stays open and g_currentLevel follows it.
void swapLevel(int direction);

// Moves level `number` one place backwards (4) or forwards (1) in the list,
// as swapLevel does for the current level; g_currentLevel follows the open
// level, and the list is saved. Returns the moved level's new number
// (`number` when it cannot move).
int moveLevel(int number, int direction);

// Asks to create a new blank level at the end of the list, saves the list
// and opens the level.
// Called when openLevel finds the asked-for level past the end of the list.
// With a full list it asks nothing and reports the refusal on standard error.
void addLevel();

// Asks to delete the current level (SELECT deletes, Y cancels), opens the
// level that takes its place, saves the list and then removes the file,
// unless another entry still reads it (the same name, the same file, or the
// name in other case where both spellings reach a file): then one stderr line
// says it is kept. The only level gives way to a new blank one; when none can
// be made (the level directory fails), nothing is deleted. Does nothing while
// the list is empty.
void deleteLevel();

// Asks to clear the grid to 'e'; nothing is written until the level is saved.
void clearGrid();

// The first line of the failed-save screens: "Could not save: " and a short
// reason for `error` (an errno value), such as "card full", cut to fit the
// 320-pixel screen.
std::string couldNotSaveLine(int error);

// After a failed save on the editor screen or at the save question: says so
// under "(Y) OK" and waits for a press of Y (or for waiting to fail).
void tellSaveFailed(int error);

// What the user chose when a save failed while leaving the editor.
enum FailedSaveChoice {
    SAVE_AGAIN,           // Y: try both saves again
    LEAVE_WITHOUT_SAVING, // SELECT: leave, the old files as they are
    BACK_TO_EDITOR        // waiting for a button failed: stay, nothing lost
};

// Asks what to do about a save that failed (with `error`) while leaving:
// "(Y) Try again or [SELECT] Leave without saving". Only a press of Y or
// SELECT answers; closing the window does not.
FailedSaveChoice askAfterFailedSave(int error);

#endif
