// SPDX-License-Identifier: Zlib
// The level core: level and list formats, name rules, safe writing, the lock.
#include "levelcore.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <sstream>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "failure.h"

// The block colours as the game shows them; X cycles in this order.
const BlockColour BLOCK_COLOURS[BLOCK_COLOUR_COUNT] = {
    {'w', 255, 255, 255, "white"}, {'f', 0, 255, 0, "green"},   {'d', 255, 0, 0, "red"},
    {'b', 0, 0, 255, "blue"},      {'s', 255, 75, 255, "pink"}, {'i', 255, 255, 0, "yellow"},
};

const BlockColour* blockColourOf(int code) {
    for (int i = 0; i < BLOCK_COLOUR_COUNT; ++i) {
        if (BLOCK_COLOURS[i].code == code) {
            return &BLOCK_COLOURS[i];
        }
    }
    return NULL;
}

bool isLevelCode(int code) {
    return code == 'e' || blockColourOf(code) != NULL;
}

std::string pathIn(const std::string& directory, const std::string& name) {
    if (directory.empty() || directory[directory.size() - 1] == '/') {
        return directory + name;
    }
    return directory + "/" + name;
}

namespace {

// A level file with CR LF rows and one byte more, so that a longer file shows.
const std::size_t LEVEL_READ_LIMIT = LEVEL_ROWS * (LEVEL_COLUMNS + 2) + 1;
// The list is read in pieces of this size; no line is kept longer than a name can be.
const std::size_t LIST_READ_BUFFER = 64 * 1024;
const std::size_t KEPT_LINE_BYTES = MAX_NAME_BYTES + 1;

ssize_t readSome(int fd, char* buffer, std::size_t size) {
    ssize_t n;
    do {
        n = read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

int writeAll(int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            // A driver that takes nothing and reports no error would keep
            // this loop going for ever.
            errno = EIO;
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// The permission bits a rewritten file gets: those of an old regular file
// (never through a symlink), else the usual ones for a new file. The set-id
// and sticky bits never carry over.
mode_t modeFor(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        return info.st_mode & 0777;
    }
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The verdict on one raw list line, and on it without a trailing CR when
// that names a level file while the line itself does not.
void judgeLine(const std::string& levelDirectory, ListLine& line) {
    line.verdict = judgeName(levelDirectory, line.name);
    line.crRemoved = false;
    if (line.verdict != NAME_KEPT && line.endsInCr) {
        std::string withoutCr = line.name.substr(0, line.name.size() - 1);
        NameVerdict verdict = judgeName(levelDirectory, withoutCr);
        // Also when both are dropped, the reason for the name without its CR
        // is the one a user understands ("level-list", an empty line).
        if (verdict == NAME_KEPT || line.verdict == NAME_MISSING) {
            line.name = withoutCr;
            line.verdict = verdict;
            line.crRemoved = true;
        }
    }
}

} // namespace

bool isTemporaryName(const std::string& name) {
    return name.compare(0, strlen(TEMPORARY_PREFIX), TEMPORARY_PREFIX) == 0;
}

bool hasRenameCopyPrefix(const std::string& name) {
    return name.compare(0, strlen(RENAME_COPY_PREFIX), RENAME_COPY_PREFIX) == 0;
}

bool isRenameCopyName(const std::string& name) {
    const std::size_t prefix = strlen(RENAME_COPY_PREFIX);
    return hasRenameCopyPrefix(name) && name.size() == prefix + 16 &&
           name.find_first_not_of("0123456789abcdef", prefix) == std::string::npos;
}

int openRegularForReading(const std::string& path, bool& notRegular) {
    notRegular = false;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        notRegular = true;
        return -1;
    }
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    if (fstat(fd, &info) != 0) {
        int savedErrno = errno;
        close(fd);
        errno = savedErrno;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        notRegular = true;
        return -1;
    }
    return fd;
}

void parseLevel(const std::string& bytes, LevelReading& out) {
    memset(out.cells, MISSING_CELL, sizeof out.cells);
    out.error = 0;
    out.notRegular = false;
    out.shortFile = false;
    out.longFile = false;
    out.crlfRows = false;
    out.badRow = 0;
    out.badColumn = 0;
    out.badLineEndRow = 0;

    std::size_t at = 0;
    for (int y = 0; y < LEVEL_ROWS; ++y) {
        for (int x = 0; x < LEVEL_COLUMNS; ++x) {
            if (at >= bytes.size()) {
                out.shortFile = true;
                return;
            }
            unsigned char code = static_cast<unsigned char>(bytes[at++]);
            out.cells[levelCellIndex(x, y)] = code;
            if (!isLevelCode(code) && out.badRow == 0) {
                out.badRow = y + 1;
                out.badColumn = x + 1;
            }
        }
        if (at >= bytes.size()) {
            out.shortFile = true;
            return;
        }
        // The line end: LF, or CR LF from another system. Any other byte still
        // ends the row, as it always has, so the next row starts after it.
        char end = bytes[at++];
        if (end == '\r' && at < bytes.size() && bytes[at] == '\n') {
            ++at;
            out.crlfRows = true;
        } else if (end != '\n' && out.badLineEndRow == 0) {
            out.badLineEndRow = y + 1;
        }
    }
    out.longFile = at < bytes.size();
}

void readLevelFile(const std::string& path, LevelReading& out) {
    parseLevel(std::string(), out);
    out.shortFile = false;
    // Memory before the file: nothing allocated while it is open.
    std::vector<char> buffer(LEVEL_READ_LIMIT);
    bool notRegular = false;
    int fd = openRegularForReading(path, notRegular);
    if (fd < 0) {
        out.notRegular = notRegular;
        out.error = notRegular ? 0 : errno;
        return;
    }
    std::size_t got = 0;
    while (got < buffer.size()) {
        ssize_t n = readSome(fd, &buffer[got], buffer.size() - got);
        if (n < 0) {
            out.error = errno;
            close(fd);
            return;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    parseLevel(std::string(buffer.begin(), buffer.begin() + got), out);
}

std::string formatLevel(const unsigned char cells[LEVEL_CELLS]) {
    std::string content;
    content.reserve(LEVEL_FILE_BYTES);
    for (int y = 0; y < LEVEL_ROWS; ++y) {
        for (int x = 0; x < LEVEL_COLUMNS; ++x) {
            unsigned char code = cells[levelCellIndex(x, y)];
            content += isLevelCode(code) ? static_cast<char>(code) : 'e';
        }
        content += '\n';
    }
    return content;
}

const char* nameVerdictText(NameVerdict verdict) {
    switch (verdict) {
    case NAME_KEPT:
        return "kept";
    case NAME_EMPTY:
        return "empty line";
    case NAME_TOO_LONG:
        return "longer than 255 bytes";
    case NAME_HAS_NUL:
        return "the name holds a NUL byte";
    case NAME_HAS_SLASH:
        return "the name holds a \"/\"";
    case NAME_DOT:
        return "the name is \".\" or \"..\"";
    case NAME_LIST_ITSELF:
        return "the name is the level list's own";
    case NAME_TEMPORARY:
        return "the name is one of the editor's temporary files";
    case NAME_MISSING:
        return "no file of that name";
    case NAME_NOT_REGULAR:
        return "not a regular file";
    case NAME_PAST_LIMIT:
        return "more than " MAX_LEVELS_TEXT " levels";
    }
    return "unknown";
}

NameVerdict judgeNameRules(const std::string& name) {
    if (name.empty()) {
        return NAME_EMPTY;
    }
    if (name.size() > MAX_NAME_BYTES) {
        return NAME_TOO_LONG;
    }
    if (name.find('\0') != std::string::npos) {
        return NAME_HAS_NUL;
    }
    if (name.find('/') != std::string::npos) {
        return NAME_HAS_SLASH;
    }
    if (name == "." || name == "..") {
        return NAME_DOT;
    }
    if (name == LIST_FILE_NAME) {
        return NAME_LIST_ITSELF;
    }
    if (isTemporaryName(name) || hasRenameCopyPrefix(name)) {
        return NAME_TEMPORARY;
    }
    return NAME_KEPT;
}

NameVerdict judgeName(const std::string& levelDirectory, const std::string& name) {
    NameVerdict verdict = judgeNameRules(name);
    if (verdict != NAME_KEPT) {
        return verdict;
    }
    struct stat info;
    if (stat(pathIn(levelDirectory, name).c_str(), &info) != 0) {
        return NAME_MISSING;
    }
    return S_ISREG(info.st_mode) ? NAME_KEPT : NAME_NOT_REGULAR;
}

ListSummary readLevelList(const std::string& levelDirectory,
                          const std::function<void(const ListLine&)>& onLine) {
    ListSummary summary = {0, false, false, 0, 0, 0};
    bool notRegular = false;
    int fd = openRegularForReading(pathIn(levelDirectory, LIST_FILE_NAME), notRegular);
    if (fd < 0) {
        summary.notRegular = notRegular;
        summary.error = notRegular ? 0 : errno;
        return summary;
    }
    // Each line is judged and handed on while the file is open: it is
    // closed however the reading ends, a bad_alloc on the way included.
    struct Closer {
        int fd;
        ~Closer() {
            close(fd);
        }
    } closer = {fd};

    std::vector<char> buffer(LIST_READ_BUFFER);
    ListLine line;
    line.name.reserve(KEPT_LINE_BYTES);
    std::size_t length = 0; // the whole line's length; only its start is kept
    char last = 0;
    bool sawLineEnd = false;

    // Judges the line collected so far and hands it on. A line longer than
    // any name can be is dropped unjudged: only its start was kept. Once the
    // list is full no file is looked for any more, so that a huge list of
    // names costs no more than reading it.
    auto finish = [&]() {
        ++summary.lines;
        line.number = summary.lines;
        line.endsInCr = last == '\r';
        line.crRemoved = false;
        if (length > KEPT_LINE_BYTES) {
            line.verdict = NAME_TOO_LONG;
        } else if (summary.kept < MAX_LEVELS_IN_LIST) {
            judgeLine(levelDirectory, line);
        } else {
            line.verdict = judgeNameRules(line.name);
        }
        if (line.verdict == NAME_KEPT) {
            if (summary.kept < MAX_LEVELS_IN_LIST) {
                ++summary.kept;
            } else {
                line.verdict = NAME_PAST_LIMIT;
                ++summary.pastLimit;
            }
        }
        onLine(line);
        line.name.clear();
        length = 0;
        last = 0;
    };

    for (;;) {
        ssize_t n = readSome(fd, &buffer[0], buffer.size());
        if (n < 0) {
            summary.error = errno;
            return summary;
        }
        if (n == 0) {
            break;
        }
        for (ssize_t i = 0; i < n; ++i) {
            char c = buffer[i];
            if (c == '\n') {
                sawLineEnd = true;
                finish();
                continue;
            }
            if (line.name.size() < KEPT_LINE_BYTES) {
                line.name += c;
            }
            ++length;
            last = c;
        }
    }
    if (!sawLineEnd) {
        summary.noLineEnd = true;
    } else if (length > 0) {
        finish();
    }
    return summary;
}

std::string formatLevelList(const std::string* names, int count) {
    std::string content;
    for (int k = 0; k < count; ++k) {
        content += names[k];
        content += '\n';
    }
    return content;
}

int freeLevelName(const std::string& levelDirectory, int from, std::string& name) {
    // Bounded, and stopped by any failure but "no such file": a pulled card
    // or a file in the directory's place must not keep the loop counting.
    for (int tries = 0; tries < FREE_NAME_TRIES; ++tries) {
        std::ostringstream candidate;
        candidate << "custom" << from + tries;
        name = candidate.str();
        struct stat info;
        if (lstat(pathIn(levelDirectory, name).c_str(), &info) == 0) {
            continue;
        }
        return errno == ENOENT ? 0 : -1;
    }
    errno = EEXIST;
    return -1;
}

namespace {

// True when path is a regular file (a symlink is not followed) holding
// exactly content. Any doubt counts as "differs", so the file is written.
bool holdsExactly(const std::string& path, const std::string& content) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<unsigned long long>(info.st_size) != content.size()) {
        return false;
    }
    // One byte more than expected, so that a file that grew shows; memory
    // before the file, so that nothing is allocated while it is open.
    std::vector<char> buffer(content.size() + 1);
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    std::size_t got = 0;
    bool same = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    while (same && got < buffer.size()) {
        ssize_t n = readSome(fd, &buffer[got], buffer.size() - got);
        if (n < 0) {
            same = false;
        } else if (n == 0) {
            break;
        } else {
            got += static_cast<std::size_t>(n);
        }
    }
    close(fd);
    return same && got == content.size() && content.compare(0, got, &buffer[0], got) == 0;
}

// A well-mixed 64-bit number from a seed (splitmix64).
unsigned long long mixBits(unsigned long long x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

const int TEMPORARY_TRIES = 100;

// Creates a new temporary file in the directory with the permission bits
// `mode` (less the umask), open for writing and close-on-exec. Its name is
// the temporary prefix and six random lower-case letters or digits (one
// spelling only, since a FAT card folds case). Tries a bounded number of
// names and stops at the first failure other than "exists". Returns the
// descriptor and the path, or -1 with errno set.
int createTemporary(const std::string& directory, mode_t mode, std::string& tempPath) {
    static const char SYMBOLS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long seed = static_cast<unsigned long long>(now.tv_sec) * 1000000007ULL +
                              static_cast<unsigned long long>(now.tv_nsec) +
                              (static_cast<unsigned long long>(getpid()) << 40);
    for (int tries = 0; tries < TEMPORARY_TRIES; ++tries) {
        unsigned long long bits = mixBits(seed + static_cast<unsigned long long>(tries));
        std::string suffix;
        for (int i = 0; i < 6; ++i) {
            suffix += SYMBOLS[bits % 36];
            bits /= 36;
        }
        tempPath = pathIn(directory, TEMPORARY_PREFIX) + suffix;
        int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Gives the open temporary the bits `mode` where creating it could not (the
// umask took some away). A file system that keeps no modes refuses, and
// that is no failure: the file is as good as that card allows.
int setModeBestEffort(int fd, mode_t mode, const AtomicWriteSteps& steps) {
    struct stat info;
    if (fstat(fd, &info) == 0 && (info.st_mode & 07777) == mode) {
        return 0;
    }
    if (steps.changeMode(fd, mode) == 0) {
        return 0;
    }
    return errno == EPERM || errno == ENOSYS || errno == EOPNOTSUPP ? 0 : -1;
}

} // namespace

const AtomicWriteSteps SYSTEM_WRITE_STEPS = {fchmod};

int writeFileAtomically(const std::string& levelDirectory, const std::string& path,
                        const std::string& content) {
    return writeFileAtomically(levelDirectory, path, content, SYSTEM_WRITE_STEPS);
}

namespace {

// The atomic writer's steps without its shortcut and its report: a
// temporary beside path, written, synced and renamed over path; the
// directory synced. Returns 0, or -1 with errno set (the temporary removed).
int replaceThroughTemporary(const std::string& levelDirectory, const std::string& path,
                            const std::string& content, const AtomicWriteSteps& steps) {
    mode_t mode = modeFor(path);
    std::string tempName;
    int fd = createTemporary(levelDirectory, mode, tempName);
    if (fd < 0) {
        return -1;
    }
    bool failed =
        writeAll(fd, content) != 0 || setModeBestEffort(fd, mode, steps) != 0 || fsync(fd) != 0;
    int savedErrno = errno;
    if (close(fd) != 0 && !failed) {
        failed = true;
        savedErrno = errno;
    }
    // rename replaces a symlink at path itself, never the file it points to.
    if (!failed && rename(tempName.c_str(), path.c_str()) != 0) {
        failed = true;
        savedErrno = errno;
    }
    if (failed) {
        unlink(tempName.c_str());
        errno = savedErrno;
        return -1;
    }
    // Make the rename itself durable; the data is already on disk.
    int directory = open(levelDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
    return 0;
}

} // namespace

int writeFileAtomically(const std::string& levelDirectory, const std::string& path,
                        const std::string& content, const AtomicWriteSteps& steps) {
    if (holdsExactly(path, content)) {
        return 0;
    }
    if (replaceThroughTemporary(levelDirectory, path, content, steps) != 0) {
        int savedErrno = errno;
        reportFailure(path.c_str(), strerror(savedErrno));
        errno = savedErrno; // the caller may tell the user why
        return -1;
    }
    return 0;
}

int replaceFileAtomically(const std::string& levelDirectory, const std::string& path,
                          const std::string& content) {
    return replaceThroughTemporary(levelDirectory, path, content, SYSTEM_WRITE_STEPS);
}

int readSmallFile(const std::string& path, std::string& bytes, std::size_t limit) {
    std::vector<char> buffer(limit + 1); // before the file: nothing allocated while it is open
    bool notRegular = false;
    int fd = openRegularForReading(path, notRegular);
    if (fd < 0) {
        if (notRegular) {
            errno = EISDIR;
        }
        return -1;
    }
    std::size_t got = 0;
    while (got < buffer.size()) {
        ssize_t n = readSome(fd, &buffer[got], buffer.size() - got);
        if (n < 0) {
            int savedErrno = errno;
            close(fd);
            errno = savedErrno;
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    if (got > limit) {
        errno = EFBIG;
        return -1;
    }
    bytes.assign(buffer.begin(), buffer.begin() + got);
    return 0;
}

int placeNewFile(const std::string& levelDirectory, const std::string& path,
                 const std::string& content, mode_t mode) {
    // The name is claimed first, exclusively: nothing there is ever
    // replaced, and a name the card refuses (one a FAT driver cannot make)
    // fails here, before a temporary is renamed into it, which such a
    // driver answers by dropping the temporary's entry and keeping its
    // clusters.
    int claim = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (claim < 0) {
        return -1;
    }
    close(claim);
    // Then it gets its content the way every save does: a crash leaves the
    // name empty or whole, never half-written.
    if (replaceThroughTemporary(levelDirectory, path, content, SYSTEM_WRITE_STEPS) != 0) {
        int savedErrno = errno;
        unlink(path.c_str());
        errno = savedErrno;
        return -1;
    }
    // A driver may take a name and keep something else under it: only bytes
    // read back count.
    std::string back;
    if (readSmallFile(path, back, content.size()) != 0 || back != content) {
        unlink(path.c_str());
        errno = EIO;
        return -1;
    }
    return 0;
}

bool directoryNames(const std::string& directory, std::vector<std::string>& names) {
    // Closed however the reading ends, a bad_alloc while names are kept included.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.c_str()), closedir);
    if (!dir) {
        return false;
    }
    errno = 0;
    struct dirent* entry;
    while ((entry = readdir(dir.get())) != NULL) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    int savedErrno = errno;
    dir.reset();
    if (savedErrno != 0) {
        errno = savedErrno;
        return false;
    }
    std::sort(names.begin(), names.end());
    return true;
}

int removeLevelFile(const std::string& path) {
    // unlink, unlike remove, fails on a directory.
    return unlink(path.c_str());
}

void removeLeftoverTemporaries(const std::string& levelDirectory,
                               const std::function<void(const std::string&)>& onRemoved) {
    std::vector<std::string> names;
    directoryNames(levelDirectory, names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!isTemporaryName(names[i])) {
            continue;
        }
        std::string path = pathIn(levelDirectory, names[i]);
        struct stat info;
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && unlink(path.c_str()) == 0 &&
            onRemoved) {
            onRemoved(path);
        }
    }
}

int lockLevelDirectory(const std::string& levelDirectory) {
    int fd = open(levelDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int savedErrno = errno;
        close(fd);
        errno = savedErrno;
        return -1;
    }
    return fd;
}
