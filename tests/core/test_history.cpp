// The undo history as plain data: how many steps it keeps and the bound on
// its memory.
#include <cstring>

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
