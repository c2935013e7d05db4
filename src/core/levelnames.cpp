// SPDX-License-Identifier: Zlib
// Level names on the card: FAT's limits, case, which entries read a file,
// renaming without losing a level.
#include "levelnames.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "levelcore.h"

namespace {

char foldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The names in a directory; empty when it cannot be read.
std::vector<std::string> entriesOf(const std::string& directory) {
    std::vector<std::string> names;
    directoryNames(directory, names);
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

// The longest file a rename copies where the card has no hard links: far
// more than any level, far less than a card.
const std::size_t MAX_COPIED_BYTES = 1 << 20;

void syncDirectory(const std::string& directory) {
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// The errors of link() that mean "this file system has no hard links".
bool noHardLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS ||
           error == EMLINK || error == EXDEV;
}

// The directory entry that name reaches: name itself, or on a card that
// folds case the one entry that differs from it only in case.
std::string entryReachedBy(const std::vector<std::string>& entries, const std::string& name) {
    if (contains(entries, name)) {
        return name;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (equalIgnoringAsciiCase(entries[i], name)) {
            return entries[i];
        }
    }
    return name;
}

mode_t permissionsOf(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        return info.st_mode & 0777;
    }
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

RenameResult failedWith(int error, std::string& reason) {
    reason = strerror(error);
    return RENAME_FAILED;
}

// A second name for the level: a hard link, or where the card has none a
// copy placed without replacing and read back.
RenameResult makeSecondName(const std::string& levelDirectory, const std::string& from,
                            const std::string& to, std::string& reason) {
    if (link(from.c_str(), to.c_str()) == 0) {
        syncDirectory(levelDirectory);
        return RENAME_BEGUN;
    }
    if (errno == EEXIST) {
        reason = "a file of that name exists";
        return RENAME_REFUSED;
    }
    if (!noHardLinks(errno)) {
        return failedWith(errno, reason);
    }
    std::string bytes;
    if (readSmallFile(from, bytes, MAX_COPIED_BYTES) != 0 ||
        placeNewFile(levelDirectory, to, bytes, permissionsOf(from)) != 0) {
        if (errno == EEXIST) {
            reason = "a file of that name exists";
            return RENAME_REFUSED;
        }
        return failedWith(errno, reason);
    }
    return RENAME_BEGUN;
}

// True when path holds exactly bytes.
bool holds(const std::string& path, const std::string& bytes) {
    std::string found;
    return readSmallFile(path, found, bytes.size()) == 0 && found == bytes;
}

// The last ways to mend a level where even a rename of a finished temporary
// fails: its bytes written straight under its name, into a file created
// exclusively (O_CREAT | O_EXCL) or into the damaged file itself (O_TRUNC),
// synced and read back.
int writeStraight(const std::string& path, const std::string& bytes, mode_t mode, int how) {
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | how, mode);
    if (fd < 0) {
        return -1;
    }
    bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                   fsync(fd) == 0;
    if (close(fd) != 0 || !written || !holds(path, bytes)) {
        return -1;
    }
    return 0;
}

// A change of case of the directory entry `actual` to `to` on a card that
// folds case, where no second name can be made. A copy of the bytes is kept
// (copyPath) until the new spelling holds them, so that a driver that drops
// or damages the file loses nothing: the level is mended from the copy, or
// at the next start (settleRenameCopies).
RenameResult changeCase(const std::string& levelDirectory, const std::string& actual,
                        const std::string& newName, const std::string& copyPath,
                        std::string& reason) {
    const std::string from = pathIn(levelDirectory, actual);
    const std::string to = pathIn(levelDirectory, newName);
    const mode_t mode = permissionsOf(from);
    struct stat info;
    std::string bytes;
    if (readSmallFile(from, bytes, MAX_COPIED_BYTES) != 0) {
        return failedWith(errno, reason);
    }
    // An older copy under this name is needed by nobody: the level is here.
    unlink(copyPath.c_str());
    if (placeNewFile(levelDirectory, copyPath, bytes, mode) != 0) {
        return failedWith(errno, reason);
    }
    // Not rename(from, to): a FAT driver's rename of a file to another
    // spelling of its own name can damage it. A new file put over it under
    // the new spelling changes the name as saving does.
    int renamed = replaceFileAtomically(levelDirectory, to, bytes);
    int error = renamed == 0 ? 0 : errno;
    if (renamed == 0 && contains(entriesOf(levelDirectory), newName) && holds(to, bytes)) {
        syncDirectory(levelDirectory);
        return RENAME_BEGUN;
    }
    // Not confirmed. The level is mended from the bytes kept: rewritten
    // where a driver left it cut short or damaged, put back where it
    // dropped it; the copy goes only once that is done.
    bool whole = holds(from, bytes) || holds(to, bytes);
    if (!whole && stat(to.c_str(), &info) == 0) {
        whole = writeStraight(to, bytes, mode, O_TRUNC) == 0;
    }
    whole = whole || placeNewFile(levelDirectory, from, bytes, mode) == 0 ||
            writeStraight(from, bytes, mode, O_CREAT | O_EXCL) == 0;
    if (renamed == 0 && whole && contains(entriesOf(levelDirectory), newName)) {
        syncDirectory(levelDirectory);
        return RENAME_BEGUN; // renamed after all, the bytes mended
    }
    if (whole) {
        unlink(copyPath.c_str());
    }
    return failedWith(error != 0 ? error : EIO, reason);
}

// FNV-1a, 64 bits: a short, stable name for a copy.
unsigned long long hashOf(const std::string& text) {
    unsigned long long hash = 14695981039346656037ULL;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        hash ^= static_cast<unsigned char>(foldAscii(text[i]));
        hash *= 1099511628211ULL;
    }
    return hash;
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

std::vector<EntryReading> howEntriesRead(const std::string& levelDirectory,
                                         const std::vector<std::string>& listNames,
                                         const std::string& name) {
    std::vector<EntryReading> reads(listNames.size(), READS_OTHER_FILE);
    const std::string path = pathIn(levelDirectory, name);
    struct stat own, ownLink;
    bool ownExists = stat(path.c_str(), &own) == 0;
    bool ownIsLink = lstat(path.c_str(), &ownLink) == 0 && S_ISLNK(ownLink.st_mode);
    char resolved[PATH_MAX];
    std::string ownTarget = ownExists && realpath(path.c_str(), resolved) != NULL ? resolved : "";
    std::vector<std::string> entries;
    bool entriesRead = false;
    for (std::size_t i = 0; i < listNames.size(); ++i) {
        const std::string other = pathIn(levelDirectory, listNames[i]);
        struct stat info;
        if (listNames[i] == name) {
            reads[i] = READS_BY_NAME;
        } else if (!ownExists || stat(other.c_str(), &info) != 0) {
            continue;
        } else if (equalIgnoringAsciiCase(listNames[i], name)) {
            if (!entriesRead) {
                entries = entriesOf(levelDirectory);
                entriesRead = true;
            }
            if (reachesSameFile(levelDirectory, entries, name, own, listNames[i])) {
                reads[i] = READS_BY_OTHER_CASE;
            }
        } else if (sameFile(info, own)) {
            // A symlink that ends at this name dangles once the name goes; one
            // to another name of the file (a hard link) does not.
            struct stat linkInfo;
            bool isLink = lstat(other.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode);
            bool throughName =
                isLink &&
                (ownIsLink || (realpath(other.c_str(), resolved) != NULL && ownTarget == resolved));
            reads[i] = throughName ? READS_THROUGH_LINK : READS_SAME_FILE;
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
    std::vector<EntryReading> reads = howEntriesRead(levelDirectory, listNames, oldName);
    for (std::size_t i = 0; i < listNames.size(); ++i) {
        if (reads[i] != READS_BY_NAME && reads[i] != READS_BY_OTHER_CASE &&
            equalIgnoringAsciiCase(listNames[i], newName)) {
            return "the list names \"" + listNames[i] + "\" already";
        }
    }
    return std::string();
}

RenameResult beginLevelRename(const std::string& levelDirectory,
                              std::vector<std::string>& listNames, const std::string& oldName,
                              const std::string& newName, LevelRename& rename,
                              std::string& reason) {
    rename.oldName = oldName;
    rename.newName = newName;
    rename.oldNameGoes = false;
    rename.copyPath.clear();
    // A card that is gone, or a directory that cannot be read, is a failure
    // with the system's reason, not a name that is not there.
    DIR* directory = opendir(levelDirectory.c_str());
    if (directory == NULL) {
        return failedWith(errno, reason);
    }
    closedir(directory);
    struct stat info;
    if (lstat(pathIn(levelDirectory, oldName).c_str(), &info) != 0 && errno != ENOENT) {
        return failedWith(errno, reason);
    }
    reason = whyRenameRefused(levelDirectory, listNames, oldName, newName);
    if (!reason.empty()) {
        return RENAME_REFUSED;
    }
    std::vector<EntryReading> reads = howEntriesRead(levelDirectory, listNames, oldName);
    for (std::size_t i = 0; i < listNames.size(); ++i) {
        if (reads[i] == READS_THROUGH_LINK) {
            reason = "the list's \"" + listNames[i] + "\" is a link to it";
            return RENAME_REFUSED;
        }
    }
    const std::vector<std::string> entries = entriesOf(levelDirectory);
    const std::string actual = entryReachedBy(entries, oldName);
    // The new name is a name of its own unless it is the old one's in other
    // case on a card that folds case.
    const bool nameOfItsOwn =
        !equalIgnoringAsciiCase(oldName, newName) ||
        (actual != newName &&
         (contains(entries, newName) || stat(pathIn(levelDirectory, newName).c_str(), &info) != 0));
    RenameResult result = RENAME_BEGUN;
    if (nameOfItsOwn) {
        result = makeSecondName(levelDirectory, pathIn(levelDirectory, oldName),
                                pathIn(levelDirectory, newName), reason);
        rename.oldNameGoes = true;
    } else if (actual != newName) {
        // The card folds case: the entry itself must change its spelling.
        rename.copyPath = pathIn(levelDirectory, renameCopyNameFor(oldName));
        result = changeCase(levelDirectory, actual, newName, rename.copyPath, reason);
    }
    // Otherwise the file is spelled the new way already (a FAT card where the
    // list had another spelling): only the list changes.
    if (result != RENAME_BEGUN) {
        rename.oldNameGoes = false;
        rename.copyPath.clear();
        return result;
    }
    for (std::size_t i = 0; i < listNames.size(); ++i) {
        if (reads[i] == READS_BY_NAME || reads[i] == READS_BY_OTHER_CASE) {
            listNames[i] = newName;
        }
    }
    return RENAME_BEGUN;
}

namespace {

// The last step either way: one of the two names goes (when the rename
// placed a second one), then the copy a change of case kept; errno tells
// why the name could not go.
int dropNameAndCopy(const std::string& levelDirectory, const LevelRename& rename,
                    const std::string& name, bool goneAlready) {
    int result = 0;
    if (rename.oldNameGoes && unlink(pathIn(levelDirectory, name).c_str()) != 0 &&
        !(goneAlready && errno == ENOENT)) {
        result = -1;
    }
    int savedErrno = errno;
    if (!rename.copyPath.empty()) {
        unlink(rename.copyPath.c_str());
    }
    syncDirectory(levelDirectory);
    errno = savedErrno;
    return result;
}

} // namespace

int finishLevelRename(const std::string& levelDirectory, const LevelRename& rename) {
    return dropNameAndCopy(levelDirectory, rename, rename.oldName, true);
}

int abandonLevelRename(const std::string& levelDirectory, const LevelRename& rename) {
    // A change of case stays: the list on the card names the old spelling,
    // which reaches the same file on a card that folds case.
    return dropNameAndCopy(levelDirectory, rename, rename.newName, false);
}

std::string renameCopyNameFor(const std::string& name) {
    char hex[17];
    snprintf(hex, sizeof hex, "%016llx", hashOf(name));
    return std::string(RENAME_COPY_PREFIX) + hex;
}

bool renameCopyExistsFor(const std::string& levelDirectory, const std::string& name) {
    struct stat info;
    return lstat(pathIn(levelDirectory, renameCopyNameFor(name)).c_str(), &info) == 0 &&
           S_ISREG(info.st_mode) && info.st_size <= static_cast<off_t>(MAX_COPIED_BYTES);
}

namespace {

// The files of the list's lines, read at most once each and only when a
// copy of their size asks, to find a copy's bytes under some listed name.
class ListedFiles {
  public:
    ListedFiles(const std::string& levelDirectory, const std::vector<std::string>& names) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            struct stat info;
            if (stat(pathIn(levelDirectory, names[i]).c_str(), &info) == 0 &&
                S_ISREG(info.st_mode) && info.st_size <= static_cast<off_t>(MAX_COPIED_BYTES)) {
                Listed file = {pathIn(levelDirectory, names[i]),
                               static_cast<std::size_t>(info.st_size), false, std::string()};
                files.push_back(file);
            }
        }
    }

    // True when some listed file holds exactly bytes.
    bool hold(const std::string& bytes) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            Listed& file = files[i];
            if (file.size != bytes.size()) {
                continue;
            }
            if (file.kept) {
                if (file.bytes == bytes) {
                    return true;
                }
                continue;
            }
            std::string found;
            if (readSmallFile(file.path, found, file.size) != 0) {
                continue;
            }
            // Levels are small: keeping what was read spares reading them
            // again for every copy, within a bound for odd large files.
            if (keptBytes + found.size() <= MAX_COPIED_BYTES) {
                keptBytes += found.size();
                file.kept = true;
                file.bytes = found;
            }
            if (found == bytes) {
                return true;
            }
        }
        return false;
    }

  private:
    struct Listed {
        std::string path;
        std::size_t size;
        bool kept; // bytes holds the file
        std::string bytes;
    };
    std::vector<Listed> files;
    std::size_t keptBytes = 0;
};

} // namespace

int settleRenameCopies(const std::string& levelDirectory,
                       const std::function<void(const std::string&, const std::string&)>& report) {
    // The list first: without it no copy can be known to be unneeded.
    std::vector<std::string> listed;
    const ListSummary summary = readLevelList(levelDirectory, [&](const ListLine& line) {
        if (judgeNameRules(line.name) == NAME_KEPT) {
            listed.push_back(line.name);
        }
    });
    if (summary.notRegular || summary.error != 0) {
        errno = summary.notRegular ? 0 : summary.error;
        return -1;
    }
    std::vector<std::string> copies;
    const std::vector<std::string> entries = entriesOf(levelDirectory);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        struct stat info;
        if (isRenameCopyName(entries[i]) &&
            lstat(pathIn(levelDirectory, entries[i]).c_str(), &info) == 0 &&
            S_ISREG(info.st_mode) && info.st_size <= static_cast<off_t>(MAX_COPIED_BYTES)) {
            copies.push_back(entries[i]);
        }
    }
    if (copies.empty()) {
        return 0;
    }
    ListedFiles listedFiles(levelDirectory, listed);
    int reported = 0;
    const std::function<void(const std::string&, const std::string&)> say =
        [&](const std::string& path, const std::string& what) {
            if (++reported <= RENAME_COPY_LINES_REPORTED) {
                report(path, what);
            }
        };
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const std::string copyPath = pathIn(levelDirectory, copies[i]);
        std::string bytes;
        if (readSmallFile(copyPath, bytes, MAX_COPIED_BYTES) != 0) {
            say(copyPath,
                std::string("kept, left by a rename that was interrupted: ") + strerror(errno));
            continue;
        }
        if (bytes.empty() || listedFiles.hold(bytes)) {
            // Cut short before it was filled (the level was still whole
            // then), or a listed level holds these very bytes.
            if (unlink(copyPath.c_str()) == 0) {
                say(copyPath, bytes.empty()
                                  ? "removed, left empty by a rename that was interrupted"
                                  : "removed, left by a rename that was interrupted; a listed "
                                    "level holds the same bytes");
            }
            continue;
        }
        // The line the copy was made for, in some spelling.
        std::string name;
        for (std::size_t k = 0; k < listed.size() && name.empty(); ++k) {
            if (renameCopyNameFor(listed[k]) == copies[i]) {
                name = listed[k];
            }
        }
        if (name.empty()) {
            say(copyPath, "kept, a level left by a rename that was interrupted that no list line "
                          "names");
            continue;
        }
        const std::string path = pathIn(levelDirectory, name);
        if (placeNewFile(levelDirectory, path, bytes, permissionsOf(copyPath)) != 0 &&
            writeStraight(path, bytes, permissionsOf(copyPath), O_CREAT | O_EXCL) != 0) {
            say(copyPath, "kept, the only copy of \"" + name +
                              "\" left by a rename that was interrupted: " + strerror(errno));
            continue;
        }
        unlink(copyPath.c_str());
        say(copyPath, "put back as \"" + name + "\", left by a rename that was interrupted");
    }
    if (reported > RENAME_COPY_LINES_REPORTED) {
        char more[96];
        snprintf(more, sizeof more, "%d more lines about rename copies left out",
                 reported - RENAME_COPY_LINES_REPORTED);
        report(levelDirectory, more);
    }
    return 0;
}
