// Level files and the level-list file: exact bytes on disk, what reading
// makes of damaged files, new level names, the 254-level cap, and saves that
// fail without harming the old file.
#include "test_support.h"

#include <cstring>
#include <filesystem>
#include <set>

#include <sys/stat.h>

#include "levels.h"
#include "state.h"

namespace fs = std::filesystem;

namespace {

// A relative path, so it depends on the working directory of the test. The trailing slash lets a
// file name be appended directly.
const char* const LEVEL_DIR = "data/levels/";
const char* const LIST = "data/levels/level-list";

// Names directly inside `dir`, without descending into subdirectories. A set makes comparisons
// independent of the order in which the directory is read. The iterator throws if `dir` does not
// exist.
std::set<std::string> entries(const std::string& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// rfind with start 0 can match only at the beginning of the name, so this is a prefix test. The
// prefix must stay the one the save code gives its temporary files, or the check would pass
// whatever is left behind.
bool noTempFiles() {
    for (const std::string& name : entries(LEVEL_DIR)) {
        if (name.rfind(".tumbrix-save-", 0) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- level file

TEST_F(EditorTest, SaveLevelWritesRowsOfColumnMajorGridAndReadsBack) {
    // Memory holds the grid column by column (x * 30 + y), the file row by row with an LF after 40
    // blocks (y * 41 + x). The marked cells sit where a swapped axis or a forgotten LF would move
    // them.
    makeLevels({"lvl"});
    g_currentLevel = 1;
    memset(g_grid, 'e', sizeof g_grid);
    g_grid[cellIndex(0, 0)] = 'w';
    g_grid[cellIndex(1, 0)] = 'f';  // byte 30 in memory, file offset 1
    g_grid[cellIndex(0, 1)] = 'd';  // byte 1 in memory, file offset 41
    g_grid[cellIndex(39, 0)] = 'b'; // last block of row 0, offset 39
    // Row 2, column 5: offset 2 * 41 + 5 = 87 in the file.
    g_grid[cellIndex(5, 2)] = 's';
    // The last cell: offset 29 * 41 + 39 = 1228, followed by the final LF at 1229.
    g_grid[cellIndex(39, 29)] = 'i';
    g_grid[cellIndex(2, 3)] = 0xFF; // no colour code: saved as 'e'
    g_grid[cellIndex(3, 3)] = 0;
    // Codes are case-sensitive: 'w' is a block, 'W' is not and is saved as 'e' too.
    g_grid[cellIndex(4, 3)] = 'W';
    g_changes = 1;

    ASSERT_EQ(saveLevel(), 0);

    // Offsets 125 to 127 (row 3, columns 2 to 4) are left at the blank level's 'e', which is what
    // the three non-codes must turn into.
    std::string expected = blankLevel();
    expected[0] = 'w';
    expected[1] = 'f';
    expected[41] = 'd';
    expected[39] = 'b';
    expected[87] = 's';
    expected[1228] = 'i';
    std::string written = readFile("data/levels/lvl");
    // 30 rows of 40 blocks and one LF make 1230 bytes.
    ASSERT_EQ(written.size(), 1230u);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(g_changes, 0);
    EXPECT_TRUE(noTempFiles());

    // Reading back restores every cell; the non-codes have become 'e'.
    unsigned char saved[GRID_CELLS];
    memcpy(saved, g_grid, sizeof saved);
    saved[cellIndex(2, 3)] = saved[cellIndex(3, 3)] = saved[cellIndex(4, 3)] = 'e';
    // 'x' occurs nowhere in the file, so a cell the load skips makes the comparison below fail.
    // The other globals get values that differ from what a reset would plausibly leave, so that a
    // change to them shows.
    memset(g_grid, 'x', sizeof g_grid);
    g_changes = 1;
    g_X = 17;
    g_Y = 9;
    g_currentColorCode = 'b';
    g_currentLevel = 0;
    openLevel(1);
    EXPECT_EQ(g_currentLevel, 1);
    EXPECT_EQ(memcmp(g_grid, saved, sizeof saved), 0);
    // Loading is no edit and moves nothing.
    EXPECT_EQ(g_changes, 1);
    EXPECT_EQ(g_X, 17);
    EXPECT_EQ(g_Y, 9);
    EXPECT_EQ(g_currentColorCode, 'b');
}

TEST_F(EditorTest, OpenLevelOfDamagedFiles) {
    // These rows are 42 bytes long, but reading steps by 41. Cell (0,1) is therefore byte 41, the
    // first row's LF, and (1,1) is byte 42, the second row's 'w'. For row 2 the start is byte 82,
    // the CR of the second row, so its 'w' appears at x = 2.
    std::string crlf;
    for (int y = 0; y < 30; ++y) {
        crlf += "weeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee\r\n";
    }
    struct Probe {
        int x, y;
        // An int, so that 0xFF is compared as 255 and not as a negative char.
        int value;
    };
    struct Case {
        const char* name;
        bool fileExists;
        std::string content;
        std::vector<Probe> probes;
    } cases[] = {
        {"missing file: every cell 0xFF",
         false,
         "",
         {{0, 0, 0xFF}, {20, 15, 0xFF}, {39, 29, 0xFF}}},
        {"short file: the rest 0xFF",
         true,
         "wf",
         {{0, 0, 'w'}, {1, 0, 'f'}, {2, 0, 0xFF}, {0, 1, 0xFF}, {39, 29, 0xFF}}},
        {"CR LF: each row shifted one byte more",
         true,
         crlf,
         {{0, 0, 'w'},
          {39, 0, 'e'},
          {0, 1, '\n'},
          {1, 1, 'w'},
          {0, 2, '\r'},
          {1, 2, '\n'},
          {2, 2, 'w'}}},
        {"bytes after 1230 ignored", true, blankLevel() + "wwww", {{0, 0, 'e'}, {39, 29, 'e'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeLevels({"lvl"});
        if (c.fileExists) {
            writeFile("data/levels/lvl", c.content);
        } else {
            // The name stays in the list in memory while its file is gone, so opening slot 1 meets
            // a missing file.
            fs::remove("data/levels/lvl");
        }
        memset(g_grid, 'x', sizeof g_grid);
        g_currentLevel = 0;
        openLevel(1);
        EXPECT_EQ(g_currentLevel, 1);
        for (const Probe& p : c.probes) {
            EXPECT_EQ(g_grid[cellIndex(p.x, p.y)], p.value) << "cell " << p.x << "," << p.y;
        }
        // The probes look at a few cells; this loop proves that the load assigned the rest as
        // well. None of the case contents contains an 'x'.
        for (int i = 0; i < GRID_CELLS; ++i) {
            ASSERT_NE(g_grid[i], 'x') << "cell byte " << i << " not assigned";
        }
    }
}

// Joins two rules: loading marks the cells past the end of the file with 0xFF, and saving turns
// any non-code into 'e'. Opening and saving a two-byte file thus yields a full 1230-byte level.
TEST_F(EditorTest, ShortFileSavesBackAsEmptyBlocks) {
    makeLevels({"lvl"});
    writeFile("data/levels/lvl", "wf");
    openLevel(1);
    ASSERT_EQ(saveLevel(), 0);
    std::string expected = blankLevel();
    expected[0] = 'w';
    expected[1] = 'f';
    EXPECT_EQ(readFile("data/levels/lvl"), expected);
}

// Having no level open counts as success: the result is 0 and g_changes is cleared, yet one line
// is reported and no file appears.
TEST_F(EditorTest, SaveLevelWithNoLevelOpenWritesNothing) {
    g_currentLevel = 0;
    g_noLevels = 0;
    g_changes = 1;
    StderrCapture capture;
    EXPECT_EQ(saveLevel(), 0);
    std::string err = capture.finish();
    EXPECT_EQ(g_changes, 0);
    EXPECT_TRUE(entries(LEVEL_DIR).empty());
    EXPECT_EQ(err.rfind("tumbrix-editor: ", 0), 0u) << err;
    EXPECT_EQ(lineCount(err), 1) << err;
}

TEST_F(EditorTest, RewrittenFilesKeepTheirMode) {
    makeLevels({"lvl"});
    g_currentLevel = 1;
    memset(g_grid, 'w', sizeof g_grid);
    writeFile(LIST, "old\n");
    // The two modes differ from each other and from the usual 0644 of a new file, so a save that
    // replaces the file without carrying its mode over would be noticed.
    ASSERT_EQ(chmod("data/levels/lvl", 0640), 0);
    ASSERT_EQ(chmod(LIST, 0604), 0);
    ASSERT_EQ(saveLevel(), 0);
    ASSERT_EQ(saveLevelList(), 0);
    struct stat info;
    ASSERT_EQ(stat("data/levels/lvl", &info), 0);
    // The mask drops the file type bits of st_mode and keeps the permission, set-id and sticky
    // bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    ASSERT_EQ(stat(LIST, &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_EQ(readFile(LIST), "lvl\n");
}

// The list holds just "first", so the number comes from the files on disk: custom1 to custom3
// exist and custom4 is the first free name. Their contents must survive.
TEST_F(EditorTest, AppendNewLevelSkipsNamesWhoseFilesExist) {
    makeLevels({"first"});
    writeFile("data/levels/custom1", "one");
    writeFile("data/levels/custom2", "two");
    writeFile("data/levels/custom3", "three");
    g_currentLevel = 1;
    g_changes = 1;
    memset(g_grid, 'd', sizeof g_grid);

    EXPECT_EQ(appendNewLevel(), 0);

    EXPECT_EQ(g_noLevels, 2);
    EXPECT_EQ(g_levelList[1], "first");
    EXPECT_EQ(g_levelList[2], "custom4");
    EXPECT_EQ(readFile("data/levels/custom4"), blankLevel());
    EXPECT_EQ(readFile("data/levels/custom2"), "two");
    EXPECT_EQ(readFile("data/levels/custom3"), "three");
    // The caller decides what becomes current; the list file waits for a save.
    EXPECT_EQ(g_currentLevel, 1);
    EXPECT_EQ(g_changes, 1);
    EXPECT_EQ(g_grid[0], 'd');
    EXPECT_FALSE(exists(LIST));
    EXPECT_TRUE(noTempFiles());

    // The blank file opens as a grid of empty blocks.
    openLevel(2);
    for (int i = 0; i < GRID_CELLS; ++i) {
        ASSERT_EQ(g_grid[i], 'e') << i;
    }
}

// The slots are filled directly, without files, so the empty directory checked at the end shows
// that the refusal came without leaving a blank level behind.
TEST_F(EditorTest, AppendNewLevelRefusedWhenListIsFull) {
    for (int k = 1; k <= 254; ++k) {
        g_levelList[k] = "level" + std::to_string(k);
    }
    g_noLevels = 254;
    g_currentLevel = 7;
    StderrCapture capture;
    EXPECT_EQ(appendNewLevel(), -1);
    std::string err = capture.finish();
    EXPECT_EQ(g_noLevels, 254);
    EXPECT_EQ(g_levelList[254], "level254");
    EXPECT_EQ(g_currentLevel, 7);
    EXPECT_TRUE(entries(LEVEL_DIR).empty());
    EXPECT_EQ(err.rfind("tumbrix-editor: ", 0), 0u) << err;
    EXPECT_EQ(lineCount(err), 1) << err;
}

// ------------------------------------------------------------ failing saves

namespace {

enum SaveTarget { LEVEL_FILE, LIST_FILE };
// Two ways to make a save fail: a directory in the target's place cannot be replaced by a file,
// and a size limit stops the writing partway.
enum SaveFault { DIRECTORY_AT_TARGET, FILE_SIZE_LIMIT };

struct SaveFailureCase {
    const char* name;
    SaveTarget target;
    SaveFault fault;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SaveFailureCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SaveFailureCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveFailureTest : public EditorTest, public ::testing::WithParamInterface<SaveFailureCase> {};

} // namespace

TEST_P(SaveFailureTest, OldFileStaysWholeAndTheFailureIsReported) {
    const SaveFailureCase& c = GetParam();
    std::vector<std::string> names;
    // Twenty names of 33 or 34 characters plus LF make a list of 691 bytes, well past the 100-byte
    // limit used below. Shorter or fewer names could let the list save succeed.
    for (int k = 1; k <= 20; ++k) {
        names.push_back("a-level-with-a-rather-long-name-" + std::to_string(k));
    }
    makeLevels(names);
    g_currentLevel = 1;
    memset(g_grid, 'd', sizeof g_grid);
    g_changes = 1;

    std::string target = c.target == LEVEL_FILE ? "data/levels/" + names[0] : LIST;
    std::string old;
    if (c.fault == DIRECTORY_AT_TARGET) {
        fs::remove(target);
        fs::create_directory(target);
        // A directory with something in it cannot be removed by a plain rmdir either, and the
        // content shows afterwards that it was left alone.
        writeFile(target + "/inside", "kept\n");
    } else {
        // Written here, before the child runs under its limit, and different from the new content,
        // so that a partial or completed overwrite is visible.
        old = c.target == LEVEL_FILE ? std::string(1230, 'b') : "old-one\nold-two\n";
        writeFile(target, old);
    }

    ChildResult child = runInChild(
        [&]() {
            // The child's globals are not visible to the parent, so the outcome travels in the
            // exit status: 1 for the result -1, 2 for g_changes still 1, 4 for an unchanged level
            // count. A correct failure gives 7.
            int result = c.target == LEVEL_FILE ? saveLevel() : saveLevelList();
            return (result == -1 ? 1 : 0) | (g_changes == 1 ? 2 : 0) | (g_noLevels == 20 ? 4 : 0);
        },
        c.fault == FILE_SIZE_LIMIT ? 100 : RLIM_INFINITY);

    // Writing past a file size limit raises SIGXFSZ, which by default ends the process. The save
    // has to survive that and report an ordinary error.
    ASSERT_TRUE(child.exited) << "signal " << child.status;
    EXPECT_EQ(child.status & 1, 1) << "save did not return -1";
    EXPECT_EQ(child.status & 2, 2) << "g_changes no longer 1";
    EXPECT_EQ(child.status & 4, 4) << "list in memory changed";
    EXPECT_EQ(child.err.rfind("tumbrix-editor: ./" + target + ": ", 0), 0u) << child.err;
    EXPECT_EQ(lineCount(child.err), 1) << child.err;
    EXPECT_TRUE(noTempFiles());
    if (c.fault == DIRECTORY_AT_TARGET) {
        EXPECT_TRUE(fs::is_directory(target));
        EXPECT_EQ(readFile(target + "/inside"), "kept\n");
    } else {
        EXPECT_EQ(readFile(target), old);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SaveFailureTest,
    ::testing::Values(SaveFailureCase{"LevelOverDirectory", LEVEL_FILE, DIRECTORY_AT_TARGET},
                      SaveFailureCase{"LevelPastSizeLimit", LEVEL_FILE, FILE_SIZE_LIMIT},
                      SaveFailureCase{"ListOverDirectory", LIST_FILE, DIRECTORY_AT_TARGET},
                      SaveFailureCase{"ListPastSizeLimit", LIST_FILE, FILE_SIZE_LIMIT}),
    [](const ::testing::TestParamInfo<SaveFailureCase>& info) {
        // Becomes part of the test's name, so the case names must be unique and made of letters
        // and digits.
        return std::string(info.param.name);
    });

// ---------------------------------------------------------------- level list

TEST_F(EditorTest, LoadLevelListRules) {
    // One round of loading per case. A level is created, and made current, when the list is
    // missing or counts as empty; a list with lines but no usable name, such as a lone LF, leaves
    // zero levels and current level 0.
    struct Case {
        const char* name;
        bool listExists;
        // A std::string can carry a NUL. The case that needs one passes the length 6, since the
        // literal would otherwise end after its first 'a'.
        std::string content;
        std::vector<std::string> files; // relative to data/levels; "x/" makes a directory
        std::vector<std::string> names;
        int currentLevel;
        std::vector<std::string> created; // new entries of data/levels
    } cases[] = {
        {"empty file: first level custom1", true, "", {}, {"custom1"}, 1, {"custom1"}},
        {"no file: created empty, custom1",
         false,
         "",
         {},
         {"custom1"},
         1,
         {"level-list", "custom1"}},
        {"one name without LF counts as empty; custom1 taken",
         true,
         "custom1",
         {"custom1"},
         {"custom2"},
         1,
         {"custom2"}},
        {"last line without LF is read", true, "a\nb", {"a", "b"}, {"a", "b"}, 0, {}},
        {"CR LF lines name no file", true, "a\r\nb\r\n", {"a", "b"}, {}, 0, {}},
        {"only LF: no level, none created", true, "\n", {}, {}, 0, {}},
        {"empty lines and missing files dropped",
         true,
         "\na\n\nmissing\nb\n\n",
         {"a", "b"},
         {"a", "b"},
         0,
         {}},
        {"repeats kept", true, "a\nb\na\n", {"a", "b"}, {"a", "b", "a"}, 0, {}},
        {"names with / . .. dropped",
         true,
         "../outside\nsub/f\n.\n..\n./a\na\n",
         {"../outside", "sub/", "sub/f", "a"},
         {"a"},
         0,
         {}},
        {"name with NUL dropped", true, std::string("a\0b\na\n", 6), {"a"}, {"a"}, 0, {}},
        {"the list itself and a directory accepted",
         true,
         "level-list\nsub\n",
         {"sub/"},
         {"level-list", "sub"},
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also clears away what the "../outside" case puts beside the levels directory, as that
        // file still lies inside data.
        fs::remove_all("data");
        fs::create_directories("data/levels");
        for (int k = 0; k < LEVEL_SLOTS; ++k) {
            g_levelList[k].clear();
        }
        g_noLevels = 0;
        g_currentLevel = 0;
        for (const std::string& f : c.files) {
            // Files are made in the order listed, so a directory such as "sub/" must come before
            // "sub/f".
            if (f.back() == '/') {
                fs::create_directories(LEVEL_DIR + f);
            } else {
                writeFile(LEVEL_DIR + f, "x");
            }
        }
        if (c.listExists) {
            writeFile(LIST, c.content);
        }
        // Taken after the setup and before the load, so the difference is exactly what loading
        // created.
        std::set<std::string> before = entries(LEVEL_DIR);

        EXPECT_EQ(loadLevelList(), 0);

        ASSERT_EQ(g_noLevels, static_cast<int>(c.names.size()));
        for (size_t k = 0; k < c.names.size(); ++k) {
            EXPECT_EQ(g_levelList[k + 1], c.names[k]) << "slot " << k + 1;
        }
        EXPECT_TRUE(g_levelList[0].empty());
        EXPECT_EQ(g_currentLevel, c.currentLevel);
        std::set<std::string> expectedEntries = before;
        expectedEntries.insert(c.created.begin(), c.created.end());
        EXPECT_EQ(entries(LEVEL_DIR), expectedEntries);
        for (const std::string& name : c.created) {
            // The list file is created empty and is not a level; its content is compared below.
            if (name != "level-list") {
                EXPECT_EQ(readFile(LEVEL_DIR + name), blankLevel()) << name;
            }
        }
        // Reading never rewrites the list file.
        EXPECT_EQ(readFile(LIST), c.content);
    }
}

TEST_F(EditorTest, SaveLevelListWritesOneNamePerLineAndReadsBack) {
    makeLevels({"a", "two words", "custom7"});
    // Longer than the 20 bytes of the new list, so old text left behind by a missing truncation
    // would show.
    writeFile(LIST, "something older\nand longer than the new list\n");
    ASSERT_EQ(saveLevelList(), 0);
    EXPECT_EQ(readFile(LIST), "a\ntwo words\ncustom7\n");
    EXPECT_TRUE(noTempFiles());

    // Emptied so that the names checked next can come only from the file.
    for (int k = 1; k <= 3; ++k) {
        g_levelList[k].clear();
    }
    g_noLevels = 0;
    ASSERT_EQ(loadLevelList(), 0);
    ASSERT_EQ(g_noLevels, 3);
    EXPECT_EQ(g_levelList[1], "a");
    EXPECT_EQ(g_levelList[2], "two words");
    EXPECT_EQ(g_levelList[3], "custom7");
    EXPECT_EQ(g_currentLevel, 0);

    // The slots still hold their names: the count decides what is written, and zero gives an empty
    // file.
    g_noLevels = 0;
    ASSERT_EQ(saveLevelList(), 0);
    EXPECT_EQ(readFile(LIST), "");
}

TEST_F(EditorTest, LoadLevelListKeepsTheFirst254Names) {
    std::string list;
    for (int k = 1; k <= 300; ++k) {
        // Starting from 1000 keeps the numbers at four digits, so slot k holds l(1000 + k): slot
        // 254 is l1254. The files must exist, or the names would be dropped as missing before the
        // cap matters.
        std::string name = "l" + std::to_string(1000 + k);
        writeFile(LEVEL_DIR + name, "x");
        list += name + "\n";
    }
    writeFile(LIST, list);
    StderrCapture capture;
    EXPECT_EQ(loadLevelList(), 0);
    std::string err = capture.finish();
    EXPECT_EQ(g_noLevels, 254);
    EXPECT_EQ(g_levelList[1], "l1001");
    EXPECT_EQ(g_levelList[254], "l1254");
    EXPECT_EQ(err.rfind("tumbrix-editor: ./data/levels/level-list: ", 0), 0u) << err;
    // The 46 names past the cap are reported together in one line, and loading still returns 0.
    EXPECT_EQ(lineCount(err), 1) << err;
}

// With the whole tree gone, loading has to make the directory, an empty list file and the first
// level.
TEST_F(EditorTest, LoadLevelListCreatesMissingLevelDirectory) {
    fs::remove_all("data");
    EXPECT_EQ(loadLevelList(), 0);
    EXPECT_TRUE(fs::is_directory("data/levels"));
    EXPECT_EQ(readFile(LIST), "");
    EXPECT_EQ(readFile("data/levels/custom1"), blankLevel());
    EXPECT_EQ(g_noLevels, 1);
    EXPECT_EQ(g_currentLevel, 1);
}

TEST_F(EditorTest, LoadLevelListFailsOnDirectoryAtListPath) {
    fs::create_directory(LIST);
    ChildResult child = runInChild([]() {
        int result = loadLevelList();
        return (result == -1 ? 1 : 0) | (g_noLevels == 0 ? 2 : 0);
    });
    ASSERT_TRUE(child.exited) << "signal " << child.status;
    // 1 for the result -1 plus 2 for no levels in memory.
    EXPECT_EQ(child.status, 3);
    EXPECT_EQ(child.err.rfind("tumbrix-editor: ./data/levels/level-list: ", 0), 0u) << child.err;
    EXPECT_EQ(lineCount(child.err), 1) << child.err;
    // An unreadable list is not treated as an empty one: no custom1 may appear.
    EXPECT_EQ(entries(LEVEL_DIR), std::set<std::string>{"level-list"});
}
