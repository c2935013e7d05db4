// The level core: level and list formats, name rules, safe writing, the lock.
#include "levelcore.h"

// The block colours as the game shows them; X cycles in this order.
const BlockColour BLOCK_COLOURS[BLOCK_COLOUR_COUNT] = {
    {'w', 255, 255, 255}, {'f', 0, 255, 0},    {'d', 255, 0, 0},
    {'b', 0, 0, 255},     {'s', 255, 75, 255}, {'i', 255, 255, 0},
};

const BlockColour* blockColourOf(int code) {
    for (int i = 0; i < BLOCK_COLOUR_COUNT; ++i) {
        if (BLOCK_COLOURS[i].code == code) {
            return &BLOCK_COLOURS[i];
        }
    }
    return NULL;
}

bool isLevelCode(int code) {
    return code == 'e' || blockColourOf(code) != NULL;
}
