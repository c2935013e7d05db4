// SPDX-License-Identifier: Zlib
// The folder of kept levels: copying a deleted level in, reading, trimming
// and putting one back, and free names for copies.
#include "keptlevels.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "levelcore.h"
#include "levelnames.h"

namespace {

// A kept file: the first line says what it is, then the name, the place and
// the time, an empty line, and the level file's bytes as they were.
const char* const KEPT_MAGIC = "tumbrix kept level 1";
const char* const KEPT_FILE_PREFIX = "kept-";

// The number in a kept file's name, or -1 for any other name.
long keptNumber(const std::string& file) {
    const std::size_t prefix = strlen(KEPT_FILE_PREFIX);
    if (file.compare(0, prefix, KEPT_FILE_PREFIX) != 0 || file.size() == prefix ||
        file.size() > prefix + 9 ||
        file.find_first_not_of("0123456789", prefix) != std::string::npos) {
        return -1;
    }
    return atol(file.c_str() + prefix);
}

// The names of the kept files, oldest (lowest number) first.
std::vector<std::string> keptFiles(const std::string& folder) {
    std::vector<std::string> names;
    directoryNames(folder, names);
    std::vector<std::pair<long, std::string>> found;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const long number = keptNumber(names[i]);
        if (number >= 0) {
            found.push_back(std::make_pair(number, names[i]));
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> files;
    for (std::size_t i = 0; i < found.size(); ++i) {
        files.push_back(found[i].second);
    }
    return files;
}

int makeKeptFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0777) == 0) {
        return 0;
    }
    struct stat info;
    if (errno == EEXIST && lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return 0;
    }
    if (errno == EEXIST) {
        errno = ENOTDIR;
    }
    return -1;
}

std::string keptContent(const std::string& name, int place, long long time,
                        const std::string& bytes) {
    std::ostringstream out;
    out << KEPT_MAGIC << "\nname " << name << "\nplace " << place << "\ntime " << time << "\n\n"
        << bytes;
    return out.str();
}

// Reads the header's line `key VALUE` at `at`, moving past it.
bool headerLine(const std::string& content, std::size_t& at, const char* key, std::string& value) {
    const std::string start = std::string(key) + " ";
    std::size_t end = content.find('\n', at);
    if (end == std::string::npos || content.compare(at, start.size(), start) != 0) {
        return false;
    }
    value = content.substr(at + start.size(), end - at - start.size());
    at = end + 1;
    return true;
}

bool parseKept(const std::string& content, KeptLevel& kept) {
    const std::string magic = std::string(KEPT_MAGIC) + "\n";
    if (content.compare(0, magic.size(), magic) != 0) {
        return false;
    }
    std::size_t at = magic.size();
    std::string place, time;
    if (!headerLine(content, at, "name", kept.name) || !headerLine(content, at, "place", place) ||
        !headerLine(content, at, "time", time) || at >= content.size() || content[at] != '\n') {
        return false;
    }
    if (kept.name.empty() || place.empty() ||
        place.find_first_not_of("0123456789") != std::string::npos || place.size() > 4 ||
        time.empty() || time.find_first_not_of("-0123456789") != std::string::npos) {
        return false;
    }
    kept.place = atoi(place.c_str());
    kept.time = atoll(time.c_str());
    kept.bytes = content.substr(at + 1);
    return kept.place >= 1;
}

// Whether anything stands under `name` in the level directory, or a list
// name equals it, in any spelling of case.
bool nameTaken(const std::string& levelDirectory, const std::vector<std::string>& entries,
               const std::vector<std::string>& listNames, const std::string& name) {
    struct stat info;
    if (lstat(pathIn(levelDirectory, name).c_str(), &info) == 0 || errno != ENOENT) {
        return true;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (equalIgnoringAsciiCase(entries[i], name)) {
            return true;
        }
    }
    for (std::size_t i = 0; i < listNames.size(); ++i) {
        if (equalIgnoringAsciiCase(listNames[i], name)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string keptFolderOf(const std::string& levelDirectory) {
    return pathIn(levelDirectory, KEPT_FOLDER_NAME) + "/";
}

int keepLevelFile(const std::string& levelDirectory, const std::string& name, int place,
                  long long time, std::string& keptFile) {
    std::string bytes;
    if (readSmallFile(pathIn(levelDirectory, name), bytes, MOST_KEPT_BYTES) != 0) {
        return -1;
    }
    const std::string folder = keptFolderOf(levelDirectory);
    if (makeKeptFolder(folder) != 0) {
        return -1;
    }
    std::vector<std::string> files = keptFiles(folder);
    long next = files.empty() ? 1 : keptNumber(files.back()) + 1;
    const std::string content = keptContent(name, place, time, bytes);
    // A number taken meanwhile (a file a crash left) is passed over.
    for (int tries = 0; tries < 100; ++tries, ++next) {
        char file[32];
        snprintf(file, sizeof file, "%s%06ld", KEPT_FILE_PREFIX, next);
        if (placeNewFile(levelDirectory, folder + file, content, 0666) == 0) {
            keptFile = file;
            return 0;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

int readKeptLevel(const std::string& levelDirectory, const std::string& file, KeptLevel& kept) {
    std::string content;
    if (readSmallFile(keptFolderOf(levelDirectory) + file, content, MOST_KEPT_BYTES + 4096) != 0) {
        return -1;
    }
    kept.file = file;
    if (!parseKept(content, kept)) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}

std::vector<KeptLevel> readKeptLevels(const std::string& levelDirectory) {
    std::vector<std::string> files = keptFiles(keptFolderOf(levelDirectory));
    std::vector<KeptLevel> levels;
    for (std::size_t i = files.size(); i-- > 0;) {
        KeptLevel kept;
        if (readKeptLevel(levelDirectory, files[i], kept) == 0) {
            levels.push_back(kept);
        }
    }
    return levels;
}

void trimKeptLevels(const std::string& levelDirectory, int cap) {
    const std::string folder = keptFolderOf(levelDirectory);
    std::vector<std::string> files = keptFiles(folder);
    int whole = 0;
    // From the newest back: the newest `cap` whole ones stay.
    for (std::size_t i = files.size(); i-- > 0;) {
        KeptLevel kept;
        const bool readable = readKeptLevel(levelDirectory, files[i], kept) == 0;
        if (readable && whole < cap) {
            ++whole;
        } else if (readable || errno == EINVAL) {
            unlink((folder + files[i]).c_str());
        }
    }
}

int forgetKeptLevel(const std::string& levelDirectory, const std::string& file) {
    return unlink((keptFolderOf(levelDirectory) + file).c_str());
}

std::string freeSuffixedName(const std::string& levelDirectory,
                             const std::vector<std::string>& listNames, const std::string& base,
                             bool tryBase) {
    std::vector<std::string> entries;
    if (!directoryNames(levelDirectory, entries)) {
        return "";
    }
    // A level put back under its own name had it listed before: the list's
    // rules are enough (a card that holds no such name never had the file).
    if (tryBase && judgeNameRules(base) == NAME_KEPT &&
        !nameTaken(levelDirectory, entries, listNames, base)) {
        return base;
    }
    for (int n = 2; n < 100000; ++n) {
        std::ostringstream suffix;
        suffix << "-" << n;
        std::string stem = base;
        if (stem.size() + suffix.str().size() > MAX_NAME_BYTES) {
            stem.erase(MAX_NAME_BYTES - suffix.str().size());
            // Not in the middle of a UTF-8 character.
            while (!stem.empty() &&
                   (static_cast<unsigned char>(stem[stem.size() - 1]) & 0xC0) == 0x80) {
                stem.erase(stem.size() - 1);
            }
            if (!stem.empty() && static_cast<unsigned char>(stem[stem.size() - 1]) >= 0xC0) {
                stem.erase(stem.size() - 1);
            }
        }
        const std::string name = stem + suffix.str();
        if (whyLevelNameUnfit(name) != NULL) {
            return ""; // the base itself holds what no card takes
        }
        if (!nameTaken(levelDirectory, entries, listNames, name)) {
            return name;
        }
    }
    return "";
}

int placeKeptLevel(const std::string& levelDirectory, const KeptLevel& kept,
                   const std::string& name) {
    return placeNewFile(levelDirectory, pathIn(levelDirectory, name), kept.bytes, 0666);
}
