// SPDX-License-Identifier: Zlib
// Level names on the card: FAT's limits, names equal but for case, and the
// move that never replaces a file, on real files in a temporary directory.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

TEST_F(MoveLevelFile, MovesButNeverReplaces) {
    make("a", "A");
    make("b", "B");
    EXPECT_EQ(moveLevelFile(dir, "a", "b"), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(read("a"), "A");
    EXPECT_EQ(read("b"), "B");
    ASSERT_EQ(symlink("nowhere", (dir + "dangling").c_str()), 0);
    EXPECT_EQ(moveLevelFile(dir, "a", "dangling"), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(moveLevelFile(dir, "a", "c"), 0);
    EXPECT_EQ(read("a"), "<none>");
    EXPECT_EQ(read("c"), "A");
    EXPECT_EQ(moveLevelFile(dir, "c", "C"), 0); // a change of case only
    EXPECT_EQ(read("C"), "A");
}

TEST_F(MoveLevelFile, RenameLevelChangesEveryListEntryOfTheFile) {
    make("a", "A");
    make("b", "B");
    std::vector<std::string> list = {"a", "b", "a", "A"};
    EXPECT_EQ(renameLevel(dir, list, "a", "z"), "");
    EXPECT_EQ(list, (std::vector<std::string>{"z", "b", "z", "A"}));
    EXPECT_EQ(read("z"), "A");
    // Refused: nothing moves and the list stays.
    EXPECT_EQ(renameLevel(dir, list, "z", "B"), "\"b\" exists, the same name on a FAT card");
    EXPECT_EQ(renameLevel(dir, list, "z", "a"), "the list names \"A\" already");
    EXPECT_EQ(list, (std::vector<std::string>{"z", "b", "z", "A"}));
    EXPECT_EQ(read("z"), "A");
}
