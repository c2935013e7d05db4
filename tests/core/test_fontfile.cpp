// SPDX-License-Identifier: Zlib
// Where both programs find the Vera font: the places are tried in order, the
// working directory's first, and a missing font names every place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "fontfile.h"

namespace fs = std::filesystem;

namespace {

// Stands `what` at `path`: "file", "dir", "dangling" (a link to nothing) or
// "none".
void make(const fs::path& path, const std::string& what) {
    if (what == "file") {
        std::ofstream(path) << "x";
    } else if (what == "dir") {
        fs::create_directory(path);
    } else if (what == "dangling") {
        fs::create_symlink("gone.ttf", path);
    }
}

TEST(FontFile, TheFirstPlaceThatExistsIsTheFont) {
    char pattern[] = "/tmp/tumbrix-font-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    const fs::path work = root / "work", installed = root / "installed", debian = root / "debian";
    const std::vector<std::string> places = {FONT_FILE_NAME, (installed / "Vera.ttf").string(),
                                             (debian / "Vera.ttf").string()};
    const std::string workPrefix = work.string() + "/";
    struct Case {
        const char* inWork;
        const char* atInstalled;
        const char* atDebian;
        std::string expected;
    } cases[] = {
        {"file", "file", "file", workPrefix + "Vera.ttf"},
        {"none", "file", "file", places[1]},
        {"none", "none", "file", places[2]},
        {"none", "none", "none", ""},
        // A dangling link is no font there; a directory is, and fails to open.
        {"dangling", "dangling", "file", places[2]},
        {"dir", "file", "file", workPrefix + "Vera.ttf"},
        {"none", "dangling", "none", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.inWork) + " " + c.atInstalled + " " + c.atDebian);
        for (const fs::path& dir : {work, installed, debian}) {
            fs::remove_all(dir);
            fs::create_directories(dir);
        }
        make(work / "Vera.ttf", c.inWork);
        make(places[1], c.atInstalled);
        make(places[2], c.atDebian);
        EXPECT_EQ(findFontFile(places, workPrefix), c.expected);
    }
    // Without a prefix the relative place is the current directory's.
    make(work / "Vera.ttf", "file");
    ASSERT_EQ(chdir(work.c_str()), 0);
    EXPECT_EQ(findFontFile(places), "Vera.ttf");
    ASSERT_EQ(chdir("/"), 0);
    fs::remove_all(root);
}

TEST(FontFile, AMissingFontNamesEveryPlaceLookedAt) {
    EXPECT_EQ(fontMissingReason({"Vera.ttf", "/usr/local/share/Vera.ttf", "/usr/share/Vera.ttf"}),
              "cannot open the font; it must be in the working directory or at "
              "/usr/local/share/Vera.ttf or at /usr/share/Vera.ttf");
    EXPECT_EQ(fontMissingReason({"Vera.ttf"}),
              "cannot open the font; it must be in the working directory");
}

// The build's list: the working directory first, then installed places.
TEST(FontFile, TheWorkingDirectoryComesFirst) {
    std::vector<std::string> places = fontPlaces();
    ASSERT_GE(places.size(), 2u);
    EXPECT_EQ(places[0], FONT_FILE_NAME);
    for (std::size_t i = 1; i < places.size(); ++i) {
        EXPECT_EQ(places[i].substr(0, 1), "/") << places[i];
        EXPECT_EQ(fs::path(places[i]).filename(), FONT_FILE_NAME) << places[i];
    }
}

} // namespace
