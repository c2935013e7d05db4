// SPDX-License-Identifier: Zlib
// The undo history as plain data: how many steps it keeps and the bound on
// its memory; the histories of levels left, kept for the run.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "history.h"

TEST(History, KeepsTheLast1000StepsAndNoMore) {
    EditHistory history;
    unsigned char cells[HISTORY_CELLS];
    memset(cells, 'e', sizeof cells);
    // 1005 steps: step k paints cell k with 'w'.
    for (int k = 0; k < 1005; ++k) {
        recordChange(history, k, 'e', 'w');
        cells[k] = 'w';
    }
    int undone = 0;
    while (undoStep(history, cells)) {
        ++undone;
    }
    EXPECT_EQ(undone, 1000);
    for (int k = 0; k < 1005; ++k) {
        EXPECT_EQ(cells[k], k < 5 ? 'w' : 'e') << "cell " << k;
    }
    int redone = 0;
    while (redoStep(history, cells)) {
        ++redone;
    }
    EXPECT_EQ(redone, 1000);
    EXPECT_EQ(cells[1004], 'w');
}

TEST(History, MemoryStaysBoundedByCellsPerStep) {
    EditHistory history;
    // A stroke that repaints the same cells over and over keeps one change a cell.
    openStep(history);
    for (int frame = 0; frame < 5000; ++frame) {
        recordChange(history, frame % 7, frame % 2 ? 'w' : 'e', frame % 2 ? 'e' : 'w');
    }
    closeStep(history);
    EXPECT_EQ(keptChanges(history), 7u);
    // The worst case, 1100 clears of a full grid, keeps 1000 of them.
    for (int k = 0; k < 1100; ++k) {
        openStep(history);
        for (int c = 0; c < HISTORY_CELLS; ++c) {
            recordChange(history, c, 'w', 'e');
        }
        closeStep(history);
    }
    EXPECT_EQ(keptChanges(history), 1000u * HISTORY_CELLS);
    EXPECT_EQ(sizeof(CellChange), 4u);
}

// The position names the grid: back at a place by undo or redo gives the
// same number, a new step or a dropped branch never gives an old one.
TEST(History, PositionComesBackWithTheGridAndNeverRepeatsForAnother) {
    EditHistory history;
    unsigned char cells[HISTORY_CELLS];
    memset(cells, 'e', sizeof cells);
    const unsigned long start = historyPosition(history);
    recordChange(history, 0, 'e', 'w');
    const unsigned long one = historyPosition(history);
    EXPECT_NE(one, start);
    recordChange(history, 1, 'e', 'w');
    const unsigned long two = historyPosition(history);
    ASSERT_TRUE(undoStep(history, cells));
    EXPECT_EQ(historyPosition(history), one);
    ASSERT_TRUE(undoStep(history, cells));
    EXPECT_EQ(historyPosition(history), start);
    ASSERT_TRUE(redoStep(history, cells));
    EXPECT_EQ(historyPosition(history), one);
    // A new step after an undo drops step two: its number names nothing now.
    recordChange(history, 2, 'e', 'd');
    EXPECT_NE(historyPosition(history), two);
    EXPECT_NE(historyPosition(history), one);
    EXPECT_NE(historyPosition(history), start);
    // An open step that changed nothing yet is no new place.
    const unsigned long three = historyPosition(history);
    openStep(history);
    EXPECT_EQ(historyPosition(history), three);
    closeStep(history);
    // A cleared history (another level) starts at a new number.
    clearHistory(history);
    EXPECT_NE(historyPosition(history), start);
    EXPECT_NE(historyPosition(history), three);
}

// Once the oldest steps are dropped, undoing stops at the grid the oldest
// kept step started from, and the first grid's number is never reached.
TEST(History, PositionAfterDroppingTheOldestStep) {
    EditHistory history;
    unsigned char cells[HISTORY_CELLS];
    memset(cells, 'e', sizeof cells);
    const unsigned long start = historyPosition(history);
    recordChange(history, 0, 'e', 'w');
    cells[0] = 'w';
    const unsigned long afterFirst = historyPosition(history);
    for (std::size_t k = 1; k < HISTORY_STEPS + 1; ++k) {
        recordChange(history, static_cast<int>(k), 'e', 'w');
        cells[k] = 'w';
    }
    while (undoStep(history, cells)) {
    }
    EXPECT_EQ(cells[0], 'w') << "the first step is no longer kept";
    EXPECT_EQ(historyPosition(history), afterFirst);
    EXPECT_NE(historyPosition(history), start);
}

namespace {

// A history with `steps` single-cell steps, cell k painted 'w' by step k.
void paintSteps(EditHistory& history, unsigned char* cells, int steps) {
    for (int k = 0; k < steps; ++k) {
        recordChange(history, k, cells[k], 'w');
        cells[k] = 'w';
    }
}

int undoAll(EditHistory& history, unsigned char* cells) {
    int undone = 0;
    while (undoStep(history, cells)) {
        ++undone;
    }
    return undone;
}

} // namespace

// Levels left keep their steps; past 64 levels the one left longest ago
// loses its history, and a level taken off the shelf counts as just left.
TEST(KeptHistories, The64LevelsLeftLastKeepTheirSteps) {
    HistoryShelf shelf;
    unsigned char cells[HISTORY_CELLS];
    for (int level = 0; level < 66; ++level) {
        memset(cells, 'e', sizeof cells);
        EditHistory history;
        paintSteps(history, cells, 2);
        keepHistory(shelf, "level" + std::to_string(level), history, cells,
                    historyPosition(history));
        EXPECT_EQ(keptChanges(history), 0u) << "the steps went onto the shelf";
        if (level == 63) {
            // level0 is opened again and left: now the most recent.
            EditHistory back;
            ASSERT_TRUE(takeHistory(shelf, "level0", back, cells));
            keepHistory(shelf, "level0", back, cells, historyPosition(back));
        }
    }
    EXPECT_EQ(shelf.levels.size(), KEPT_HISTORY_LEVELS);
    EXPECT_EQ(shelf.changes, KEPT_HISTORY_LEVELS * 2);
    struct Case {
        const char* name;
        bool kept;
    };
    const Case cases[] = {{"level0", true},
                          {"level1", false},
                          {"level2", false},
                          {"level3", true},
                          {"level65", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memset(cells, 'e', sizeof cells); // the grid each level was left with
        cells[0] = cells[1] = 'w';
        EditHistory history;
        EXPECT_EQ(takeHistory(shelf, c.name, history, cells), c.kept);
        EXPECT_EQ(undoAll(history, cells), c.kept ? 2 : 0);
    }
}

// The shelf's memory: a million cell changes over all levels left; a level
// whose history alone is larger still keeps it while it is the last left.
TEST(KeptHistories, CellChangesOverAllLevelsStayBounded) {
    HistoryShelf shelf;
    unsigned char cells[HISTORY_CELLS];
    const std::size_t perLevel = 400 * HISTORY_CELLS; // 400 whole-grid steps
    for (int level = 0; level < 4; ++level) {
        EditHistory history;
        memset(cells, 'e', sizeof cells);
        for (int step = 0; step < 400; ++step) {
            openStep(history);
            for (int i = 0; i < HISTORY_CELLS; ++i) {
                const unsigned char next = cells[i] == 'e' ? 'w' : 'e';
                recordChange(history, i, cells[i], next);
                cells[i] = next;
            }
            closeStep(history);
        }
        ASSERT_EQ(keptChanges(history), perLevel);
        keepHistory(shelf, std::to_string(level), history, cells, historyPosition(history));
        EXPECT_LE(shelf.changes, KEPT_HISTORY_CHANGES);
    }
    // 480,000 changes a level: two levels fit under the bound, not three.
    EXPECT_EQ(shelf.levels.size(), 2u);
    EXPECT_EQ(shelf.levels.front().name, "3");
    EXPECT_EQ(shelf.levels.back().name, "2");
}

// Coming back to a level whose file is not the grid as left: the steps go
// back (or forwards) to where the file was saved, or else the difference
// becomes one more step.
TEST(KeptHistories, TakingBackMeetsTheFileAsItIsNow) {
    struct Case {
        const char* name;
        int stepsBeforeSave, stepsAfterSave, undoneAfterSave;
        bool fileIsGridAsLeft;
        bool fileIsSavedGrid;
        int undosOnReturn; // steps undone from the grid on return
        int redosOnReturn; // steps redone from it
    };
    const Case cases[] = {
        {"left as saved", 3, 0, 0, true, true, 3, 0},
        {"left with unsaved steps thrown away", 1, 2, 0, false, true, 1, 2},
        {"left after undoing past the save, thrown away", 3, 0, 2, false, true, 3, 0},
        {"a file no step leads to", 2, 0, 0, false, false, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryShelf shelf;
        EditHistory history;
        unsigned char cells[HISTORY_CELLS];
        memset(cells, 'e', sizeof cells);
        paintSteps(history, cells, c.stepsBeforeSave);
        unsigned char saved[HISTORY_CELLS];
        memcpy(saved, cells, sizeof saved);
        const unsigned long savedAt = historyPosition(history);
        for (int k = 0; k < c.stepsAfterSave; ++k) {
            recordChange(history, 100 + k, 'e', 'f');
            cells[100 + k] = 'f';
        }
        for (int k = 0; k < c.undoneAfterSave; ++k) {
            undoStep(history, cells);
        }
        keepHistory(shelf, "a", history, cells, savedAt);

        unsigned char file[HISTORY_CELLS];
        memcpy(file, c.fileIsGridAsLeft ? cells : saved, sizeof file);
        if (!c.fileIsSavedGrid) {
            file[500] = 'd'; // changed where the history never went
        }
        EditHistory back;
        ASSERT_TRUE(takeHistory(shelf, "a", back, file));
        unsigned char grid[HISTORY_CELLS];
        memcpy(grid, file, sizeof grid);
        EXPECT_EQ(undoAll(back, grid), c.undosOnReturn);
        unsigned char empty[HISTORY_CELLS];
        memset(empty, 'e', sizeof empty);
        EXPECT_EQ(memcmp(grid, empty, sizeof grid), 0) << "undoing all gives the first grid";
        int redone = 0;
        while (redoStep(back, grid)) {
            ++redone;
        }
        EXPECT_EQ(redone, c.undosOnReturn + c.redosOnReturn);
    }
}

TEST(KeptHistories, RenamingMovesAHistoryAndDroppingRemovesIt) {
    HistoryShelf shelf;
    unsigned char cells[HISTORY_CELLS];
    memset(cells, 'e', sizeof cells);
    EditHistory history;
    paintSteps(history, cells, 1);
    keepHistory(shelf, "old", history, cells, 0);
    paintSteps(history, cells, 3);
    keepHistory(shelf, "other", history, cells, 0);

    renameHistory(shelf, "old", "new");
    EditHistory back;
    EXPECT_FALSE(takeHistory(shelf, "old", back, cells));
    renameHistory(shelf, "new", "other"); // over another's: that one goes
    EXPECT_EQ(shelf.levels.size(), 1u);
    EXPECT_EQ(shelf.changes, 1u);
    dropHistory(shelf, "other");
    EXPECT_TRUE(shelf.levels.empty());
    EXPECT_EQ(shelf.changes, 0u);
    EXPECT_FALSE(takeHistory(shelf, "other", back, cells));
    EXPECT_FALSE(undoStep(back, cells));
}
