// SPDX-License-Identifier: Zlib
// Level files and the level-list file: exact bytes on disk, what reading
// makes of damaged files, new level names, the 254-level cap, saves that
// fail without harming the old file, and hostile level directories: files
// that are no regular files, CR LF files, symlinks, the lock, leftovers.
#include "test_support.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "levelcore.h"
#include "levels.h"
#include "state.h"

namespace fs = std::filesystem;

namespace {

// Checks the editor's level and level-list code against a real directory: a test lays out files
// under the relative path data/levels, calls functions such as saveLevel, openLevel or
// loadLevelList, then compares bytes on disk, directory entries, stderr text and the g_ globals.
// State passes through those globals: names fill g_levelList from slot 1, g_noLevels counts them,
// and g_currentLevel is the open slot or 0 for none. Tests that loop over cases must therefore
// reset whatever the previous case left behind. Calls that might block, hit a size limit or need a
// second process run through runInChild, whose exit status and captured stderr carry the findings
// back.
const char* const LEVEL_DIR = "data/levels/";
const char* const LIST = "data/levels/level-list";

// Returns a set so that comparisons do not depend on the order in which the file system lists
// entries. Dot files are included, which is what lets leftover temporaries show up; a missing
// directory throws.
std::set<std::string> entries(const std::string& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

bool noTempFiles() {
    for (const std::string& name : entries(LEVEL_DIR)) {
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // prefix test and not a search through the whole name.
        if (name.rfind(".tumbrix-save-", 0) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- level file

TEST_F(EditorTest, SaveLevelWritesRowsOfColumnMajorGridAndReadsBack) {
    makeLevels({"lvl"});
    g_currentLevel = 1;
    // Every cell starts as a valid block, so each byte of the file that is not 'e' or LF traces
    // back to one assignment below.
    memset(g_grid, 'e', sizeof g_grid);
    g_grid[cellIndex(0, 0)] = 'w';
    g_grid[cellIndex(1, 0)] = 'f';  // byte 30 in memory, file offset 1
    g_grid[cellIndex(0, 1)] = 'd';  // byte 1 in memory, file offset 41
    g_grid[cellIndex(39, 0)] = 'b'; // last block of row 0, offset 39
    // Memory offset 5 * 30 + 2 = 152, file offset 2 * 41 + 5 = 87: a file row is 40 blocks plus
    // its LF.
    g_grid[cellIndex(5, 2)] = 's';
    // The last cell lands at 29 * 41 + 39 = 1228; the LF after it is byte 1229, which makes the
    // file 1230 bytes long.
    g_grid[cellIndex(39, 29)] = 'i';
    g_grid[cellIndex(2, 3)] = 0xFF; // no colour code: saved as 'e'
    g_grid[cellIndex(3, 3)] = 0;
    // Codes are case sensitive: 'W' is no colour code although 'w' is, so it is saved as 'e' as
    // well.
    g_grid[cellIndex(4, 3)] = 'W';
    g_changes = 1;

    ASSERT_EQ(saveLevel(), 0);

    std::string expected = blankLevel();
    expected[0] = 'w';
    expected[1] = 'f';
    expected[41] = 'd';
    expected[39] = 'b';
    expected[87] = 's';
    expected[1228] = 'i';
    std::string written = readFile("data/levels/lvl");
    ASSERT_EQ(written.size(), 1230u);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(g_changes, 0);
    EXPECT_TRUE(noTempFiles());

    // Reading back restores every cell; the non-codes have become 'e'.
    unsigned char saved[LEVEL_CELLS];
    memcpy(saved, g_grid, sizeof saved);
    // The three non-codes are patched in the copy, so the comparison holds whether or not saving
    // also changes them in memory.
    saved[cellIndex(2, 3)] = saved[cellIndex(3, 3)] = saved[cellIndex(4, 3)] = 'e';
    // The grid is filled with a byte that the file does not hold, so a cell that loading skipped
    // could not pass by keeping its old value. The globals set next get values unlike a fresh
    // start for the same reason.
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
    // Each row takes 42 bytes here. A reader that stepped 41 bytes per row would find the LF of
    // row 0 at offset 41 and put it in cell (0, 1); the probes there and in row 29 catch such
    // drift.
    std::string crlf;
    for (int y = 0; y < 30; ++y) {
        crlf += "weeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee\r\n";
    }
    struct Probe {
        int x, y;
        // An int, so that 0xFF stays 255 and compares equal to an unsigned grid byte; a signed
        // char would turn it into -1.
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
        {"CR LF: read cell for cell as LF",
         true,
         crlf,
         {{0, 0, 'w'}, {39, 0, 'e'}, {0, 1, 'w'}, {1, 1, 'e'}, {0, 29, 'w'}, {39, 29, 'e'}}},
        {"bytes after 1230 ignored", true, blankLevel() + "wwww", {{0, 0, 'e'}, {39, 29, 'e'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeLevels({"lvl"});
        if (c.fileExists) {
            writeFile("data/levels/lvl", c.content);
        } else {
            // The name stays in the list in memory while its file is gone, so openLevel meets the
            // missing file itself.
            fs::remove("data/levels/lvl");
        }
        memset(g_grid, 'x', sizeof g_grid);
        g_currentLevel = 0;
        openLevel(1);
        EXPECT_EQ(g_currentLevel, 1);
        for (const Probe& p : c.probes) {
            EXPECT_EQ(g_grid[cellIndex(p.x, p.y)], p.value) << "cell " << p.x << "," << p.y;
        }
        // The probes look at a few cells only. This loop shows that the load assigned all of them,
        // since 'x' occurs in none of the contents.
        for (int i = 0; i < LEVEL_CELLS; ++i) {
            ASSERT_NE(g_grid[i], 'x') << "cell byte " << i << " not assigned";
        }
    }
}

TEST_F(EditorTest, ShortFileSavesBackAsEmptyBlocks) {
    makeLevels({"lvl"});
    writeFile("data/levels/lvl", "wf");
    // After this load 1198 of the 1200 cells hold 0xFF, the mark for cells the file did not
    // supply. Saving must turn them into 'e' and not write 0xFF to disk.
    openLevel(1);
    ASSERT_EQ(saveLevel(), 0);
    std::string expected = blankLevel();
    expected[0] = 'w';
    expected[1] = 'f';
    EXPECT_EQ(readFile("data/levels/lvl"), expected);
}

TEST_F(EditorTest, SaveLevelWithNoLevelOpenWritesNothing) {
    // Having no level open is not treated as a failed save: the result is 0 and g_changes is
    // cleared, yet one line on stderr tells that nothing was written.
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
    // The modes 0640 and 0604 differ from each other and from the usual 0644, so a replacement
    // file that merely got default permissions would be noticed.
    ASSERT_EQ(chmod("data/levels/lvl", 0640), 0);
    ASSERT_EQ(chmod(LIST, 0604), 0);
    ASSERT_EQ(saveLevel(), 0);
    ASSERT_EQ(saveLevelList(), 0);
    struct stat info;
    ASSERT_EQ(stat("data/levels/lvl", &info), 0);
    // The mask drops the file type bits of st_mode and keeps the permission bits together with
    // set-user-ID, set-group-ID and sticky.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    ASSERT_EQ(stat(LIST, &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_EQ(readFile(LIST), "lvl\n");
}

TEST_F(EditorTest, AppendNewLevelSkipsNamesWhoseFilesExist) {
    makeLevels({"first"});
    // These three files are on disk but not in the list. A name chosen from the list alone would
    // be custom1 and would overwrite one of them; the first free name is custom4.
    writeFile("data/levels/custom1", "one");
    writeFile("data/levels/custom2", "two");
    writeFile("data/levels/custom3", "three");
    g_currentLevel = 1;
    g_changes = 1;
    // Stands for unsaved work in the open level. Appending must leave the grid and g_changes
    // alone, because the caller has yet to decide what happens to them.
    memset(g_grid, 'd', sizeof g_grid);

    EXPECT_EQ(appendNewLevel(), 0);

    EXPECT_EQ(g_noLevels, 2);
    EXPECT_EQ(g_levelList[1], "first");
    EXPECT_EQ(g_levelList[2], "custom4");
    EXPECT_EQ(readFile("data/levels/custom4"), blankLevel());
    EXPECT_EQ(readFile("data/levels/custom2"), "two");
    EXPECT_EQ(readFile("data/levels/custom3"), "three");
    // The caller decides what becomes current; the list file is saved at once.
    EXPECT_EQ(g_currentLevel, 1);
    EXPECT_EQ(g_changes, 1);
    EXPECT_EQ(g_grid[0], 'd');
    EXPECT_EQ(readFile(LIST), "first\ncustom4\n");
    EXPECT_TRUE(noTempFiles());

    // The blank file opens as a grid of empty blocks.
    openLevel(2);
    for (int i = 0; i < LEVEL_CELLS; ++i) {
        ASSERT_EQ(g_grid[i], 'e') << i;
    }
}

TEST_F(EditorTest, AppendNewLevelRefusedWhenListIsFull) {
    // Slots 1 to 254 are filled in memory only, without files. The directory is thus empty
    // beforehand, and the later check on it shows that the refusal comes before any file is made.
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

// Which of the two files is saved; the tests combine each target with each fault.
enum SaveTarget { LEVEL_FILE, LIST_FILE };
// DIRECTORY_AT_TARGET puts a directory where the file belongs and expects EISDIR. FILE_SIZE_LIMIT
// runs the save with a limit of 100 bytes, which both files exceed, and expects EFBIG.
enum SaveFault { DIRECTORY_AT_TARGET, FILE_SIZE_LIMIT };

struct SaveFailureCase {
    const char* name;
    SaveTarget target;
    SaveFault fault;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SaveFailureCase. Without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const SaveFailureCase& c, std::ostream* out) {
    *out << c.name;
}

// Combines the fixture's set-up with a parameter, since TEST_P needs a class that offers GetParam.
class SaveFailureTest : public EditorTest, public ::testing::WithParamInterface<SaveFailureCase> {};

} // namespace

TEST_P(SaveFailureTest, OldFileStaysWholeAndTheFailureIsReported) {
    const SaveFailureCase& c = GetParam();
    std::vector<std::string> names;
    // Twenty long names make the list 691 bytes (9 lines of 34 and 11 of 35). With short names it
    // could fit into the 100-byte limit, and the save would succeed.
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
        // The path must be free before the directory can be made; removing a list file that does
        // not exist is no error. The file placed inside shows afterwards that the save did not
        // clear the directory away.
        fs::remove(target);
        fs::create_directory(target);
        writeFile(target + "/inside", "kept\n");
    } else {
        // The old content differs from what the save would write, so a partly or fully replaced
        // file cannot pass for the old one.
        old = c.target == LEVEL_FILE ? std::string(1230, 'b') : "old-one\nold-two\n";
        writeFile(target, old);
    }

    ChildResult child = runInChild(
        [&]() {
            int result = c.target == LEVEL_FILE ? saveLevel() : saveLevelList();
            // errno is read straight after the save, before another call can change it. It has to
            // survive the clean-up and the message inside the save, so that callers can tell why
            // it failed.
            int why = errno == (c.fault == DIRECTORY_AT_TARGET ? EISDIR : EFBIG) ? 8 : 0;
            // The child's globals are lost with it, so its findings travel as bits of the exit
            // status: 1 for the result, 2 for g_changes, 4 for the list and 8 for errno. A full
            // pass is 15, and each bit is checked separately below.
            return (result == -1 ? 1 : 0) | (g_changes == 1 ? 2 : 0) | (g_noLevels == 20 ? 4 : 0) |
                   why;
        },
        c.fault == FILE_SIZE_LIMIT ? 100 : RLIM_INFINITY);

    // Writing past a file size limit raises SIGXFSZ, whose default action ends the process. A
    // normal exit shows that the save got an error back instead; otherwise status is reported as
    // the signal.
    ASSERT_TRUE(child.exited) << "signal " << child.status;
    EXPECT_EQ(child.status & 1, 1) << "save did not return -1";
    EXPECT_EQ(child.status & 2, 2) << "g_changes no longer 1";
    EXPECT_EQ(child.status & 4, 4) << "list in memory changed";
    EXPECT_EQ(child.status & 8, 8) << "errno does not tell why";
    EXPECT_EQ(child.err.rfind("tumbrix-editor: ./" + target + ": ", 0), 0u) << child.err;
    EXPECT_EQ(lineCount(child.err), 1) << child.err;
    // The failed save must also remove its own temporary, not just leave the target alone.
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
        // GoogleTest builds the test name from this string and accepts no spaces or punctuation in
        // it, hence the run-together case names above.
        return std::string(info.param.name);
    });

// ---------------------------------------------------------------- level list

TEST_F(EditorTest, LoadLevelListRules) {
    // Content without a single LF counts as empty even if it holds a name, while "a\nb" gives both
    // names because an LF occurs earlier. Content of just "\n" is not empty, so no first level is
    // made for it. The case with a NUL passes a length of 6, since a string built from the bare
    // literal would end at the NUL.
    struct Case {
        const char* name;
        bool listExists;
        std::string content;
        std::vector<std::string> files; // relative to data/levels; "x/" makes a directory
        // Expected names in order, starting at slot 1.
        std::vector<std::string> names;
        // 1 where a first level had to be made, 0 where the list file was taken as it stands:
        // loading a list does not open a level by itself.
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
        {"CR LF lines read without the CR", true, "a\r\nb\r\n", {"a", "b"}, {"a", "b"}, 0, {}},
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
        {"the list itself and a directory dropped",
         true,
         "level-list\nsub\na\n",
         {"sub/", "a"},
         {"a"},
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new directory, so files from the case before cannot make a missing name
        // look present.
        fs::remove_all("data");
        fs::create_directories("data/levels");
        for (int k = 0; k < LEVEL_SLOTS; ++k) {
            g_levelList[k].clear();
        }
        g_noLevels = 0;
        g_currentLevel = 0;
        // Files go in list order, so "sub/" has to come before "sub/f". The files behind refused
        // names such as "../outside" do exist, which shows that the name itself is the ground for
        // dropping them.
        for (const std::string& f : c.files) {
            if (f.back() == '/') {
                fs::create_directories(LEVEL_DIR + f);
            } else {
                writeFile(LEVEL_DIR + f, "x");
            }
        }
        if (c.listExists) {
            writeFile(LIST, c.content);
        }
        // Taken after the set-up and before the load, so the difference between the two listings
        // is exactly what loadLevelList made or removed.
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
            if (name != "level-list") {
                EXPECT_EQ(readFile(LEVEL_DIR + name), blankLevel()) << name;
            }
        }
        // Reading never rewrites the list file; only a first level made for
        // an empty list is saved in it at once.
        bool madeFirstLevel = !c.names.empty() && std::find(c.created.begin(), c.created.end(),
                                                            c.names[0]) != c.created.end();
        EXPECT_EQ(readFile(LIST), madeFirstLevel ? c.names[0] + "\n" : c.content);
    }
}

TEST_F(EditorTest, SaveLevelListWritesOneNamePerLineAndReadsBack) {
    makeLevels({"a", "two words", "custom7"});
    // The old text is 45 bytes and the new one 20, so a save that overwrote in place without
    // truncating would leave a tail of old names.
    writeFile(LIST, "something older\nand longer than the new list\n");
    ASSERT_EQ(saveLevelList(), 0);
    EXPECT_EQ(readFile(LIST), "a\ntwo words\ncustom7\n");
    EXPECT_TRUE(noTempFiles());

    // Clearing the slots makes sure that the names checked below come from the file and not from
    // memory.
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

    // The slots still hold three names here. The file must come out empty all the same, because
    // g_noLevels decides how many are written.
    g_noLevels = 0;
    ASSERT_EQ(saveLevelList(), 0);
    EXPECT_EQ(readFile(LIST), "");
}

TEST_F(EditorTest, LoadLevelListKeepsTheFirst254Names) {
    std::string list;
    for (int k = 1; k <= 300; ++k) {
        std::string name = "l" + std::to_string(1000 + k);
        // All 300 names have files, so none is dropped as missing, and the cut after slot 254,
        // l1254, is due to the cap alone. The 46 names beyond it share one message.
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
    EXPECT_EQ(lineCount(err), 1) << err;
}

TEST_F(EditorTest, LoadLevelListCreatesMissingLevelDirectory) {
    // Even the parent directory is missing, so the load has to create the path, the list and a
    // first level in one go.
    fs::remove_all("data");
    EXPECT_EQ(loadLevelList(), 0);
    EXPECT_TRUE(fs::is_directory("data/levels"));
    EXPECT_EQ(readFile(LIST), "custom1\n");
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
    // 3 is both bits together: the load returned -1 and left the list in memory empty. Unlike a
    // missing list, a directory in its place must not lead to a new custom1.
    EXPECT_EQ(child.status, 3);
    EXPECT_EQ(child.err.rfind("tumbrix-editor: ./data/levels/level-list: ", 0), 0u) << child.err;
    EXPECT_EQ(lineCount(child.err), 1) << child.err;
    EXPECT_EQ(entries(LEVEL_DIR), std::set<std::string>{"level-list"});
}

// ------------------------------------------------ hostile level directories

namespace {

// Makes `kind` stand at path: "fifo", "socket", "dir", "link-fifo" (a symlink
// to a FIFO beside it).
void makeSpecial(const std::string& path, const std::string& kind) {
    // The ASSERT macros and FAIL return from this function only, which is why it must be void; the
    // calling test carries on after such a failure.
    if (kind == "fifo") {
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << strerror(errno);
    } else if (kind == "dir") {
        fs::create_directory(path);
    } else if (kind == "socket") {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        strcpy(address.sun_path, path.c_str());
        // Binding is what creates the socket file, and closing the descriptor does not remove it,
        // so the entry stays for the test. The path has to fit into sun_path with its final NUL,
        // which the short relative paths used here do.
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
    } else if (kind == "link-fifo") {
        makeSpecial(path + ".fifo", "fifo");
        // A relative link target is resolved from the directory of the link, so only the file name
        // goes in: data/levels/linked points to linked.fifo. The FIFO is a second directory entry
        // beside the link.
        fs::create_symlink(fs::path(path).filename().string() + ".fifo", path);
    } else {
        FAIL() << "unknown kind " << kind;
    }
}

} // namespace

// Messages follow the order of the file, and lines count from 1 with empty ones included. A name
// is quoted without its CR, but a line over 255 bytes or one with a control byte is reported by
// its number alone, which keeps such bytes out of the terminal.
TEST_F(EditorTest, LoadLevelListReportsEachDroppedLine) {
    const std::string prefix = "tumbrix-editor: ./data/levels/level-list: ";
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> files; // "x/" makes a directory
        std::vector<std::string> names;
        std::string err;
    } cases[] = {
        {"the list itself",
         "level-list\na\n",
         {"a"},
         {"a"},
         prefix + "line 1 (\"level-list\") left out: the name is the level list's own\n"},
        {"the list itself with CR",
         "level-list\r\na\r\n",
         {"a"},
         {"a"},
         prefix + "line 1 (\"level-list\") left out: the name is the level list's own\n"},
        {"a temporary",
         ".tumbrix-save-aB3dE9\n",
         {},
         {},
         prefix + "line 1 (\".tumbrix-save-aB3dE9\") left out: the name is one of the editor's "
                  "temporary files\n"},
        {"a slash",
         "../a\na\n",
         {"a"},
         {"a"},
         prefix + "line 1 (\"../a\") left out: the name holds a \"/\"\n"},
        {"a directory, then a missing file",
         "sub\nmissing\n",
         {"sub/"},
         {},
         prefix + "line 1 (\"sub\") left out: not a regular file\n" + prefix +
             "line 2 (\"missing\") left out: no file of that name\n"},
        {"an empty line and a line too long to be a name: not quoted",
         "\n" + std::string(300, 'n') + "\na\n",
         {"a"},
         {"a"},
         prefix + "line 1 left out: empty line\n" + prefix +
             "line 2 left out: longer than 255 bytes\n"},
        {"a name with a control byte is not quoted",
         "a\tb\n",
         {},
         {},
         prefix + "line 1 left out: no file of that name\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("data");
        fs::create_directories("data/levels");
        for (const std::string& f : c.files) {
            if (f.back() == '/') {
                fs::create_directories(LEVEL_DIR + f);
            } else {
                writeFile(LEVEL_DIR + f, "x");
            }
        }
        writeFile(LIST, c.content);
        g_noLevels = 0;
        StderrCapture capture;
        EXPECT_EQ(loadLevelList(), 0);
        // The whole text is compared, so an extra message, such as one for a line that was kept,
        // fails the case too.
        EXPECT_EQ(capture.finish(), c.err);
        ASSERT_EQ(g_noLevels, static_cast<int>(c.names.size()));
        for (size_t k = 0; k < c.names.size(); ++k) {
            EXPECT_EQ(g_levelList[k + 1], c.names[k]);
        }
    }
}

TEST_F(EditorTest, ManyDroppedLinesAreCountedNotListed) {
    std::string list;
    for (int k = 0; k < 1000; ++k) {
        list += "gone\n";
    }
    writeFile(LIST, list + "a\n");
    writeFile("data/levels/a", blankLevel());
    StderrCapture capture;
    EXPECT_EQ(loadLevelList(), 0);
    std::string err = capture.finish();
    EXPECT_EQ(lineCount(err), 21) << err;
    EXPECT_NE(err.find("line 20 (\"gone\") left out"), std::string::npos) << err;
    EXPECT_NE(err.find("tumbrix-editor: ./data/levels/level-list: 980 more lines left out\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(g_noLevels, 1);
}

TEST_F(EditorTest, ListFileThatIsNoRegularFileFailsStartUpWithoutWaiting) {
    for (const char* kind : {"fifo", "socket", "link-fifo"}) {
        SCOPED_TRACE(kind);
        fs::remove_all("data");
        fs::create_directories("data/levels");
        makeSpecial(LIST, kind);
        std::set<std::string> before = entries(LEVEL_DIR);
        // Opening a FIFO for reading normally blocks until a writer appears, and there is none
        // here. The child reaches its exit status only if the load finds out the file type without
        // such a wait.
        ChildResult child = runInChild([]() { return loadLevelList() == -1 ? 0 : 1; });
        ASSERT_TRUE(child.exited) << "signal " << child.status;
        EXPECT_EQ(child.status, 0);
        EXPECT_EQ(child.err, "tumbrix-editor: ./data/levels/level-list: not a regular file\n");
        // The failed start must neither replace the odd file with a new list nor add a first
        // level.
        EXPECT_EQ(entries(LEVEL_DIR), before);
    }
}

TEST_F(EditorTest, ListedNamesThatAreNoRegularFilesAreDroppedWithoutWaiting) {
    writeFile("data/levels/a", blankLevel());
    makeSpecial("data/levels/pipe", "fifo");
    makeSpecial("data/levels/sock", "socket");
    makeSpecial("data/levels/linked", "link-fifo");
    writeFile(LIST, "pipe\nsock\nlinked\na\n");
    // One message is due for each of the three special files. The FIFO behind the link is not
    // listed, so it adds none, and "a" moves up to slot 1.
    ChildResult child = runInChild(
        []() { return loadLevelList() == 0 && g_noLevels == 1 && g_levelList[1] == "a" ? 0 : 1; });
    ASSERT_TRUE(child.exited) << "signal " << child.status;
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(lineCount(child.err), 3) << child.err;
}

// A name whose file was swapped for something else after start-up.
TEST_F(EditorTest, OpenLevelOfNoRegularFileNeverWaits) {
    for (const char* kind : {"fifo", "dir", "link-fifo"}) {
        SCOPED_TRACE(kind);
        fs::remove_all("data");
        fs::create_directories("data/levels");
        makeLevels({"lvl"});
        // The list in memory was filled while the level was a regular file, so the check made when
        // loading the list cannot help; openLevel has to look again.
        fs::remove("data/levels/lvl");
        makeSpecial("data/levels/lvl", kind);
        ChildResult child = runInChild([]() {
            memset(g_grid, 'w', sizeof g_grid);
            openLevel(1);
            // Checked inside the child because its grid is not visible to the parent. The grid was
            // filled with 'w' before, so 0xFF in the first and last cell shows that the old level
            // did not stay on screen as if it were this one.
            return g_currentLevel == 1 && g_grid[0] == 0xFF && g_grid[LEVEL_CELLS - 1] == 0xFF ? 0
                                                                                               : 1;
        });
        ASSERT_TRUE(child.exited) << "signal " << child.status;
        EXPECT_EQ(child.status, 0);
        EXPECT_EQ(
            child.err,
            "tumbrix-editor: ./data/levels/lvl: not a regular file, opened as an empty level\n");
    }
}

TEST_F(EditorTest, CrLfFilesAreReadAndWrittenBackWithLfOnly) {
    std::string crlfLevel;
    std::string level = markedLevel('s');
    for (char c : level) {
        // Each LF becomes CR LF and other bytes stay as they are, so level itself is the exact
        // text expected after saving.
        crlfLevel += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    writeFile("data/levels/a", crlfLevel);
    writeFile("data/levels/b", blankLevel());
    writeFile(LIST, "a\r\nb\r\n");
    ASSERT_EQ(loadLevelList(), 0);
    ASSERT_EQ(g_noLevels, 2);
    openLevel(1);
    EXPECT_EQ(g_grid[cellIndex(0, 0)], 's');
    // The first cell of row 1 would be the first to go wrong if the CR of row 0 were taken for a
    // block.
    EXPECT_EQ(g_grid[cellIndex(0, 1)], 'e');
    ASSERT_EQ(saveLevel(), 0);
    ASSERT_EQ(saveLevelList(), 0);
    EXPECT_EQ(readFile("data/levels/a"), level);
    EXPECT_EQ(readFile(LIST), "a\nb\n");
}

TEST_F(EditorTest, LevelThatIsASymlinkIsReplacedNeverWrittenThrough) {
    writeFile("outside", "not a level");
    // The mode is set after the content because writing to a file can clear its set-user-ID bit.
    // That bit must not reach the new level file.
    ASSERT_EQ(chmod("outside", 04755), 0);
    makeLevels({"lvl"});
    fs::remove("data/levels/lvl");
    // The link is resolved from data/levels, so two steps up lead back to the file just made in
    // the working directory.
    fs::create_symlink("../../outside", "data/levels/lvl");
    g_currentLevel = 1;
    memset(g_grid, 'b', sizeof g_grid);
    // The umask applies to the whole process, so it is changed around the save alone and put back
    // before the ASSERT, which could leave the test early. With 022 a new file gets 0666 less 022,
    // which is the 0644 expected below.
    mode_t mask = umask(022);
    int saved = saveLevel();
    umask(mask);
    ASSERT_EQ(saved, 0);
    struct stat info;
    // lstat looks at the entry itself; stat would follow a link that was still there and report
    // the outside file as regular.
    ASSERT_EQ(lstat("data/levels/lvl", &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    EXPECT_EQ(static_cast<int>(info.st_size), LEVEL_ROWS * (LEVEL_COLUMNS + 1));
    EXPECT_EQ(readFile("outside"), "not a level");
    ASSERT_EQ(stat("outside", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 04755u);
}

// --------------------------------------------------- the lock and leftovers

TEST_F(EditorTest, SecondEditorOnTheSameDirectoryChangesNothing) {
    // Without a list, a load that went ahead would create level-list and custom1; with a leftover
    // temporary it would delete a file that the first editor may still be writing. Comparing the
    // entries before and after catches both.
    struct Case {
        const char* name;
        bool listExists;
        bool temporary;
    } cases[] = {
        {"no list yet", false, false},
        {"a list and a leftover temporary", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("data");
        fs::create_directories("data/levels");
        if (c.listExists) {
            writeFile(LIST, "a\n");
            writeFile("data/levels/a", blankLevel());
        }
        if (c.temporary) {
            writeFile("data/levels/.tumbrix-save-Xy12Zw", "half");
        }
        // The test itself plays the first editor by holding this descriptor while the child tries
        // to start.
        int first = lockLevelDirectory("data/levels");
        ASSERT_GE(first, 0);
        std::set<std::string> before = entries(LEVEL_DIR);

        ChildResult child = runInChild([]() { return loadLevelList() == -1 ? 0 : 1; });

        ASSERT_TRUE(child.exited);
        EXPECT_EQ(child.status, 0);
        EXPECT_EQ(child.err, "tumbrix-editor: ./data/levels/: the level directory is open in "
                             "tumbrix-editor or tumbrix-levels; "
                             "nothing changed\n");
        EXPECT_EQ(entries(LEVEL_DIR), before);
        // Closing the descriptor gives up the lock, so the same load that was refused in the child
        // must now succeed.
        close(first);
        EXPECT_EQ(loadLevelList(), 0) << "free again once the first has gone";
    }
}

TEST_F(EditorTest, StartUpHoldsTheLockCloseOnExec) {
    ASSERT_EQ(loadLevelList(), 0);
    // The lock must outlast loadLevelList and still be held while the editor runs, so another
    // process that asks for it is refused at once with EWOULDBLOCK.
    ChildResult child = runInChild([]() {
        int second = lockLevelDirectory("data/levels");
        return second < 0 && errno == EWOULDBLOCK ? 0 : 1;
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.status, 0);

    // Every descriptor on the level directory is closed by exec.
    std::string levels = fs::canonical("data/levels").string();
    int found = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // The form with an error code does not throw if a descriptor has gone by the time its link
        // is read; such an entry is skipped.
        fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target == levels) {
            ++found;
            int fd = std::stoi(entry.path().filename().string());
            // Without this flag a program started by the editor would inherit the descriptor and
            // could keep the directory locked after the editor has quit.
            EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC) << "descriptor " << fd;
        }
    }
    // Without this check the loop would also pass if it met no descriptor on the directory at all.
    EXPECT_GE(found, 1);
}

TEST_F(EditorTest, StartUpRemovesLeftoverTemporaries) {
    writeFile("data/levels/a", blankLevel());
    writeFile(LIST, "a\n");
    writeFile("data/levels/.tumbrix-save-AbC123", "half a level");
    // A directory bearing the prefix is left in place and not mentioned: the removal is for files,
    // and the expected message names just the one.
    fs::create_directory("data/levels/.tumbrix-save-dir");
    StderrCapture capture;
    EXPECT_EQ(loadLevelList(), 0);
    EXPECT_EQ(capture.finish(), "tumbrix-editor: ./data/levels/.tumbrix-save-AbC123: removed, "
                                "left by a save that was interrupted\n");
    EXPECT_EQ(entries(LEVEL_DIR), (std::set<std::string>{"a", "level-list", ".tumbrix-save-dir"}));
    EXPECT_EQ(g_noLevels, 1);
}
