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

// Moves the current level one place backwards (4) or forwards (1) in the list
// and saves the list; the level stays open and g_currentLevel follows it.
void swapLevel(int direction);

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

#endif
