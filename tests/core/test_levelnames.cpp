// SPDX-License-Identifier: Zlib
// Level names on the card: FAT's limits, names equal but for case, which
// entries read a file, and the rename that never replaces a file nor loses
// one, on real files in a temporary directory.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "levelnames.h"

TEST(WhyFatCannotHold, NamesEachCharacterAndEndingFatRefuses) {
    struct Case {
        std::string name;
        const char* reason; // NULL: a FAT card holds it
    };
    const Case cases[] = {
        {"level 1", NULL},
        {"L\xC3\xA9vel", NULL},
        {".hidden", NULL},
        {"a.b", NULL},
        {"tilde~1", NULL},
        {"del\x7F", NULL},
        {"a\"b", "'\"'"},
        {"a*b", "'*'"},
        {"a:b", "':'"},
        {"a<b", "'<'"},
        {"a>b", "'>'"},
        {"a?b", "'?'"},
        {"a\\b", "'\\'"},
        {"a|b", "'|'"},
        {"a\tb", "control character"},
        {"a\x1F", "control character"},
        {"name.", "ending in a dot"},
        {"name ", "ending in a space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* reason = whyFatCannotHold(c.name);
        if (c.reason == NULL) {
            EXPECT_EQ(reason, nullptr) << reason;
        } else {
            ASSERT_NE(reason, nullptr);
            EXPECT_NE(std::string(reason).find(c.reason), std::string::npos) << reason;
        }
    }
}

TEST(EqualIgnoringAsciiCase, FoldsOnlyAsciiLetters) {
    EXPECT_TRUE(equalIgnoringAsciiCase("Level-1", "lEVEL-1"));
    EXPECT_FALSE(equalIgnoringAsciiCase("level", "levels"));
    EXPECT_FALSE(equalIgnoringAsciiCase("a[", "A{")); // '[' and '{' are 32 apart too
    EXPECT_FALSE(equalIgnoringAsciiCase("\xC3\xA9", "\xC3\x89"));
}

class MoveLevelFile : public ::testing::Test {
  protected:
    std::string dir;
    void SetUp() override {
        char pattern[] = "/tmp/tumbrix-levelnames-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = std::string(pattern) + "/";
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
    }
    void make(const std::string& name, const std::string& bytes) {
        FILE* file = fopen((dir + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fputs(bytes.c_str(), file);
        fclose(file);
    }
    std::string read(const std::string& name) {
        FILE* file = fopen((dir + name).c_str(), "rb");
        if (file == NULL) {
            return "<none>";
        }
        char buffer[64] = {0};
        size_t got = fread(buffer, 1, sizeof buffer - 1, file);
        fclose(file);
        return std::string(buffer, got);
    }
};

// The whole rename as a program does it: begin, the list counted as saved,
// finish. Returns the reason when it did not begin.
std::string renameAll(const std::string& dir, std::vector<std::string>& list,
                      const std::string& from, const std::string& to) {
    LevelRename rename;
    std::string reason;
    if (beginLevelRename(dir, list, from, to, rename, reason) != RENAME_BEGUN) {
        return reason;
    }
    EXPECT_EQ(finishLevelRename(dir, rename), 0);
    return "";
}

TEST_F(MoveLevelFile, MovesButNeverReplaces) {
    make("a", "A");
    make("b", "B");
    std::vector<std::string> list = {"a"};
    EXPECT_EQ(renameAll(dir, list, "a", "b"), "a file of that name exists");
    EXPECT_EQ(read("a"), "A");
    EXPECT_EQ(read("b"), "B");
    ASSERT_EQ(symlink("nowhere", (dir + "dangling").c_str()), 0);
    EXPECT_EQ(renameAll(dir, list, "a", "dangling"), "a file of that name exists");
    EXPECT_EQ(list, std::vector<std::string>{"a"});
    EXPECT_EQ(renameAll(dir, list, "a", "c"), "");
    EXPECT_EQ(read("a"), "<none>");
    EXPECT_EQ(read("c"), "A");
    EXPECT_EQ(renameAll(dir, list, "c", "C"), ""); // a change of case only
    EXPECT_EQ(read("C"), "A");
    EXPECT_EQ(list, std::vector<std::string>{"C"});
}

// The order that no crash can break: the new name holds the level before the
// list names it, and the old name stays until the list is saved; a list
// that cannot be saved takes the new name away again.
TEST_F(MoveLevelFile, OldNameStaysUntilTheListIsSaved) {
    make("a", "A");
    std::vector<std::string> list = {"a", "b"};
    make("b", "B");
    LevelRename rename;
    std::string reason;
    ASSERT_EQ(beginLevelRename(dir, list, "a", "z", rename, reason), RENAME_BEGUN) << reason;
    EXPECT_EQ(list, (std::vector<std::string>{"z", "b"}));
    EXPECT_EQ(read("a"), "A");
    EXPECT_EQ(read("z"), "A");
    EXPECT_EQ(abandonLevelRename(dir, rename), 0);
    EXPECT_EQ(read("a"), "A");
    EXPECT_EQ(read("z"), "<none>");

    list = {"a", "b"};
    ASSERT_EQ(beginLevelRename(dir, list, "a", "z", rename, reason), RENAME_BEGUN) << reason;
    EXPECT_EQ(finishLevelRename(dir, rename), 0);
    EXPECT_EQ(read("a"), "<none>");
    EXPECT_EQ(read("z"), "A");
}

TEST_F(MoveLevelFile, APulledCardFailsWithTheSystemsReason) {
    make("a", "A");
    std::vector<std::string> list = {"a"};
    const std::string gone = dir + "pulled/";
    LevelRename rename;
    std::string reason;
    EXPECT_EQ(beginLevelRename(gone, list, "a", "z", rename, reason), RENAME_FAILED);
    EXPECT_EQ(reason, strerror(ENOENT));
    make("file", "x"); // a file where the directory should be
    EXPECT_EQ(beginLevelRename(dir + "file/", list, "a", "z", rename, reason), RENAME_FAILED);
    EXPECT_EQ(reason, strerror(ENOTDIR));
    EXPECT_EQ(list, std::vector<std::string>{"a"});
}

// The one rule of which entries read a level's file, for deleting and renaming.
TEST_F(MoveLevelFile, HowEntriesReadALevelsFile) {
    make("lvl", "L");
    make("LVL", "M"); // this directory keeps case: another file
    make("other", "O");
    ASSERT_EQ(link((dir + "lvl").c_str(), (dir + "hard").c_str()), 0);
    ASSERT_EQ(symlink("lvl", (dir + "soft").c_str()), 0);
    ASSERT_EQ(symlink("hard", (dir + "soft-to-hard").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (dir + "dangling").c_str()), 0);
    const std::vector<std::string> list = {"lvl",  "LVL",          "Lvl",      "other", "hard",
                                           "soft", "soft-to-hard", "dangling", "lvl"};
    const std::vector<EntryReading> expected = {
        READS_BY_NAME,      READS_OTHER_FILE, READS_OTHER_FILE, READS_OTHER_FILE, READS_SAME_FILE,
        READS_THROUGH_LINK, READS_SAME_FILE,  READS_OTHER_FILE, READS_BY_NAME};
    EXPECT_EQ(howEntriesRead(dir, list, "lvl"), expected);
    // Renaming through the symlink's target is refused: the link would dangle.
    std::vector<std::string> names = list;
    EXPECT_EQ(renameAll(dir, names, "lvl", "new"), "the list's \"soft\" is a link to it");
    EXPECT_EQ(names, list);
    EXPECT_EQ(read("lvl"), "L");
    // The hard link keeps reading the file; both lines of the name follow.
    names = {"lvl", "hard", "lvl"};
    EXPECT_EQ(renameAll(dir, names, "hard", "h2"), "");
    EXPECT_EQ(names, (std::vector<std::string>{"lvl", "h2", "lvl"}));
    EXPECT_EQ(read("lvl"), "L");
    EXPECT_EQ(read("h2"), "L");
}

namespace {

// Every file's whole bytes in a directory, by name.
std::map<std::string, std::string> filesIn(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] =
                std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    }
    return files;
}

} // namespace

// A copy an interrupted change of case left goes only where a listed level
// holds its very bytes; else it is put back under the name of the line it
// was made for where that is free, and kept everywhere else. Nothing is
// touched while the list cannot be read, nor any file whose name or size
// is not a copy's. After each, every level's bytes are under some name.
TEST_F(MoveLevelFile, SettlingRenameCopiesKeepsEveryLevel) {
    const std::string copyOfLvl = renameCopyNameFor("LVL"); // one name for every spelling
    ASSERT_EQ(copyOfLvl, renameCopyNameFor("lvl"));
    const std::string big(1024 * 1024 + 1, 'x');
    struct Case {
        const char* name;
        const char* list; // the list file; nullptr: a directory stands in its place
        std::vector<std::pair<std::string, std::string>> files;
        bool danglingLvl; // lvl is a symlink to a missing file
        std::string copy, copyBytes;
        bool copyStays;
        const char* lvlAfter; // lvl's bytes afterwards, "<none>" when none
        const char* said;     // the start of what is reported; "" for nothing
        int returned;
    };
    const Case cases[] = {
        {"the list unreadable", nullptr, {}, false, copyOfLvl, "L1", true, "<none>", "", -1},
        {"copy equal to a listed file",
         "lvl\n",
         {{"lvl", "L1"}},
         false,
         copyOfLvl,
         "L1",
         false,
         "L1",
         "removed, left by a rename that was interrupted; a listed level",
         0},
        {"copy equal to another listed file",
         "other\nlvl\n",
         {{"other", "L1"}, {"lvl", "L2"}},
         false,
         copyOfLvl,
         "L1",
         false,
         "L2",
         "removed",
         0},
        {"copy unique, its name free",
         "lvl\nother\n",
         {{"other", "L2"}},
         false,
         copyOfLvl,
         "L1",
         false,
         "L1",
         "put back as \"lvl\"",
         0},
        {"copy unique, its name taken",
         "lvl\n",
         {{"lvl", "L2"}},
         false,
         copyOfLvl,
         "L1",
         true,
         "L2",
         "kept, the only copy of \"lvl\"",
         0},
        {"copy unique, a dangling symlink on its name",
         "lvl\nother\n",
         {{"other", "L2"}},
         true,
         copyOfLvl,
         "L1",
         true,
         "<none>",
         "kept, the only copy of \"lvl\"",
         0},
        {"copy unique, no line it was made for",
         "other\n",
         {{"other", "L2"}},
         false,
         copyOfLvl,
         "L1",
         true,
         "<none>",
         "kept, a level",
         0},
        {"an empty copy",
         "lvl\n",
         {{"lvl", "L2"}},
         false,
         copyOfLvl,
         "",
         false,
         "L2",
         "removed, left empty",
         0},
        {"a forged name",
         "lvl\n",
         {{"lvl", "notes"}},
         false,
         ".tumbrix-rename-notes.txt",
         "notes",
         true,
         "notes",
         "",
         0},
        {"capital hex digits",
         "lvl\n",
         {{"lvl", "L1"}},
         false,
         ".tumbrix-rename-0123456789ABCDEF",
         "L1",
         true,
         "L1",
         "",
         0},
        {"over 1 MB", "lvl\n", {}, false, copyOfLvl, big, true, "<none>", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        if (c.list != nullptr) {
            make("level-list", c.list);
        } else {
            std::filesystem::create_directory(dir + "level-list");
        }
        for (const auto& file : c.files) {
            make(file.first, file.second);
        }
        if (c.danglingLvl) {
            std::filesystem::create_symlink(dir + "gone", dir + "lvl");
        }
        make(c.copy, c.copyBytes);
        std::vector<std::string> said;
        const int returned =
            settleRenameCopies(dir, [&](const std::string& path, const std::string& what) {
                said.push_back(path + ": " + what);
            });
        EXPECT_EQ(returned, c.returned);
        if (*c.said == '\0') {
            EXPECT_TRUE(said.empty()) << said[0];
        } else {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0].rfind(dir + c.copy + ": " + c.said, 0), 0u) << said[0];
        }
        EXPECT_EQ(std::filesystem::exists(dir + c.copy), c.copyStays);
        EXPECT_EQ(read("lvl"), c.lvlAfter);
        // Every level's bytes still exist under some name.
        const std::map<std::string, std::string> after = filesIn(dir);
        std::vector<std::string> levels;
        for (const auto& file : c.files) {
            levels.push_back(file.second);
        }
        if (!c.copyBytes.empty()) {
            levels.push_back(c.copyBytes);
        }
        for (const std::string& level : levels) {
            bool found = false;
            for (const auto& file : after) {
                found = found || file.second == level;
            }
            EXPECT_TRUE(found) << level.substr(0, 8) << " is gone";
        }
    }
}

// Many copies are reported one by one up to a bound, then counted.
TEST_F(MoveLevelFile, SettlingManyRenameCopiesSaysTheRestInOneLine) {
    make("level-list", "");
    for (int i = 0; i < 25; ++i) {
        char name[40];
        snprintf(name, sizeof name, ".tumbrix-rename-%016x", i);
        make(name, "level " + std::to_string(i));
    }
    std::vector<std::string> said;
    EXPECT_EQ(settleRenameCopies(dir,
                                 [&](const std::string& path, const std::string& what) {
                                     said.push_back(path + ": " + what);
                                 }),
              0);
    ASSERT_EQ(said.size(), static_cast<std::size_t>(RENAME_COPY_LINES_REPORTED) + 1);
    EXPECT_EQ(said.back(), dir + ": 5 more lines about rename copies left out");
    EXPECT_EQ(filesIn(dir).size(), 26u) << "every copy is kept";
}

TEST_F(MoveLevelFile, RenameLevelChangesEveryListEntryOfTheFile) {
    make("a", "A");
    make("b", "B");
    std::vector<std::string> list = {"a", "b", "a", "A"};
    EXPECT_EQ(renameAll(dir, list, "a", "z"), "");
    EXPECT_EQ(list, (std::vector<std::string>{"z", "b", "z", "A"}));
    EXPECT_EQ(read("z"), "A");
    // Refused: nothing moves and the list stays.
    EXPECT_EQ(renameAll(dir, list, "z", "B"), "\"b\" exists, the same name on a FAT card");
    EXPECT_EQ(renameAll(dir, list, "z", "a"), "the list names \"A\" already");
    EXPECT_EQ(list, (std::vector<std::string>{"z", "b", "z", "A"}));
    EXPECT_EQ(read("z"), "A");
}
