// SPDX-License-Identifier: Zlib
// The undo history of the open level.
#include "history.h"

#include <cstring>

// Stores the edits of a level as one flat run of changes, cut into steps by sizes, and shelves the
// histories of levels that are not open. done and doneChanges mark the border between undo and
// redo and have to move together. recordChange only notes an edit, while undoStep and redoStep
// write to the grid they are given. keepHistory moves a history onto the shelf, and takeHistory
// brings it back and fits it to the level's present grid.
EditHistory::EditHistory()
    : baseId(0), nextId(1), done(0), doneChanges(0), open(false), openHasStep(false) {
    for (int i = 0; i < HISTORY_CELLS; ++i) {
        slotOf[i] = -1;
    }
}

void clearHistory(EditHistory& history) {
    // Must come before the lists are emptied, as closeStep reads them to reset slotOf.
    closeStep(history);
    history.changes.clear();
    history.sizes.clear();
    history.ids.clear();
    history.baseId = history.nextId++;
    history.done = 0;
    history.doneChanges = 0;
}

void openStep(EditHistory& history) {
    closeStep(history);
    history.open = true;
}

void closeStep(EditHistory& history) {
    if (history.openHasStep) {
        std::size_t size = history.sizes[history.done - 1];
        // Resets only the slots this step used, not the whole grid. That works because an open
        // step with changes is the last one done, so its changes end at doneChanges.
        for (std::size_t i = history.doneChanges - size; i < history.doneChanges; ++i) {
            history.slotOf[history.changes[i].cell] = -1;
        }
    }
    history.open = false;
    history.openHasStep = false;
}

namespace {

// Makes room for a new step at the end: the redo steps go, and the oldest
// step when the history is full.
void startStep(EditHistory& history) {
    // With the redo part cut off, the lists end at the border, so what recordChange appends
    // belongs to the new step.
    history.changes.resize(history.doneChanges);
    history.sizes.resize(history.done);
    history.ids.resize(history.done);
    if (history.sizes.size() >= HISTORY_STEPS) {
        std::size_t oldest = history.sizes.front();
        history.sizes.pop_front();
        // The grid the oldest step made is where undoing stops now.
        history.baseId = history.ids.front();
        history.ids.pop_front();
        history.changes.erase(history.changes.begin(),
                              history.changes.begin() + static_cast<std::ptrdiff_t>(oldest));
        // Both counters follow the removal at the front: at 1000 steps done, dropping an oldest
        // step of 3 changes leaves done at 999 and doneChanges 3 lower, before the new step is
        // counted.
        --history.done;
        history.doneChanges -= oldest;
    }
    history.sizes.push_back(0);
    history.ids.push_back(history.nextId++);
    ++history.done;
}

} // namespace

void recordChange(EditHistory& history, int cell, unsigned char before, unsigned char after) {
    // A change to the same code is ignored, so it neither makes a step nor costs the redo steps.
    if (cell < 0 || cell >= HISTORY_CELLS || before == after) {
        return;
    }
    bool single = !history.open;
    if (single) {
        openStep(history);
    }
    // The step is made at the first real change, not in openStep, so a stroke that changes nothing
    // keeps the redo steps.
    if (!history.openHasStep) {
        startStep(history);
        history.openHasStep = true;
    }
    std::size_t start = history.doneChanges - history.sizes[history.done - 1];
    short slot = history.slotOf[cell];
    // The slot counts from the start of the step. A cell going 1 to 2 and then 2 to 3 is kept as a
    // single change from 1 to 3.
    if (slot >= 0) {
        history.changes[start + static_cast<std::size_t>(slot)].after = after;
    } else {
        CellChange change = {static_cast<unsigned short>(cell), before, after};
        history.changes.push_back(change);
        history.slotOf[cell] = static_cast<short>(history.sizes[history.done - 1]);
        ++history.sizes[history.done - 1];
        ++history.doneChanges;
    }
    if (single) {
        closeStep(history);
    }
}

bool undoStep(EditHistory& history, unsigned char* grid) {
    closeStep(history);
    if (history.done == 0) {
        return false;
    }
    std::size_t size = history.sizes[history.done - 1];
    // The index runs one ahead because it is unsigned and could not go below 0. The changes stay
    // stored for redoStep; only the border moves back.
    for (std::size_t i = history.doneChanges; i > history.doneChanges - size; --i) {
        const CellChange& change = history.changes[i - 1];
        grid[change.cell] = change.before;
    }
    --history.done;
    history.doneChanges -= size;
    return true;
}

bool redoStep(EditHistory& history, unsigned char* grid) {
    closeStep(history);
    if (history.done == history.sizes.size()) {
        return false;
    }
    std::size_t size = history.sizes[history.done];
    for (std::size_t i = history.doneChanges; i < history.doneChanges + size; ++i) {
        const CellChange& change = history.changes[i];
        grid[change.cell] = change.after;
    }
    ++history.done;
    history.doneChanges += size;
    return true;
}

// With baseId 0 and steps 1 and 2 done, the position is 2, after one undo 1, and after two 0.
unsigned long historyPosition(const EditHistory& history) {
    return history.done == 0 ? history.baseId : history.ids[history.done - 1];
}

std::size_t keptChanges(const EditHistory& history) {
    return history.changes.size();
}

HistoryShelf::HistoryShelf() : changes(0) {}

namespace {

std::list<KeptHistory>::iterator findKept(HistoryShelf& shelf, const std::string& name) {
    std::list<KeptHistory>::iterator it = shelf.levels.begin();
    while (it != shelf.levels.end() && it->name != name) {
        ++it;
    }
    return it;
}

void dropKept(HistoryShelf& shelf, std::list<KeptHistory>::iterator it) {
    shelf.changes -= keptChanges(it->history);
    shelf.levels.erase(it);
}

// Takes a level off the shelf with its steps going into `history`.
void dropKept(HistoryShelf& shelf, std::list<KeptHistory>::iterator it, EditHistory& history) {
    // Counted before the swap, since afterwards the entry holds the caller's old steps, which are
    // erased with it.
    shelf.changes -= keptChanges(it->history);
    std::swap(history, it->history);
    shelf.levels.erase(it);
}

// Undoes or redoes until the history stands at `position`; false, with the
// history wherever that got to, when no kept step leads there.
bool seekPosition(EditHistory& history, unsigned char* grid, unsigned long position) {
    std::size_t target = 0;
    if (position != history.baseId) {
        // The target is how many steps must be done; one past the last means not found. With ids
        // 4, 5, 6, position 5 gives target 2.
        target = history.ids.size() + 1;
        for (std::size_t i = 0; i < history.ids.size(); ++i) {
            if (history.ids[i] == position) {
                target = i + 1;
            }
        }
        if (target > history.ids.size()) {
            return false;
        }
    }
    // At most one of the two loops moves anything, and each step also changes the grid, which must
    // match the history at the start.
    while (history.done > target && undoStep(history, grid)) {
    }
    while (history.done < target && redoStep(history, grid)) {
    }
    return history.done == target;
}

} // namespace

void keepHistory(HistoryShelf& shelf, const std::string& name, EditHistory& history,
                 const unsigned char grid[LEVEL_CELLS], unsigned long savedPosition) {
    closeStep(history);
    std::list<KeptHistory>::iterator old = findKept(shelf, name);
    if (old != shelf.levels.end()) {
        dropKept(shelf, old);
    }
    shelf.levels.push_front(KeptHistory());
    KeptHistory& kept = shelf.levels.front();
    kept.name = name;
    std::swap(kept.history, history);
    memcpy(kept.grid, grid, sizeof kept.grid);
    kept.savedPosition = savedPosition;
    shelf.changes += keptChanges(kept.history);
    clearHistory(history);
    // The level just shelved is at the front and stays even when it alone exceeds the bound on
    // changes; the others go from the back.
    while (shelf.levels.size() > KEPT_HISTORY_LEVELS ||
           (shelf.changes > KEPT_HISTORY_CHANGES && shelf.levels.size() > 1)) {
        dropKept(shelf, --shelf.levels.end());
    }
}

bool takeHistory(HistoryShelf& shelf, const std::string& name, EditHistory& history,
                 const unsigned char grid[LEVEL_CELLS]) {
    std::list<KeptHistory>::iterator it = findKept(shelf, name);
    if (it == shelf.levels.end()) {
        clearHistory(history);
        return false;
    }
    unsigned char at[LEVEL_CELLS];
    // Copied first, because dropKept erases the entry that holds them.
    memcpy(at, it->grid, sizeof at);
    const unsigned long saved = it->savedPosition;
    dropKept(shelf, it, history);
    // An unchanged grid needs nothing more. Otherwise seekPosition moves `at` along with the
    // history to the saved place, and the grids are compared again there.
    if (memcmp(at, grid, sizeof at) != 0 &&
        !(seekPosition(history, at, saved) && memcmp(at, grid, sizeof at) == 0)) {
        // `at` still shows the grid where the history stands, even after a failed seek, so the
        // differences taken from it undo correctly. Being a new step, they drop whatever could be
        // redone.
        openStep(history);
        for (int i = 0; i < LEVEL_CELLS; ++i) {
            recordChange(history, i, at[i], grid[i]);
        }
        closeStep(history);
    }
    return true;
}

void dropHistory(HistoryShelf& shelf, const std::string& name) {
    std::list<KeptHistory>::iterator it = findKept(shelf, name);
    if (it != shelf.levels.end()) {
        dropKept(shelf, it);
    }
}

void renameHistory(HistoryShelf& shelf, const std::string& from, const std::string& to) {
    std::list<KeptHistory>::iterator it = findKept(shelf, from);
    // With equal names dropHistory would erase the very entry being renamed. When nothing is kept
    // under `from`, what is kept under `to` stays.
    if (it != shelf.levels.end() && from != to) {
        dropHistory(shelf, to);
        it->name = to;
    }
}
