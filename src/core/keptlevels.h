// SPDX-License-Identifier: Zlib
// The folder of kept levels: a deleted level's bytes with its name, list
// place and time, kept inside the level directory so that it can be put back.
#ifndef TUMBRIX_KEPTLEVELS_H
#define TUMBRIX_KEPTLEVELS_H

#include <string>
#include <vector>

// The folder inside the level directory. A leading dot: the game reads only
// what the list names, and a FAT card holds the name as a long name.
const char* const KEPT_FOLDER_NAME = ".deleted";
// How many deleted levels the folder keeps; older ones go first.
const int KEPT_LEVELS_CAP = 64;
// A level file larger than this is not copied into the folder (and so not
// removed either).
const std::size_t MOST_KEPT_BYTES = 1u << 20;

struct KeptLevel {
    std::string file;  // its file's name inside the folder
    std::string name;  // the level's name when it was deleted
    int place;         // its place in the list then, from 1
    long long time;    // when, in seconds since 1970
    std::string bytes; // the level file's bytes
};

// The folder's path for a level directory (which ends in '/'), ending in '/'.
std::string keptFolderOf(const std::string& levelDirectory);

// Copies level `name`'s file into the folder, with its place and time, as
// one new file that a crash leaves empty or whole (an empty one is no kept
// level and is cleared away later); the level's own file is not touched, so
// the caller saves the list without it and only then removes it. Returns 0
// with keptFile set; -1 with errno set (ENOENT: no file to keep, EFBIG: over
// MOST_KEPT_BYTES, EISDIR: not a regular file).
int keepLevelFile(const std::string& levelDirectory, const std::string& name, int place,
                  long long time, std::string& keptFile);

// Reads one kept level. Returns 0, or -1 with errno set (EINVAL: not a kept
// level, such as one a crash left empty).
int readKeptLevel(const std::string& levelDirectory, const std::string& file, KeptLevel& kept);

// Every kept level the folder holds, the most recently deleted first; files
// that are no kept level are left out. An absent folder holds none.
std::vector<KeptLevel> readKeptLevels(const std::string& levelDirectory);

// Removes the oldest kept levels past `cap`, and files a crash left empty
// or unreadable as a kept level. Only while holding the directory's lock.
void trimKeptLevels(const std::string& levelDirectory, int cap);

// Removes a kept level's file once it is back in the list. Returns 0, or -1
// with errno set.
int forgetKeptLevel(const std::string& levelDirectory, const std::string& file);

// A name for a level copied or put back beside the others: `base` itself
// when tryBase is set, it is free and the list's rules keep it (it was
// listed before), else base-2, base-3 and so on, fit for a level and a FAT
// card (a base too long for its suffix is cut); free means no file of the
// level directory and no name of listNames is it in any spelling of case.
// "" when none is found.
std::string freeSuffixedName(const std::string& levelDirectory,
                             const std::vector<std::string>& listNames, const std::string& base,
                             bool tryBase);

// Puts a kept level's bytes back as level file `name` (which must be free),
// never replacing a file. The caller then lists it and saves the list, and
// only then forgets the kept file. Returns 0, or -1 with errno set.
int placeKeptLevel(const std::string& levelDirectory, const KeptLevel& kept,
                   const std::string& name);

#endif
