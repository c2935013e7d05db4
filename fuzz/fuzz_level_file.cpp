// SPDX-License-Identifier: Zlib
// Fuzz target: any bytes as a level file. Opening it never fails the
// editor, saving it writes a whole level, and the saved level opens and
// saves again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_support.h"
#include "levelcore.h"
#include "levels.h"
#include "state.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What saving a level of 30 rows of 40 bytes, each ending in LF or CR LF,
// must write; false for any other input.
bool wholeRows(const std::string& input, std::string& expected) {
    std::size_t at = 0;
    expected.clear();
    for (int y = 0; y < LEVEL_ROWS; ++y) {
        if (at + LEVEL_COLUMNS > input.size()) {
            return false;
        }
        std::string row = input.substr(at, LEVEL_COLUMNS);
        at += LEVEL_COLUMNS;
        if (input.compare(at, 1, "\n") == 0) {
            at += 1;
        } else if (input.compare(at, 2, "\r\n") == 0) {
            at += 2;
        } else {
            return false;
        }
        for (std::size_t x = 0; x < row.size(); ++x) {
            if (!isLevelCode(static_cast<unsigned char>(row[x]))) {
                row[x] = 'e';
            }
        }
        expected += row + "\n";
    }
    return at == input.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enterFuzzDirectory();
    resetLevelDirectory();
    writeLevelFile("lvl", data, size);
    const char list[] = "lvl\n";
    writeLevelFile(LIST_FILE_NAME, reinterpret_cast<const uint8_t*>(list), strlen(list));
    resetEditorState();

    require(loadLevelList() == 0, "the list loads");
    require(g_noLevels == 1 && g_levelList[1] == "lvl", "the level is listed");
    checkListInMemory();
    openLevel(1);
    require(saveLevel() == 0, "the level saves");
    std::string path = levelPath("lvl");
    checkSavedLevel(path);

    // Inputs of 30 whole rows, each ending in LF or CR LF, are read here on
    // their own: every code cell comes back as it was, every other byte as 'e'.
    std::string saved = readAll(path);
    std::string expected;
    if (wholeRows(std::string(reinterpret_cast<const char*>(data), size), expected)) {
        require(saved == expected, "a level of whole rows keeps every cell");
    }

    openLevel(1);
    require(saveLevel() == 0, "the saved level saves again");
    require(readAll(path) == saved, "a saved level opens and saves to the same bytes");
    checkNothingWrittenOutside();
    return 0;
}
