// SPDX-License-Identifier: Zlib
// The fuzz targets' working directory and their checks.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "levelcore.h"
#include "state.h"

namespace {

// The symlink "out" leads to the file holding this text, so a save that follows the link changes
// these bytes and checkNothingWrittenOutside notices.
const char* const OUTSIDE_CONTENT = "outside the level directory\n";

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Removes depth first, since rmdir takes only an empty directory. lstat keeps a symlink from being
// followed: "out" is unlinked itself and its target stays. A path that doesn't exist is simply
// left.
void removeTree(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        return;
    }
    if (S_ISDIR(info.st_mode)) {
        if (DIR* dir = opendir(path.c_str())) {
            while (struct dirent* entry = readdir(dir)) {
                std::string name = entry->d_name;
                if (name != "." && name != "..") {
                    removeTree(path + "/" + name);
                }
            }
            closedir(dir);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

// Joins the names in readdir order, "." and ".." included, each followed by "/", which no file
// name can contain. A directory that can't be opened gives an empty string.
std::string entriesOf(const std::string& path) {
    std::string names;
    if (DIR* dir = opendir(path.c_str())) {
        while (struct dirent* entry = readdir(dir)) {
            names += std::string(entry->d_name) + "/";
        }
        closedir(dir);
    }
    return names;
}

// The working directory's entries as they stood after set-up, the reference for
// checkNothingWrittenOutside.
std::string topEntries;
std::string workingDirectory;

void removeWorkingDirectory() {
    removeTree(workingDirectory);
}

} // namespace

// libFuzzer runs with -close_fd_mask=2, so that the editor's failure lines
// stay quiet; a broken invariant still has to be seen.
static int reportFd = 2;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Copies stderr to a free descriptor from 3 up, which stays open when descriptor 2 is closed.
    // On failure this is -1 and require() falls back to 2.
    reportFd = fcntl(2, F_DUPFD_CLOEXEC, 3);
    return 0;
}

void require(bool holds, const char* what) {
    if (!holds) {
        // dprintf bypasses stdio's buffers, which abort() need not flush. abort() also skips
        // atexit handlers, so the working directory stays on disk after a broken invariant.
        dprintf(reportFd >= 0 ? reportFd : 2, "fuzz invariant broken: %s\n", what);
        abort();
    }
}

void enterFuzzDirectory() {
    static bool entered = false;
    // Targets call this for every input; the directory and the process's place in it last from the
    // first call.
    if (entered) {
        return;
    }
    entered = true;
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/tumbrix-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real, absolute path afterwards.
    require(mkdtemp(&pattern[0]) != NULL, "a working directory can be made");
    require(chdir(pattern.c_str()) == 0, "the working directory can be entered");
    workingDirectory = pattern;
    atexit(removeWorkingDirectory); // libFuzzer ends a timed run with exit()
    mkdir("data", 0777);
    mkdir("data/levels", 0777);
    writeAll("outside", OUTSIDE_CONTENT);
    // Taken last, so that "data" and "outside" count as expected entries.
    topEntries = entriesOf(".");
}

void resetLevelDirectory() {
    removeTree("data/levels");
    require(mkdir("data/levels", 0777) == 0, "data/levels can be made");
    std::string blank(LEVEL_FILE_BYTES, 'e');
    for (int y = 0; y < LEVEL_ROWS; ++y) {
        // Ends each row of 40 codes with LF: offset 40 for row 0, 81 for row 1, and 1229, the last
        // byte, for row 29.
        blank[y * (LEVEL_COLUMNS + 1) + LEVEL_COLUMNS] = '\n';
    }
    writeAll("data/levels/a", blank);
    writeAll("data/levels/b", blank);
    writeAll("data/levels/custom1", blank);
    writeAll("data/levels/c\r", blank);
    // This has to be gone before checkNothingWrittenOutside runs, which accepts no name starting
    // with TEMPORARY_PREFIX.
    writeAll("data/levels/.tumbrix-save-Ab12Cd", "half");
    mkfifo("data/levels/pipe", 0644);
    mkdir("data/levels/sub", 0777);
    symlink("a", "data/levels/link");
    // A link's target is resolved from the link's own directory, so two steps up reach the working
    // directory.
    symlink("../../outside", "data/levels/out");
    symlink("nowhere", "data/levels/gone");
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    strcpy(address.sun_path, "data/levels/sock");
    // bind creates the socket's directory entry, which remains after close.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(fd);
}

// Call it after resetLevelDirectory, which would delete the file again. An existing file of that
// name is overwritten.
void writeLevelFile(const std::string& name, const uint8_t* data, size_t size) {
    writeAll("data/levels/" + name, std::string(reinterpret_cast<const char*>(data), size));
}

void checkListInMemory() {
    require(g_noLevels >= 0 && g_noLevels <= MAX_LEVELS_IN_LIST, "at most 254 levels");
    require(g_levelList[0].empty(), "slot 0 unused");
    for (int k = 1; k <= g_noLevels; ++k) {
        const std::string& name = g_levelList[k];
        require(!name.empty() && name.size() <= MAX_NAME_BYTES, "a name is 1 to 255 bytes");
        require(name.find('/') == std::string::npos, "no name holds a /");
        require(name.find('\0') == std::string::npos, "no name holds a NUL");
        require(name.find('\n') == std::string::npos, "no name holds an LF");
        require(name != LIST_FILE_NAME, "the list never names itself");
        require(name.compare(0, strlen(TEMPORARY_PREFIX), TEMPORARY_PREFIX) != 0,
                "the list never names a temporary");
        require(name != "." && name != "..", "no name is . or ..");
        struct stat info;
        // stat follows symlinks, so "link" and "out" count as the regular files they reach, while
        // "gone", "pipe", "sock" and "sub" fail.
        require(stat(("data/levels/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode),
                "every listed name is a regular file");
    }
}

void checkNothingWrittenOutside() {
    struct stat info;
    require(lstat("outside", &info) == 0 && S_ISREG(info.st_mode), "the outside file stays");
    require(readAll("outside") == OUTSIDE_CONTENT, "the outside file is unchanged");
    require(entriesOf(".") == topEntries, "nothing new beside data/");
    std::string levels = entriesOf("data/levels");
    // Searching for "/" plus the prefix finds a temporary behind another entry; the first entry
    // has no "/" before it and needs the second test.
    require(levels.find(std::string("/") + TEMPORARY_PREFIX) == std::string::npos &&
                levels.compare(0, strlen(TEMPORARY_PREFIX), TEMPORARY_PREFIX) != 0,
            "no temporary is left in data/levels/");
    std::string data = entriesOf("data");
    // The length and the search together allow "." and ".." and "levels" in whatever order readdir
    // gives them.
    require(data.size() == strlen("./../levels/") && data.find("levels/") != std::string::npos,
            "data/ holds levels/ only");
}

void checkSavedLevel(const std::string& path) {
    struct stat info;
    // lstat looks at the entry itself, so a level saved under a symlink's name must have become a
    // file of its own.
    require(lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode),
            "a saved level is a regular file");
    require((info.st_mode & 07000) == 0, "a saved level is never set-id or sticky");
    std::string bytes = readAll(path);
    require(bytes.size() == static_cast<size_t>(LEVEL_FILE_BYTES), "a saved level is 1230 bytes");
    for (size_t i = 0; i < bytes.size(); ++i) {
        // With 41 bytes to a row, offsets 40 and 81 must be LF, and offset 41 is the first code of
        // row 1.
        bool lineEnd = i % (LEVEL_COLUMNS + 1) == static_cast<size_t>(LEVEL_COLUMNS);
        require(lineEnd ? bytes[i] == '\n' : isLevelCode(static_cast<unsigned char>(bytes[i])),
                "a saved level is rows of 40 codes and LF");
    }
}
