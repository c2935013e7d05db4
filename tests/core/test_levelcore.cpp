// SPDX-License-Identifier: Zlib
// The level core on its own: formats, list rules, writing, temporaries and
// the lock. No SDL and no editor state, so these cases also run on the
// emulated ARM; each case works in its own temporary directory.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "failure.h"
#include "levelcore.h"

namespace {

// What `body` writes to standard error, read back through a temporary file.
template <typename Body> std::string stderrOf(Body body) {
    // Text still pending for the real standard error must go out before the swap, or it would end
    // up in the capture and break an exact comparison.
    fflush(stderr);
    FILE* capture = tmpfile();
    // The swap works on descriptor 2 itself, so stdio output and direct writes to the descriptor
    // are both caught. The duplicate keeps the real standard error open under another number, so
    // that it can be put back after the body.
    int saved = dup(2);
    dup2(fileno(capture), 2);
    body();
    // This flush has to come before descriptor 2 is put back; text buffered by the body would
    // otherwise reach the real standard error and be missing from the result.
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    // Descriptor 2 and the capture share one file offset after dup2, so the offset stands behind
    // the last byte the body wrote. Without the rewind the loop would meet the end of the file at
    // once and return an empty string.
    rewind(capture);
    // An int, so that the byte 0xFF stays distinct from EOF.
    int c;
    while ((c = getc(capture)) != EOF) {
        text += static_cast<char>(c);
    }
    fclose(capture);
    return text;
}

} // namespace

// The first line is expected before this case sets a name, so it also checks the name in use until
// then. The second shows that setFailureProgram changes the lines that follow it. The name
// outlives the case, as it belongs to the whole process.
TEST(FailureLine, NamesTheProgramThePathAndTheReasonOnOneLine) {
    EXPECT_EQ(stderrOf([] { reportFailure("./data/levels/a", "No such file or directory"); }),
              "tumbrix-editor: ./data/levels/a: No such file or directory\n");
    setFailureProgram("tumbrix-levels");
    EXPECT_EQ(stderrOf([] { reportFailure("pack.png", "not a PNG file"); }),
              "tumbrix-levels: pack.png: not a PNG file\n");
}

// ------------------------------------------------------------- shared helpers

namespace fs = std::filesystem;

namespace {

// A fresh temporary level directory for each case, removed afterwards.
class LevelCoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setFailureProgram("tumbrix-editor"); // another case may have set its own
        // mkdtemp writes the final name over the X characters, so the pattern must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/tumbrix-core-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The level directory lies one step below the root, which leaves room beside it for a path
        // that does not exist, as the lock case needs. dir ends in a slash because names are
        // appended to it directly.
        root = pattern;
        dir = root + "/levels/";
        fs::create_directories(dir);
        // The expected modes depend on this mask: a file created with 0666 gets 0666 & ~022 =
        // 0644. The mask belongs to the process, so the old one is kept for TearDown.
        oldMask = umask(022);
    }
    void TearDown() override {
        umask(oldMask);
        fs::remove_all(root);
    }
    // A fresh, empty level directory for the next row of a table.
    void resetDirectory() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // Opening follows a symlink, so writing to a link's name changes its target, and content
    // already there is replaced. The text may hold NUL bytes or CR LF and arrives unchanged.
    void write(const std::string& name, const std::string& content) {
        std::ofstream(dir + name, std::ios::binary) << content;
    }
    std::string read(const std::string& path) {
        // Read byte for byte, with no line end changed. A file that cannot be opened reads as an
        // empty string, so a comparison with non-empty text also shows that the file exists.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Makes `what` stand at dir + name: "file", "dir", "fifo", "socket",
    // "device", "link-file", "link-fifo", "link-dir", "dangling".
    void make(const std::string& name, const std::string& what) {
        std::string path = dir + name;
        if (what == "file") {
            write(name, "x");
        } else if (what == "dir") {
            fs::create_directory(path);
        } else if (what == "fifo") {
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << strerror(errno);
        } else if (what == "socket") {
            int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            // sun_path is a small fixed array. The strict comparison leaves room for the
            // terminating NUL that strcpy adds.
            ASSERT_LT(path.size(), sizeof address.sun_path);
            strcpy(address.sun_path, path.c_str());
            ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
                << strerror(errno);
            // Closing the socket does not remove its name: the entry made by bind stays in the
            // directory, and that entry is what the cases need.
            close(fd);
        } else if (what == "device") {
            // Creating a device node normally takes special rights. Without them this assertion
            // fails and prints the reason.
            ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << strerror(errno);
        } else if (what.rfind("link-", 0) == 0) {
            // substr(5) cuts off "link-", and the rest is made by a second call: "link-fifo" for
            // "level" makes the FIFO "level.target" and then the link "level". The directory so
            // gains two entries. The link text is relative, so it is resolved from the directory
            // that holds the link.
            make(name + ".target", what.substr(5));
            fs::create_symlink(name + ".target", path);
        } else if (what == "dangling") {
            fs::create_symlink("nowhere", path);
        } else {
            FAIL() << "unknown kind " << what;
        }
    }
    // The names directly inside the level directory, links listed under their own names. A set
    // makes comparisons independent of the order in which the directory is read, and shows a
    // leftover temporary as an extra name.
    std::set<std::string> entries() {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    mode_t modeOf(const std::string& path) {
        // lstat describes the link itself and not its target. The write cases depend on this:
        // S_ISREG on the result proves that a symlink was replaced and not written through.
        struct stat info;
        EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
        return info.st_mode;
    }

    std::string root, dir;
    mode_t oldMask = 0;
};

// What the missing part of a short file is expected to look like once it is saved: rows of 'e',
// each closed by the given line end.
std::string blankRows(const char* lineEnd) {
    std::string level;
    for (int y = 0; y < LEVEL_ROWS; ++y) {
        level += std::string(LEVEL_COLUMNS, 'e') + lineEnd;
    }
    return level;
}

// A level whose every cell differs from its neighbours, rows ending in `lineEnd`.
std::string patternLevel(const char* lineEnd) {
    // One step right moves the index by 3 and one step down by 5, both modulo 7, so swapped
    // columns and rows show up. Column 1 of row 0 gives 3, 'd'; column 0 of row 1 gives 5, 's'.
    const char codes[] = "ewfdbsi";
    std::string level;
    for (int y = 0; y < LEVEL_ROWS; ++y) {
        for (int x = 0; x < LEVEL_COLUMNS; ++x) {
            level += codes[(x * 3 + y * 5) % 7];
        }
        level += lineEnd;
    }
    return level;
}

// The result of one reading of the list: the summary, and the lines as they were reported, dropped
// ones included. kept() picks the accepted names in list order, with repeats, so it can be
// compared directly with an expected list.
struct ReadLines {
    ListSummary summary;
    std::vector<ListLine> lines;
    std::vector<std::string> kept() const {
        std::vector<std::string> names;
        for (const ListLine& line : lines) {
            if (line.verdict == NAME_KEPT) {
                names.push_back(line.name);
            }
        }
        return names;
    }
};

ReadLines readList(const std::string& dir) {
    ReadLines result;
    // The lines are copied while readLevelList runs, through the callback; the summary is stored
    // after it returns.
    result.summary =
        readLevelList(dir, [&](const ListLine& line) { result.lines.push_back(line); });
    return result;
}

// Peak resident memory of this process in kB.
long peakKilobytes() {
    struct rusage usage;
    // Linux gives ru_maxrss in kB. It is a high-water mark that does not fall when memory is
    // released, so the difference of two readings shows how far the peak rose in between.
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The exit status of body run in a forked child, or -1 when it did not exit.
int inChild(const std::function<int()>& body) {
    // Flushed before the fork, so that the child does not start with its own copy of pending
    // output, which would be printed twice if the child flushed it.
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        alarm(30); // a read that blocks shows up as SIGALRM
        // _exit leaves without running the parent's exit handlers or going on with the test run in
        // the child. The parent sees just the low 8 bits of the result, and a failed EXPECT in the
        // child would not count in the parent, so bodies report through small bit flags.
        _exit(body());
    }
    int status = 0;
    // The test of pid comes first, so waitpid is not called after a failed fork. A child ended by
    // SIGALRM did not exit by itself and gives -1; as callers expect 0, a blocked read becomes a
    // failed case and not a hanging run.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace

// ---------------------------------------------------------------- level file

TEST_F(LevelCoreTest, LevelFormatsAndReadsBackCellForCell) {
    LevelReading reading;
    parseLevel(patternLevel("\n"), reading);
    // Reading and formatting must cancel out for an undamaged file. The pattern makes this strict,
    // since a shifted row or swapped axes would give other bytes.
    EXPECT_EQ(formatLevel(reading.cells), patternLevel("\n"));
    EXPECT_FALSE(reading.shortFile || reading.longFile || reading.crlfRows);
    EXPECT_EQ(reading.badRow, 0);
    EXPECT_EQ(reading.badLineEndRow, 0);
    // Column-major: column 1, row 0 is the file's second byte.
    EXPECT_EQ(reading.cells[levelCellIndex(1, 0)], static_cast<unsigned char>("ewfdbsi"[3]));
    // LEVEL_FILE_BYTES is the size of the form with LF line ends, which is the form written; a
    // file with CR LF rows is longer by one byte a row.
    EXPECT_EQ(static_cast<int>(formatLevel(reading.cells).size()), LEVEL_FILE_BYTES);
}

TEST_F(LevelCoreTest, LevelReadingOfLineEndsAndDamage) {
    // The offsets below count 41 bytes a row, 40 codes and the LF, with rows and columns from 0.
    // The reported positions count from 1.
    std::string level = patternLevel("\n");
    std::string mixed = level;
    // 41 * 3 + 40 = 163 is the LF of the fourth row. Inserting there puts the CR just before it,
    // and this one row is enough to set crlfRows.
    mixed.insert(41 * 3 + 40, "\r"); // row 4 alone ends in CR LF
    std::string badCode = level;
    // Row index 2, column index 7, which is byte 89. The reading is expected to report it as row
    // 3, column 8.
    badCode[41 * 2 + 7] = 'q';
    std::string badEnd = level;
    // Here the LF of row index 5 is overwritten, not moved, so the file keeps its length and the
    // sixth row is reported for its line end.
    badEnd[41 * 5 + 40] = 'x';
    // In the three position fields 0 means that nothing was found, which is why real positions
    // start at 1.
    struct Case {
        const char* name;
        std::string bytes;
        std::string savedAs; // formatLevel of what was read
        bool crlf, shortFile, longFile;
        int badRow, badColumn, badLineEndRow;
    } cases[] = {
        {"CR LF rows read as LF", patternLevel("\r\n"), level, true, false, false, 0, 0, 0},
        {"one CR LF row among LF rows", mixed, level, true, false, false, 0, 0, 0},
        {"CR LF file with bytes after the last row", patternLevel("\r\n") + "more", level, true,
         false, true, 0, 0, 0},
        {"LF file with one byte more", level + "\n", level, false, false, true, 0, 0, 0},
        {"no last LF", level.substr(0, level.size() - 1), level, false, true, false, 0, 0, 0},
        {"empty", "", blankRows("\n"), false, true, false, 0, 0, 0},
        {"half a level: the rest saved empty", level.substr(0, 41 * 15),
         level.substr(0, 41 * 15) + blankRows("\n").substr(41 * 15), false, true, false, 0, 0, 0},
        {"byte that is no code", badCode,
         [&] {
             std::string s = badCode;
             // The unknown byte is expected to come back as an empty cell when the level is saved,
             // with the other cells as they were.
             s[41 * 2 + 7] = 'e';
             return s;
         }(),
         false, false, false, 3, 8, 0},
        // Any other byte still ends its row, so the rows below stay in place.
        {"odd line end", badEnd, level, false, false, false, 0, 0, 6},
        {"lone CR ends its row like any byte", level.substr(0, 40) + "\r" + level.substr(41), level,
         false, false, false, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new reading for each row of the table, so no flag or cell of the row before can make a
        // check pass.
        LevelReading reading;
        parseLevel(c.bytes, reading);
        EXPECT_EQ(formatLevel(reading.cells), c.savedAs);
        EXPECT_EQ(reading.crlfRows, c.crlf);
        EXPECT_EQ(reading.shortFile, c.shortFile);
        EXPECT_EQ(reading.longFile, c.longFile);
        EXPECT_EQ(reading.badRow, c.badRow);
        EXPECT_EQ(reading.badColumn, c.badColumn);
        EXPECT_EQ(reading.badLineEndRow, c.badLineEndRow);
    }
}

// Cells that the file did not reach hold MISSING_CELL and not 'e', so a caller can tell them from
// cells stored as empty. The difference is lost on saving: formatLevel writes them as 'e', as the
// short rows of the table above show.
TEST_F(LevelCoreTest, ShortLevelLeavesTheRestMissing) {
    LevelReading reading;
    parseLevel("wf", reading);
    EXPECT_EQ(reading.cells[levelCellIndex(0, 0)], 'w');
    EXPECT_EQ(reading.cells[levelCellIndex(1, 0)], 'f');
    EXPECT_EQ(reading.cells[levelCellIndex(2, 0)], MISSING_CELL);
    EXPECT_EQ(reading.cells[levelCellIndex(0, 1)], MISSING_CELL);
}

TEST_F(LevelCoreTest, ReadLevelFileReadsOnlyRegularFilesAndNeverBlocks) {
    // A link counts as what it leads to, so "link-file" is read and "link-fifo" is refused. A link
    // that leads nowhere gives ENOENT like a missing file, and is not reported as a file of the
    // wrong kind.
    struct Case {
        const char* kind;
        bool read;       // the pattern level comes back
        bool notRegular; // reported as not a regular file
        int error;       // errno reported
    } cases[] = {
        {"file", true, false, 0},
        {"link-file", true, false, 0},
        {"dir", false, true, 0},
        {"fifo", false, true, 0},
        {"link-fifo", false, true, 0},
        {"socket", false, true, 0},
        {"device", false, true, 0},
        {"link-dir", false, true, 0},
        {"dangling", false, false, ENOENT},
        {"missing", false, false, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        resetDirectory();
        if (std::string(c.kind) != "missing") {
            make("level", c.kind);
        }
        if (c.read) {
            // Through the link when there is one: the target holds the level.
            write(std::string(c.kind) == "link-file" ? "level.target" : "level",
                  patternLevel("\n"));
        }
        std::string path = dir + "level";
        // In a child: a FIFO opened for reading would wait for a writer for ever.
        int status = inChild([&] {
            LevelReading reading;
            readLevelFile(path, reading);
            // For a refused file the first and the last cell stand for the whole grid: both must
            // still be marked missing.
            bool cellsRight = c.read ? formatLevel(reading.cells) == patternLevel("\n")
                                     : reading.cells[0] == MISSING_CELL &&
                                           reading.cells[LEVEL_CELLS - 1] == MISSING_CELL;
            // One bit for each failed check: 1 for the cells, 2 for notRegular, 4 for the error. A
            // status of 6 means that the cells were right and both other answers wrong.
            return (cellsRight ? 0 : 1) | (reading.notRegular == c.notRegular ? 0 : 2) |
                   (reading.error == c.error ? 0 : 4);
        });
        EXPECT_EQ(status, 0);
    }
}

// ------------------------------------------------------------- list names

TEST_F(LevelCoreTest, JudgeNameGivesEachReason) {
    make("a", "file");
    // The entries are set up so that a verdict has one cause. "level-list" and the temporary exist
    // as regular files, so they can be refused just for their names, while " a" has no file and
    // shows that the space is not trimmed away to find "a".
    make("sub", "dir");
    make("pipe", "fifo");
    make("to-a", "link-file");
    make("to-pipe", "link-fifo");
    make("broken", "dangling");
    make("level-list", "file");
    make(".tumbrix-save-Ab12Cd", "file");
    make(std::string(255, 'n'), "file");
    struct Case {
        std::string name;
        NameVerdict verdict;
    } cases[] = {
        {"a", NAME_KEPT},
        {" a", NAME_MISSING},
        {"to-a", NAME_KEPT},
        {std::string(255, 'n'), NAME_KEPT},
        {"", NAME_EMPTY},
        {std::string(256, 'n'), NAME_TOO_LONG},
        {std::string("a\0b", 3), NAME_HAS_NUL},
        {"sub/a", NAME_HAS_SLASH},
        {"../levels/a", NAME_HAS_SLASH},
        {".", NAME_DOT},
        {"..", NAME_DOT},
        {"level-list", NAME_LIST_ITSELF},
        {".tumbrix-save-Ab12Cd", NAME_TEMPORARY},
        {"missing", NAME_MISSING},
        {"broken", NAME_MISSING},
        {"sub", NAME_NOT_REGULAR},
        {"pipe", NAME_NOT_REGULAR},
        {"to-pipe", NAME_NOT_REGULAR},
    };
    for (const Case& c : cases) {
        // Cut to 20 characters, so that the names of 255 and 256 bytes do not fill the failure
        // output.
        SCOPED_TRACE(c.name.substr(0, 20));
        EXPECT_EQ(judgeName(dir, c.name), c.verdict) << nameVerdictText(judgeName(dir, c.name));
    }
}

TEST_F(LevelCoreTest, ListLinesKeptAndDroppedAndWhy) {
    // 255 bytes is the longest file name common Linux file systems hold, so this one can be
    // created, while the same name with one more byte can stand in the list but not in the
    // directory.
    std::string longName(255, 'n');
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::pair<std::string, std::string>> files; // name, kind
        std::vector<std::string> kept;
        std::vector<NameVerdict> verdicts; // one per line
        std::vector<bool> crRemoved;       // one per line, when given
    } cases[] = {
        {"LF list with a last line without LF",
         "a\nb",
         {{"a", "file"}, {"b", "file"}},
         {"a", "b"},
         {NAME_KEPT, NAME_KEPT},
         {}},
        {"CR LF list: names read without the CR",
         "a\r\nb\r\n",
         {{"a", "file"}, {"b", "file"}},
         {"a", "b"},
         {NAME_KEPT, NAME_KEPT},
         {true, true}},
        {"CR on the last line without LF",
         "a\nb\r",
         {{"a", "file"}, {"b", "file"}},
         {"a", "b"},
         {NAME_KEPT, NAME_KEPT},
         {false, true}},
        {"name with a CR that names a file kept as it is",
         "a\r\n",
         {{"a\r", "file"}, {"a", "file"}},
         {"a\r"},
         {NAME_KEPT},
         {false}},
        {"CR kept when only the name with it names a file",
         "a\r\n",
         {{"a\r", "file"}},
         {"a\r"},
         {NAME_KEPT},
         {false}},
        {"CR name whose name without CR is a directory",
         "sub\r\n",
         {{"sub", "dir"}},
         {},
         {NAME_NOT_REGULAR},
         {true}},
        {"CR LF blank line and the list itself",
         "\r\nlevel-list\r\n",
         {{"level-list", "file"}},
         {},
         {NAME_EMPTY, NAME_LIST_ITSELF},
         {true, true}},
        {"spaces and repeats kept, nothing trimmed",
         " a\na \n a\n",
         {{" a", "file"}, {"a ", "file"}},
         {" a", "a ", " a"},
         {NAME_KEPT, NAME_KEPT, NAME_KEPT},
         {}},
        {"the list itself and temporaries dropped",
         "level-list\n.tumbrix-save-x1y2z3\na\n",
         {{"level-list", "file"}, {".tumbrix-save-x1y2z3", "file"}, {"a", "file"}},
         {"a"},
         {NAME_LIST_ITSELF, NAME_TEMPORARY, NAME_KEPT},
         {}},
        {"directory, FIFO, socket, device and links to them dropped",
         "d\np\ns\nc\nld\nlp\na\n",
         {{"d", "dir"},
          {"p", "fifo"},
          {"s", "socket"},
          {"c", "device"},
          {"ld", "link-dir"},
          {"lp", "link-fifo"},
          {"a", "file"}},
         {"a"},
         {NAME_NOT_REGULAR, NAME_NOT_REGULAR, NAME_NOT_REGULAR, NAME_NOT_REGULAR, NAME_NOT_REGULAR,
          NAME_NOT_REGULAR, NAME_KEPT},
         {}},
        {"255 bytes kept, 256 and a long line dropped",
         longName + "\n" + longName + "x\n" + std::string(100000, 'y') + "\na\n",
         {{longName, "file"}, {"a", "file"}},
         {longName, "a"},
         {NAME_KEPT, NAME_TOO_LONG, NAME_TOO_LONG, NAME_KEPT},
         {}},
        {"255 bytes and CR: read without the CR",
         longName + "\r\n" + longName + "x\r\n",
         {{longName, "file"}},
         {longName},
         {NAME_KEPT, NAME_TOO_LONG},
         {true, false}},
        {"no LF at all: nothing read", "a", {{"a", "file"}}, {}, {}, {}},
        {"only an LF: one empty line", "\n", {}, {}, {NAME_EMPTY}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetDirectory();
        for (const auto& file : c.files) {
            make(file.first, file.second);
        }
        // Written after the files are made, so in the rows that name "level-list" among their
        // files the table's content replaces the placeholder.
        write("level-list", c.content);

        ReadLines result = readList(dir);

        EXPECT_EQ(result.summary.error, 0);
        EXPECT_FALSE(result.summary.notRegular);
        EXPECT_EQ(result.summary.noLineEnd, c.content.find('\n') == std::string::npos);
        EXPECT_EQ(result.kept(), c.kept);
        EXPECT_EQ(result.summary.kept, static_cast<int>(c.kept.size()));
        // An assertion, since the loop below uses one index for both lists and would run past the
        // shorter one.
        ASSERT_EQ(result.lines.size(), c.verdicts.size());
        for (size_t i = 0; i < c.verdicts.size(); ++i) {
            // Numbers start at 1 and count dropped lines as well, so they match the lines of the
            // file.
            EXPECT_EQ(result.lines[i].number, static_cast<int>(i + 1));
            EXPECT_EQ(result.lines[i].verdict, c.verdicts[i])
                << "line " << i + 1 << ": " << nameVerdictText(result.lines[i].verdict);
            // A name is handed over with at most one byte more than the limit, enough to show that
            // it is too long. This holds for the line of 100000 bytes too, so its text is cut
            // before the callback sees it.
            EXPECT_LE(result.lines[i].name.size(), MAX_NAME_BYTES + 1);
            // An empty crRemoved means that the row does not check the flag, not that it expects
            // false.
            if (!c.crRemoved.empty()) {
                EXPECT_EQ(result.lines[i].crRemoved, c.crRemoved[i]) << "line " << i + 1;
            }
        }
    }
}

TEST_F(LevelCoreTest, ListKeepsThe254FirstAcceptableNames) {
    std::string content = "missing\n";
    for (int k = 1; k <= 260; ++k) {
        std::string name = "l" + std::to_string(k);
        write(name, "x");
        content += name + "\n";
    }
    content += "missing\nlevel-list\n";
    write("level-list", content);
    ReadLines result = readList(dir);
    EXPECT_EQ(result.summary.kept, 254);
    EXPECT_EQ(result.summary.lines, 263);
    ASSERT_EQ(result.kept().size(), 254u);
    EXPECT_EQ(result.kept().front(), "l1");
    EXPECT_EQ(result.kept().back(), "l254");
    EXPECT_EQ(result.lines[255].verdict, NAME_PAST_LIMIT);
    // Once the list is full, files are no longer looked for; the name rules still hold.
    EXPECT_EQ(result.summary.pastLimit, 7);
    EXPECT_EQ(result.lines[261].verdict, NAME_PAST_LIMIT) << "missing, not looked for";
    EXPECT_EQ(result.lines[262].verdict, NAME_LIST_ITSELF);
}

TEST_F(LevelCoreTest, ListFileThatIsNoRegularFileIsNotRead) {
    struct Case {
        const char* kind;
        bool notRegular;
        int error;
    } cases[] = {
        {"dir", true, 0},
        {"fifo", true, 0},
        {"socket", true, 0},
        {"device", true, 0},
        {"link-fifo", true, 0},
        {"missing", false, ENOENT},
        {"dangling", false, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        resetDirectory();
        if (std::string(c.kind) != "missing") {
            make("level-list", c.kind);
        }
        int status = inChild([&] {
            int calls = 0;
            // The callback must not run at all when the list cannot be read; the caller learns the
            // reason from the summary alone.
            ListSummary summary = readLevelList(dir, [&](const ListLine&) { ++calls; });
            return (summary.notRegular == c.notRegular ? 0 : 1) |
                   (summary.error == c.error ? 0 : 2) | (calls == 0 ? 0 : 4);
        });
        EXPECT_EQ(status, 0);
    }
}

// A list with a line far longer than any name: a reader that held whole
// lines would grow by the line's size. The file is sparse, so the line is
// cheap to make.
TEST_F(LevelCoreTest, LongListLineReadsInBoundedMemory) {
    const off_t lineBytes = 64L * 1024 * 1024;
    write("a", "x");
    write("b", "x");
    {
        int fd = open((dir + "level-list").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, "a\n", 2, 0), 2);
        // The gap between the two writes becomes a hole that reads as 64 MiB of NUL bytes, closed
        // by the LF written here. The second line therefore breaks two name rules, and the
        // expected verdict is the one for length.
        ASSERT_EQ(pwrite(fd, "\nb\n", 3, 2 + lineBytes), 3);
        close(fd);
    }
    int status = inChild([&] {
        // Measured in the child just before the read, so that memory used earlier by the test
        // program is not counted as growth.
        long before = peakKilobytes();
        ReadLines result = readList(dir);
        long grown = peakKilobytes() - before;
        bool linesRight = result.kept() == std::vector<std::string>{"a", "b"} &&
                          result.lines.size() == 3 && result.lines[1].verdict == NAME_TOO_LONG;
        fprintf(stderr, "peak memory grew by %ld kB\n", grown);
        // The limit is 4 MiB, a sixteenth of the long line. A reader that held the line would pass
        // it by far, while buffers and the three short results stay well below.
        return (linesRight ? 0 : 1) | (grown < 4 * 1024 ? 0 : 2);
    });
    EXPECT_EQ(status, 0);
}

TEST_F(LevelCoreTest, SavedListReadsBackToTheSameNames) {
    std::vector<std::string> names = {
        "a", " spaced ", "a", "custom12", std::string(255, 'z'), "tab\there", "cr\r"};
    // The files must exist, or reading the list back would drop the names as missing. For "cr\r"
    // the file is also what keeps the CR: a name that fits a file with its CR is not shortened.
    for (const std::string& name : names) {
        write(name, "x");
    }
    ASSERT_EQ(writeFileAtomically(dir, dir + "level-list",
                                  formatLevelList(names.data(), static_cast<int>(names.size()))),
              0);
    EXPECT_EQ(readList(dir).kept(), names);
    EXPECT_EQ(formatLevelList(names.data(), 0), "");
}

// ------------------------------------------------------------- writing

TEST_F(LevelCoreTest, RewrittenFileKeepsOnlyPermissionBitsOfARegularFile) {
    struct Case {
        const char* name;
        std::string kind; // what stands at the path before: "file", "link-file", "dangling", ""
        mode_t oldMode;   // of the file (or the link's target)
        mode_t newMode;
    } cases[] = {
        {"plain file keeps its bits", "file", 0640, 0640},
        {"setuid dropped", "file", 04755, 0755},
        {"setgid dropped", "file", 02775, 0775},
        {"sticky dropped", "file", 01777, 0777},
        {"new file: 0666 less the umask", "", 0, 0644},
        {"symlink replaced, its target's bits not copied", "link-file", 04755, 0644},
        {"dangling symlink replaced", "dangling", 0, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetDirectory();
        std::string path = dir + "level";
        if (!c.kind.empty()) {
            make("level", c.kind);
        }
        std::string target = c.kind == "link-file" ? dir + "level.target" : path;
        // chmod is needed for bits that the umask would strip or that creating a file does not
        // set. For a link it is given the target, whose bits must then not appear on the new file.
        if (c.oldMode != 0) {
            ASSERT_EQ(chmod(target.c_str(), c.oldMode), 0);
        }
        // The names before the write, with "level" added below for the row that starts without it.
        // An equal set afterwards shows that no temporary was left and that "nowhere", the
        // dangling link's target, was not created.
        std::set<std::string> before = entries();

        ASSERT_EQ(writeFileAtomically(dir, path, "new"), 0);

        mode_t mode = modeOf(path);
        EXPECT_TRUE(S_ISREG(mode));
        EXPECT_EQ(mode & 07777, c.newMode) << std::oct << (mode & 07777);
        EXPECT_EQ(read(path), "new");
        if (c.kind == "link-file") {
            EXPECT_EQ(read(target), "x") << "written through the symlink";
            EXPECT_EQ(modeOf(target) & 07777, c.oldMode);
        }
        before.insert("level");
        EXPECT_EQ(entries(), before) << "a temporary left behind, or the link's target created";
    }
}

TEST_F(LevelCoreTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
    // A directory at the target path lets the write get as far as putting the new file in place,
    // where a regular file cannot replace a directory.
    fs::create_directory(dir + "level");
    write("level/inside", "old");
    std::string err = stderrOf([&] {
        EXPECT_EQ(writeFileAtomically(dir, dir + "level", "new"), -1);
        // errno is checked inside the body, straight after the call, because the flushing and
        // descriptor work in stderrOf could change it.
        EXPECT_EQ(errno, EISDIR) << "errno tells why, after the failure line";
    });
    EXPECT_EQ(err, "tumbrix-editor: " + dir + "level: Is a directory\n");
    EXPECT_EQ(read(dir + "level/inside"), "old");
    EXPECT_EQ(entries(), std::set<std::string>{"level"});
}

namespace {

// The change-of-mode step as a test sets it: it records the call and fails
// with modeErrno (0: does what fchmod does).
int modeErrno = 0;
// Counts calls of the replaced step. The cases that check it set it to 0 before each write.
int modeCalls = 0;
int changeModeForTest(int fd, mode_t mode) {
    ++modeCalls;
    if (modeErrno != 0) {
        errno = modeErrno;
        return -1;
    }
    return fchmod(fd, mode);
}
// Passed as the last argument of writeFileAtomically to replace the change of mode alone; calls
// without that argument use the default steps.
const AtomicWriteSteps TEST_WRITE_STEPS = {changeModeForTest};

} // namespace

// A file system that cannot hold modes answers the change of mode with EPERM
// (a kernel vfat or exfat mount), ENOSYS (fusefat) or EOPNOTSUPP: the save
// still succeeds. Any other failure is a failed save. The old file's 0666
// cannot come from creating the temporary under the umask 022, so the mode
// step is taken.
TEST_F(LevelCoreTest, AModeTheFileSystemCannotHoldDoesNotFailTheSave) {
    struct Case {
        int modeError;
        bool saved;
    } cases[] = {{0, true}, {EPERM, true}, {ENOSYS, true}, {EOPNOTSUPP, true}, {EIO, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modeError == 0 ? "fchmod works" : strerror(c.modeError));
        resetDirectory();
        write("level", "old");
        // The umask 022 would have made this file 0644. With 0666 the replacement has bits that
        // creation cannot give, which forces the step under test.
        ASSERT_EQ(chmod((dir + "level").c_str(), 0666), 0);
        modeErrno = c.modeError;
        modeCalls = 0;

        int result = 0;
        std::string err = stderrOf(
            [&] { result = writeFileAtomically(dir, dir + "level", "new", TEST_WRITE_STEPS); });

        // One call whether it works or fails: a refused change of mode is not tried again.
        EXPECT_EQ(modeCalls, 1);
        EXPECT_EQ(entries(), std::set<std::string>{"level"}) << "a temporary left behind";
        if (c.saved) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(err, "");
            EXPECT_EQ(read(dir + "level"), "new");
            // Where the change of mode failed, the file has what creating it gave.
            EXPECT_EQ(modeOf(dir + "level") & 07777, c.modeError == 0 ? 0666u : 0644u);
        } else {
            EXPECT_EQ(result, -1);
            // The failure line names the file being saved and not the temporary on which the step
            // failed.
            EXPECT_EQ(err, "tumbrix-editor: " + dir + "level: " + strerror(EIO) + "\n");
            EXPECT_EQ(read(dir + "level"), "old");
        }
    }
    // The variable outlives the case, so it is cleared for later writes that use the same steps.
    modeErrno = 0;
}

// A new file, and an old one whose bits the umask allows, get their bits when
// the temporary is created: no change of mode, so nothing for a FAT card to
// refuse.
TEST_F(LevelCoreTest, ATemporaryIsCreatedWithItsFinalMode) {
    struct Case {
        const char* name;
        mode_t oldMode; // 0: no old file
        mode_t newMode;
    } cases[] = {{"new file", 0, 0644}, {"old 0640", 0640, 0640}, {"old 0400", 0400, 0400}};
    // The mask 022 takes no bit from 0640 or 0400, so creation alone can give the final mode,
    // unlike 0666 in the case above.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetDirectory();
        if (c.oldMode != 0) {
            write("level", "old");
            ASSERT_EQ(chmod((dir + "level").c_str(), c.oldMode), 0);
        }
        // A failure with ENOSYS would be tolerated and the save would still succeed, so the count
        // of 0 below is what proves that the step was not taken.
        modeErrno = ENOSYS;
        modeCalls = 0;
        EXPECT_EQ(writeFileAtomically(dir, dir + "level", "new", TEST_WRITE_STEPS), 0);
        EXPECT_EQ(modeCalls, 0);
        EXPECT_EQ(modeOf(dir + "level") & 07777, c.newMode);
        EXPECT_EQ(read(dir + "level"), "new");
    }
    modeErrno = 0;
}

// Writing the bytes a regular file already holds writes nothing at all (the
// file keeps its inode and needs no free space or write access); any other
// bytes, or a symlink, are written as always.
TEST_F(LevelCoreTest, TheBytesAFileAlreadyHoldsAreNotWrittenAgain) {
    struct Case {
        const char* name;
        std::string kind; // "file" holding `old`, or "link-file" to a file holding `old`
        std::string old;
        bool written;
    } cases[] = {
        {"same bytes", "file", "same\n", false},
        {"empty file, empty content", "file", "", false},
        {"same length, other bytes", "file", "sane\n", true},
        {"the content and more", "file", "same\nmore", true},
        {"a part of the content", "file", "sam", true},
        {"a symlink to the same bytes", "link-file", "same\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetDirectory();
        // Empty content for the row with the empty file; the other rows write "same\n" over what
        // the table gives.
        std::string content = c.old.empty() ? "" : "same\n";
        if (c.kind == "file") {
            write("level", c.old);
        } else {
            write("level.target", c.old);
            fs::create_symlink("level.target", dir + "level");
        }
        struct stat before;
        ASSERT_EQ(lstat((dir + "level").c_str(), &before), 0);
        modeCalls = 0;

        EXPECT_EQ(writeFileAtomically(dir, dir + "level", content, TEST_WRITE_STEPS), 0);

        struct stat after;
        ASSERT_EQ(lstat((dir + "level").c_str(), &after), 0);
        // The inode number tells a replaced file from an untouched one. The old entry still exists
        // while its replacement is created, so the two cannot share a number. For the link, lstat
        // gives the number of the link itself.
        EXPECT_EQ(after.st_ino != before.st_ino, c.written);
        EXPECT_TRUE(S_ISREG(after.st_mode));
        EXPECT_EQ(read(dir + "level"), content);
    }

    // Nothing to write needs no temporary: a directory that refuses one does
    // not fail the save (a write-protected card).
    resetDirectory();
    write("level", "same\n");
    fs::remove_all(dir + "gone");
    // The missing directory is just the place for the temporary; the level itself exists. Success
    // here shows that the comparison comes before a temporary is created.
    EXPECT_EQ(writeFileAtomically(dir + "gone/", dir + "level", "same\n"), 0);
    // The same call with other bytes does need the temporary and must fail. rfind with position 0
    // tests whether the line starts with this text, which leaves the wording of the reason open.
    EXPECT_EQ(stderrOf([&] {
                  EXPECT_EQ(writeFileAtomically(dir + "gone/", dir + "level", "new"), -1);
              }).rfind("tumbrix-editor: " + dir + "level: ", 0),
              0u);
}

// A failing level directory (a pulled card, a file or a link loop in its
// place) ends the search at once with the reason, instead of counting on.
TEST_F(LevelCoreTest, FreeLevelNameStopsAtTheFirstFailure) {
    struct Case {
        const char* name;
        std::string kind;
        int error;
    } cases[] = {{"a file in the directory's place", "file", ENOTDIR},
                 {"a symlink loop in its place", "loop", ELOOP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetDirectory();
        std::string place = dir + "sub";
        if (c.kind == "file") {
            write("sub", "x");
        } else {
            // The link names itself, so resolving it ends in ELOOP.
            fs::create_symlink("sub", place);
        }
        std::string name;
        // Cleared so that the value checked below must come from this call.
        errno = 0;
        EXPECT_EQ(freeLevelName(place, 1, name), -1);
        EXPECT_EQ(errno, c.error);
        // The first name tried is still in place, which shows that the search did not go on to
        // custom2.
        EXPECT_EQ(name, "custom1");
    }
}

TEST_F(LevelCoreTest, FreeLevelNameSkipsAnythingStanding) {
    // Four kinds of entry take custom3 to custom6. The dangling link counts too, so what matters
    // is that the name is in use, not that it leads to a file. Starting at 3 gives custom7;
    // starting at 1 gives custom1, as the start number itself is tried.
    make("custom3", "file");
    make("custom4", "dir");
    make("custom5", "dangling");
    make("custom6", "fifo");
    std::string name;
    EXPECT_EQ(freeLevelName(dir, 1, name), 0);
    EXPECT_EQ(name, "custom1");
    EXPECT_EQ(freeLevelName(dir, 3, name), 0);
    EXPECT_EQ(name, "custom7");
}

TEST_F(LevelCoreTest, RemoveLevelFileNeverRemovesADirectory) {
    // What counts is the entry itself: a link to a directory is removed like a file, while a
    // directory is refused and stays.
    struct Case {
        const char* kind;
        bool removed;
    } cases[] = {
        {"file", true}, {"link-file", true}, {"fifo", true}, {"dir", false}, {"link-dir", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        resetDirectory();
        make("level", c.kind);
        std::set<std::string> before = entries();
        EXPECT_EQ(removeLevelFile(dir + "level"), c.removed ? 0 : -1);
        std::set<std::string> after = before;
        if (c.removed) {
            after.erase("level"); // a link goes, its target stays
        }
        EXPECT_EQ(entries(), after);
    }
}

// ------------------------------------------------------------- temporaries and the lock

TEST_F(LevelCoreTest, LeftoverTemporariesRemovedRegularFilesOnly) {
    // The prefix includes its last dash: ".tumbrix-save-" with nothing after it is removed, while
    // ".tumbrix-save" stays. A directory or a FIFO with the prefix stays as well.
    struct Case {
        std::string name, kind;
        bool removed;
    } cases[] = {
        {".tumbrix-save-a1b2c3", "file", true}, {".tumbrix-save-", "file", true},
        {".tumbrix-save-dir", "dir", false},    {".tumbrix-save-pipe", "fifo", false},
        {".tumbrix-save", "file", false},       {"tumbrix-save-x", "file", false},
        {"level-list", "file", false},
    };
    for (const Case& c : cases) {
        make(c.name, c.kind);
    }
    // A link is never followed: what it points to stays, and so does the link.
    fs::create_symlink("level-list", dir + ".tumbrix-save-link");
    // Taken after the link is made, so the link is among the names that must still be there.
    std::set<std::string> expectedEntries = entries();
    std::set<std::string> expectedReports;
    for (const Case& c : cases) {
        if (c.removed) {
            expectedEntries.erase(c.name);
            expectedReports.insert(dir + c.name);
        }
    }
    std::set<std::string> reports;
    // The callback gets the full path, directory included, and is expected for removed files
    // alone, so entries left in place must not be reported.
    removeLeftoverTemporaries(dir, [&](const std::string& path) { reports.insert(path); });
    EXPECT_EQ(entries(), expectedEntries);
    EXPECT_EQ(reports, expectedReports);
}

TEST_F(LevelCoreTest, LockIsExclusiveCloseOnExecAndFreedByClosing) {
    int lock = lockLevelDirectory(dir);
    ASSERT_GE(lock, 0) << strerror(errno);
    // The flag closes the descriptor when another program is started by exec, so that program
    // cannot go on holding the lock.
    EXPECT_EQ(fcntl(lock, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);

    struct Case {
        const char* name;
        bool otherProcess;
    } cases[] = {{"same process", false}, {"another process", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto attempt = [&] {
            int second = lockLevelDirectory(dir);
            // EWOULDBLOCK means that the call refuses at once instead of waiting for the holder. A
            // second attempt in the same process is refused too, so holding the lock does not
            // entitle the process to take it again.
            return second < 0 && errno == EWOULDBLOCK ? 0 : 1;
        };
        EXPECT_EQ(c.otherProcess ? inChild(attempt) : attempt(), 0);
    }
    // The forked child had its own copy of this descriptor, but inChild waited for it to end, so
    // this close gives up the last one and the lock can be taken again.
    close(lock);
    int again = lockLevelDirectory(dir);
    EXPECT_GE(again, 0) << strerror(errno);
    close(again);

    errno = 0;
    // A missing directory is reported and not created, with an errno that a caller can tell from a
    // lock held elsewhere.
    EXPECT_EQ(lockLevelDirectory(root + "/missing/"), -1);
    EXPECT_EQ(errno, ENOENT);
}
