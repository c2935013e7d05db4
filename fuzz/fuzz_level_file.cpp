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

    // Where the input was a whole level with LF or CR LF rows, every cell
    // comes back as it was.
    LevelReading reading;
    parseLevel(std::string(reinterpret_cast<const char*>(data), size), reading);
    std::string saved = readAll(path);
    if (!reading.shortFile && !reading.longFile && reading.badRow == 0 &&
        reading.badLineEndRow == 0) {
        require(saved == formatLevel(reading.cells), "a sound level keeps every cell");
    }

    openLevel(1);
    require(saveLevel() == 0, "the saved level saves again");
    require(readAll(path) == saved, "a saved level opens and saves to the same bytes");
    checkNothingWrittenOutside();
    return 0;
}
