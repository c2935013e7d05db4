// SPDX-License-Identifier: Zlib
// Level names on the card: FAT's limits, case, renaming without replacing.
#include "levelnames.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "levelcore.h"

namespace {

// The hidden name a change of case passes through; not the temporaries'
// prefix, so that an interrupted rename leaves a level, not a leftover.
const char* const RENAME_PREFIX = ".tumbrix-rename-";

char foldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The names in a directory; empty when it cannot be read.
std::vector<std::string> entriesOf(const std::string& directory) {
    std::vector<std::string> names;
    DIR* dir = opendir(directory.c_str());
    if (dir == NULL) {
        return names;
    }
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return true;
        }
    }
    return false;
}

// Whether spelling, equal to oldName but for case, reads the same file: the
// same inode, or (some FAT drivers give each spelling an inode of its own)
// one of the two names is held by no entry as it is and still reaches a
// file, by folding case.
bool reachesSameFile(const std::string& levelDirectory, const std::vector<std::string>& entries,
                     const std::string& oldName, const struct stat& oldInfo,
                     const std::string& spelling) {
    struct stat info;
    if (stat(pathIn(levelDirectory, spelling).c_str(), &info) != 0) {
        return false;
    }
    return sameFile(info, oldInfo) || !contains(entries, spelling) || !contains(entries, oldName);
}

// Moves from to to, never replacing anything at to.
int moveNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // Only a file system that does not know the flag gets the other ways.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != ENOTSUP) {
        return -1;
    }
#endif
    if (link(from.c_str(), to.c_str()) == 0) {
        if (unlink(from.c_str()) == 0) {
            return 0;
        }
        int savedErrno = errno;
        unlink(to.c_str());
        errno = savedErrno;
        return -1;
    }
    // FAT has no hard links: under the directory's lock nothing of ours can
    // come between this look and the rename.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOTSUP && errno != ENOSYS &&
        errno != EMLINK) {
        return -1;
    }
    struct stat info;
    if (lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    if (errno != ENOENT) {
        return -1;
    }
    return rename(from.c_str(), to.c_str());
}

} // namespace

const char* whyFatCannotHold(const std::string& name) {
    static const char* const forbidden = "\"*:<>?\\|";
    static const char* const reasons[] = {
        "a FAT card cannot hold '\"' in a name", "a FAT card cannot hold '*' in a name",
        "a FAT card cannot hold ':' in a name",  "a FAT card cannot hold '<' in a name",
        "a FAT card cannot hold '>' in a name",  "a FAT card cannot hold '?' in a name",
        "a FAT card cannot hold '\\' in a name", "a FAT card cannot hold '|' in a name",
    };
    for (std::string::size_type i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20) {
            return "a FAT card cannot hold a control character in a name";
        }
        const char* at = c != 0 ? strchr(forbidden, c) : NULL;
        if (at != NULL) {
            return reasons[at - forbidden];
        }
    }
    if (!name.empty() && name[name.size() - 1] == '.') {
        return "a FAT card cannot hold a name ending in a dot";
    }
    if (!name.empty() && name[name.size() - 1] == ' ') {
        return "a FAT card cannot hold a name ending in a space";
    }
    return NULL;
}

bool hasControlCharacter(const std::string& name) {
    for (std::string::size_type i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if ((c > 0 && c < 0x20) || c == 0x7F) {
            return true;
        }
    }
    return false;
}

bool equalIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::string::size_type i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

const char* whyLevelNameUnfit(const std::string& name) {
    NameVerdict verdict = judgeNameRules(name);
    if (verdict == NAME_EMPTY) {
        return "the name is empty";
    }
    if (verdict != NAME_KEPT) {
        return nameVerdictText(verdict);
    }
    if (hasControlCharacter(name)) {
        return "the name holds a control character";
    }
    return whyFatCannotHold(name);
}

std::vector<bool> namesOfLevelFile(const std::string& levelDirectory,
                                   const std::vector<std::string>& listNames,
                                   const std::string& oldName) {
    std::vector<bool> reads(listNames.size(), false);
    struct stat oldInfo;
    bool oldExists = stat(pathIn(levelDirectory, oldName).c_str(), &oldInfo) == 0;
    std::vector<std::string> entries;
    bool entriesRead = false;
    for (std::size_t i = 0; i < listNames.size(); ++i) {
        if (listNames[i] == oldName) {
            reads[i] = true;
        } else if (oldExists && equalIgnoringAsciiCase(listNames[i], oldName)) {
            if (!entriesRead) {
                entries = entriesOf(levelDirectory);
                entriesRead = true;
            }
            reads[i] = reachesSameFile(levelDirectory, entries, oldName, oldInfo, listNames[i]);
        }
    }
    return reads;
}

std::string whyRenameRefused(const std::string& levelDirectory,
                             const std::vector<std::string>& listNames, const std::string& oldName,
                             const std::string& newName) {
    struct stat oldInfo;
    if (judgeNameRules(oldName) != NAME_KEPT ||
        lstat(pathIn(levelDirectory, oldName).c_str(), &oldInfo) != 0) {
        return "no level of that name";
    }
    if (stat(pathIn(levelDirectory, oldName).c_str(), &oldInfo) != 0 || !S_ISREG(oldInfo.st_mode)) {
        return "not a level file";
    }
    if (newName == oldName) {
        return "the level has this name already";
    }
    const char* unfit = whyLevelNameUnfit(newName);
    if (unfit != NULL) {
        return unfit;
    }
    // Every spelling of the new name must be free, but for the old level's
    // own file: that is a change of case only.
    std::vector<std::string> entries = entriesOf(levelDirectory);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!equalIgnoringAsciiCase(entries[i], newName)) {
            continue;
        }
        bool isOld = entries[i] == oldName ||
                     (equalIgnoringAsciiCase(entries[i], oldName) &&
                      reachesSameFile(levelDirectory, entries, oldName, oldInfo, entries[i]));
        struct stat info;
        isOld = isOld || (stat(pathIn(levelDirectory, entries[i]).c_str(), &info) == 0 &&
                          sameFile(info, oldInfo));
        if (!isOld) {
            return entries[i] == newName
                       ? "a file of that name exists"
                       : "\"" + entries[i] + "\" exists, the same name on a FAT card";
        }
    }
    // A card that folds more than ASCII letters.
    struct stat newInfo;
    if (!equalIgnoringAsciiCase(newName, oldName) &&
        stat(pathIn(levelDirectory, newName).c_str(), &newInfo) == 0 &&
        !sameFile(newInfo, oldInfo)) {
        return "a file of that name exists";
    }
    std::vector<bool> reads = namesOfLevelFile(levelDirectory, listNames, oldName);
    for (std::size_t i = 0; i < listNames.size(); ++i) {
        if (!reads[i] && equalIgnoringAsciiCase(listNames[i], newName)) {
            return "the list names \"" + listNames[i] + "\" already";
        }
    }
    return std::string();
}

int moveLevelFile(const std::string& levelDirectory, const std::string& oldName,
                  const std::string& newName) {
    const std::string from = pathIn(levelDirectory, oldName);
    const std::string to = pathIn(levelDirectory, newName);
    struct stat fromInfo, toInfo;
    // The new name reaches the old file, and no entry holds it as it is: the
    // card folds case (some drivers give each spelling an inode of its own).
    bool caseOnly = stat(from.c_str(), &fromInfo) == 0 && stat(to.c_str(), &toInfo) == 0 &&
                    (sameFile(fromInfo, toInfo) || equalIgnoringAsciiCase(oldName, newName)) &&
                    !contains(entriesOf(levelDirectory), newName);
    if (!caseOnly) {
        return moveNoReplace(from, to);
    }
    // The card folds case: the new spelling only takes once the old one is gone.
    std::string pattern = pathIn(levelDirectory, RENAME_PREFIX) + "XXXXXX";
    std::vector<char> hidden(pattern.begin(), pattern.end());
    hidden.push_back('\0');
    int fd = mkostemp(&hidden[0], O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    // Only the free name was wanted: FAT cannot rename over a file.
    close(fd);
    unlink(&hidden[0]);
    if (moveNoReplace(from, &hidden[0]) != 0) {
        return -1;
    }
    if (moveNoReplace(&hidden[0], to) != 0) {
        int savedErrno = errno;
        rename(&hidden[0], from.c_str());
        errno = savedErrno;
        return -1;
    }
    return 0;
}

std::string renameLevel(const std::string& levelDirectory, std::vector<std::string>& listNames,
                        const std::string& oldName, const std::string& newName) {
    std::string refusal = whyRenameRefused(levelDirectory, listNames, oldName, newName);
    if (!refusal.empty()) {
        return refusal;
    }
    std::vector<bool> reads = namesOfLevelFile(levelDirectory, listNames, oldName);
    if (moveLevelFile(levelDirectory, oldName, newName) != 0) {
        return errno == EEXIST ? "a file of that name exists" : strerror(errno);
    }
    for (std::size_t i = 0; i < listNames.size(); ++i) {
        if (reads[i]) {
            listNames[i] = newName;
        }
    }
    return std::string();
}
