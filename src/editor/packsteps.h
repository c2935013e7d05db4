// SPDX-License-Identifier: Zlib
// Pack operations that can be taken back: deleting (into the folder of kept
// levels), adding, duplicating and inserting levels, moving and renaming
// them, and the run's list of those steps for undo and redo.
#ifndef TUMBRIX_PACKSTEPS_H
#define TUMBRIX_PACKSTEPS_H

#include <string>

// Deletes level `number` (1..g_noLevels) without a question: its file is
// copied into the folder of kept levels with its place and time, the list
// saved without it, and only then the file removed, so that at every moment
// the level is listed or kept. A file another entry still reads stays (one
// stderr line). The only level gives way to a new blank one. The level
// taking the open level's place is opened. One step to take back. Returns
// 0, or -1 with nothing changed (no new level could be made).
int deleteListedLevel(int number);

// Ctrl+D and Ctrl+N: a copy of level `number` (the grid as shown, for the
// open level), named from its name with a free suffix (castle-01-2), or a
// blank level with the next free customN name, right after it; the list is
// saved once and the open level stays open. One step to take back. Returns
// the new level's number, or 0 with `said` telling why not (a full list).
int addLevelAfter(int number, bool copy, std::string& said);

// Records a step done elsewhere: a level created at the end of the list
// (and opened there, `openBefore` naming the level open until then, which
// taking it back opens again), a move from one place to another (the volume
// buttons, a carry), a rename.
void recordAddedLevel(int number, const std::string& openBefore);
void recordMovedLevel(int from, int to);
void recordRenamedLevel(const std::string& oldName, const std::string& newName);

// Takes back the last step, or does the last one taken back again, with one
// list write; `said` tells what was done (Restored level 7 (castle-01)) or
// why nothing was. Returns true when the list changed.
bool undoPackStep(std::string& said);
bool redoPackStep(std::string& said);

// No steps (resetEditorState).
void resetPackSteps();

#endif
