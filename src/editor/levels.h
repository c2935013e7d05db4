// SPDX-License-Identifier: Zlib
// Level storage: the level files and the level-list file in ./data/levels/.
#ifndef TUMBRIX_LEVELS_H
#define TUMBRIX_LEVELS_H

#include <string>

#include "history.h"

// The level directory, relative to the working directory.
const char* const LEVEL_DIRECTORY = "./data/levels/";

// The path of a level file: the directory followed directly by the name.
std::string levelPath(const std::string& name);

// Says on standard error that the list is full and no level was added.
void reportListFull();

// What openLevel did with the number it was given.
enum OpenResult {
    LEVEL_OPENED,  // the level is in the grid and current
    LEVEL_PAST_END // no such level yet: the caller may offer to create one
};

// Loads level `number` (from 1) into the grid and makes it current. A number
// past the end of the list changes nothing and says so; the caller decides whether to
// offer a new level (addLevel). Cells missing from a short or absent file, or
// one that is no regular file, become 0xFF; CR LF rows read as LF rows.
// g_changes is left alone. The level left keeps its undo history for the
// run, and a level opened again gets its own back (see takeHistory).
OpenResult openLevel(int number);

// The open level is being deleted: its history goes, and the next openLevel
// keeps nothing for it.
void forgetOpenLevelHistory();

// Levels' own state at its first value: no level open, no histories kept
// (resetEditorState). The directory's lock stays: loadLevelList replaces it.
void resetLevels();

// Writes the grid to the current level's file, replacing the old file only
// once the new one is complete on disk. Returns 0 and clears g_changes on
// success; on failure the old file is untouched, g_changes stays as it was,
// one line goes to standard error and it returns -1 with errno telling why.
// With no level open it writes nothing, prints a line, clears g_changes and
// returns 0.
int saveLevel();

// Appends a blank level named customN, with N counting up from the new level
// count to the first name whose file does not exist yet, and saves the list.
// Refused, with no change and one stderr line, when the list is full or the
// level directory fails (a pulled card: no free name can be found). Returns 0
// when a level was appended.
int appendNewLevel();

// Puts a new blank level, named as appendNewLevel names one for a list of
// g_noLevels levels, in place of entry `number` (1..g_noLevels) and saves the
// list; the old file is left where it is. Refused like appendNewLevel when
// no free name can be found. Returns 0 when the entry was replaced.
int replaceWithNewLevel(int number);

// Takes entry `number` (1..g_noLevels) out of the list and saves it; the
// entries after it move up one place. g_currentLevel keeps naming the open
// level, or the one that takes the place of a removed open level (the new
// last one when the last was removed).
void removeFromList(int number);

// Puts `name` into the list at place `number` (1..g_noLevels + 1), the
// entries from there on moving one place down, and saves the list;
// g_currentLevel follows the open level. The list must not be full.
void insertListEntry(int number, const std::string& name);

// A new level takes a name a deleted one had: the history kept for that
// name goes, so that its undo cannot bring the old level back into it.
void forgetHistoryOf(const std::string& name);

// A level taken out of the list takes its undo history off the shelf with
// it (false when the shelf holds none), so that another level given its
// name later starts without it; putting the level back, under `name`, puts
// the history back.
bool setHistoryAside(const std::string& name, KeptHistory& aside);
void putHistoryBack(KeptHistory& aside, const std::string& name);

// Swaps entries a and b (both 1..g_noLevels) and saves the list;
// g_currentLevel follows the open level.
void swapListEntries(int a, int b);

// Takes entry `from` to place `to` (both 1..g_noLevels), the entries between
// moving one place towards where it was, and saves the list once;
// g_currentLevel follows the open level.
void moveListEntry(int from, int to);

// Reads the level list at start-up, creating ./data/levels/, the list file
// and a first blank level as needed. First takes the level directory's lock
// (held until the process ends or execs) and removes temporaries that an
// interrupted save left. Each dropped list line gives one stderr line.
// Returns -1, with one stderr line, when another editor holds the lock, or
// the list file can be neither created nor read or is not a regular file.
int loadLevelList();

// Writes slots 1..g_noLevels to the list file, safely like saveLevel (an
// unchanged list writes nothing). Returns 0, or -1 with errno telling why.
int saveLevelList();

// After a create, delete or move: saves the list at once, so that a crash or
// a flat battery cannot lose the new order. After a failed save the list in
// memory is still the truth: leaving saves it again.
void listChanged();

// Whether leaving now would lose something the user made: the open level's
// grid differs from what its file reads as (CR LF rows read as LF rows), or
// the list differs from what the list file reads as (after the lines the
// editor drops). When neither is so, a save that fails loses nothing.
bool workWouldBeLost();

// Renames level file oldName to newName, never replacing another file, makes
// every list entry that reads the old file name the new one and saves the
// list. Returns "" when done, or else a few words saying why nothing changed:
// the name is refused (the list's rules, a FAT card, an existing file or list
// entry in any spelling) or, after a line on standard error, the rename or
// the list's save failed (the file then gets its old name back; should even
// that fail, the list in memory names the file where it is).
std::string renameListedLevel(const std::string& oldName, const std::string& newName);

#endif
