// SPDX-License-Identifier: Zlib
// The folder of kept levels on real files: a deleted level's bytes, name,
// place and time come back, the folder keeps the newest 64, and free names
// for copies follow the card's rules.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "keptlevels.h"
#include "levelcore.h"

namespace fs = std::filesystem;

namespace {

class KeptLevels : public ::testing::Test {
  protected:
    std::string dir;
    void SetUp() override {
        char pattern[] = "/tmp/tumbrix-kept-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = std::string(pattern) + "/";
    }
    void TearDown() override {
        fs::remove_all(dir);
    }
    void make(const std::string& name, const std::string& bytes) {
        std::ofstream out(dir + name, std::ios::binary);
        out << bytes;
    }
    std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(KeptLevels, AKeptLevelGivesBackItsBytesNamePlaceAndTime) {
    // Bytes no level reader would keep as they are: CR LF rows, a byte
    // that is no code, no last line end.
    const std::string bytes = std::string("ewfd\r\nb\x01s\n\n", 12) + "name 3\ntail";
    make("castle-01", bytes);
    std::string file;
    ASSERT_EQ(keepLevelFile(dir, "castle-01", 7, 1800000000LL, file), 0) << strerror(errno);
    EXPECT_EQ(read(dir + "castle-01"), bytes); // the caller removes it, not this

    KeptLevel kept;
    ASSERT_EQ(readKeptLevel(dir, file, kept), 0);
    EXPECT_EQ(kept.name, "castle-01");
    EXPECT_EQ(kept.place, 7);
    EXPECT_EQ(kept.time, 1800000000LL);
    EXPECT_EQ(kept.bytes, bytes);

    ASSERT_EQ(placeKeptLevel(dir, kept, "castle-01b"), 0);
    EXPECT_EQ(read(dir + "castle-01b"), bytes);
    // Never over a file.
    EXPECT_NE(placeKeptLevel(dir, kept, "castle-01"), 0);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(read(dir + "castle-01"), bytes);
}

TEST_F(KeptLevels, NothingIsKeptOfALevelWithoutAFile) {
    std::string file;
    EXPECT_NE(keepLevelFile(dir, "gone", 1, 0, file), 0);
    EXPECT_EQ(errno, ENOENT);
    fs::create_directory(dir + "folder");
    EXPECT_NE(keepLevelFile(dir, "folder", 1, 0, file), 0);
    EXPECT_TRUE(readKeptLevels(dir).empty());
}

TEST_F(KeptLevels, TheFolderKeepsTheNewest64AndDropsWhatACrashLeftEmpty) {
    for (int i = 1; i <= 70; ++i) {
        const std::string name = "level" + std::to_string(i);
        make(name, "bytes of " + name);
        std::string file;
        ASSERT_EQ(keepLevelFile(dir, name, i, 1000 + i, file), 0);
    }
    // What a crash inside placeNewFile leaves: a kept file's name, empty.
    std::ofstream(keptFolderOf(dir) + "kept-000999").close();
    // A file of another kind in the folder is none of its business.
    std::ofstream(keptFolderOf(dir) + "notes.txt") << "mine";

    trimKeptLevels(dir, KEPT_LEVELS_CAP);
    std::vector<KeptLevel> levels = readKeptLevels(dir);
    ASSERT_EQ(levels.size(), 64u);
    for (int i = 0; i < 64; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(levels[i].name, "level" + std::to_string(70 - i)); // newest first
        EXPECT_EQ(levels[i].place, 70 - i);
        EXPECT_EQ(levels[i].bytes, "bytes of level" + std::to_string(70 - i));
    }
    EXPECT_FALSE(fs::exists(keptFolderOf(dir) + "kept-000999"));
    EXPECT_TRUE(fs::exists(keptFolderOf(dir) + "notes.txt"));
    // Every name in the folder is one a FAT card holds: 8 characters and a
    // number, no character it refuses.
    for (const auto& entry : fs::directory_iterator(keptFolderOf(dir))) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-."),
                  std::string::npos)
            << name;
    }
}

TEST_F(KeptLevels, AFreeNameForACopyFollowsTheCardsRules) {
    make("castle-01", "x");
    make("castle-01-2", "x");
    make("Tower", "x");
    const std::string long254(254, 'a');
    make(long254, "x");
    struct Case {
        const char* what;
        std::string base;
        bool tryBase;
        std::vector<std::string> listed;
        std::string expected;
    };
    const Case cases[] = {
        {"the first free suffix", "castle-01", false, {}, "castle-01-3"},
        {"the base itself when free", "keep", true, {}, "keep"},
        {"a copy always gets a suffix", "keep", false, {}, "keep-2"},
        {"a file in another case takes the name", "tower", true, {}, "tower-2"},
        {"a list name in another case takes it", "gate", true, {"GATE-2", "Gate"}, "gate-3"},
        {"cut to fit 255 bytes", long254, false, {}, std::string(253, 'a') + "-2"},
        {"a base no card holds gets no name", "a:b", false, {}, ""},
        {"a name the list kept comes back as it was", "a:b", true, {}, "a:b"},
        {"but never one the list drops", "level-list", true, {}, "level-list-2"},
        {"a trailing dot is no longer trailing", "dots.", false, {}, "dots.-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(freeSuffixedName(dir, c.listed, c.base, c.tryBase), c.expected);
    }
}

} // namespace
