/*
 * Draws an all-'e' grid and expects black at two opposite screen corners.
 */
#include "test_support.h"

#include "draw.h"
#include "state.h"

TEST_F(EditorTest, SmokeAllEmptyGridIsBlack) {
    memset(g_grid, 'e', sizeof g_grid);
    clearScreen();
    drawCubes();
    EXPECT_EQ(pixel(0, 0), BLACK);
    EXPECT_EQ(pixel(319, 239), BLACK);
}
