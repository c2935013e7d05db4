// Level management: confirmation prompts, moving between levels, reordering,
// creating, deleting and clearing levels.
#ifndef TUMBRIX_LEVELOPS_H
#define TUMBRIX_LEVELOPS_H

// Goes to the previous level (4) or the next one (any other value), asking
// first whether to save unsaved edits. Past the last level it offers to create
// one; with a full list (254 levels) it shows nothing, changes nothing and
// says so on standard error. Leaves g_changes at 0, except when the asked-for
// save failed: then the editor stays on its level with the edits kept.
void changeLevel(int direction);

// Opens level `number` (1..g_noLevels), asking first whether to save unsaved
// edits, as changeLevel does; past the end of the list it offers to create a
// level. Returns false, changing nothing, when the asked-for save failed.
bool goToLevel(int number);

// Moves the current level one place backwards (4) or forwards (1) in the list;
// the level stays open and g_currentLevel follows it.
void swapLevel(int direction);

// Moves level `number` one place backwards (4) or forwards (1) in the list,
// as swapLevel does for the current level; g_currentLevel follows the open
// level. Returns the moved level's new number (`number` when it cannot move).
int moveLevel(int number, int direction);

// Asks to create a new blank level at the end of the list and opens it.
// Called when openLevel finds the asked-for level past the end of the list.
// With a full list it asks nothing and reports the refusal on standard error.
void addLevel();

// Asks to delete the current level (SELECT deletes, Y cancels), opens the
// level that takes its place and removes the file. Does nothing while the
// list is empty.
void deleteLevel();

// Asks to clear the grid to 'e'; nothing is written until the level is saved.
void clearGrid();

#endif
