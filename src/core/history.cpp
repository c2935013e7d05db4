// The undo history of the open level.
#include "history.h"

EditHistory::EditHistory()
    : baseId(0), nextId(1), done(0), doneChanges(0), open(false), openHasStep(false) {
    for (int i = 0; i < HISTORY_CELLS; ++i) {
        slotOf[i] = -1;
    }
}

void clearHistory(EditHistory& history) {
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
        --history.done;
        history.doneChanges -= oldest;
    }
    history.sizes.push_back(0);
    history.ids.push_back(history.nextId++);
    ++history.done;
}

} // namespace

void recordChange(EditHistory& history, int cell, unsigned char before, unsigned char after) {
    if (cell < 0 || cell >= HISTORY_CELLS || before == after) {
        return;
    }
    bool single = !history.open;
    if (single) {
        openStep(history);
    }
    if (!history.openHasStep) {
        startStep(history);
        history.openHasStep = true;
    }
    std::size_t start = history.doneChanges - history.sizes[history.done - 1];
    short slot = history.slotOf[cell];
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

unsigned long historyPosition(const EditHistory& history) {
    return history.done == 0 ? history.baseId : history.ids[history.done - 1];
}

std::size_t keptChanges(const EditHistory& history) {
    return history.changes.size();
}
