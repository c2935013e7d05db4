// SPDX-License-Identifier: Zlib
// Level storage glue: the level core applied to the editor's globals.
#include "levels.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <list>
#include <new>
#include <sstream>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "edits.h"
#include "failure.h"
#include "levelcore.h"
#include "levelnames.h"
#include "state.h"

namespace {

const char* const DATA_DIR = "./data";
const char* const LEVEL_DIR = LEVEL_DIRECTORY;
const char* const LIST_PATH = "./data/levels/level-list";

// The undo histories of the levels left in this run, and the name of the
// open level, under which its history goes back on the shelf when it is left
// (none while no level is open, or after the open one was deleted).
HistoryShelf shelf;
std::string openName;
bool levelIsOpen = false;

// Creates the directory unless something already stands at the path; sets
// `made` when it made it.
int makeDirectory(const char* path, bool& made) {
    made = mkdir(path, 0777) == 0;
    if (!made && errno != EEXIST) {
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

// The level directory's lock, held from start-up until the process ends or
// replaces itself (close-on-exec).
int levelDirectoryLock = -1;

// Dropped list lines reported one by one before the rest are only counted,
// so that a damaged list cannot flood standard error.
const int DROPPED_LINES_REPORTED = 20;

// Takes the level directory's lock, or says why not.
int lockLevels() {
    if (levelDirectoryLock >= 0) {
        close(levelDirectoryLock); // loaded once more in the same process
    }
    levelDirectoryLock = lockLevelDirectory(LEVEL_DIR);
    if (levelDirectoryLock >= 0) {
        return 0;
    }
    if (errno == EWOULDBLOCK) {
        reportFailure(LEVEL_DIR, (std::string(LOCK_HELD_REASON) + "; nothing changed").c_str());
    } else {
        reportFailure(LEVEL_DIR, strerror(errno));
    }
    return -1;
}

// Creates an empty list file unless something (even a dangling symlink) stands there.
int createListIfMissing() {
    struct stat info;
    if (lstat(LIST_PATH, &info) == 0 || errno != ENOENT) {
        return 0;
    }
    int fd = open(LIST_PATH, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        reportFailure(LIST_PATH, strerror(errno));
        return -1;
    }
    close(fd);
    return 0;
}

// A name is shown in a failure line only when it prints as one plain line.
bool printable(const std::string& name) {
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return !name.empty() && name.size() <= MAX_NAME_BYTES;
}

void reportDroppedLine(const ListLine& line) {
    std::ostringstream reason;
    reason << "line " << line.number;
    if (printable(line.name)) {
        reason << " (\"" << line.name << "\")";
    }
    reason << " left out: " << nameVerdictText(line.verdict);
    reportFailure(LIST_PATH, reason.str().c_str());
}

std::string blankLevel() {
    unsigned char cells[LEVEL_CELLS];
    memset(cells, 'e', sizeof cells);
    return formatLevel(cells);
}

} // namespace

std::string levelPath(const std::string& name) {
    return LEVEL_DIR + name;
}

void reportListFull() {
    reportFailure(LIST_PATH, (std::string(LIST_FULL_REASON) + ", no level added").c_str());
}

OpenResult openLevel(int number) {
    if (number < 1 || number > g_noLevels) {
        return LEVEL_PAST_END;
    }
    // What may run out of memory comes before the open level changes: then
    // the level open before stays open, its grid and history as they were.
    std::string name = g_levelList[number];
    const std::string path = levelPath(name);
    LevelReading reading;
    readLevelFile(path, reading);
    if (levelIsOpen) {
        keepHistory(shelf, openName, g_history, g_grid, g_savedPosition);
    }
    g_currentLevel = number;
    openName.swap(name);
    levelIsOpen = true;
    // A shape, selection or paste placed on another level is dropped; the
    // copy stays, to be pasted here.
    cancelShape();
    dropSelection();
    dropFloatingPaste();
    if (reading.notRegular) {
        reportFailure(path.c_str(), "not a regular file, opened as an empty level");
    } else if (reading.error != 0) {
        reportFailure(path.c_str(), strerror(reading.error));
    }
    // A missing byte (end of file, or no file) leaves the cell MISSING_CELL,
    // which is drawn as empty and saved as 'e'. The grid and the core share
    // their column-major layout.
    memcpy(g_grid, reading.cells, sizeof g_grid);
    // Undo belongs to the level it was made on, for as long as the run lasts;
    // where memory runs out bringing it back, the level opens without it.
    try {
        takeHistory(shelf, openName, g_history, g_grid);
    } catch (const std::bad_alloc&) {
        clearHistory(g_history);
        reportFailure("undo", "not enough memory: the level's steps are forgotten");
    }
    g_savedPosition = historyPosition(g_history);
    return LEVEL_OPENED;
}

void forgetOpenLevelHistory() {
    if (levelIsOpen) {
        dropHistory(shelf, openName);
    }
    clearHistory(g_history);
    g_savedPosition = historyPosition(g_history);
    levelIsOpen = false;
}

int saveLevel() {
    if (g_currentLevel < 1 || g_currentLevel > g_noLevels) {
        // No level to write to (the create question was declined): this is
        // no failure, so the help screen's quit still works.
        reportFailure(LEVEL_DIR, "no level is open, nothing saved");
        g_changes = 0;
        g_savedPosition = historyPosition(g_history);
        return 0;
    }
    if (writeFileAtomically(LEVEL_DIR, levelPath(g_levelList[g_currentLevel]),
                            formatLevel(g_grid)) != 0) {
        return -1;
    }
    g_changes = 0;
    g_savedPosition = historyPosition(g_history);
    return 0;
}

// Finds a free name customN, N counting up from `number`, and gives it the
// file of a blank level. Refused, with one stderr line, when the level
// directory fails (a pulled card: no free name can be found).
static int makeBlankLevel(int number, std::string& name) {
    if (freeLevelName(LEVEL_DIR, number, name) != 0) {
        std::string reason = std::string(strerror(errno)) + ", no level added";
        reportFailure(levelPath(name).c_str(), reason.c_str());
        return -1;
    }
    // The name may be one a deleted level had: its undo is not this level's.
    dropHistory(shelf, name);
    // A failure is reported by the writer; the level is listed anyway and
    // gets its file at its first save.
    writeFileAtomically(LEVEL_DIR, levelPath(name), blankLevel());
    return 0;
}

int appendNewLevel() {
    if (g_noLevels >= MAX_LEVELS_IN_LIST) {
        reportListFull();
        return -1;
    }
    std::string name;
    if (makeBlankLevel(g_noLevels + 1, name) != 0) {
        return -1;
    }
    ++g_noLevels;
    g_levelList[g_noLevels] = name;
    listChanged();
    return 0;
}

int replaceWithNewLevel(int number) {
    std::string name;
    if (makeBlankLevel(g_noLevels, name) != 0) {
        return -1;
    }
    g_levelList[number] = name;
    listChanged();
    return 0;
}

void removeFromList(int number) {
    for (int i = number; i < g_noLevels; ++i) {
        g_levelList[i] = g_levelList[i + 1];
    }
    --g_noLevels;
    if (g_currentLevel > number) {
        --g_currentLevel;
    }
    if (g_currentLevel > g_noLevels) {
        g_currentLevel = g_noLevels;
    }
    listChanged();
}

void insertListEntry(int number, const std::string& name) {
    for (int i = g_noLevels; i >= number; --i) {
        g_levelList[i + 1] = g_levelList[i];
    }
    g_levelList[number] = name;
    ++g_noLevels;
    if (g_currentLevel >= number) {
        ++g_currentLevel;
    }
    listChanged();
}

void forgetHistoryOf(const std::string& name) {
    dropHistory(shelf, name);
}

bool setHistoryAside(const std::string& name, KeptHistory& aside) {
    for (std::list<KeptHistory>::iterator it = shelf.levels.begin(); it != shelf.levels.end();
         ++it) {
        if (it->name == name) {
            aside = *it;
            dropHistory(shelf, name);
            return true;
        }
    }
    return false;
}

void putHistoryBack(KeptHistory& aside, const std::string& name) {
    keepHistory(shelf, name, aside.history, aside.grid, aside.savedPosition);
}

void swapListEntries(int a, int b) {
    std::swap(g_levelList[a], g_levelList[b]);
    if (g_currentLevel == a) {
        g_currentLevel = b;
    } else if (g_currentLevel == b) {
        g_currentLevel = a;
    }
    listChanged();
}

void moveListEntry(int from, int to) {
    if (from == to) {
        return;
    }
    std::string* first = &g_levelList[from < to ? from : to];
    std::string* last = &g_levelList[from < to ? to : from] + 1;
    if (from < to) {
        std::rotate(first, first + 1, last);
    } else {
        std::rotate(first, last - 1, last);
    }
    if (g_currentLevel == from) {
        g_currentLevel = to;
    } else if (from < to && g_currentLevel > from && g_currentLevel <= to) {
        --g_currentLevel;
    } else if (to < from && g_currentLevel >= to && g_currentLevel < from) {
        ++g_currentLevel;
    }
    listChanged();
}

namespace {

// Makes data/ and data/levels/ where they are missing; a new level directory
// is said once, by its full path (a new user, a menu entry started where no
// levels were).
int makeLevelDirectory() {
    bool madeData = false;
    bool madeLevels = false;
    if (makeDirectory(DATA_DIR, madeData) != 0 || makeDirectory(LEVEL_DIR, madeLevels) != 0) {
        return -1;
    }
    if (madeLevels) {
        char where[4096];
        std::string path = getcwd(where, sizeof where) != NULL ? std::string(where) + "/data/levels"
                                                               : std::string(LEVEL_DIR);
        reportFailure(path.c_str(), "made a new level directory here");
    }
    return 0;
}

// Puts back or removes what an interrupted rename or save left, once the
// list has been read: a rename's copy may be a listed level's only bytes.
void settleLeftovers() {
    settleRenameCopies(LEVEL_DIR, [](const std::string& path, const std::string& what) {
        reportFailure(path.c_str(), what.c_str());
    });
    removeLeftoverTemporaries(LEVEL_DIR, [](const std::string& path) {
        reportFailure(path.c_str(), "removed, left by a save that was interrupted");
    });
}

// Reads the list file's kept names into g_levelList, reporting the lines
// dropped (the first DROPPED_LINES_REPORTED of them one by one); -1 when it
// cannot be read.
int readListIntoMemory(ListSummary& summary) {
    g_noLevels = 0;
    int droppedLines = 0;
    summary = readLevelList(LEVEL_DIR, [&droppedLines](const ListLine& line) {
        // A line whose file is gone while a rename's copy holds its level
        // stays: the copy is put back, or kept, under this line's name.
        const bool copyHoldsIt =
            line.verdict == NAME_MISSING && renameCopyExistsFor(LEVEL_DIR, line.name);
        if (line.verdict == NAME_KEPT || copyHoldsIt) {
            if (g_noLevels < MAX_LEVELS_IN_LIST) {
                ++g_noLevels;
                g_levelList[g_noLevels] = line.name;
            }
        } else if (line.verdict != NAME_PAST_LIMIT && ++droppedLines <= DROPPED_LINES_REPORTED) {
            reportDroppedLine(line);
        }
    });
    if (summary.notRegular) {
        reportFailure(LIST_PATH, "not a regular file");
        return -1;
    }
    if (summary.error != 0) {
        reportFailure(LIST_PATH, strerror(summary.error));
        return -1;
    }
    if (droppedLines > DROPPED_LINES_REPORTED) {
        std::ostringstream reason;
        reason << droppedLines - DROPPED_LINES_REPORTED << " more lines left out";
        reportFailure(LIST_PATH, reason.str().c_str());
    }
    return 0;
}

} // namespace

int loadLevelList() {
    // Nothing in the level directory changes before the lock is ours.
    if (makeLevelDirectory() != 0 || lockLevels() != 0) {
        return -1;
    }
    ListSummary summary;
    if (createListIfMissing() != 0 || readListIntoMemory(summary) != 0) {
        return -1; // nothing is settled without the list
    }
    settleLeftovers();
    if (summary.noLineEnd) {
        // No LF at all: the list counts as empty and gets a first blank level.
        appendNewLevel();
        g_currentLevel = 1;
        return 0;
    }
    if (summary.pastLimit > 0) {
        std::ostringstream reason;
        reason << "more than " << MAX_LEVELS_IN_LIST << " levels; " << summary.pastLimit
               << " after the " << MAX_LEVELS_IN_LIST << "th left out";
        reportFailure(LIST_PATH, reason.str().c_str());
    }
    return 0;
}

int saveLevelList() {
    if (writeFileAtomically(LEVEL_DIR, LIST_PATH, formatLevelList(&g_levelList[1], g_noLevels)) !=
        0) {
        return -1;
    }
    return 0;
}

void listChanged() {
    saveLevelList();
}

bool workWouldBeLost() {
    if (g_currentLevel >= 1 && g_currentLevel <= g_noLevels) {
        LevelReading reading;
        readLevelFile(levelPath(g_levelList[g_currentLevel]), reading);
        if (memcmp(reading.cells, g_grid, sizeof g_grid) != 0) {
            return true;
        }
    }
    std::vector<std::string> kept;
    ListSummary summary = readLevelList(LEVEL_DIR, [&kept](const ListLine& line) {
        if (line.verdict == NAME_KEPT) {
            kept.push_back(line.name);
        }
    });
    if (summary.error != 0 || summary.notRegular) {
        return true; // nothing on the card to compare with: the list is the editor's alone
    }
    return kept != std::vector<std::string>(&g_levelList[1], &g_levelList[1] + g_noLevels);
}

std::string renameListedLevel(const std::string& oldName, const std::string& newName) {
    std::vector<std::string> names(&g_levelList[1], &g_levelList[1] + g_noLevels);
    LevelRename rename;
    std::string reason;
    RenameResult begun = beginLevelRename(LEVEL_DIR, names, oldName, newName, rename, reason);
    if (begun == RENAME_REFUSED) {
        return reason;
    }
    if (begun == RENAME_FAILED) {
        reportFailure(levelPath(oldName).c_str(), ("cannot rename: " + reason).c_str());
        return "could not rename it";
    }
    std::vector<std::string> before(&g_levelList[1], &g_levelList[1] + g_noLevels);
    std::copy(names.begin(), names.end(), &g_levelList[1]);
    if (saveLevelList() != 0) {
        // The list on the card still names the old name, which still holds
        // the level: the new name goes again, and the list in memory with it.
        std::copy(before.begin(), before.end(), &g_levelList[1]);
        if (abandonLevelRename(LEVEL_DIR, rename) != 0) {
            reportFailure(levelPath(newName).c_str(),
                          (std::string("left beside the old name: ") + strerror(errno)).c_str());
        }
        return "the list could not be saved";
    }
    renameHistory(shelf, oldName, newName);
    if (levelIsOpen && openName == oldName) {
        openName = newName;
    }
    if (finishLevelRename(LEVEL_DIR, rename) != 0) {
        reportFailure(levelPath(oldName).c_str(),
                      (std::string("renamed, but the old name stays: ") + strerror(errno)).c_str());
    }
    return "";
}

void resetLevels() {
    shelf = HistoryShelf();
    openName.clear();
    levelIsOpen = false;
}
