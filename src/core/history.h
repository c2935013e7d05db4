// SPDX-License-Identifier: Zlib
// The undo history of the open level: each step holds the cells one edit
// changed, with their codes before and after. Plain data and plain
// functions, no SDL and no editor state; the editor keeps one in g_history.
#ifndef TUMBRIX_HISTORY_H
#define TUMBRIX_HISTORY_H

#include <cstddef>
#include <deque>
#include <list>
#include <string>

#include "levelcore.h"

// Steps kept per level; the oldest goes first when a new one would exceed it.
const std::size_t HISTORY_STEPS = 1000;
// Cells of the grid: a step changes each at most once, so a step holds at
// most this many changes and the whole history at most HISTORY_STEPS times it.
const int HISTORY_CELLS = LEVEL_CELLS;

struct CellChange {
    unsigned short cell; // index into the grid
    unsigned char before, after;
};

struct EditHistory {
    std::deque<CellChange> changes; // every kept step's changes, oldest step first
    std::deque<std::size_t> sizes;  // changes of each kept step, oldest first
    std::deque<unsigned long> ids;  // a number of each kept step, never given twice
    unsigned long baseId;           // the grid before the oldest kept step
    unsigned long nextId;           // the number the next step gets
    std::size_t done;               // steps [0, done) can be undone, the rest redone
    std::size_t doneChanges;        // changes held by the steps that can be undone
    bool open;                      // an edit is being recorded
    bool openHasStep;               // ... and has changed a cell, so it is step done-1
    short slotOf[HISTORY_CELLS];    // cell's place in the open step, -1 if none yet

    EditHistory();
};

// Forgets every step: another level is open.
void clearHistory(EditHistory& history);

// Starts an edit (a stroke, a clear): changes recorded until closeStep form
// one step. An edit that is already open is closed first.
void openStep(EditHistory& history);

// Ends the open edit, if any.
void closeStep(EditHistory& history);

// Records that `cell` went from `before` to `after`. Inside an open edit a
// cell changed twice keeps its first `before` and its last `after`; outside
// one the change is a step of its own. The first change of a step drops
// every step that could be redone, and the oldest step once there are
// HISTORY_STEPS.
void recordChange(EditHistory& history, int cell, unsigned char before, unsigned char after);

// Takes back the last step (closing an open edit first) by writing the
// `before` codes into grid. Returns false when there is nothing to undo.
bool undoStep(EditHistory& history, unsigned char* grid);

// Does the step after the last undone one again. Returns false when there is
// nothing to redo.
bool redoStep(EditHistory& history, unsigned char* grid);

// Where the history stands: a number that names the grid as the steps done
// so far made it. Undoing and redoing back to a place gives its number
// again; a new step, or a cleared history, never gives an earlier number.
unsigned long historyPosition(const EditHistory& history);

// Cell changes the history holds, for the bound on its memory.
std::size_t keptChanges(const EditHistory& history);

// --- Histories of the levels not open, kept for the whole run ---

// At most this many levels keep a history while not open, holding at most
// this many cell changes together (4 bytes each); past either bound the
// levels least recently open lose theirs first.
const std::size_t KEPT_HISTORY_LEVELS = 64;
const std::size_t KEPT_HISTORY_CHANGES = 1000000;

struct KeptHistory {
    std::string name;                // the level file's name
    EditHistory history;             // its steps, standing where they were left
    unsigned char grid[LEVEL_CELLS]; // the grid as it was left
    unsigned long savedPosition;     // historyPosition of the grid its file held then
};

struct HistoryShelf {
    std::list<KeptHistory> levels; // the most recently left first
    std::size_t changes;           // cell changes they hold together

    HistoryShelf();
};

// Puts the history of level `name`, left with `grid`, on the shelf (taking
// its steps; `history` is cleared), replacing what the shelf held for that
// name, and drops the histories of the levels left longest ago past the
// bounds.
void keepHistory(HistoryShelf& shelf, const std::string& name, EditHistory& history,
                 const unsigned char grid[LEVEL_CELLS], unsigned long savedPosition);

// Takes the history of level `name` off the shelf into `history` and makes
// it describe `grid`, the level as its file holds it now: where the grid
// left is not that, the history goes back (or forwards) to where the file
// was saved, so that unsaved edits thrown away can be redone; failing that
// (the step was dropped) the difference becomes one more step. Returns false
// and clears `history` when the shelf holds nothing for the name.
bool takeHistory(HistoryShelf& shelf, const std::string& name, EditHistory& history,
                 const unsigned char grid[LEVEL_CELLS]);

// A level deleted: its history goes. A level renamed: its history follows.
void dropHistory(HistoryShelf& shelf, const std::string& name);
void renameHistory(HistoryShelf& shelf, const std::string& from, const std::string& to);

#endif
