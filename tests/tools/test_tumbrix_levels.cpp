// SPDX-License-Identifier: Zlib
// tumbrix-levels as a user runs it: the built program in a child process on
// small packs made in a temporary directory, its pictures read back with
// libpng.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "buildconfig.h"
#include "fontfile.h"
#include "levelcore.h"
#include "keptlevels.h"
#include "levelnames.h"

namespace fs = std::filesystem;

namespace {

// run() starts with status -1 and replaces it when the child exits normally, so death by a signal
// and a missed deadline look the same here. A status of 127 is what run()'s child gives when chdir
// or execv fails, before the program has started.
struct Outcome {
    int status; // exit status, or -1 when the program did not end by itself
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, without an error, so a test that must
// tell missing from empty has to ask fs::exists as well. Binary mode keeps CR and NUL bytes as
// they are.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the file or cuts an old one to nothing first, so no old bytes survive past the new end.
// The parent directory must exist: a failed open is not reported here and would show up only in a
// later check.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// getline drops the LF and gives no empty line after a final one: "a\nb\n" and "a\nb" both give
// two lines, "" gives none, and "a\n\n" gives "a" and an empty line. Tests rely on this when they
// compare the number of lines with the number of messages.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// A level file: cell (x, y) holds code(x, y).
template <typename Code> std::string levelText(Code code) {
    // A row is 40 codes and an LF, so 30 rows make 30 * 41 = 1230 bytes and cell (x, y) sits at
    // byte 41 * y + x. The tests index level texts by that formula directly, with x and y counted
    // from 0.
    std::string text;
    for (int y = 0; y < LEVEL_ROWS; ++y) {
        for (int x = 0; x < LEVEL_COLUMNS; ++x) {
            text += code(x, y);
        }
        text += '\n';
    }
    return text;
}

// All 1200 cells hold 'e'. A black picture from blankPicture(40, 30) is expected to import as
// exactly this text, so the import tests compare a written level with it.
std::string blankLevel() {
    return levelText([](int, int) { return 'e'; });
}

// Every code in a pattern that puts each next to each.
std::string patternLevel(int shift) {
    // One step right moves 3 places through the seven codes and one step down moves 5, so direct
    // neighbours differ. Cell (5, 7) with shift 1 gives (15 + 35 + 1) % 7 = 2, which is 'f'.
    // Shifts 0 to 6 give seven different levels, so the bytes tell which level ended up under
    // which name; shift 7 would equal shift 0.
    return levelText([shift](int x, int y) { return "ewfdbsi"[(x * 3 + y * 5 + shift) % 7]; });
}

// Pixels lie row by row from the top, three bytes each (red, green, blue), with no padding between
// rows. rgb must hold width * height * 3 bytes, as at() and setPixel() compute offsets from width
// without checking bounds.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Returns ints in a vector so that a pixel compares directly with colourOf() and with a braced
    // list. In a picture 320 wide, pixel (43, 59) starts at byte (59 * 320 + 43) * 3 = 56769.
    std::vector<int> at(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// Returns false when the header or the pixel data cannot be read. After a failure in the pixel
// data, width and height are already set, so callers assert the result before they look at the
// picture.
bool readPicture(const fs::path& path, Picture& picture) {
    png_image png = {};
    // libpng refuses a png_image whose version field does not hold this value, so it is set before
    // the first call.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        return false;
    }
    // The begin call has put the file's own format here. Setting RGB makes the finish call
    // convert, so an indexed and an RGB file with the same colours give the same bytes in
    // picture.rgb.
    png.format = PNG_FORMAT_RGB;
    picture.width = png.width;
    picture.height = png.height;
    // PNG_IMAGE_SIZE works from the format, width and height, so the buffer is sized after the
    // format has been replaced.
    picture.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    return png_image_finish_read(&png, NULL, picture.rgb.data(), 0, NULL) != 0;
}

// ASSERT_TRUE leaves just this helper when it fails: the test is marked as failed but its body
// runs on. The picture is written as RGB, and a row stride of 0 tells libpng that the rows follow
// each other without gaps.
void writePicture(const fs::path& path, const Picture& picture) {
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = picture.width;
    png.height = picture.height;
    png.format = PNG_FORMAT_RGB;
    ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, picture.rgb.data(), 0, NULL));
}

// Zero bytes make the picture black. The size is free: 40x30 gives one pixel a block, 320x240
// gives 8x8 pixels a block, and 41x30 serves as a size that import must refuse.
Picture blankPicture(int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);
    return picture;
}

// rgb must hold three values from 0 to 255: each is narrowed to a byte, and neither the length of
// rgb nor the position is checked.
void setPixel(Picture& picture, int x, int y, const std::vector<int>& rgb) {
    unsigned char* p = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
    p[0] = rgb[0];
    p[1] = rgb[1];
    p[2] = rgb[2];
}

// The screen colour of a code, from the core's table: black for the rest.
std::vector<int> colourOf(char code) {
    const BlockColour* colour = blockColourOf(code);
    // NULL means the table has no colour for the code. Black is also what blankPicture starts
    // from, so cells without a colour can be compared like the others.
    if (colour == NULL) {
        return {0, 0, 0};
    }
    return {colour->r, colour->g, colour->b};
}

// Every file and directory under root with its bytes (directories as "<dir>").
std::map<std::string, std::string> snapshot(const fs::path& root) {
    // Holds kinds and bytes, not times, modes or inode numbers: a file rewritten with the same
    // bytes counts as unchanged. A test that must see a replacement compares inode numbers itself.
    std::map<std::string, std::string> files;
    // The iterator does not follow directory symlinks by default, so a link to the level directory
    // is not walked as a second copy of it.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        std::string key = fs::relative(entry.path(), root).string();
        // Asked first because is_regular_file follows links: a link to a regular file would
        // otherwise be recorded with its target's bytes.
        if (entry.is_symlink()) {
            files[key] = "<link>";
        } else if (entry.is_regular_file()) {
            files[key] = readFile(entry.path());
        } else {
            // A FIFO ends up here as "<special>" and is not opened, since reading one that has no
            // writer would block the test.
            files[key] = entry.is_directory() ? "<dir>" : "<special>";
        }
    }
    return files;
}

// Each test gets its own temporary directory with an empty data/levels/ in it. makePack fills the
// level directory, snapshot(root) records the state, run() starts the program, and
// expectFailedWithNothingChanged compares the outcome and the state afterwards. The snapshot has
// to be taken after the setup and directly before the run, or the setup itself would count as a
// change.
class TumbrixLevels : public ::testing::Test {
  protected:
    // root is the child's current directory, work is what run() passes with -C, and levels is
    // work/data/levels. Relative picture paths count from root, not from work: "-o a.png" is read
    // back from root / "a.png".
    fs::path root, work, levels;

    void SetUp() override {
        char pattern[] = "/tmp/tumbrix-levels-test.XXXXXX";
        // mkdtemp replaces the X characters in place, so pattern must be a writable array, and it
        // holds the real path once the call succeeds.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        work = root / "work";
        levels = work / "data" / "levels";
        // Makes the directory without a level-list. A test that never calls makePack therefore
        // starts with no list file at all, which is not the same as an empty list.
        fs::create_directories(levels);
    }

    void TearDown() override {
        // remove_all deletes symlinks themselves and does not follow them, so links that tests
        // leave in root are harmless to their targets.
        fs::remove_all(root);
    }

    // Status 2, one failure line naming `path` (WORK/ stands for the working
    // directory), and every file under the test's directory as it was.
    void expectFailedWithNothingChanged(const Outcome& result, std::string path,
                                        const std::map<std::string, std::string>& before) {
        EXPECT_EQ(result.status, 2);
        // Only the four letters are replaced and the slash stays: "WORK/data/levels/a" becomes the
        // working directory followed by "/data/levels/a". Other paths are expected as they were
        // typed on the command line. path is a copy, so the caller's table keeps its text.
        if (path.rfind("WORK/", 0) == 0) {
            path.replace(0, 4, work.string());
        }
        std::vector<std::string> lines = linesOf(result.err);
        // A failed ASSERT leaves this helper, not the calling test, so the checks after the call
        // still run, and the snapshot comparison below is then skipped.
        ASSERT_EQ(lines.size(), 1u) << result.err;
        // rfind with position 0 tests for a prefix. The ": " after the path makes the whole path
        // count: "x" would not pass for a line about "xy".
        EXPECT_EQ(lines[0].rfind("tumbrix-levels: " + path + ": ", 0), 0u) << lines[0];
        // run() has already deleted its stdout and stderr files, so they do not appear as changes.
        // A leftover temporary of the program would, as the snapshot covers everything below root.
        EXPECT_TRUE(snapshot(root) == before);
    }

    // A pack: the list file's bytes and the level files.
    void makePack(const std::string& list, const std::map<std::string, std::string>& files) {
        // The bytes are written as given, with no LF added, so a case can leave out the last line
        // end. Files already in the level directory stay: table tests empty it first, or a file
        // from the case before would be found as unlisted.
        writeFile(levels / "level-list", list);
        for (const auto& file : files) {
            writeFile(levels / file.first, file.second);
        }
    }

    // Runs tumbrix-levels -C work ARGS in root, with a deadline; a program
    // that hangs is killed and reported with status -1.
    Outcome run(const std::vector<std::string>& args, const std::string& shellPrefix = "") {
        // work is an absolute path, so -C still finds it after the child has changed to root. The
        // option comes before the command that args begins with.
        std::vector<std::string> argv = {TUMBRIX_LEVELS, "-C", work.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        // Output goes to files and not to pipes, so the parent need not read while the child runs
        // and a whole picture on standard output cannot fill a pipe and stall the child.
        fs::path outPath = root / "stdout", errPath = root / "stderr";
        pid_t pid = fork();
        // The child leaves this block through exec or _exit. A plain return or exit would carry on
        // as a second copy of the test program, running its cleanup and perhaps deleting the
        // directory under the parent.
        if (pid == 0) {
            if (chdir(root.c_str()) != 0) {
                _exit(127);
            }
            int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            // execv wants writable char pointers ended by a null pointer. These point into the
            // strings of argv and script, which therefore must not be changed or moved between
            // here and the call.
            std::vector<char*> raw;
            if (!shellPrefix.empty()) {
                // A shell sets limits, then replaces itself with the program.
                static std::string script;
                // After "sh -c script", the next word becomes $0 and the rest become "$@", so the
                // extra "sh" below keeps the program's path from being swallowed as $0. The quotes
                // pass arguments with spaces or line ends unchanged. exec keeps the process ID, so
                // waitpid sees the program's own exit status and kill reaches the program itself.
                script = shellPrefix + "; exec \"$@\"";
                raw.push_back(const_cast<char*>("/bin/sh"));
                raw.push_back(const_cast<char*>("-c"));
                raw.push_back(&script[0]);
                raw.push_back(const_cast<char*>("sh"));
            }
            for (std::string& arg : argv) {
                raw.push_back(&arg[0]);
            }
            raw.push_back(nullptr);
            // execv does not search PATH, so the first word has to be a usable path: the built
            // program, or /bin/sh when there is a prefix. It returns only on failure, and then
            // _exit reports 127.
            execv(raw[0], raw.data());
            _exit(127);
        }
        Outcome result = {-1, "", ""};
        // steady_clock is not moved by changes to the system time, so the 20 seconds are real
        // waiting time.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child is still running, and its process ID
        // once it has ended. The loop looks again every 5 milliseconds.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                // The second wait collects the killed child, so no zombie stays behind and nothing
                // writes to the output files while they are read below. The -1 then marks the
                // deadline, as the status from the kill must not be used.
                waitpid(pid, &status, 0);
                status = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // WIFEXITED is false for a child that a signal ended, so result.status keeps its -1 and a
        // crash cannot pass for an ordinary failure with status 2.
        if (status != -1 && WIFEXITED(status)) {
            result.status = WEXITSTATUS(status);
        }
        result.out = readFile(outPath);
        result.err = readFile(errPath);
        // Both files lie in root, so they must go before the test compares a snapshot taken before
        // the run.
        fs::remove(outPath);
        fs::remove(errPath);
        return result;
    }
};

// --- check ---

struct CheckCase {
    const char* name;
    std::string list;
    std::map<std::string, std::string> files;
    std::vector<std::string> findings; // "PATH:LINE: words the line holds"
    int status;
};

// The cases share one comparison: findings on standard output in the given order, then one summary
// line, with standard error empty. Status 1 means there was something to report, while 2 is left
// to lists that cannot be read.
TEST_F(TumbrixLevels, CheckReportsEachFindingOnItsLineWithTheStatus) {
    const std::string blank = blankLevel();
    const std::string L = "LEVELS/";
    std::string crlf = blank;
    // The CR goes in where the LF was, which moves the LF to at + 1, so the search resumes at at +
    // 2. Stepping by 1 would find the same LF again, and the loop would never end.
    for (std::size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2) {
        crlf.insert(at, "\r");
    }
    // The byte changed is 41 * 4 + 6 = 170, row 4 and column 6 counted from 0. The program's
    // findings count both from 1, hence "a:5: column 7" in the case below.
    std::string badByte = blank;
    badByte[41 * 4 + 6] = 'Q'; // row 5, column 7
    // Byte 82 is the start of the third row. Its own LF then lands where row 4 should begin, and
    // the file grows to 1231 bytes, so one byte is left after 30 rows. One extra code thus gives
    // three findings, and the later shifted rows are not reported one by one.
    std::string longRow = blank;
    longRow.insert(41 * 2, "e"); // row 3 holds 41 codes: every later row is read shifted
    // 256 bytes, one more than the longest name allowed.
    std::string longName(256, 'n');

    // Some inputs need care. The name with a NUL byte is built with its length, 6, because the
    // text would otherwise stop at the NUL. The short file has 41 * 7 + 12 bytes, seven full rows
    // and 12 codes, so column 13 of row 8 is the first one missing. A missing last LF is fine
    // after two names, but a list of one name without LF names nothing, so its level file is
    // reported as unlisted too.
    std::vector<CheckCase> cases = {
        {"a clean pack", "a\nb\n", {{"a", blank}, {"b", patternLevel(0)}}, {}, 0},
        {"a clean pack whose last line has no LF", "a\nb", {{"a", blank}, {"b", blank}}, {}, 0},
        {"an empty line",
         "a\n\nb\n",
         {{"a", blank}, {"b", blank}},
         {L + "level-list:2: empty line"},
         1},
        {"a missing file",
         "a\ngone\n",
         {{"a", blank}},
         {L + "level-list:2: no file of that name"},
         1},
        {"a name with a slash", "a\nsub/a\n", {{"a", blank}}, {L + "level-list:2: \"/\""}, 1},
        {"a name with a NUL byte",
         std::string("a\nx\0y\n", 6),
         {{"a", blank}},
         {L + "level-list:2: NUL"},
         1},
        {"dot and dot-dot",
         "a\n.\n..\n",
         {{"a", blank}},
         {L + "level-list:2: \".\" or \"..\"", L + "level-list:3: \".\" or \"..\""},
         1},
        {"the list's own name",
         "a\nlevel-list\n",
         {{"a", blank}},
         {L + "level-list:2: the level list's own"},
         1},
        {"a temporary file's name",
         "a\n.tumbrix-save-x1\n",
         {{"a", blank}},
         {L + "level-list:2: temporary"},
         1},
        {"a name over 255 bytes",
         "a\n" + longName + "\n",
         {{"a", blank}},
         {L + "level-list:2: longer than 255 bytes"},
         1},
        {"a line that ends in CR LF",
         "a\r\nb\n",
         {{"a", blank}, {"b", blank}},
         {L + "level-list:1: CR LF: read as \"a\""},
         1},
        {"one line without LF",
         "a",
         {{"a", blank}},
         {L + "level-list:1: one line without LF", L + "a:1: no list line names"},
         1},
        {"an empty list", "", {}, {L + "level-list:1: the list is empty"}, 1},
        {"no line naming a level",
         "\n",
         {},
         {L + "level-list:1: empty line", L + "level-list:1: asks whether to create"},
         1},
        {"a name listed twice",
         "a\nb\na\n",
         {{"a", blank}, {"b", blank}},
         {L + "level-list:3: \"a\" is listed again (first on line 1)"},
         1},
        {"a byte that is no code",
         "a\n",
         {{"a", badByte}},
         {L + "a:5: column 7: byte 0x51 ('Q') is no block code"},
         1},
        {"a short level file",
         "a\n",
         {{"a", blank.substr(0, 41 * 7 + 12)}},
         {L + "a:8: short file: nothing from column 13 of this row on"},
         1},
        {"an empty level file",
         "a\n",
         {{"a", ""}},
         {L + "a:1: short file: nothing from column 1"},
         1},
        {"a level with CR LF rows", "a\n", {{"a", crlf}}, {L + "a:1: rows end in CR LF"}, 1},
        {"a level file too long",
         "a\n",
         {{"a", blank + "w"}},
         {L + "a:31: bytes after the 30th row"},
         1},
        {"a row without its line end",
         "a\n",
         {{"a", longRow}},
         {L + "a:3: does not end after 40 codes", L + "a:4: column 1: byte 0x0A is no block code",
          L + "a:31: bytes after the 30th row"},
         1},
        {"a leftover temporary",
         "a\n",
         {{"a", blank}, {".tumbrix-save-Ab12Cd", "x"}},
         {L + ".tumbrix-save-Ab12Cd:1: leftover temporary"},
         1},
        {"a level file no line names",
         "a\n",
         {{"a", blank}, {"spare", blank}},
         {L + "spare:1: no list line names this file"},
         1},
        {"names that differ only in case",
         "lvl\nmid\nLVL\n",
         {{"lvl", blank}, {"mid", blank}, {"LVL", blank}},
         {L + "level-list:3: \"LVL\" and \"lvl\" (line 1) differ only in case: on a FAT card "
              "they are one file"},
         1},
        {"a name whose file is there in another case",
         "a\nmixed\n",
         {{"a", blank}, {"Mixed", blank}},
         {L + "level-list:2: no file of that name (\"Mixed\" differs only in case: on a FAT "
              "card this line reads it)",
          L + "Mixed:1: no list line names this file"},
         1},
        {"names a FAT card cannot hold",
         "a:b\nwhy?\ntrail.\nspace \ntab\there\nq\"\nmissing*\n",
         {{"a:b", blank},
          {"why?", blank},
          {"trail.", blank},
          {"space ", blank},
          {"tab\there", blank},
          {"q\"", blank}},
         {L + "level-list:1: \"a:b\": a FAT card cannot hold ':' in a name",
          L + "level-list:2: \"why?\": a FAT card cannot hold '?'",
          L + "level-list:3: \"trail.\": a FAT card cannot hold a name ending in a dot",
          L + "level-list:4: \"space \": a FAT card cannot hold a name ending in a space",
          L + "level-list:5: \"tab\\x09here\": a FAT card cannot hold a control character",
          L + "level-list:6: \"q\"\": a FAT card cannot hold '\"'",
          L + "level-list:7: \"missing*\": a FAT card cannot hold '*'",
          L + "level-list:7: the editor drops this line: no file of that name"},
         1},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty directory: a level file left by the case before would add a finding
        // of its own.
        fs::remove_all(levels);
        fs::create_directories(levels);
        makePack(c.list, c.files);
        Outcome result = run({"check"});
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, "");
        std::vector<std::string> lines = linesOf(result.out);
        // One line more than the findings, for the summary. This must be an ASSERT, as the loop
        // below indexes lines by finding.
        ASSERT_EQ(lines.size(), c.findings.size() + 1) << result.out;
        std::string prefix = work.string() + "/data/levels/";
        for (std::size_t i = 0; i < c.findings.size(); ++i) {
            // Swaps the "LEVELS/" marker at the front for the real directory, which is known only
            // once the test runs.
            std::string expected = c.findings[i];
            expected.replace(0, L.size(), prefix);
            // In "PATH:LINE: words" the first colon followed by a space is the one after the line
            // number. Up to there the text must match exactly; the words after it need only occur
            // somewhere in the rest of the line, so a message can say more than the table does.
            std::string::size_type colon = expected.find(": ");
            EXPECT_EQ(lines[i].substr(0, colon + 2), expected.substr(0, colon + 2));
            EXPECT_NE(lines[i].find(expected.substr(colon + 2)), std::string::npos)
                << lines[i] << "\n  lacks: " << expected.substr(colon + 2);
        }
        std::ostringstream summary;
        // Stops before the plural, so "1 finding" and "2 findings" both contain it. The number of
        // levels in front is left unchecked here.
        summary << " in the list, " << c.findings.size() << " finding";
        EXPECT_NE(lines.back().find(summary.str()), std::string::npos) << lines.back();
    }
}

// A listed symlink that leads nowhere is named as such, not taken for a
// spelling of itself in another case.
TEST_F(TumbrixLevels, CheckNamesADanglingListedSymlink) {
    makePack("a\nlnk\n", {{"a", blankLevel()}});
    // The target is relative to the link's own directory, where no "gone" exists. The name "lnk"
    // still turns up in a directory listing although opening it fails, so a search for other
    // spellings can come across the entry itself.
    fs::create_symlink("gone", levels / "lnk");
    Outcome result = run({"check"});
    EXPECT_EQ(result.status, 1);
    std::vector<std::string> lines = linesOf(result.out);
    // One finding and the summary: the dangling link is not reported a second time as an unlisted
    // file.
    ASSERT_EQ(lines.size(), 2u) << result.out;
    EXPECT_EQ(lines[0], levels.string() +
                            "/level-list:2: the editor drops this line: no file of that name "
                            "(a dangling symlink: what it points to is not there)");
}

TEST_F(TumbrixLevels, CheckNamesTheLevelsPastThe254th) {
    std::string list;
    std::map<std::string, std::string> files;
    for (int i = 1; i <= 256; ++i) {
        std::string name = "l" + std::to_string(i);
        list += name + "\n";
        files[name] = blankLevel();
    }
    makePack(list, files);
    Outcome result = run({"check"});
    EXPECT_EQ(result.status, 1);
    std::string path = (levels / "level-list").string();
    EXPECT_EQ(
        linesOf(result.out),
        (std::vector<std::string>{path + ":255: the editor drops this line: more than 254 levels",
                                  path + ":256: the editor drops this line: more than 254 levels",
                                  "254 levels in the list, 2 findings"}));
}

TEST_F(TumbrixLevels, CheckFailsWithStatus2WhenTheListCannotBeReadAtAll) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::string path;
    };
    // Each setUp spoils a freshly made level directory in one way. The FIFO has no writer, so a
    // program that simply opened it for reading would block until run()'s deadline and give -1
    // instead of 2. The last two cases have a level-list entry that exists but is no regular file.
    std::vector<Case> cases = {
        {"no level directory", [&] { fs::remove_all(work / "data"); }, "data/levels/"},
        {"no list file", [] {}, "data/levels/level-list"},
        {"the list is a directory", [&] { fs::create_directory(levels / "level-list"); },
         "data/levels/level-list"},
        {"the list is a FIFO", [&] { ASSERT_EQ(mkfifo((levels / "level-list").c_str(), 0644), 0); },
         "data/levels/level-list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the whole data directory, not just its contents, because an earlier setUp may
        // have deleted it or put a directory or FIFO where the list belongs.
        fs::remove_all(work / "data");
        fs::create_directories(levels);
        c.setUp();
        Outcome result = run({"check"});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        std::vector<std::string> lines = linesOf(result.err);
        ASSERT_EQ(lines.size(), 1u) << result.err;
        // The first case's path ends in a slash and joining keeps it, so the expected line reads
        // ".../data/levels/: " with the slash before the colon.
        EXPECT_EQ(lines[0].rfind("tumbrix-levels: " + (work / c.path).string() + ": ", 0), 0u)
            << lines[0];
    }
}

// run() passes -C every time, so this test forks by itself. The pack has one missing level, which
// makes the expected status 1: that value shows the pack was found and read, since a directory not
// found gives 2 and a clean pack 0.
TEST_F(TumbrixLevels, CheckReadsTheCurrentDirectoryWithoutMinusC) {
    makePack("a\nmissing\n", {{"a", blankLevel()}});
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_WRONLY);
        // Sends the findings to /dev/null so that they do not mix with the test program's own
        // output.
        dup2(devnull, 1);
        if (chdir(work.c_str()) == 0) {
            // The cast matters: execl takes a variable argument list, where a bare NULL may be
            // passed as an int and not as the null pointer that ends the list.
            execl(TUMBRIX_LEVELS, TUMBRIX_LEVELS, "check", (char*)NULL);
        }
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST_F(TumbrixLevels, CheckWithoutALevelDirectorySaysWhereItLookedAndSuggestsMinusC) {
    // Both cases start in work, which exists but holds no data directory. The second names a
    // directory that does not exist at all and must get the advice about -C, not the hint to use
    // it.
    fs::remove_all(work / "data");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> words; // what the one failure line holds
    };
    std::vector<Case> cases = {
        {"in the current directory",
         {"check"},
         {"tumbrix-levels: data/levels/: No such file or directory",
          "in the current directory (" + work.string() + ")", "-C DIR"}},
        {"in the directory given",
         {"-C", "elsewhere", "check"},
         {"tumbrix-levels: elsewhere/data/levels/: No such file or directory",
          "the directory given with -C must be the editor's working directory"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path errPath = root / "stderr";
        pid_t pid = fork();
        // A child of its own, as run() would add -C and start in root. The error file is opened by
        // its absolute path before chdir, and standard output is left alone because just the
        // failure line is examined.
        if (pid == 0) {
            int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            std::vector<std::string> argv = {TUMBRIX_LEVELS};
            argv.insert(argv.end(), c.args.begin(), c.args.end());
            std::vector<char*> raw;
            for (std::string& arg : argv) {
                raw.push_back(&arg[0]);
            }
            raw.push_back(nullptr);
            if (chdir(work.c_str()) == 0) {
                execv(raw[0], raw.data());
            }
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
        std::vector<std::string> lines = linesOf(readFile(errPath));
        ASSERT_EQ(lines.size(), 1u);
        // The pieces are looked for one at a time in the single line, so the wording between them
        // is free to change.
        for (const std::string& words : c.words) {
            EXPECT_NE(lines[0].find(words), std::string::npos)
                << lines[0] << "\n  lacks: " << words;
        }
    }
}

// --- render ---

TEST_F(TumbrixLevels, RenderDrawsEveryPixelInTheBlockColours) {
    // One cell is replaced by a byte that is no code, the last one at 41 * 29 + 39 = 1228, so a
    // level with a bad byte must still render with status 0.
    std::string level = patternLevel(2);
    level[41 * 29 + 39] = '?'; // no code: drawn black
    makePack("a\n", {{"a", level}});
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        std::vector<std::string> args = {"render", "a", "-o", "a.png"};
        // Scale 1 is asked for by leaving the option out, so the default is tested along with the
        // explicit scale.
        if (scale != 1) {
            args.push_back("--scale");
            args.push_back(std::to_string(scale));
        }
        Outcome result = run(args);
        ASSERT_EQ(result.status, 0) << result.err;
        Picture picture;
        ASSERT_TRUE(readPicture(root / "a.png", picture));
        ASSERT_EQ(picture.width, 320 * scale);
        ASSERT_EQ(picture.height, 240 * scale);
        // Mismatches are counted and checked once. At scale 2 the picture has 640 * 480 = 307200
        // pixels, and a check on each could print as many failures.
        int wrong = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                // Maps a pixel back to its cell. At scale 2 a block is 16 pixels wide, so pixel
                // (37, 50) belongs to column 37 / 16 = 2 and row 50 / 16 = 3, byte 41 * 3 + 2 =
                // 125 of the level.
                char code = level[41 * (y / (8 * scale)) + x / (8 * scale)];
                if (picture.at(x, y) != colourOf(code)) {
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(TumbrixLevels, RenderTakesAPathToALevelFileAnywhere) {
    // The file lies outside the level directory and no pack is made, so render must manage without
    // a level list when it is given a path.
    writeFile(root / "loose", patternLevel(1));
    Outcome result = run({"render", (root / "loose").string(), "-o", "loose.png"});
    ASSERT_EQ(result.status, 0) << result.err;
    Picture picture;
    ASSERT_TRUE(readPicture(root / "loose.png", picture));
    // Pixel (43, 59) lies inside block (5, 7), away from its edges. With shift 1 that cell is 'f'.
    EXPECT_EQ(picture.at(8 * 5 + 3, 8 * 7 + 3), colourOf(patternLevel(1)[41 * 7 + 5]));
}

// --- sheet ---

TEST_F(TumbrixLevels, SheetShowsEachLevelAtItsPlaceWithALabel) {
    // Five levels with files and a sixth name without one. The missing level must take no place,
    // so the sheet has room for six but shows five.
    std::string list;
    std::map<std::string, std::string> files;
    for (int i = 0; i < 5; ++i) {
        list += "level" + std::to_string(i) + "\n";
        files["level" + std::to_string(i)] = patternLevel(i);
    }
    makePack(list + "missing\n", files);
    Outcome result = run({"sheet", "-o", "sheet.png", "--columns", "2"});
    ASSERT_EQ(result.status, 0) << result.err;
    Picture sheet;
    ASSERT_TRUE(readPicture(root / "sheet.png", sheet));
    // Thumbnails of 160x120 with a 16-pixel label strip below, 8 pixels apart.
    EXPECT_EQ(sheet.width, 8 + 2 * 168);
    // Five thumbnails in two columns need three rows. A row takes 120 pixels of picture, 16 of
    // label and 8 of gap, 144 together, so the height is 8 + 3 * 144 = 440.
    EXPECT_EQ(sheet.height, 8 + 3 * 144);
    // Places fill row by row: left is 8 + column * 168 and top is 8 + row * 144. Level 3 is in
    // column 1 of row 1, counted from 0, so it starts at (176, 152).
    const int places[5][2] = {{8, 8}, {176, 8}, {8, 152}, {176, 152}, {8, 296}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        std::string level = patternLevel(i);
        int left = places[i][0], top = places[i][1];
        int wrong = 0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) {
                // A thumbnail is half the size of the screen, so a block is 4x4 pixels, and
                // dividing by 4 gives the cell.
                if (sheet.at(left + x, top + y) != colourOf(level[41 * (y / 4) + x / 4])) {
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        // The label: white text in the strip, the background around it.
        int white = 0;
        for (int y = top + 120; y < top + 136; ++y) {
            for (int x = left; x < left + 160; ++x) {
                std::vector<int> c = sheet.at(x, y);
                // The comparison adds 1 for a white pixel and 0 otherwise. The check below allows
                // just two colours in the strip, so smoothed text with grey edges would fail.
                white += c == std::vector<int>{255, 255, 255};
                EXPECT_TRUE(c == std::vector<int>({255, 255, 255}) ||
                            c == std::vector<int>({64, 64, 64}));
            }
        }
        // A low bound that shows some text was drawn. It does not depend on the exact shape of the
        // letters.
        EXPECT_GT(white, 20);
        // The pixel just left of the thumbnail belongs to the gap, so the picture must not spill
        // over its edge.
        EXPECT_EQ(sheet.at(left - 1, top), (std::vector<int>{64, 64, 64}));
    }
    // The sixth place stays empty: the missing level is not in the list the editor shows.
    EXPECT_EQ(sheet.at(176 + 80, 296 + 60), (std::vector<int>{64, 64, 64}));
}

// --- the pictures' encoding ---

TEST_F(TumbrixLevels, PicturesAreIndexedAndReadBackAsTheRgbPicturesDid) {
    // The pack the two reference pictures were drawn from, as RGB PNGs, by
    // the program before it wrote indexed colour.
    std::string list;
    // Names and patterns are part of the reference pictures: the sheet draws the names as labels.
    // Changing a name, a pattern or the order here makes the comparison fail unless the reference
    // pictures are drawn again. The fourth name has letters outside ASCII and is too long for its
    // label, so decoding and cutting are compared as well.
    std::map<std::string, std::string> files;
    for (int i = 0; i < 5; ++i) {
        std::string name =
            i == 3 ? "L\u00e9v\u00e8l 3 name that is long enough to be cut off at the edge"
                   : "level" + std::to_string(i);
        list += name + "\n";
        files[name] = patternLevel(i);
    }
    makePack(list, files);
    struct Case {
        std::vector<std::string> args;
        std::string reference;
    };
    std::vector<Case> cases = {
        {{"sheet", "-o", "new.png", "--columns", "2"}, "sheet-5-levels-rgb.png"},
        {{"render", "level2", "-o", "new.png", "--scale", "2"}, "render-scale-2-rgb.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        Outcome result = run(c.args);
        ASSERT_EQ(result.status, 0) << result.err;
        fs::path reference = fs::path(TEST_PICTURES) / c.reference;
        Picture now, before;
        ASSERT_TRUE(readPicture(root / "new.png", now));
        ASSERT_TRUE(readPicture(reference, before));
        EXPECT_EQ(now.width, before.width);
        EXPECT_EQ(now.height, before.height);
        // readPicture turns both files into RGB, so this compares colours and not encodings. That
        // is why the stored colour type needs its own check further down.
        EXPECT_TRUE(now.rgb == before.rgb);
        std::string bytes = readFile(root / "new.png");
        // The colour type is byte 25: 8 bytes of signature, 4 of chunk length, 4 of chunk type, 4
        // of width, 4 of height and 1 of bit depth come before it. The length check keeps the
        // index valid.
        ASSERT_GT(bytes.size(), 26u);
        EXPECT_EQ(bytes[25], 3) << "colour type: indexed";
        EXPECT_LT(bytes.size(), fs::file_size(reference));
    }
}

// --- import ---

TEST_F(TumbrixLevels, ImportThenRenderGivesBackTheSameLevel) {
    // The round trip is compared twice: as level bytes after import, and as PNG bytes after
    // rendering the copy. The second needs the encoder to write the same file for the same level,
    // with nothing in it that varies, such as a time or the level's name.
    makePack("a\n", {{"a", patternLevel(3)}});
    ASSERT_EQ(run({"render", "a", "-o", "a.png"}).status, 0);
    Outcome result = run({"import", "a.png", "copy"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(levels / "copy"), patternLevel(3));
    // The new name goes to the end of the list, and the line already there keeps its place.
    EXPECT_EQ(readFile(levels / "level-list"), "a\ncopy\n");
    ASSERT_EQ(run({"render", "copy", "-o", "copy.png"}).status, 0);
    EXPECT_EQ(readFile(root / "copy.png"), readFile(root / "a.png"));
}

TEST_F(TumbrixLevels, ImportTakesOnePixelABlockAndNearColours) {
    makePack("a", {{"a", blankLevel()}}); // one line without LF: it becomes a line of its own
    // At 40x30 each pixel is one block, so pixel (x, y) is cell (x, y).
    Picture picture = blankPicture(40, 30);
    setPixel(picture, 0, 0, {250, 250, 250}); // near white
    setPixel(picture, 39, 0, {20, 230, 10});  // near green
    setPixel(picture, 0, 29, {240, 80, 250}); // near pink
    // 128 is one step nearer to 255 than to 0. By squared distance, yellow is 2 * 127 * 127 =
    // 32258 away and black 2 * 128 * 128 = 32768, so yellow wins narrowly.
    setPixel(picture, 39, 29, {128, 128, 0}); // far from every colour: nearest is yellow
    setPixel(picture, 20, 15, {30, 10, 10});  // near black
    writePicture(root / "small.png", picture);
    Outcome result = run({"import", "small.png", "drawn"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The full text is compared, so the four near colours must give no warning. The warning does
    // not change the status, which stays 0, and it counts column and row from 0, unlike the
    // findings of check.
    EXPECT_EQ(result.err, "tumbrix-levels: small.png: warning: 1 block far from every block "
                          "colour, taken as the nearest, at column,row 39,29\n");
    std::string level = readFile(levels / "drawn");
    ASSERT_EQ(level.size(), 1230u);
    EXPECT_EQ(level[0], 'w');
    EXPECT_EQ(level[39], 'f');
    // 41 * 29 is the first cell of the last row, and adding 39 gives its last cell.
    EXPECT_EQ(level[41 * 29], 's');
    EXPECT_EQ(level[41 * 29 + 39], 'i');
    EXPECT_EQ(level[41 * 15 + 20], 'e');
    EXPECT_EQ(readFile(levels / "level-list"), "a\ndrawn\n");
}

// The level name changes with the scale, since import without --replace refuses a name that
// already has a file.
TEST_F(TumbrixLevels, ImportReadsRenderedPicturesOfEveryScaleAtEachBlocksCentre) {
    makePack("a\n", {{"a", patternLevel(6)}});
    for (int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        // A block's side in pixels: 8, 16 or 24. Because it is even, block / 2 is the pixel just
        // right of and below the exact middle: 4 at scale 1, 12 at scale 3.
        const int block = 8 * scale;
        // What render --scale N writes comes back as the same level.
        std::string out = "render" + std::to_string(scale) + ".png";
        ASSERT_EQ(run({"render", "a", "-o", out, "--scale", std::to_string(scale)}).status, 0);
        std::string name = "back" + std::to_string(scale);
        Outcome result = run({"import", out, name});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(readFile(levels / name), patternLevel(6));

        // Each block is read at its centre pixel, nowhere else.
        Picture picture = blankPicture(40 * block, 30 * block);
        // Blue sits on the centre of block (2, 1), which is pixel (20, 12) at scale 1. The red
        // pixels are decoys in the same block: directly left of the centre, at the right edge of
        // the same row, and in the top left corner. An import that sampled one of them, or
        // averaged the block, would not give a clean 'b' here.
        setPixel(picture, 2 * block + block / 2, 1 * block + block / 2, {0, 0, 255});
        setPixel(picture, 2 * block + block / 2 - 1, 1 * block + block / 2, {255, 0, 0});
        setPixel(picture, 3 * block - 1, 1 * block + block / 2, {255, 0, 0});
        setPixel(picture, 2 * block, 1 * block, {255, 0, 0});
        // The last block of the picture: a centre computed wrongly by even a little per block
        // would have drifted furthest here.
        setPixel(picture, 39 * block + block / 2, 29 * block + block / 2, {255, 255, 0});
        std::string painted = "painted" + std::to_string(scale) + ".png";
        writePicture(root / painted, picture);
        name = "painted" + std::to_string(scale);
        ASSERT_EQ(run({"import", painted, name}).status, 0);
        std::string level = readFile(levels / name);
        EXPECT_EQ(level[41 * 1 + 2], 'b');
        EXPECT_EQ(level[41 * 29 + 39], 'i');
        // 1200 cells less the two painted ones. The 30 line ends are not 'e', so they do not enter
        // the count.
        EXPECT_EQ(std::count(level.begin(), level.end(), 'e'), 1198);
    }
}

TEST_F(TumbrixLevels, ImportWarnsWhereBlocksWereFarFromEveryColour) {
    // An empty list is enough for import to work with. Later cases add to the list that the
    // earlier ones left, each under a new name.
    makePack("", {});
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> greyBlocks; // column, row from 0; empty: all grey
        std::string where;
        char code; // what the grey blocks become
    };
    // The second case gives its blocks out of order and the warning must name them row by row: 0,0
    // and 39,0, then 1,1, then 5,2 and 0,29. At most five are named, so 39,29 is the "1 more", and
    // with 1200 grey blocks 1195 are left over.
    std::vector<Case> cases = {
        {"one block",
         {{7, 3}},
         "1 block far from every block colour, taken as the nearest, at "
         "column,row 7,3",
         'w'},
        {"six blocks: five named",
         {{0, 0}, {39, 0}, {5, 2}, {0, 29}, {39, 29}, {1, 1}},
         "6 blocks far from every block colour, taken as the nearest, at column,row 0,0 39,0 "
         "1,1 5,2 0,29 and 1 more",
         'w'},
        {"a picture of 50% grey",
         {},
         "1200 blocks far from every block colour, taken as the nearest, at column,row 0,0 1,0 "
         "2,0 3,0 4,0 and 1195 more",
         'w'},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture = blankPicture(320, 240);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                bool grey =
                    c.greyBlocks.empty() || std::find(c.greyBlocks.begin(), c.greyBlocks.end(),
                                                      std::make_pair(x, y)) != c.greyBlocks.end();
                if (grey) {
                    // Painting the centre pixel is enough, as import reads nothing else of an 8x8
                    // block: block (7, 3) is set through pixel (60, 28). Grey 128 is expected to
                    // become white: its squared distance is 3 * 127 * 127 = 48387, against 3 * 128
                    // * 128 = 49152 for black.
                    setPixel(picture, x * 8 + 4, y * 8 + 4, {128, 128, 128});
                }
            }
        }
        writePicture(root / "grey.png", picture);
        std::string name = "grey" + std::to_string(n++);
        Outcome result = run({"import", "grey.png", name});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "tumbrix-levels: grey.png: warning: " + c.where + "\n");
        std::string level = readFile(levels / name);
        // An empty list of blocks means the whole picture is grey, so the expected number is 1200
        // and not 0.
        std::size_t greys = c.greyBlocks.empty() ? 1200 : c.greyBlocks.size();
        EXPECT_EQ(static_cast<std::size_t>(std::count(level.begin(), level.end(), c.code)), greys);
    }
}

TEST_F(TumbrixLevels, ImportReplacesOnlyWhenAskedAndListsANameOnce) {
    makePack("a\nb\n", {{"a", blankLevel()}, {"b", blankLevel()}});
    // b.png is made while b is still blank and pattern.png after b has been overwritten, so the
    // two pictures differ and show which import wrote which file.
    ASSERT_EQ(run({"render", "b", "-o", "b.png"}).status, 0);
    writeFile(levels / "b", patternLevel(0));
    ASSERT_EQ(run({"render", "b", "-o", "pattern.png"}).status, 0);
    Outcome result = run({"import", "pattern.png", "a", "--replace"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(levels / "a"), patternLevel(0));
    // "a" was already listed, so replacing its file must not add a line.
    EXPECT_EQ(readFile(levels / "level-list"), "a\nb\n");
    // A listed name whose file is missing gets its file and no second line.
    fs::remove(levels / "b");
    // No --replace is needed here: the name is in the list, but there is no file to protect.
    ASSERT_EQ(run({"import", "b.png", "b"}).status, 0);
    EXPECT_EQ(readFile(levels / "b"), blankLevel());
    EXPECT_EQ(readFile(levels / "level-list"), "a\nb\n");
}

// A FAT card holds one file for names that differ only in case, so a replacement has to land on
// the existing spelling. The files start with patterns and the picture is blank, which makes an
// overwritten file easy to tell from an untouched one.
TEST_F(TumbrixLevels, ImportReplaceOfAnotherSpellingKeepsTheExistingName) {
    writePicture(root / "good.png", blankPicture(40, 30));
    struct Case {
        const char* name;
        std::string list;
        std::map<std::string, std::string> files;
        std::string importAs;
        std::string written; // the file that holds the picture afterwards
        std::string listAfter;
    };
    std::vector<Case> cases = {
        {"the list's spelling", "lvl\n", {{"lvl", patternLevel(1)}}, "LVL", "lvl", "lvl\n"},
        {"the list's spelling of a missing file", "Gone\n", {}, "gone", "Gone", "Gone\n"},
        {"an unlisted file's spelling",
         "a\n",
         {{"a", blankLevel()}, {"Mixed", patternLevel(2)}},
         "mixed",
         "Mixed",
         "a\nMixed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(levels);
        fs::create_directories(levels);
        makePack(c.list, c.files);
        Outcome result = run({"import", "good.png", c.importAs, "--replace"});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(readFile(levels / c.written), blankLevel());
        // Shows that no second file was made under the spelling typed. This needs a file system
        // that tells case apart, or the name would also find the existing file.
        EXPECT_FALSE(fs::exists(levels / c.importAs));
        // The third case gets a new line in the existing file's spelling, "Mixed". In the other
        // two the line already there stays as it was.
        EXPECT_EQ(readFile(levels / "level-list"), c.listAfter);
    }
}

TEST_F(TumbrixLevels, ImportReplaceIsAllOrNothingWhenAWriteFails) {
    writePicture(root / "good.png", blankPicture(40, 30));
    // dash's ulimit -f counts 512-byte blocks; a level file is 1230 bytes.
    std::string longList;
    // The names add up to 10 * 25 + 90 * 26 + 100 * 27 = 5290 bytes with their line ends, far over
    // the 1536 bytes that the first case allows.
    for (int i = 0; i < 200; ++i) {
        longList += "level-with-a-long-name-" + std::to_string(i) + "\n";
        if (i == 0) {
            continue;
        }
    }
    struct Case {
        const char* name;
        std::string list;
        std::string limit;
        std::string failing; // the path the failure line names
    };
    // A write past the limit raises XFSZ, which would kill the program. The empty trap makes the
    // shell ignore the signal, and an ignored signal stays ignored across exec, so the program
    // sees a failing write instead and can undo its work.
    std::vector<Case> cases = {
        // 1536 bytes: the level would fit, the list does not.
        {"the list cannot be written", longList, "trap '' XFSZ; ulimit -f 3",
         "WORK/data/levels/level-list"},
        // 1024 bytes: the list fits, the level does not; the list is put back.
        {"the level cannot be written", "a\n", "trap '' XFSZ; ulimit -f 2", "WORK/data/levels/x"},
        {"the level cannot be written and there was no list", "", "trap '' XFSZ; ulimit -f 2",
         "WORK/data/levels/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(levels);
        fs::create_directories(levels);
        // "x" has a file but no line in any of the lists, so this import must change both the
        // level and the list. That is what makes a half-finished result possible.
        makePack(c.list, {{"a", blankLevel()}, {"x", patternLevel(5)}});
        // An empty text here means no list file at all. makePack has just written an empty one, so
        // it is taken away again, and a list created during the import must be gone afterwards.
        if (c.list.empty()) {
            fs::remove(levels / "level-list");
        }
        std::map<std::string, std::string> before = snapshot(root);
        Outcome result = run({"import", "good.png", "x", "--replace"}, c.limit);
        expectFailedWithNothingChanged(result, c.failing, before);
    }
}

TEST_F(TumbrixLevels, ImportRefusesAndWritesNothing) {
    Picture small = blankPicture(40, 30);
    writePicture(root / "good.png", small);
    writePicture(root / "wrong-size.png", blankPicture(41, 30));
    std::string good = readFile(root / "good.png");
    // A PNG ends with a 12-byte IEND chunk, so cutting 30 bytes also removes the end of the pixel
    // data before it.
    writeFile(root / "truncated.png", good.substr(0, good.size() - 30));
    std::string damaged = good;
    // The last 12 bytes are the IEND chunk and the 4 before them the checksum of the pixel data's
    // chunk, so the 20th byte from the end is still covered by that checksum.
    damaged[damaged.size() - 20] ^= 0x55; // inside the pixel data: its checksum fails
    writeFile(root / "damaged.png", damaged);
    writeFile(root / "text.png", "not a picture\n");
    fs::create_directory(root / "folder.png");
    // Without a writer, a plain open for reading would hang. The case passes only if import
    // refuses the FIFO before run()'s deadline.
    ASSERT_EQ(mkfifo((root / "fifo.png").c_str(), 0644), 0);

    std::string full;
    std::map<std::string, std::string> files = {{"a", blankLevel()}};
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string path; // the path the failure line names
        bool fullList;
    };
    // Every case must end with status 2 and one failure line. Control bytes in a name appear there
    // as \x0A and the like, which keeps the message on one line even when the name holds an LF.
    // The names in another case cover the three ways a name can be taken: listed with a file,
    // unlisted with a file, and listed without one.
    std::vector<Case> cases = {
        {"a picture of another size", {"wrong-size.png", "n"}, "wrong-size.png", false},
        {"a truncated PNG", {"truncated.png", "n"}, "truncated.png", false},
        {"a damaged PNG", {"damaged.png", "n"}, "damaged.png", false},
        {"no PNG at all", {"text.png", "n"}, "text.png", false},
        {"a directory", {"folder.png", "n"}, "folder.png", false},
        {"a FIFO", {"fifo.png", "n"}, "fifo.png", false},
        {"no such file", {"none.png", "n"}, "none.png", false},
        {"an existing level", {"good.png", "a"}, "WORK/data/levels/a", false},
        {"the list's name", {"good.png", "level-list"}, "WORK/data/levels/level-list", false},
        {"a name with a slash", {"good.png", "x/y"}, "WORK/data/levels/x/y", false},
        {"a directory's name", {"good.png", "sub"}, "WORK/data/levels/sub", false},
        {"a temporary's name",
         {"good.png", ".tumbrix-save-1"},
         "WORK/data/levels/.tumbrix-save-1",
         false},
        {"a full list", {"good.png", "n"}, "WORK/data/levels/level-list", true},
        {"a name with LF", {"good.png", "x\ny"}, "WORK/data/levels/x\\x0Ay", false},
        {"a name with CR", {"good.png", "x\r"}, "WORK/data/levels/x\\x0D", false},
        {"a name with TAB", {"good.png", "x\ty"}, "WORK/data/levels/x\\x09y", false},
        {"a name with DEL", {"good.png", "x\x7Fy"}, "WORK/data/levels/x\\x7Fy", false},
        {"a name with a colon", {"good.png", "x:y"}, "WORK/data/levels/x:y", false},
        {"a name with a backslash", {"good.png", "x\\y"}, "WORK/data/levels/x\\y", false},
        {"a name ending in a dot", {"good.png", "x."}, "WORK/data/levels/x.", false},
        {"a name ending in a space", {"good.png", "x "}, "WORK/data/levels/x ", false},
        {"a listed level in another case", {"good.png", "A"}, "WORK/data/levels/A", false},
        {"an unlisted level in another case",
         {"good.png", "SPARE"},
         "WORK/data/levels/SPARE",
         false},
        {"a listed missing level in another case",
         {"good.png", "GONE"},
         "WORK/data/levels/GONE",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(levels);
        // "sub" is there for the case that imports under a directory's name. It is made afresh
        // after the wipe, together with the level directory.
        fs::create_directories(levels / "sub");
        std::string list = "a\ngone\n";
        std::map<std::string, std::string> pack = files;
        pack["spare"] = blankLevel();
        // Fills the list with l2 to l254, 253 levels, which makes 254 together with "a". "gone"
        // has no file and so takes no place, although it has a line.
        for (int i = 2; c.fullList && i <= 254; ++i) {
            list += "l" + std::to_string(i) + "\n";
            pack["l" + std::to_string(i)] = blankLevel();
        }
        makePack(list, pack);
        std::map<std::string, std::string> before = snapshot(root);
        std::vector<std::string> args = {"import"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome result = run(args);
        expectFailedWithNothingChanged(result, c.path, before);
    }
}

TEST_F(TumbrixLevels, ImportRefusesALevelDirectoryThatAnotherProgramHasLocked) {
    makePack("a\n", {{"a", blankLevel()}});
    writePicture(root / "good.png", blankPicture(40, 30));
    // The test process itself holds the lock while the child runs. The returned descriptor stands
    // for the lock, and closing it gives the directory free.
    int lock = lockLevelDirectory(levels.string() + "/");
    ASSERT_GE(lock, 0);
    // Taken with the lock already held, so whatever locking does to the directory is in both
    // snapshots.
    std::map<std::string, std::string> before = snapshot(root);
    Outcome result = run({"import", "good.png", "n"});
    // Closed before the checks, so the lock is gone whatever they find and the last run below can
    // succeed.
    close(lock);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "tumbrix-levels: " + levels.string() +
                  "/: the level directory is open in tumbrix-editor or tumbrix-levels\n");
    EXPECT_TRUE(snapshot(root) == before);
    // The same command now works, so the lock was the one reason for the refusal.
    EXPECT_EQ(run({"import", "good.png", "n"}).status, 0);
}

// --- rename ---

TEST_F(TumbrixLevels, RenameMovesTheFileAndEveryListLineThatReadsIt) {
    struct Case {
        const char* name;
        std::string list;
        std::vector<std::string> files;
        std::string from, to;
        std::string listAfter;
        std::vector<std::string> filesAfter; // the level files, sorted
    };
    // The renamed line is written anew with a plain LF, so "a\r\n" becomes "z\n", while the
    // untouched line keeps its CR. An unlisted level gets its new name without gaining a line. In
    // the last case "A" has no file of its own and does not read "a", so its line must stay.
    std::vector<Case> cases = {
        {"a plain rename", "a\nb\n", {"a", "b"}, "a", "new", "new\nb\n", {"b", "new"}},
        {"a name listed twice", "a\nb\na\n", {"a", "b"}, "a", "z", "z\nb\nz\n", {"b", "z"}},
        {"a line ending in CR LF", "a\r\nb\r\n", {"a", "b"}, "a", "z", "z\nb\r\n", {"b", "z"}},
        {"a change of case only", "lvl\nb\n", {"lvl", "b"}, "lvl", "LVL", "LVL\nb\n", {"LVL", "b"}},
        {"an unlisted level", "b\n", {"b", "spare"}, "spare", "kept", "b\n", {"b", "kept"}},
        {"the last line without LF", "b\na", {"a", "b"}, "a", "z", "b\nz", {"b", "z"}},
        {"another spelling whose file is missing stays",
         "a\nA\n",
         {"a"},
         "a",
         "z",
         "z\nA\n",
         {"z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(levels);
        fs::create_directories(levels);
        std::map<std::string, std::string> files;
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            // Each file gets a pattern by its position, so the content check at the end can tell a
            // moved file from a wrong one.
            files[c.files[i]] = patternLevel(static_cast<int>(i));
        }
        makePack(c.list, files);
        Outcome result = run({"rename", c.from, c.to});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out + result.err, "");
        EXPECT_EQ(readFile(levels / "level-list"), c.listAfter);
        // The directory is listed in full, so a temporary or the old name left behind would fail
        // the comparison. Directory order is not defined, hence the sort, which puts capitals
        // before small letters: "LVL" comes before "b".
        std::vector<std::string> now;
        for (const fs::directory_entry& entry : fs::directory_iterator(levels)) {
            if (entry.path().filename() != "level-list") {
                now.push_back(entry.path().filename().string());
            }
        }
        std::sort(now.begin(), now.end());
        EXPECT_EQ(now, c.filesAfter);
        EXPECT_EQ(readFile(levels / c.to), files[c.from]);
    }
}

// The failure line names the level that keeps its name, and the refused new name follows in the
// message. The reasons are checked as fragments, so one case may stand for a longer sentence.
TEST_F(TumbrixLevels, RenameRefusesAndChangesNothing) {
    struct Case {
        const char* name;
        std::string from, to;
        std::string reason; // what the failure line says after "not renamed to ...: "
    };
    std::vector<Case> cases = {
        {"an empty name", "a", "", "the name is empty"},
        {"a slash", "a", "x/y", "\"/\""},
        {"dot", "a", ".", "\".\" or \"..\""},
        {"dot-dot", "a", "..", "\".\" or \"..\""},
        {"the list's name", "a", "level-list", "the level list's own"},
        {"a temporary's name", "a", ".tumbrix-save-x", "temporary"},
        {"over 255 bytes", "a", std::string(256, 'n'), "longer than 255 bytes"},
        {"LF", "a", "x\ny", "control character"},
        {"TAB", "a", "x\ty", "control character"},
        {"a colon", "a", "x:y", "a FAT card cannot hold ':'"},
        {"a question mark", "a", "why?", "a FAT card cannot hold '?'"},
        {"a trailing dot", "a", "x.", "ending in a dot"},
        {"a trailing space", "a", "x ", "ending in a space"},
        {"an existing level", "a", "b", "a file of that name exists"},
        {"an existing level in another case", "a", "B",
         "\"b\" exists, the same name on a FAT card"},
        {"an unlisted file in another case", "a", "SPARE",
         "\"spare\" exists, the same name on a FAT card"},
        {"a directory", "a", "sub", "a file of that name exists"},
        {"a name the list holds for a missing file", "a", "gone", "the list names \"gone\""},
        {"that name in another case", "a", "GONE", "the list names \"gone\""},
        {"the same name", "a", "a", "has this name already"},
        {"no such level", "none", "x", "no level of that name"},
        {"a directory as the level", "sub", "x", "not a level file"},
        {"the list itself", "level-list", "x", "no level of that name"},
    };
    // The pack is made once for the whole table. This works because no case may change anything,
    // and each one checks that against its own snapshot.
    makePack("a\nb\ngone\n",
             {{"a", blankLevel()}, {"b", patternLevel(1)}, {"spare", blankLevel()}});
    fs::create_directory(levels / "sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> before = snapshot(root);
        Outcome result = run({"rename", c.from, c.to});
        expectFailedWithNothingChanged(result, "WORK/data/levels/" + c.from, before);
        EXPECT_NE(result.err.find(": not renamed to \""), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    }
}

TEST_F(TumbrixLevels, RenamePutsTheFileBackWhenTheListCannotBeWritten) {
    std::string list = "a\n";
    std::map<std::string, std::string> files = {{"a", patternLevel(2)}};
    // The 40 names make 1190 bytes, and with "a\n" the list has 1192. Replacing "a" by "z" keeps
    // that size, so the new list cannot fit into 512 bytes.
    for (int i = 0; i < 40; ++i) {
        list += "a-level-with-a-longer-name-" + std::to_string(i) + "\n";
    }
    makePack(list, files);
    std::map<std::string, std::string> before = snapshot(root);
    // More than 512 bytes of list cannot be written; the rename itself writes nothing.
    Outcome result = run({"rename", "a", "z"}, "trap '' XFSZ; ulimit -f 1");
    // The failure line is about the list, while the snapshot shows that the level is back under
    // its old name with its bytes.
    expectFailedWithNothingChanged(result, "WORK/data/levels/level-list", before);
}

// Another list line that reads the level through a symlink would dangle
// once the old name goes: refused. A hard link keeps reading the file and
// stays as it is.
TEST_F(TumbrixLevels, RenameNeverLeavesAListedLinkDangling) {
    makePack("a\nlnk\n", {{"a", patternLevel(1)}});
    // The target "a" is relative to the level directory, so both list lines read the same file.
    fs::create_symlink("a", levels / "lnk");
    std::map<std::string, std::string> before = snapshot(root);
    Outcome result = run({"rename", "a", "z"});
    // The message names "a", the level asked for, and gives the link as the reason.
    expectFailedWithNothingChanged(result, "WORK/data/levels/a", before);
    EXPECT_NE(result.err.find("the list's \"lnk\" is a link to it"), std::string::npos)
        << result.err;

    fs::remove(levels / "lnk");
    // A hard link is a second name for the same file and does not refer to the name "a", so it
    // goes on working once that name is gone.
    fs::create_hard_link(levels / "a", levels / "hard");
    writeFile(levels / "level-list", "a\nhard\n");
    result = run({"rename", "a", "z"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(levels / "level-list"), "z\nhard\n");
    EXPECT_EQ(readFile(levels / "hard"), patternLevel(1));
    EXPECT_EQ(readFile(levels / "z"), patternLevel(1));
    EXPECT_FALSE(fs::exists(levels / "a"));
}

// A copy that an interrupted change of case left is put back when the list
// needs it (the card's driver dropped the file), before the rename looks at
// the names; a copy no line was made for is kept, as it may be a level's
// only bytes, and one a listed level holds is removed. check names them.
TEST_F(TumbrixLevels, RenameSettlesTheCopiesAnInterruptedRenameLeft) {
    // "lvl" is listed but has no file, the state in which a copy is the level's last remaining
    // source.
    makePack("lvl\nb\n", {{"b", blankLevel()}});
    // The copy is made for the spelling "LVL" while the list says "lvl", so it has to be matched
    // to its line in spite of the difference in case.
    const std::string needed = renameCopyNameFor("LVL");
    const std::string stale = ".tumbrix-rename-0123456789abcdef";
    const std::string twin = ".tumbrix-rename-00000000000000ff";
    const std::string notes = ".tumbrix-rename-notes.txt";
    // The contents decide what happens. The needed copy and the stale one hold patterns that no
    // listed level has, while the twin has the same bytes as "b" and can go without loss. The
    // notes file also has b's bytes and the same prefix, so its name alone keeps it.
    writeFile(levels / needed, patternLevel(3));
    writeFile(levels / stale, patternLevel(4));
    writeFile(levels / twin, blankLevel());
    writeFile(levels / notes, blankLevel());
    // check reports the copies and leaves them in place: the rename below still finds all three.
    Outcome found = run({"check"});
    for (const std::string& name : {needed, stale, twin}) {
        EXPECT_NE(found.out.find(name + ":1: leftover copy of an interrupted rename"),
                  std::string::npos)
            << found.out;
    }
    EXPECT_NE(found.out.find("level-list:1: no file, but \"" + needed + "\""), std::string::npos)
        << found.out;
    // The rename concerns a different level, which shows that copies are settled whatever name is
    // asked for.
    Outcome result = run({"rename", "b", "c"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = linesOf(result.err);
    // One line for each of the three copies. The count below then asks for exactly one line with
    // each beginning, so their order is free.
    EXPECT_EQ(lines.size(), 3u) << result.err;
    const std::string at = "tumbrix-levels: " + levels.string() + "/";
    for (const std::string& said :
         {at + twin + ": removed", at + stale + ": kept", at + needed + ": put back as \"lvl\""}) {
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.rfind(said, 0) == 0; }),
                  1)
            << said << "\n"
            << result.err;
    }
    EXPECT_EQ(readFile(levels / "lvl"), patternLevel(3));
    EXPECT_EQ(readFile(levels / "level-list"), "lvl\nc\n");
    EXPECT_FALSE(fs::exists(levels / needed));
    EXPECT_EQ(readFile(levels / stale), patternLevel(4));
    EXPECT_FALSE(fs::exists(levels / twin));
    EXPECT_EQ(readFile(levels / notes), blankLevel()) << "not a copy's name: left alone";
}

// A list that cannot be read settles nothing: every copy stays.
TEST_F(TumbrixLevels, RenameWithAnUnreadableListLeavesTheCopies) {
    makePack("lvl\n", {});
    fs::remove(levels / "level-list");
    // A directory in place of the list exists but cannot be read as one, which is a different
    // matter from having no list.
    fs::create_directory(levels / "level-list");
    // The copy belongs to the listed name "lvl" and would be a candidate for settling if the list
    // could be read.
    const std::string copy = renameCopyNameFor("lvl");
    writeFile(levels / copy, patternLevel(3));
    Outcome result = run({"rename", "lvl", "new"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.find("removed"), std::string::npos) << result.err;
    EXPECT_EQ(readFile(levels / copy), patternLevel(3));
}

TEST_F(TumbrixLevels, RenameWaitsForNoOtherProgramHoldingTheLevelDirectory) {
    makePack("a\n", {{"a", blankLevel()}});
    int lock = lockLevelDirectory(levels.string() + "/");
    ASSERT_GE(lock, 0);
    std::map<std::string, std::string> before = snapshot(root);
    Outcome result = run({"rename", "a", "z"});
    close(lock);
    EXPECT_EQ(result.status, 2);
    // Built from the shared constant, so this check follows a change of the wording, whereas the
    // import test above spells the sentence out.
    EXPECT_EQ(result.err, "tumbrix-levels: " + levels.string() + "/: " + LOCK_HELD_REASON + "\n");
    // The refusal must come before the rename touches a name or the list, as the other program may
    // be working on both.
    EXPECT_TRUE(snapshot(root) == before);
}

// --- writing that fails ---

TEST_F(TumbrixLevels, AFailedWriteLeavesNothingHalfWritten) {
    // Levels without a pattern, so that their pictures stay large.
    std::map<std::string, std::string> files = {{"a", patternLevel(4)}};
    for (int i = 0; i < 4; ++i) {
        // A small generator gives levels that look random but are the same in every run. seed is
        // captured by reference and so advances from cell to cell. Unsigned arithmetic wraps
        // without error, and bits from 16 up are used because the lowest bits of such a generator
        // repeat after a few steps.
        unsigned seed = 12345u + i;
        files["n" + std::to_string(i)] = levelText([&seed](int, int) {
            seed = seed * 1103515245u + 12345u;
            return "ewfdbsi"[(seed >> 16) % 7];
        });
    }
    makePack("a\nn0\nn1\nn2\nn3\n", files);
    writePicture(root / "good.png", blankPicture(40, 30));
    fs::create_directory(root / "taken.png");
    // The old picture's bytes must survive a failed write, so the program may not open the output
    // and cut it to nothing before the new picture is complete.
    writeFile(root / "old.png", "old picture");
    // A file size limit makes every write past 100 bytes fail (EFBIG).
    const std::string limit = "trap '' XFSZ; ulimit -f 1";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string prefix;
        std::string path;
    };
    // An empty prefix starts the program directly, and the last two cases go through the shell
    // that sets the limit. The failure line names what was at fault: the output when writing
    // failed, the level when reading did.
    std::vector<Case> cases = {
        {"render over a directory", {"render", "a", "-o", "taken.png"}, "", "taken.png"},
        {"render of a missing level",
         {"render", "none", "-o", "x.png"},
         "",
         "WORK/data/levels/none"},
        {"render of the list file",
         {"render", "level-list", "-o", "x.png"},
         "",
         "WORK/data/levels/level-list"},
        {"sheet over a directory", {"sheet", "-o", "taken.png"}, "", "taken.png"},
        {"render past the file size limit",
         {"render", "a", "-o", "old.png", "--scale", "4"},
         limit,
         "old.png"},
        {"sheet past the file size limit", {"sheet", "-o", "old.png"}, limit, "old.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The snapshot covers root as well as the pack, so a temporary left beside the picture
        // would be noticed.
        std::map<std::string, std::string> before = snapshot(root);
        Outcome result = run(c.args, c.prefix);
        expectFailedWithNothingChanged(result, c.path, before);
    }
}

TEST_F(TumbrixLevels, OutputThatIsNoRegularFileIsRefusedAndLeftAsItIs) {
    makePack("a\n", {{"a", patternLevel(4)}});
    // Opening a FIFO for writing waits for a reader, and there is none, so a program that did not
    // look at the file's kind first would run into the deadline.
    ASSERT_EQ(mkfifo((root / "fifo.png").c_str(), 0644), 0);
    // Link targets are relative to root, where the links lie. "nowhere.png" is not created, so the
    // third link leads to nothing.
    fs::create_symlink("fifo.png", root / "to-fifo.png");
    fs::create_symlink("nowhere.png", root / "dangling.png");
    fs::create_directory(root / "dir.png");
    fs::create_symlink("dir.png", root / "to-dir.png");
    struct Case {
        std::string out;
        std::string reason; // words the failure line holds after "OUT: "
    };
    std::vector<Case> cases = {
        {".", "a directory, not a regular file"},
        {"dir.png", "a directory, not a regular file"},
        {"to-dir.png", "a directory, not a regular file"},
        {"fifo.png", "a FIFO, not a regular file"},
        {"to-fifo.png", "a FIFO, not a regular file"},
        {"dangling.png", "a symlink to nothing"},
    };
    for (const Case& c : cases) {
        // Both commands that write pictures go through the same table. render needs a level's name
        // as well, sheet draws the whole list.
        for (const char* command : {"render", "sheet"}) {
            SCOPED_TRACE(c.out + " " + command);
            std::vector<std::string> args = {command};
            if (std::string(command) == "render") {
                args.push_back("a");
            }
            args.insert(args.end(), {"-o", c.out});
            std::map<std::string, std::string> before = snapshot(root);
            Outcome result = run(args);
            expectFailedWithNothingChanged(result, c.out, before);
            // The failure line gives the path as typed, even when the trouble lies in the target:
            // for "to-fifo.png" it names the link and calls it a FIFO.
            EXPECT_NE(result.err.find(c.out + ": " + c.reason), std::string::npos) << result.err;
        }
    }
}

// A picture never goes into the level directory: not over a level, the
// list or a temporary, not under a new name there, not through a symlink
// that leads there.
TEST_F(TumbrixLevels, OutputInsideTheLevelDirectoryIsRefused) {
    makePack("a\nb\n", {{"a", patternLevel(4)}, {"b", patternLevel(5)}});
    writeFile(levels / ".tumbrix-save-abcdef", "left");
    fs::create_directory(levels / "sub");
    // One link leads to a level and the other to the level directory itself, so the text of
    // neither path contains "data/levels".
    fs::create_symlink(levels / "b", root / "to-b.png");
    fs::create_symlink(levels, root / "levels-dir");
    // Comparing the typed text with the directory's path would not be enough: some of these reach
    // it through a link and one through "..", so the path has to be resolved first. The names
    // "new.png" and "c" do not exist yet, so a refusal cannot wait until a file is there.
    const std::vector<std::string> outs = {
        "work/data/levels/b",         "work/data/levels/level-list",
        "work/data/levels/new.png",   "work/data/levels/.tumbrix-save-abcdef",
        "work/data/levels/sub/x.png", "to-b.png",
        "levels-dir/new.png",         "work/data/../data/levels/c",
    };
    for (const std::string& out : outs) {
        for (const char* command : {"render", "sheet"}) {
            SCOPED_TRACE(out + " " + command);
            std::vector<std::string> args = {command};
            if (std::string(command) == "render") {
                args.push_back("a");
            }
            args.insert(args.end(), {"-o", out});
            std::map<std::string, std::string> before = snapshot(root);
            Outcome result = run(args);
            expectFailedWithNothingChanged(result, out, before);
            // The reason is checked too, since "-o work/data/levels/sub/x.png" and the others must
            // fail for where they lead and not for some other fault.
            EXPECT_NE(result.err.find("inside the level directory"), std::string::npos)
                << result.err;
        }
    }
    // Beside the level directory is fine.
    Outcome beside = run({"render", "a", "-o", "work/data/a.png"});
    EXPECT_EQ(beside.status, 0) << beside.err;
}

TEST_F(TumbrixLevels, OutputGoesToStandardOutputOrThroughASymlink) {
    makePack("a\n", {{"a", patternLevel(4)}});
    ASSERT_EQ(run({"render", "a", "-o", "file.png"}).status, 0);
    // "-" sends the picture to standard output, which run() collects in a file and reads in
    // binary, so the bytes can be compared with those of the ordinary file.
    Outcome toStdout = run({"render", "a", "-o", "-"});
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, readFile(root / "file.png"));
    // "-" must not also be taken as a file name.
    EXPECT_FALSE(fs::exists(root / "-"));

    fs::create_directory(root / "pictures");
    writeFile(root / "pictures" / "target.png", "old");
    fs::create_symlink("pictures/target.png", root / "link.png");
    struct stat old;
    // The inode number is read before the run, while the old file still exists, for the comparison
    // at the end.
    ASSERT_EQ(stat((root / "pictures" / "target.png").c_str(), &old), 0);
    Outcome result = run({"sheet", "-o", "link.png"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The link itself must stay a link with the same target. A rename of the new picture onto
    // "link.png" would have replaced the link and left the old target as it was.
    EXPECT_TRUE(fs::is_symlink(root / "link.png"));
    EXPECT_EQ(fs::read_symlink(root / "link.png"), "pictures/target.png");
    Picture sheet;
    ASSERT_TRUE(readPicture(root / "pictures" / "target.png", sheet));
    EXPECT_EQ(sheet.width, 8 + 168);
    // Replaced by a new file, not rewritten in place.
    struct stat now;
    ASSERT_EQ(stat((root / "pictures" / "target.png").c_str(), &now), 0);
    // A different inode number means the name now belongs to another file, so a program that had
    // the old one open would keep reading whole, old bytes.
    EXPECT_NE(now.st_ino, old.st_ino);
    // Counts the directory's entries. One means that no temporary is left beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "pictures"), fs::directory_iterator()),
              1);
}

TEST_F(TumbrixLevels, UsageMistakesAreOneLineAndStatus2) {
    makePack("a\n", {{"a", blankLevel()}});
    // Options with an empty value appear both as "--scale=" and as two words, because the two
    // forms are parsed differently. The merge cases have too few and too many names around the
    // accepted three or four.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"paint"},
        {"render", "a"},
        {"render", "a", "-o", "x.png", "--scale", "0"},
        {"render", "a", "-o", "x.png", "--scale", "17"},
        {"render", "a", "-o", "x.png", "--scale="},
        {"render", "a", "-o", "x.png", "--scale", ""},
        {"render", "a", "-o", ""},
        {"sheet", "-o", "x.png", "--columns="},
        {"sheet", "-o", "x.png", "--columns", "two"},
        {"import", "x.png"},
        {"check", "extra"},
        {"check", "--replace"},
        {"diff", "a"},
        {"diff", "a", "b", "c"},
        {"merge", "a", "b"},
        {"merge", "a", "b", "c", "d", "e"},
        {"copy", "a"},
        {"git-setup", "--replace"},
    };
    for (const std::vector<std::string>& args : cases) {
        // Prints the argument list with a failure, as these cases have no name of their own.
        SCOPED_TRACE(::testing::PrintToString(args));
        std::map<std::string, std::string> before = snapshot(root);
        Outcome result = run(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        // Without arguments the line is the usage itself; with a mistake in them it begins with
        // the program's name.
        EXPECT_EQ(result.err.rfind(args.empty() ? "usage: tumbrix-levels " : "tumbrix-levels: ", 0),
                  0u)
            << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE(snapshot(root) == before);
    }
    for (const char* command :
         {"check", "render", "sheet", "import", "rename", "diff", "merge", "git-setup", "copy"}) {
        SCOPED_TRACE(command);
        Outcome result = run({command, "--help"});
        EXPECT_EQ(result.status, 0);
        // Help that was asked for is no mistake: it goes to standard output with status 0 and
        // starts with the usage of that one command.
        EXPECT_EQ(result.out.rfind(std::string("usage: tumbrix-levels [-C DIR] ") + command, 0),
                  0u);
    }
}

// The expected version comes from the macro the test is built with, so the number need not be
// changed here for a new version.
TEST_F(TumbrixLevels, VersionIsTheBuildsAndTheHelpNamesIt) {
    Outcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("tumbrix-levels ") + TUMBRIX_VERSION + "\n");
    EXPECT_EQ(version.err, "");
    Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
}

// The sheet's labels take the working directory's Vera.ttf first: one that
// is no font fails, naming it; without one (a dangling link is none) the
// installed font draws them.
TEST_F(TumbrixLevels, SheetTakesTheWorkingDirectorysFontFirst) {
    makePack("a\n", {{"a", blankLevel()}});
    // A font file that is there but broken must stop the sheet. Falling back to an installed font
    // would hide the fault from the user.
    writeFile(work / "Vera.ttf", "no font\n");
    std::map<std::string, std::string> before = snapshot(root);
    expectFailedWithNothingChanged(run({"sheet", "-o", "x.png"}), "WORK/Vera.ttf", before);

    fs::remove(work / "Vera.ttf");
    fs::create_symlink("gone.ttf", work / "Vera.ttf");
    // Joining with "" adds the final slash to the directory. An empty result means no font was
    // found, and the rest of the test is skipped, since it cannot draw labels; the checks above
    // have run by then.
    if (findFontFile(fontPlaces(), (work / "").string()).empty()) {
        GTEST_SKIP() << "no installed Vera.ttf here";
    }
    Outcome result = run({"sheet", "-o", "x.png"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(fs::is_regular_file(root / "x.png"));
}

// Every command the usage lists has its entry in the man page's COMMANDS
// and its own --help.
TEST_F(TumbrixLevels, EveryCommandHasItsHelpAndItsManPageEntry) {
    // The man page is found from the pictures' directory, three levels up. readFile gives "" for a
    // missing file, so the assertion after it catches a wrong path before the searches begin.
    const std::string man = readFile(fs::path(TEST_PICTURES) / ".." / ".." / ".." / "docs" / "man" /
                                     "tumbrix-levels.1.in");
    ASSERT_FALSE(man.empty());
    Outcome usage = run({"--help"});
    ASSERT_EQ(usage.status, 0);
    std::vector<std::string> commands;
    for (const std::string& line : linesOf(usage.out)) {
        // A command's line in the usage is indented by exactly two spaces; continuation lines go
        // deeper and are passed over. From "  check  words" the name is cut at the next space,
        // position 7, which gives 7 - 2 = 5 characters.
        if (line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ') {
            commands.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    // Makes sure that the parsing above found commands. With an empty list the loop further down
    // would check nothing and pass.
    for (const char* wanted : {"diff", "merge", "git-setup", "copy"}) {
        EXPECT_NE(std::find(commands.begin(), commands.end(), wanted), commands.end()) << wanted;
    }
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        std::string roff = command;
        // In the man page source a hyphen in a name is written with a backslash before it, so
        // "git-setup" is searched as "git\-setup". The replacement is two characters long, and the
        // search goes on from dash + 2 so as not to find the same hyphen again.
        for (std::string::size_type dash = roff.find('-'); dash != std::string::npos;
             dash = roff.find('-', dash + 2)) {
            roff.replace(dash, 1, "\\-");
        }
        bool entry = false;
        // An entry starts with .TP and then the name in one of two macros. The space or line end
        // required after the name keeps a longer name from passing for a shorter one.
        for (const char* macro : {".B ", ".BI "}) {
            for (const char* after : {" ", "\n"}) {
                entry = entry || man.find(std::string("\n.TP\n") + macro + roff + after) !=
                                     std::string::npos;
            }
        }
        EXPECT_TRUE(entry);
        Outcome help = run({command, "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind("usage: tumbrix-levels [-C DIR] " + command, 0), 0u);
        EXPECT_GT(linesOf(help.out).size(), 4u);
    }
}

// --- diff, merge, copy ---

// A level with cells given as "x,y,code" (the rest empty).
std::string levelWith(const std::vector<std::string>& cells) {
    // Starts from the blank level and overwrites single bytes: "39,29,b" puts 'b' at 29 * 41 + 39
    // = 1228. Coordinates count from 0 and are not checked against the level's size.
    std::string text = blankLevel();
    for (const std::string& cell : cells) {
        int x = 0, y = 0;
        char code = 'e';
        sscanf(cell.c_str(), "%d,%d,%c", &x, &y, &code);
        text[y * 41 + x] = code;
    }
    return text;
}

TEST_F(TumbrixLevels, DiffOfLevelsAndPacksPrintsTheChangesWithDiffsStatus) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files; // under root: "old/...", "new/..."
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    const std::string red = levelWith({"4,2,d", "5,2,d", "6,2,d"});
    // The statuses are 0 for equal, 1 for different and 2 for trouble. In the large case "c" and
    // "cee" hold the same bytes, so they count as one renamed level and not as a removal and an
    // addition. "d" went from place 4 to 1 and is reported as moved; "a" slid down behind it and
    // is reported just for its changed block. The new pack lies in data/levels below the directory
    // named, the old one directly in it, and both must be accepted.
    const std::vector<Case> cases = {
        {"equal levels", {{"o", red}, {"n", red}}, {"diff", "o", "n"}, 0, ""},
        {"one block",
         {{"o", blankLevel()}, {"n", levelWith({"39,29,b"})}},
         {"diff", "o", "n"},
         1,
         "39,29: empty -> blue\n1 block changed\n"},
        {"a rectangle",
         {{"o", blankLevel()}, {"n", red}},
         {"diff", "o", "n"},
         1,
         "4,2-6,2: empty -> red\n3 blocks changed\n"},
        {"not a level", {{"o", blankLevel()}, {"n", "eeee\r\n"}}, {"diff", "o", "n"}, 2, ""},
        {"a level and a pack",
         {{"o", blankLevel()}, {"p/level-list", ""}},
         {"diff", "o", "p"},
         2,
         ""},
        {"packs: added, removed, renamed, moved, changed",
         {{"old/level-list", "a\nb\nc\nd\n"},
          {"old/a", levelWith({"0,0,w"})},
          {"old/b", levelWith({"1,0,w"})},
          {"old/c", levelWith({"2,0,w"})},
          {"old/d", levelWith({"3,0,w"})},
          {"new/data/levels/level-list", "d\na\ncee\nn\n"},
          {"new/data/levels/a", levelWith({"0,0,w", "7,7,s"})},
          {"new/data/levels/cee", levelWith({"2,0,w"})},
          {"new/data/levels/d", levelWith({"3,0,w"})},
          {"new/data/levels/n", red}},
         {"diff", "old", "new"},
         1,
         "new/data/levels/level-list:1: \"d\": moved from 4\n"
         "new/data/levels/level-list:2: \"a\": changed: 1 block changed\n"
         "  7,7: empty -> pink\n"
         "old/level-list:2: \"b\": removed\n"
         "new/data/levels/level-list:3: \"cee\": renamed from \"c\"\n"
         "new/data/levels/level-list:4: \"n\": added\n"
         "1 added, 1 removed, 1 renamed, 1 moved, 1 changed\n"},
        {"equal packs",
         {{"p/level-list", "a\n"}, {"p/a", red}, {"q/level-list", "a\n"}, {"q/a", red}},
         {"diff", "p", "q"},
         0,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& file : c.files) {
            // Files are created directly below root, with their directories as needed. For a bare
            // name such as "o" the parent is root, which already exists.
            fs::create_directories((root / file.first).parent_path());
            writeFile(root / file.first, file.second);
        }
        Outcome result = run(c.args);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.out, c.out);
        // Differences are a result and not a fault, so standard error stays empty with status 1 as
        // well as 0.
        EXPECT_EQ(linesOf(result.err).size(), c.status == 2 ? 1u : 0u) << result.err;
        for (const auto& file : c.files) {
            // Removes the first part of the path, "new" for "new/data/levels/a", which takes the
            // whole pack with it. Later files of the same pack find it gone already, which
            // remove_all does not treat as an error.
            fs::remove_all(root / fs::path(file.first).begin()->string());
        }
    }
}

// The picture: the new level on the left, the old on the right, every
// changed block outlined in cyan with its own colour inside; a block not
// changed is not outlined.
TEST_F(TumbrixLevels, DiffPictureOutlinesTheChangedBlocks) {
    writeFile(root / "o", levelWith({"1,1,w"}));
    // The new level keeps the white block at (1, 1) and adds a red one at (5, 3), so there is one
    // changed block and one to show that unchanged blocks get no outline.
    writeFile(root / "n", levelWith({"1,1,w", "5,3,d"}));
    Outcome result = run({"diff", "o", "n", "--picture", "diff.png"});
    ASSERT_EQ(result.status, 1) << result.err;
    Picture picture;
    ASSERT_TRUE(readPicture(root / "diff.png", picture));
    ASSERT_EQ(picture.width, 8 + 320 + 8 + 320 + 8);
    ASSERT_EQ(picture.height, 8 + 240 + 8);
    const std::vector<int> cyan = {0, 255, 255};
    // The new level starts at x = 8 and the old one at 8 + 320 + 8 = 336.
    for (int left : {8, 336}) {
        SCOPED_TRACE(left);
        // The top left pixel of block (5, 3), which is (48, 32) in the left picture. The outline
        // is tested at two opposite corners of the block and the colour well inside it.
        const int x = left + 5 * 8, y = 8 + 3 * 8;
        EXPECT_EQ(picture.at(x, y), cyan);
        EXPECT_EQ(picture.at(x + 7, y + 7), cyan);
        // The same cell shows 'd' in the new level and 'e' in the old, so both sides carry the
        // outline while the inside differs.
        EXPECT_EQ(picture.at(x + 3, y + 3), colourOf(left == 8 ? 'd' : 'e'));
        EXPECT_EQ(picture.at(left + 8, 8 + 8), colourOf('w')); // (1,1), unchanged
        EXPECT_EQ(picture.at(left + 8 + 3, 8 + 8 + 3), colourOf('w'));
    }
    // Packs: each changed level at half size beside its old self, labelled.
    if (!findFontFile(fontPlaces(), (work / "").string()).empty()) {
        // Labels need a font, so this part runs only where one is found. Both packs share the
        // level "same", which must not appear: the size checked below has room for a single pair.
        for (const char* pack : {"p", "q"}) {
            fs::create_directories(root / pack);
            writeFile(root / pack / "level-list", "same\nx\n");
            writeFile(root / pack / "same", levelWith({"2,2,w"}));
        }
        writeFile(root / "p" / "x", levelWith({"1,1,w"}));
        writeFile(root / "q" / "x", levelWith({"1,1,w", "5,3,d"}));
        Outcome packs = run({"diff", "p", "q", "--picture", "packs.png"});
        ASSERT_EQ(packs.status, 1) << packs.err;
        Picture sheet;
        ASSERT_TRUE(readPicture(root / "packs.png", sheet));
        EXPECT_EQ(sheet.width, 8 + 2 * (160 + 8));
        // One row: 8 of margin, 120 of picture, 16 of label and 8 below, 152 in all.
        EXPECT_EQ(sheet.height, 8 + 120 + 16 + 8);
        for (int left : {8, 8 + 168}) {
            SCOPED_TRACE(left);
            // At half size a block is 4 pixels wide, so the corner of (5, 3) is 20 right and 12
            // down from the picture's corner. One pixel further in, the block's own colour must
            // show.
            EXPECT_EQ(sheet.at(left + 5 * 4, 8 + 3 * 4), cyan);
            EXPECT_EQ(sheet.at(left + 5 * 4 + 1, 8 + 3 * 4 + 1), colourOf(left == 8 ? 'd' : 'e'));
            EXPECT_EQ(sheet.at(left + 4 + 1, 8 + 4 + 1), colourOf('w'));
        }
    }
    // Never into a level directory.
    makePack("a\n", {{"a", blankLevel()}});
    std::map<std::string, std::string> before = snapshot(root);
    // This path is relative to root and leads into the level directory of the pack made just
    // before.
    expectFailedWithNothingChanged(run({"diff", "o", "n", "--picture", "work/data/levels/d.png"}),
                                   "work/data/levels/d.png", before);
}

TEST_F(TumbrixLevels, MergeWritesOursOrOutAndRefusesWhatIsNoLevel) {
    // Each side changes a different cell of row 5, so a merge by cells can take both, where a
    // merge by lines would see one row changed twice.
    writeFile(root / "base", blankLevel());
    writeFile(root / "ours", levelWith({"1,5,d"}));
    writeFile(root / "theirs", levelWith({"30,5,b"}));
    Outcome clean = run({"merge", "base", "ours", "theirs", "-o", "out"});
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(readFile(root / "out"), levelWith({"1,5,d", "30,5,b"}));
    EXPECT_EQ(readFile(root / "ours"), levelWith({"1,5,d"}));
    // Without -o the result goes into ours, the file that the run with -o above had to leave
    // alone.
    clean = run({"merge", "base", "ours", "theirs"});
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(readFile(root / "ours"), levelWith({"1,5,d", "30,5,b"}));

    writeFile(root / "theirs", levelWith({"1,5,i"}));
    writeFile(root / "ours", levelWith({"1,5,d"}));
    // The fourth name is just what messages call the level: no such file exists below root. The
    // cell was changed on both sides to different codes, so the status is 1 and ours keeps its
    // bytes.
    Outcome conflict = run({"merge", "base", "ours", "theirs", "data/levels/x"});
    EXPECT_EQ(conflict.status, 1);
    EXPECT_EQ(readFile(root / "ours"), levelWith({"1,5,d"}));
    EXPECT_NE(conflict.err.find("data/levels/x: 1,5: ours red, theirs yellow, base empty\n"),
              std::string::npos)
        << conflict.err;

    // Three ways to be no level: conflict markers in front of the rows, one byte too many at the
    // end, and a short row with CR LF. They must be refused with status 2, apart from the 1 of a
    // real conflict.
    for (const std::string& bad : {std::string("<<<<<<< ours\n") + blankLevel(), blankLevel() + "e",
                                   std::string("eee\r\n")}) {
        writeFile(root / "theirs", bad);
        std::map<std::string, std::string> before = snapshot(root);
        expectFailedWithNothingChanged(run({"merge", "base", "ours", "theirs"}), "theirs", before);
    }
}

TEST_F(TumbrixLevels, CopyRefusesADestinationThatAnotherProgramHasLocked) {
    makePack("a\n", {{"a", blankLevel()}});
    // The source is a pack with its files directly in the directory. "src" and "work" are taken
    // relative to root, although run() also passes -C work.
    fs::create_directories(root / "src");
    writeFile(root / "src" / "level-list", "b\n");
    writeFile(root / "src" / "b", levelWith({"2,2,w"}));
    int lock = lockLevelDirectory(levels.string() + "/");
    ASSERT_GE(lock, 0);
    std::map<std::string, std::string> before = snapshot(root);
    Outcome result = run({"copy", "src", "work"});
    close(lock);
    EXPECT_EQ(result.status, 2);
    // The path is printed as derived from the argument "work", so it is relative here.
    EXPECT_EQ(result.err,
              "tumbrix-levels: work/data/levels/: " + std::string(LOCK_HELD_REASON) + "\n");
    EXPECT_TRUE(snapshot(root) == before);
    result = run({"copy", "src", "work"});
    EXPECT_EQ(result.status, 0) << result.err;
    // The copied level is added after the one already there.
    EXPECT_EQ(readFile(levels / "level-list"), "a\nb\n");
    EXPECT_EQ(readFile(levels / "b"), levelWith({"2,2,w"}));
}

} // namespace

// --- deleted and restore ---

namespace {

// What the editor's delete does to a pack: the level kept with its place,
// the list saved without it, then its file removed.
void deleteAsTheEditorDoes(const fs::path& levels, const std::vector<std::string>& list, int place,
                           long long when) {
    // Places count from 1. The level is kept first: if that fails, the ASSERT leaves the function
    // with the list and the file still untouched. list must hold the names as they are in the list
    // file at this moment, because the file is rewritten from it and not read.
    std::string file;
    ASSERT_EQ(keepLevelFile(levels.string() + "/", list[place - 1], place, when, file), 0);
    std::string bytes;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        if (i != place - 1) {
            bytes += list[i] + "\n";
        }
    }
    writeFile(levels / "level-list", bytes);
    fs::remove(levels / list[place - 1]);
}

} // namespace

TEST_F(TumbrixLevels, RestorePutsADeletedLevelBackWithItsBytesNameAndPlace) {
    makePack("a\nb\nc\nd\n", {{"a", patternLevel(1)},
                              {"b", patternLevel(2)},
                              {"c", patternLevel(3)},
                              {"d", patternLevel(4)}});
    deleteAsTheEditorDoes(levels, {"a", "b", "c", "d"}, 2, 1800000000LL);
    // "b" is gone by now, so the list passed is shorter and "d" is third. Each stored place refers
    // to the list as it was just before that deletion. The times are 60 seconds apart, which
    // settles the order of the listing.
    deleteAsTheEditorDoes(levels, {"a", "c", "d"}, 3, 1800000060LL);

    Outcome listed = run({"deleted"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    std::vector<std::string> lines = linesOf(listed.out);
    ASSERT_EQ(lines.size(), 2u) << listed.out;
    // The most recently deleted first: when, the place, the name.
    EXPECT_NE(lines[0].find("  3  d"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("  2  b"), std::string::npos) << lines[1];

    // check says nothing about the folder.
    Outcome checked = run({"check"});
    EXPECT_EQ(checked.status, 0) << checked.out;
    // The one line is the summary, so the kept levels are neither findings nor counted as unlisted
    // files.
    EXPECT_EQ(linesOf(checked.out).size(), 1u) << checked.out;

    // Put back in the opposite order, each goes where it was.
    Outcome restored = run({"restore", "d"});
    EXPECT_EQ(restored.status, 0) << restored.err;
    // "d" goes back to place 3 of "a, c", which is the end. "b" then goes to place 2 and pushes
    // "c" and "d" down, which gives the first order again.
    EXPECT_EQ(readFile(levels / "level-list"), "a\nc\nd\n");
    EXPECT_EQ(readFile(levels / "d"), patternLevel(4));
    restored = run({"restore", "b"});
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(restored.out, "b: level 2\n");
    EXPECT_EQ(readFile(levels / "level-list"), "a\nb\nc\nd\n");
    EXPECT_EQ(readFile(levels / "b"), patternLevel(2));
    // A restored level is no longer offered for restoring.
    EXPECT_EQ(linesOf(run({"deleted"}).out).size(), 0u);
    EXPECT_EQ(run({"check"}).status, 0);
}

TEST_F(TumbrixLevels, RestoreGoesToTheEndOrUnderAFreeNameWhenThePackChanged) {
    makePack("a\nb\nc\n", {{"a", patternLevel(1)}, {"b", patternLevel(2)}, {"c", patternLevel(3)}});
    // Deleting from the end backwards gives the stored places 3, 2 and 1, with times 1, 2 and 3.
    // The pack is empty after the third call.
    deleteAsTheEditorDoes(levels, {"a", "b", "c"}, 3, 1);
    deleteAsTheEditorDoes(levels, {"a", "b"}, 2, 2);
    deleteAsTheEditorDoes(levels, {"a"}, 1, 3);
    // Meanwhile another level took the name b.
    makePack("x\nb\n", {{"x", blankLevel()}, {"b", blankLevel()}});

    Outcome restored = run({"restore", "c"}); // was third: the list is shorter now
    EXPECT_EQ(restored.status, 0) << restored.err;
    // "b" goes to its old place 2 in "x, b, c", before the newer "b" that took its name. The file
    // gets the first free name, "b-2", and the newer level keeps its file and its name.
    restored = run({"restore", "b"});
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(restored.out, "b-2: level 2\n");
    EXPECT_EQ(readFile(levels / "level-list"), "x\nb-2\nb\nc\n");
    EXPECT_EQ(readFile(levels / "b-2"), patternLevel(2));
    EXPECT_EQ(readFile(levels / "b"), blankLevel());
    EXPECT_EQ(readFile(levels / "c"), patternLevel(3));
}

TEST_F(TumbrixLevels, RestoreRefusesAndChangesNothing) {
    makePack("a\nb\n", {{"a", patternLevel(1)}, {"b", patternLevel(2)}});
    deleteAsTheEditorDoes(levels, {"a", "b"}, 2, 1);
    // Taken after the deletion, so the kept level is part of what must not change.
    const auto before = snapshot(root);
    expectFailedWithNothingChanged(run({"restore", "nosuch"}), "nosuch", before);

    // A full list takes no level back.
    std::string list;
    std::map<std::string, std::string> files;
    // One file for each name, so the list is really full: a name without a file would leave a
    // place free.
    for (int i = 1; i <= MAX_LEVELS_IN_LIST; ++i) {
        list += "l" + std::to_string(i) + "\n";
        files["l" + std::to_string(i)] = blankLevel();
    }
    makePack(list, files);
    const auto full = snapshot(root);
    // The failure line names the list, as the fault lies there and not in the kept level, which
    // must stay available.
    expectFailedWithNothingChanged(run({"restore", "b"}), "WORK/data/levels/level-list", full);
}
