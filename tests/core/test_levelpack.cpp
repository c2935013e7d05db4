// SPDX-License-Identifier: Zlib
// The level pack core on its own: colours to codes, pictures to levels and
// the list a level is added to. No SDL, so these also run on the emulated ARM.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "levelpack.h"

// Each row's colour must give the listed code and also fall on the expected side of
// FAR_COLOUR_DIFFERENCE, so a change to either the matching or that limit can fail here.
TEST(NearestLevelCode, ColoursGoWhereAPersonWouldPutThem) {
    struct Case {
        const char* what;
        unsigned rgb;
        char code;
        // True when the chosen code is only a distant match; a code is still returned then.
        bool far;
    };
    // Close pairs pin the boundaries: greys turn from 'e' to 'w' between 0x60 and 0x7F, and orange
    // turns from 'd' to 'i' as green rises from 0x8C to 0xA5.
    const Case cases[] = {
        // The seven colours themselves.
        {"black", 0x000000, 'e', false},
        {"white", 0xFFFFFF, 'w', false},
        {"green", 0x00FF00, 'f', false},
        {"red", 0xFF0000, 'd', false},
        {"blue", 0x0000FF, 'b', false},
        {"pink", 0xFF4BFF, 's', false},
        {"yellow", 0xFFFF00, 'i', false},
        // Greys go to black or white by their lightness.
        {"near black", 0x202020, 'e', false},
        {"dark grey", 0x404040, 'e', false},
        {"grey just under half lightness", 0x606060, 'e', true},
        {"50% grey", 0x7F7F7F, 'w', true},
        {"mid grey", 0x808080, 'w', true},
        {"silver", 0xC0C0C0, 'w', false},
        {"near white", 0xF0F0F0, 'w', false},
        {"white with a faint red tint", 0xFFF0F0, 'w', false},
        // Pinks, also the pale one called pink.
        {"pale pink", 0xFFC0CB, 's', true},
        {"hot pink", 0xFF69B4, 's', true},
        {"deep pink", 0xFF1493, 's', true},
        {"purple", 0x800080, 's', true},
        {"dark shade of pink", 0xC038C0, 's', false},
        {"light shade of pink", 0xFFA5FF, 's', false},
        // Orange by the nearer of red and yellow.
        {"dark orange", 0xFF8C00, 'd', true},
        {"orange", 0xFFA500, 'i', true},
        // Dark and light shades of each block colour.
        {"dark red", 0x800000, 'd', true},
        {"firebrick", 0xB22222, 'd', false},
        {"light red", 0xFF6060, 'd', true},
        {"very dark red", 0x400000, 'd', true},
        {"dark green", 0x006400, 'f', true},
        {"forest green", 0x228B22, 'f', true},
        {"light green", 0x90EE90, 'f', true},
        {"navy", 0x000080, 'b', false},
        {"royal blue", 0x4169E1, 'b', true},
        {"light blue", 0x8080FF, 'b', true},
        {"sky blue", 0x87CEEB, 'b', true},
        {"olive", 0x808000, 'i', true},
        {"gold", 0xFFD700, 'i', false},
        {"light yellow", 0xFFFF80, 'i', false},
        // Near the block colours, as a paint program's smoothing leaves them.
        {"near green", 0x14E60A, 'f', false},
        {"near pink", 0xF050FA, 's', false},
        {"near black red", 0x1E0A0A, 'e', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double difference = -1.0;
        // Red needs no mask because the table's values stay within 24 bits; 0xFF4BFF is passed as
        // 255, 75, 255.
        char code = nearestLevelCode(c.rgb >> 16, (c.rgb >> 8) & 0xFF, c.rgb & 0xFF, &difference);
        EXPECT_EQ(code, c.code);
        // The comparison is strict: a difference exactly at the limit still counts as near.
        EXPECT_EQ(difference > FAR_COLOUR_DIFFERENCE, c.far) << difference;
    }
}

TEST(LevelFromImage, TakesEveryWholeMultipleOfTheLevelSize) {
    // Width, height, and 1 where the picture is accepted. Both sides must be the same non-zero
    // multiple of 40 by 30: 80x30 is refused because it is two across but one down.
    const int sizes[][3] = {{40, 30, 1},   {80, 60, 1}, {160, 120, 1}, {320, 240, 1},
                            {960, 720, 1}, {41, 30, 0}, {40, 31, 0},   {320, 241, 0},
                            {30, 40, 0},   {0, 0, 0},   {80, 30, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        RgbImage image;
        fillImage(image, size[0], size[1], 255, 0, 0);
        unsigned char cells[LEVEL_CELLS];
        // The 'x' here and the one element in far are markers: a refused picture must leave both
        // as they were, while an accepted red one writes 'd' and empties far.
        cells[0] = 'x';
        std::vector<FarBlock> far(1);
        EXPECT_EQ(levelFromImage(image, cells, far), size[2] == 1);
        EXPECT_EQ(cells[0], size[2] == 1 ? 'd' : 'x');
        EXPECT_EQ(far.empty(), size[2] == 1);
    }
    // Blocks of 128 pixels are the largest taken; at 129 the picture is still a whole multiple,
    // yet the result is 0.
    EXPECT_EQ(importBlockSize(40 * 128, 30 * 128), 128);
    EXPECT_EQ(importBlockSize(40 * 129, 30 * 129), 0);
}

TEST(DrawLevel, LeavesOutWhatFallsOutsideThePicture) {
    unsigned char cells[LEVEL_CELLS];
    for (int i = 0; i < LEVEL_CELLS; ++i) {
        cells[i] = 'e';
    }
    cells[levelCellIndex(1, 0)] = 'b';
    cells[levelCellIndex(39, 29)] = 'w';
    LevelPicture picture;
    fillPicture(picture, 10, 10, PICTURE_BACKGROUND);
    // Cells are 4 pixels wide, so column 0 covers x -2..1 and is cut at the left edge, while cell
    // (39, 29) would start at x 154, y 116, far outside the 10 by 10 picture.
    drawLevel(cells, 4, -2, 0, picture); // column 1 lands on x 2..5
    // A block's pixel value is its position in BLOCK_COLOURS plus one, so reordering that table
    // changes the pixels.
    const int blue = 1 + (blockColourOf('b') - BLOCK_COLOURS);
    const int white = 1 + (blockColourOf('w') - BLOCK_COLOURS);
    EXPECT_EQ(picture.pixels[0 * 10 + 1], PICTURE_EMPTY); // column 0
    EXPECT_EQ(picture.pixels[0 * 10 + 2], blue);          // column 1
    // Pixels are stored row by row, as y * 10 + x; this is the blue cell's last corner, x 5 and y
    // 3.
    EXPECT_EQ(picture.pixels[3 * 10 + 5], blue);
    EXPECT_EQ(picture.pixels[4 * 10 + 5], PICTURE_EMPTY); // row 1
    EXPECT_EQ(std::count(picture.pixels.begin(), picture.pixels.end(), white), 0);
    // Columns 0 to 2 and rows 0 to 2 cover the whole picture, and 'e' cells are painted too, so no
    // background may remain.
    EXPECT_EQ(std::count(picture.pixels.begin(), picture.pixels.end(), PICTURE_BACKGROUND), 0);
}

TEST(ListWithName, PutsTheNameOnALineOfItsOwn) {
    // Each pair is the list before and after. A last line without an ending gets one first, so "a"
    // does not become "an"; existing CRLF endings and blank lines stay, and the added line ends in
    // a bare newline.
    const char* cases[][2] = {
        {"", "n\n"},     {"a\n", "a\nn\n"}, {"a", "a\nn\n"}, {"a\r\nb\r\n", "a\r\nb\r\nn\n"},
        {"\n", "\nn\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(listWithName(c[0], "n"), c[1]);
    }
}
