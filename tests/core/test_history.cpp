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
