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

// Asks to delete the current level (SELECT deletes, Y cancels), then deletes
// it as deleteListedLevel does: kept in the folder of deleted levels, the
// level that takes its place opened. Does nothing while the list is empty.
void deleteLevel();

// Ctrl+R: asks whether to revert the open level to its file (SELECT
// reverts, Y cancels) and makes the grid what the file holds as one undo
// step, so that Ctrl+Z brings the edits back; the level counts as saved.
// Asks nothing when the grid already is what the file holds.
void askToRevertLevel();

// Ctrl+Q: asks whether to leave without saving the unsaved edits of
// `unsavedLevels` levels (SELECT leaves, Y cancels). True to leave.
bool askToLeaveWithoutSaving(int unsavedLevels);

// Asks to clear the grid to 'e'; nothing is written until the level is saved.
void clearGrid();

// The first line of the failed-save screens: "Could not save: " and a short
// reason for `error` (an errno value), such as "card full", cut to fit the
// 320-pixel screen.
std::string couldNotSaveLine(int error);

// After a failed save on the editor screen or at the save question: says so
// under "(Y) OK" and waits for a press of Y (or for waiting to fail).
void tellSaveFailed(int error);

// A change to the pack made on the overview, told in the bar: taking back
// (Ctrl+Z, or A on the handheld), doing again (Ctrl+Y, X), a copy (Ctrl+D)
// or a blank level (Ctrl+N) after the chosen one. Returns the level to choose.
int changePackOnOverview(int button, int chosen);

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
