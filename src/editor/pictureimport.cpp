// SPDX-License-Identifier: Zlib
// Ctrl+I: the path field, its Tab completion, and the picture put into the
// open level.
#include "pictureimport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fonts.h"
#include "edits.h"
#include "input.h"
#include "namefield.h"
#include "picturefile.h"
#include "state.h"
#include "statusbar.h"

namespace {

// A path as long as the system takes.
const std::size_t PATH_FIELD_LIMIT = 4095;
// The directory of the last picture imported in this run, ending in '/'.
std::string lastDirectory;

std::string directoryPart(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Far blocks named in the bar: the first few cells, the bar cutting the rest.
const std::size_t FAR_CELLS_SHOWN = 4;

std::string importPicture(const std::string& path) {
    if (path.empty()) {
        return "type the path of a PNG picture";
    }
    unsigned char cells[LEVEL_CELLS];
    std::vector<FarBlock> far;
    std::string reason;
    int read = -1;
    try {
        read = readLevelPicture(path, cells, far, reason, stopSignalPending);
    } catch (const std::bad_alloc&) {
        reason = "not enough memory to read it";
    }
    if (read == PNG_SIZE_REFUSED) {
        return reason + ", not a multiple of 40x30";
    }
    if (read != 0) {
        return reason; // the field lays it out
    }
    dropFloatingPaste();
    // With cells selected the picture's part floats there, to be put down
    // or moved; otherwise the picture becomes the level.
    if (!floatPictureInSelection(cells)) {
        dropSelection();
        cancelShape();
        replaceGrid(cells);
    }
    lastDirectory = directoryPart(path);
    char counted[48];
    snprintf(counted, sizeof counted, "%u far off: ", static_cast<unsigned>(far.size()));
    showStatusNotice(far.empty() ? "Imported" : counted + farBlockCells(far, FAR_CELLS_SHOWN));
    return "";
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string completePath(const std::string& typed, std::vector<std::string>* candidates) {
    const std::string directory = directoryPart(typed);
    const std::string start = typed.substr(directory.size());
    // Closed however the reading ends, a bad_alloc while names are kept included.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.empty() ? "." : directory.c_str()),
                                            closedir);
    if (!dir) {
        return typed;
    }
    std::vector<std::string> matches;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || (name[0] == '.' && (start.empty() || start[0] != '.'))) {
            continue;
        }
        if (name.compare(0, start.size(), start) == 0) {
            matches.push_back(name);
        }
    }
    dir.reset();
    if (matches.empty()) {
        return typed;
    }
    std::string shared = matches[0];
    for (size_t i = 1; i < matches.size(); ++i) {
        size_t n = 0;
        while (n < shared.size() && n < matches[i].size() && shared[n] == matches[i][n]) {
            ++n;
        }
        shared.erase(n);
    }
    std::string completed = directory + shared;
    if (matches.size() == 1 && isDirectory(completed)) {
        completed += '/';
    }
    if (candidates != NULL && matches.size() > 1) {
        std::sort(matches.begin(), matches.end());
        candidates->clear();
        for (const std::string& name : matches) {
            candidates->push_back(isDirectory(directory + name) ? name + "/" : name);
        }
    }
    return completed;
}

namespace {

// Tab in the field: the completed path, and the names it could not choose
// between as a note, as many as a line holds.
std::string completeInField(const std::string& typed, std::string& note) {
    std::vector<std::string> candidates;
    const std::string completed = completePath(typed, &candidates);
    std::string names;
    for (const std::string& name : candidates) {
        names += (names.empty() ? "" : "  ") + name;
    }
    note = names; // the field cuts what a line does not hold
    return completed;
}

// Where a relative path starts: the working directory.
std::string startPlace() {
    std::vector<char> path(4096);
    while (getcwd(&path[0], path.size()) == NULL) {
        if (errno != ERANGE || path.size() > (1u << 20)) {
            return std::string();
        }
        path.resize(path.size() * 2);
    }
    return std::string("from ") + &path[0];
}

} // namespace

int askToImportPicture() {
    TextFieldOptions options;
    options.hint = "Return - import, Tab - complete, Escape - cancel";
    options.limit = PATH_FIELD_LIMIT;
    options.complete = completeInField;
    options.anyText = true;
    options.place = startPlace();
    const char* question = g_selection.active ? "Picture to float in the selection (PNG):"
                                              : "Picture to import into this level (PNG):";
    const NameFieldEnd end = askForText(question, lastDirectory, options, importPicture);
    return end == NAME_WINDOW_CLOSED ? WINDOW_CLOSED : 0;
}

void resetPictureImport() {
    lastDirectory.clear();
}
