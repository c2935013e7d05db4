// SPDX-License-Identifier: Zlib
// Ctrl+I: the path field, its Tab completion, and the picture put into the
// open level.
#include "pictureimport.h"

#include <cstdio>
#include <new>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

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
    dropSelection();
    cancelShape();
    replaceGrid(cells);
    lastDirectory = directoryPart(path);
    char counted[48];
    snprintf(counted, sizeof counted, "%u far off", static_cast<unsigned>(far.size()));
    showStatusNotice(far.empty() ? "Imported" : counted);
    return "";
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string completePath(const std::string& typed) {
    const std::string directory = directoryPart(typed);
    const std::string start = typed.substr(directory.size());
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (dir == NULL) {
        return typed;
    }
    std::vector<std::string> matches;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || (name[0] == '.' && (start.empty() || start[0] != '.'))) {
            continue;
        }
        if (name.compare(0, start.size(), start) == 0) {
            matches.push_back(name);
        }
    }
    closedir(dir);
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
    return completed;
}

int askToImportPicture() {
    TextFieldOptions options;
    options.hint = "Return - import, Tab - complete, Escape - cancel";
    options.limit = PATH_FIELD_LIMIT;
    options.complete = completePath;
    const NameFieldEnd end = askForText("Picture to import into this level (PNG):", lastDirectory,
                                        options, importPicture);
    return end == NAME_WINDOW_CLOSED ? WINDOW_CLOSED : 0;
}

void resetPictureImport() {
    lastDirectory.clear();
}
