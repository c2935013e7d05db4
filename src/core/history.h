// The undo history of the open level: each step holds the cells one edit
// changed, with their codes before and after. Plain data and plain
// functions, no SDL and no editor state; the editor keeps one in g_history.
#ifndef TUMBRIX_HISTORY_H
#define TUMBRIX_HISTORY_H

#include <cstddef>
#include <deque>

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

#endif
