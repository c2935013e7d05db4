#include "levels.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "draw.h"
#include "levelops.h"
#include "failure.h"
#include "state.h"

namespace {

const char* const DATA_DIR = "./data";
const char* const LEVEL_DIR = "./data/levels/";
const char* const LIST_PATH = "./data/levels/level-list";

// Creates the directory unless something already stands at the path.
int makeDirectory(const char* path) {
    if (mkdir(path, 0777) != 0 && errno != EEXIST) {
        reportFailure(path, strerror(errno));
        return -1;
    }
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISDIR(info.st_mode)) {
        reportFailure(path, "exists but is not a directory");
        return -1;
    }
    return 0;
}

// The mode a rewritten file gets: the old file's, or the usual one for a new file.
mode_t modeFor(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        return info.st_mode & 07777;
    }
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

int writeAll(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

// Writes content to a temporary file in the level directory, syncs it and
// renames it over path. The old file is never truncated, so a failure at any
// point leaves it as it was.
int writeFileAtomically(const std::string& path, const std::string& content) {
    std::string pattern = std::string(LEVEL_DIR) + ".tumbrix-save-XXXXXX";
    std::vector<char> tempName(pattern.begin(), pattern.end());
    tempName.push_back('\0');

    int fd = mkstemp(&tempName[0]);
    if (fd < 0) {
        reportFailure(path.c_str(), strerror(errno));
        return -1;
    }
    int failed = writeAll(fd, content) != 0 || fchmod(fd, modeFor(path)) != 0 || fsync(fd) != 0;
    int savedErrno = errno;
    if (close(fd) != 0 && !failed) {
        failed = 1;
        savedErrno = errno;
    }
    if (!failed && rename(&tempName[0], path.c_str()) != 0) {
        failed = 1;
        savedErrno = errno;
    }
    if (failed) {
        unlink(&tempName[0]);
        reportFailure(path.c_str(), strerror(savedErrno));
        return -1;
    }
    // Make the rename itself durable; the data is already on disk.
    int dir = open(LEVEL_DIR, O_RDONLY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 0;
}

enum LineEnd { LINE_ENDED, LINE_AT_END, LINE_ERROR };

// Reads up to the next LF, which is consumed and not stored; nothing is trimmed.
LineEnd readLine(FILE* file, std::string& line) {
    line.clear();
    int c;
    while ((c = getc(file)) != EOF) {
        if (c == '\n') {
            return LINE_ENDED;
        }
        line += static_cast<char>(c);
    }
    return ferror(file) ? LINE_ERROR : LINE_AT_END;
}

// A list entry must name an existing file directly inside the level directory.
bool acceptableName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
        return false;
    }
    return PathFileExists(levelPath(name).c_str());
}

std::string blankLevel() {
    std::string row(GRID_COLUMNS, 'e');
    row += '\n';
    std::string level;
    for (int y = 0; y < GRID_ROWS; ++y) {
        level += row;
    }
    return level;
}

} // namespace

std::string levelPath(const std::string& name) {
    return LEVEL_DIR + name;
}

bool PathFileExists(const char* path) {
    struct stat info;
    return stat(path, &info) == 0;
}

void openLevel(int number) {
    if (number > g_noLevels) {
        addLevel();
        return;
    }
    if (number < 1) {
        return;
    }
    g_currentLevel = number;
    clearHistory(g_history); // undo belongs to the level it was made on
    std::string path = levelPath(g_levelList[g_currentLevel]);
    FILE* file = fopen(path.c_str(), "rb");
    if (file == NULL) {
        reportFailure(path.c_str(), strerror(errno));
    }
    // A missing byte (end of file, or no file) leaves the cell 0xFF, which
    // is drawn as empty and saved as 'e'.
    for (int y = 0; y < GRID_ROWS; ++y) {
        for (int x = 0; x < GRID_COLUMNS; ++x) {
            int c = file != NULL ? getc(file) : EOF;
            g_grid[cellIndex(x, y)] = c == EOF ? 0xFF : static_cast<unsigned char>(c);
        }
        if (file != NULL) {
            getc(file); // the line end, whatever byte it is
        }
    }
    if (file != NULL) {
        fclose(file);
    }
}

int saveLevel() {
    if (g_currentLevel < 1 || g_currentLevel > g_noLevels) {
        // No level to write to (the create question was declined): this is
        // no failure, so the help screen's quit still works.
        reportFailure(LEVEL_DIR, "no level is open, nothing saved");
        g_changes = 0;
        return 0;
    }
    std::string content;
    content.reserve(GRID_ROWS * (GRID_COLUMNS + 1));
    for (int y = 0; y < GRID_ROWS; ++y) {
        for (int x = 0; x < GRID_COLUMNS; ++x) {
            unsigned char code = g_grid[cellIndex(x, y)];
            content += isColourCode(code) ? static_cast<char>(code) : 'e';
        }
        content += '\n';
    }
    if (writeFileAtomically(levelPath(g_levelList[g_currentLevel]), content) != 0) {
        return -1;
    }
    g_changes = 0;
    return 0;
}

int appendNewLevel() {
    if (g_noLevels >= MAX_LEVELS) {
        reportFailure(LIST_PATH, "the list is full (254 levels), no level added");
        return -1;
    }
    ++g_noLevels;
    std::string name;
    for (int n = g_noLevels;; ++n) {
        std::ostringstream candidate;
        candidate << "custom" << n;
        name = candidate.str();
        if (!PathFileExists(levelPath(name).c_str())) {
            break;
        }
    }
    g_levelList[g_noLevels] = name;
    // A failure is reported by the writer; the level stays in the list and
    // gets its file at its first save.
    writeFileAtomically(levelPath(name), blankLevel());
    return 0;
}

int loadLevelList() {
    if (makeDirectory(DATA_DIR) != 0 || makeDirectory(LEVEL_DIR) != 0) {
        return -1;
    }
    if (!PathFileExists(LIST_PATH)) {
        FILE* created = fopen(LIST_PATH, "wb");
        if (created == NULL) {
            reportFailure(LIST_PATH, strerror(errno));
            return -1;
        }
        fclose(created);
    }
    FILE* list = fopen(LIST_PATH, "rb");
    if (list == NULL) {
        reportFailure(LIST_PATH, strerror(errno));
        return -1;
    }

    g_noLevels = 0;
    std::string line;
    LineEnd end = readLine(list, line);
    if (end == LINE_AT_END) {
        // No LF at all: the list counts as empty and gets a first blank level.
        fclose(list);
        g_noLevels = 0;
        appendNewLevel();
        g_currentLevel = 1;
        return 0;
    }

    int dropped = 0;
    while (end != LINE_ERROR) {
        if (acceptableName(line)) {
            if (g_noLevels < MAX_LEVELS) {
                ++g_noLevels;
                g_levelList[g_noLevels] = line;
            } else {
                ++dropped;
            }
        }
        if (end == LINE_AT_END) {
            break;
        }
        end = readLine(list, line);
    }
    int readFailed = end == LINE_ERROR;
    int savedErrno = errno;
    fclose(list);

    if (readFailed) {
        reportFailure(LIST_PATH, strerror(savedErrno));
        return -1;
    }
    if (dropped > 0) {
        std::ostringstream reason;
        reason << "more than 254 levels; " << dropped << " after the 254th left out";
        reportFailure(LIST_PATH, reason.str().c_str());
    }
    return 0;
}

int saveLevelList() {
    std::string content;
    for (int k = 1; k <= g_noLevels; ++k) {
        content += g_levelList[k];
        content += '\n';
    }
    return writeFileAtomically(LIST_PATH, content);
}
