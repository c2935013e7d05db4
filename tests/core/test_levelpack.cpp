// The level pack core on its own: colours to codes, pictures to levels and
// the list a level is added to. No SDL, so these also run on the emulated ARM.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "levelpack.h"

TEST(NearestLevelCode, EachScreenColourGivesItsOwnCodeAndFarColoursAreMeasured) {
    struct Case {
        unsigned char r, g, b;
        char code;
        bool far;
    };
    const Case cases[] = {
        {0, 0, 0, 'e', false},      {255, 255, 255, 'w', false}, {0, 255, 0, 'f', false},
        {255, 0, 0, 'd', false},    {0, 0, 255, 'b', false},     {255, 75, 255, 's', false},
        {255, 255, 0, 'i', false},  {40, 40, 40, 'e', false},    {230, 60, 230, 's', false},
        {128, 128, 128, 's', true}, {0, 128, 128, 'f', true},    {220, 220, 220, 'w', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
        int distance2 = -1;
        EXPECT_EQ(nearestLevelCode(c.r, c.g, c.b, &distance2), c.code);
        EXPECT_EQ(distance2 > FAR_COLOUR_DISTANCE2, c.far) << distance2;
    }
}

TEST(LevelFromImage, TakesOnlyTheTwoLevelSizes) {
    const int sizes[][3] = {{40, 30, 1},   {320, 240, 1}, {41, 30, 0}, {40, 31, 0},
                            {320, 241, 0}, {160, 120, 0}, {30, 40, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        RgbImage image;
        fillImage(image, size[0], size[1], 255, 0, 0);
        unsigned char cells[LEVEL_CELLS];
        cells[0] = 'x';
        int farPixels = -1;
        EXPECT_EQ(levelFromImage(image, cells, farPixels), size[2] == 1);
        EXPECT_EQ(cells[0], size[2] == 1 ? 'd' : 'x');
    }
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
    drawLevel(cells, 4, -2, 0, picture); // column 1 lands on x 2..5
    const int blue = 1 + (blockColourOf('b') - BLOCK_COLOURS);
    const int white = 1 + (blockColourOf('w') - BLOCK_COLOURS);
    EXPECT_EQ(picture.pixels[0 * 10 + 1], PICTURE_EMPTY); // column 0
    EXPECT_EQ(picture.pixels[0 * 10 + 2], blue);          // column 1
    EXPECT_EQ(picture.pixels[3 * 10 + 5], blue);
    EXPECT_EQ(picture.pixels[4 * 10 + 5], PICTURE_EMPTY); // row 1
    EXPECT_EQ(std::count(picture.pixels.begin(), picture.pixels.end(), white), 0);
    EXPECT_EQ(std::count(picture.pixels.begin(), picture.pixels.end(), PICTURE_BACKGROUND), 0);
}

TEST(ListWithName, PutsTheNameOnALineOfItsOwn) {
    const char* cases[][2] = {
        {"", "n\n"},     {"a\n", "a\nn\n"}, {"a", "a\nn\n"}, {"a\r\nb\r\n", "a\r\nb\r\nn\n"},
        {"\n", "\nn\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(listWithName(c[0], "n"), c[1]);
    }
}
