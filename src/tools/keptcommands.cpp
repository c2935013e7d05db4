// SPDX-License-Identifier: Zlib
// tumbrix-levels deleted and restore: the folder of kept levels read and put
// back into the list through the core.
#include "keptcommands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include <unistd.h>

#include "failure.h"
#include "keptlevels.h"
#include "levelcore.h"
#include "levelpack.h"

namespace {

// Joins the two as they stand, so workPrefix must be empty or end in a slash. The result ends in
// one too, and callers append file names to it directly.
std::string levelDirectoryIn(const std::string& workPrefix) {
    return workPrefix + "data/levels/";
}

// Formats through localtime_r and strftime into a fixed buffer; a time that cannot be converted or
// formatted gives "?", so a listing still gets its line.
std::string localTime(long long seconds) {
    time_t t = static_cast<time_t>(seconds);
    struct tm parts;
    char text[32];
    if (localtime_r(&t, &parts) == NULL ||
        strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts) == 0) {
        return "?";
    }
    return text;
}

// The list file's bytes with `name` as a line of its own before the line of
// the place-th name the editor keeps, or at the end; `placed` says where.
std::string listWithNameAt(const std::string& levelDirectory, const std::string& bytes,
                           const std::string& name, int place, int& placed) {
    // One flag per line that readLevelList reports. It reads the list from disk again, so the
    // flags fit `bytes` only while both describe the same content; runRestore holds the lock
    // across both reads.
    std::vector<bool> kept;
    readLevelList(levelDirectory,
                  [&kept](const ListLine& line) { kept.push_back(line.verdict == NAME_KEPT); });
    int seen = 0;
    std::string::size_type start = 0;
    // Walks flags and lines in step. With flags kept, dropped, kept and place 2, the first line
    // makes seen 1, the second is passed over, and the name goes in before the third.
    for (std::size_t line = 0; line < kept.size() && start < bytes.size(); ++line) {
        // The && order matters: seen grows only on kept lines, so dropped ones never shift the
        // place.
        if (kept[line] && ++seen == place) {
            placed = place;
            return bytes.substr(0, start) + name + "\n" + bytes.substr(start);
        }
        std::string::size_type end = bytes.find('\n', start);
        // A last line without a line end has nothing after it, so the name goes to the end.
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    // With two kept lines and place 5, seen ends at 2 and placed becomes 3.
    placed = seen + 1;
    return listWithName(bytes, name);
}

} // namespace

int runDeleted(const std::string& workPrefix) {
    const std::string levelDirectory = levelDirectoryIn(workPrefix);
    // Checked first because readKeptLevels returns only a vector: an unusable directory is
    // reported here instead of passing for one with no kept levels.
    if (access(levelDirectory.c_str(), R_OK | X_OK) != 0) {
        reportFailure(levelDirectory.c_str(), strerror(errno));
        return 2;
    }
    std::vector<KeptLevel> levels = readKeptLevels(levelDirectory);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        printf("%s  %3d  %s\n", localTime(levels[i].time).c_str(), levels[i].place,
               printableName(levels[i].name).c_str());
    }
    return 0;
}

int runRestore(const std::string& workPrefix, const std::string& name) {
    const std::string levelDirectory = levelDirectoryIn(workPrefix);
    const std::string listPath = levelDirectory + LIST_FILE_NAME;
    const std::string shown = printableName(name);
    // Taken before anything is read, so the list bytes the new list is built from are read under
    // the lock. Each later branch runs on to the close at the end.
    int lock = lockLevelDirectory(levelDirectory);
    if (lock < 0) {
        reportFailure(levelDirectory.c_str(),
                      errno == EWOULDBLOCK ? LOCK_HELD_REASON : strerror(errno));
        return 2;
    }
    std::vector<KeptLevel> levels = readKeptLevels(levelDirectory);
    std::size_t found = 0;
    // Stops at the first exact match, so when several kept levels share a name their order in the
    // vector decides.
    while (found < levels.size() && levels[found].name != name) {
        ++found;
    }
    ListFile list;
    // Stays 2 through each refusal; only the completed restore sets it to 0.
    int status = 2;
    if (found == levels.size()) {
        reportFailure(shown.c_str(), "no deleted level of this name is kept "
                                     "(tumbrix-levels deleted lists them)");
    } else if (readListFile(levelDirectory, list) != 0) {
        reportFailure(listPath.c_str(), errno != 0 ? strerror(errno) : "not a regular file");
    } else {
        // Only names the editor keeps count towards the limit; dropped lines take no place.
        int listed = 0;
        readLevelList(levelDirectory, [&listed](const ListLine& line) {
            listed += line.verdict == NAME_KEPT ? 1 : 0;
        });
        const KeptLevel& kept = levels[found];
        const std::string newName = freeSuffixedName(levelDirectory, list.names, name, true);
        if (listed >= MAX_LEVELS_IN_LIST) {
            reportFailure(listPath.c_str(), LIST_FULL_REASON);
        } else if (newName.empty()) {
            reportFailure(shown.c_str(), "no free name to put it back under");
        } else if (placeKeptLevel(levelDirectory, kept, newName) != 0) {
            reportFailure((levelDirectory + printableName(newName)).c_str(), strerror(errno));
        } else {
            // The level's file first, then the list naming it, then the kept
            // copy goes: a crash between leaves it twice, never nowhere.
            int placed = 0;
            const std::string bytes =
                listWithNameAt(levelDirectory, list.bytes, newName, kept.place, placed);
            if (writeFileAtomically(levelDirectory, listPath, bytes) != 0) {
                // The list was not replaced, so the file just placed goes again; the kept copy has
                // not been touched, and the restore can be repeated.
                unlink((levelDirectory + newName).c_str());
            } else {
                forgetKeptLevel(levelDirectory, kept.file);
                printf("%s: level %d\n", printableName(newName).c_str(), placed);
                status = 0;
            }
        }
    }
    close(lock);
    return status;
}
