// SPDX-License-Identifier: Zlib
// Fuzz target: any bytes as the level-list file. Start-up reads it without
// waiting or growing, keeps only names a list may hold, and what the editor
// then saves is whole levels and a list that reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "levelcore.h"
#include "levels.h"
#include "state.h"

namespace {

// Levels opened and saved per input: the first few and the last one.
const int LEVELS_SAVED = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enterFuzzDirectory();
    resetLevelDirectory();
    writeLevelFile(LIST_FILE_NAME, data, size);
    resetEditorState();

    if (loadLevelList() != 0) {
        // Only a read error stops start-up here, and a regular file gives none.
        require(false, "a regular list file always loads");
    }
    checkListInMemory();

    for (int k = 1; k <= g_noLevels; ++k) {
        if (k > LEVELS_SAVED && k != g_noLevels) {
            continue;
        }
        openLevel(k);
        require(g_currentLevel == k, "openLevel makes the level current");
        require(saveLevel() == 0, "a listed level saves");
        checkSavedLevel(levelPath(g_levelList[k]));
    }

    std::vector<std::string> names(g_levelList + 1, g_levelList + 1 + g_noLevels);
    require(saveLevelList() == 0, "the list saves");
    resetEditorState();
    require(loadLevelList() == 0, "the saved list loads");
    if (names.empty()) {
        // An empty list file gets a first level, as at any start.
        require(g_noLevels == 1 && g_currentLevel == 1, "an empty list gets a first level");
    } else {
        require(std::vector<std::string>(g_levelList + 1, g_levelList + 1 + g_noLevels) == names,
                "the saved list reads back to the same names");
    }
    checkListInMemory();
    checkNothingWrittenOutside();
    return 0;
}
