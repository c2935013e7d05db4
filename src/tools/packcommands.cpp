// SPDX-License-Identifier: Zlib
// The commands of tumbrix-levels: the level core, PNG files and labels put
// together, with every failure reported as one line.
#include "packcommands.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "failure.h"
#include "fontfile.h"
#include "levelcore.h"
#include "levelnames.h"
#include "levelpack.h"
#include "picturefile.h"
#include "pngfile.h"
#include "sheetlabels.h"

namespace {

std::string levelDirectoryOf(const std::string& workPrefix) {
    return workPrefix + "data/levels/";
}

std::string reasonOf(int error) {
    return error != 0 ? strerror(error) : "not a regular file";
}

// The warning for blocks far from every block colour: how many, and where
// the first few are (column,row from 0,0 at the top left, as the editor's
// bar counts them).
std::string farBlocksWarning(const std::vector<FarBlock>& far) {
    std::ostringstream warning;
    warning << "warning: " << far.size() << (far.size() == 1 ? " block" : " blocks")
            << " far from every block colour, taken as the nearest, at column,row "
            << farBlockCells(far, 5);
    return warning.str();
}

// Reads a level file for drawing; reports and returns -1 when it cannot be read.
int readLevelForPicture(const std::string& path, LevelReading& reading) {
    readLevelFile(path, reading);
    if (reading.notRegular || reading.error != 0) {
        reportFailure(path.c_str(), reasonOf(reading.notRegular ? 0 : reading.error).c_str());
        return -1;
    }
    return 0;
}

// Why the level directory cannot be used; for one that is not there, where
// it was looked for and how to name another.
std::string levelDirectoryReason(const std::string& workPrefix, int error) {
    std::string reason = strerror(error);
    if (error != ENOENT && error != ENOTDIR) {
        return reason;
    }
    if (workPrefix.empty()) {
        char here[4096];
        std::string where = getcwd(here, sizeof here) != NULL ? here : ".";
        return reason + ": tumbrix-levels looks for data/levels/ in the current directory (" +
               where + "); run it in the editor's working directory or name that with -C DIR";
    }
    return reason + ": the directory given with -C must be the editor's working directory, "
                    "the one that holds data/levels/";
}

// Takes the level directory's lock for a command that writes there: the
// descriptor, or -1 after the failure line.
int lockForWriting(const std::string& workPrefix, const std::string& levelDirectory) {
    int lock = lockLevelDirectory(levelDirectory);
    if (lock < 0) {
        reportFailure(levelDirectory.c_str(),
                      errno == EWOULDBLOCK ? LOCK_HELD_REASON
                                           : levelDirectoryReason(workPrefix, errno).c_str());
    }
    return lock;
}

// The canonical path of what path names, or of its directory and its last
// name when it does not exist yet; "" when neither can be resolved.
std::string resolvedPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != NULL) {
        return resolved;
    }
    std::string::size_type slash = path.find_last_of('/');
    std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (realpath(directory.c_str(), resolved) == NULL) {
        return "";
    }
    return std::string(resolved) + "/" + last;
}

// A picture is never written into the level directory of the working
// directory: see pictureRefusedInside.
bool refusedInsideLevels(const std::string& workPrefix, const std::string& out) {
    return pictureRefusedInside(levelDirectoryOf(workPrefix), out);
}

} // namespace

bool pictureRefusedInside(const std::string& levelDirectory, const std::string& out) {
    if (out == "-") {
        return false;
    }
    char resolved[PATH_MAX];
    if (realpath(levelDirectory.c_str(), resolved) == NULL) {
        return false; // no level directory: nothing there to protect
    }
    const std::string levels = std::string(resolved) + "/";
    const std::string target = resolvedPath(out);
    if (target.compare(0, levels.size(), levels) != 0) {
        return false;
    }
    reportFailure(out.c_str(), ("inside the level directory " + levelDirectory +
                                ": a picture is never written among the levels")
                                   .c_str());
    return true;
}

std::string workingPrefix(const std::string& directory) {
    if (directory.empty()) {
        return "";
    }
    return directory[directory.size() - 1] == '/' ? directory : directory + "/";
}

int runCheck(const std::string& workPrefix) {
    PackCheck check = checkLevelPack(levelDirectoryOf(workPrefix), [](const PackFinding& finding) {
        printf("%s:%d: %s\n", finding.path.c_str(), finding.line, finding.what.c_str());
    });
    if (check.status == 2) {
        fflush(stdout);
        std::string reason = check.failedPath == levelDirectoryOf(workPrefix) && check.error != 0
                                 ? levelDirectoryReason(workPrefix, check.error)
                                 : reasonOf(check.error);
        reportFailure(check.failedPath.c_str(), reason.c_str());
        return 2;
    }
    printf("%d level%s in the list, %d finding%s\n", check.levels, check.levels == 1 ? "" : "s",
           check.findings, check.findings == 1 ? "" : "s");
    return check.status;
}

int runRender(const std::string& workPrefix, const std::string& level, const std::string& out,
              int scale) {
    if (refusedInsideLevels(workPrefix, out)) {
        return 2;
    }
    std::string path = level;
    if (level.find('/') == std::string::npos) {
        path = levelDirectoryOf(workPrefix) + level;
        NameVerdict verdict = judgeName(levelDirectoryOf(workPrefix), level);
        if (verdict != NAME_KEPT && verdict != NAME_MISSING && verdict != NAME_NOT_REGULAR) {
            reportFailure(path.c_str(),
                          (std::string("not a level: ") + nameVerdictText(verdict)).c_str());
            return 2;
        }
    }
    LevelReading reading;
    if (readLevelForPicture(path, reading) != 0) {
        return 2;
    }
    LevelPicture picture;
    fillPicture(picture, LEVEL_COLUMNS * CELL_SIZE * scale, LEVEL_ROWS * CELL_SIZE * scale,
                PICTURE_EMPTY);
    drawLevel(reading.cells, CELL_SIZE * scale, 0, 0, picture);
    return writeLevelPicture(out, picture) == 0 ? 0 : 2;
}

int runSheet(const std::string& workPrefix, const std::string& out, int columns) {
    if (refusedInsideLevels(workPrefix, out)) {
        return 2;
    }
    const std::string levelDirectory = levelDirectoryOf(workPrefix);
    std::vector<std::string> names;
    ListSummary summary = readLevelList(levelDirectory, [&](const ListLine& line) {
        if (line.verdict == NAME_KEPT) {
            names.push_back(line.name);
        }
    });
    const std::string listPath = levelDirectory + LIST_FILE_NAME;
    if (summary.error != 0 || summary.notRegular) {
        reportFailure(listPath.c_str(), reasonOf(summary.notRegular ? 0 : summary.error).c_str());
        return 2;
    }
    if (names.empty()) {
        reportFailure(listPath.c_str(), "the list shows no level: nothing to draw");
        return 2;
    }
    LevelPicture sheet;
    int width, height;
    sheetSize(static_cast<int>(names.size()), columns, width, height);
    fillPicture(sheet, width, height, PICTURE_BACKGROUND);
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A level the editor cannot read shows empty there, and here too.
        LevelReading reading;
        readLevelFile(levelDirectory + names[i], reading);
        int left, top;
        sheetThumbnailPlace(static_cast<int>(i), columns, left, top);
        drawLevel(reading.cells, 4, left, top, sheet);
        std::ostringstream label;
        label << (i + 1) << "  " << names[i];
        labels.push_back(label.str());
    }
    std::vector<std::string> fonts = fontPlaces();
    std::string font = findFontFile(fonts, workPrefix);
    if (font.empty()) {
        reportFailure(FONT_FILE_NAME, fontMissingReason(fonts).c_str());
        return 2;
    }
    if (drawSheetLabels(font, labels, columns, sheet) != 0) {
        return 2;
    }
    return writeLevelPicture(out, sheet) == 0 ? 0 : 2;
}

namespace {

// Reads the picture to import; reports and returns -1 when it cannot.
int readImportPicture(const std::string& image, unsigned char cells[LEVEL_CELLS],
                      std::vector<FarBlock>& far) {
    std::string reason;
    const int read = readLevelPicture(image, cells, far, reason);
    if (read == 0) {
        return 0;
    }
    if (read == PNG_SIZE_REFUSED) {
        reason += "; import takes 40x30 pixels (a pixel a block) or a whole multiple of "
                  "it up to 5120x3840, such as 320x240 (8x8 a block)";
    }
    reportFailure(image.c_str(), reason.c_str());
    return -1;
}

// Reports why the plan writes nothing, or returns false when it may write.
bool importRefused(const ImportPlan& plan, bool replace, const std::string& levelPath,
                   const std::string& listPath) {
    if (plan.verdict == IMPORT_BAD_NAME) {
        reportFailure(levelPath.c_str(), (std::string("the editor would drop this name: ") +
                                          nameVerdictText(plan.nameVerdict))
                                             .c_str());
    } else if (plan.verdict == IMPORT_UNFIT_NAME) {
        reportFailure(printableName(levelPath).c_str(), plan.unfitReason);
    } else if (plan.verdict == IMPORT_OTHER_SPELLING) {
        reportFailure(levelPath.c_str(),
                      ("\"" + plan.spelling +
                       "\" is this level in another spelling, one file on a FAT card "
                       "(--replace replaces it under that name)")
                          .c_str());
    } else if (plan.verdict == IMPORT_LIST_FULL) {
        reportFailure(listPath.c_str(), LIST_FULL_REASON);
    } else if (plan.verdict == IMPORT_LIST_UNREAD) {
        reportFailure(listPath.c_str(), plan.error == EFBIG ? "the list file is too large to add to"
                                                            : reasonOf(plan.error).c_str());
    } else if (plan.verdict == IMPORT_REPLACES && !replace) {
        reportFailure(levelPath.c_str(), "a level of this name exists (--replace overwrites it)");
    } else {
        return false;
    }
    return true;
}

// Writes the level and, where the list does not show it yet, the list, so
// that a failure leaves both as they were; 0 or 2.
int writeImport(const std::string& levelDirectory, const ImportPlan& plan,
                const std::string& levelName, const unsigned char cells[LEVEL_CELLS],
                bool listExisted) {
    const std::string levelPath = levelDirectory + plan.fileName;
    const std::string listPath = levelDirectory + LIST_FILE_NAME;
    if (plan.listed) {
        return writeFileAtomically(levelDirectory, levelPath, formatLevel(cells)) == 0 ? 0 : 2;
    }
    if (plan.verdict == IMPORT_NEW) {
        // A new level first, so that the list never names a file that is not there.
        if (writeFileAtomically(levelDirectory, levelPath, formatLevel(cells)) != 0) {
            return 2;
        }
        if (writeFileAtomically(levelDirectory, listPath,
                                listWithName(plan.listBytes, levelName)) != 0) {
            removeLevelFile(levelPath);
            return 2;
        }
        return 0;
    }
    // An unlisted level is replaced only once the list shows it, and the
    // list is put back when the level cannot be written: all or nothing.
    if (writeFileAtomically(levelDirectory, listPath, listWithName(plan.listBytes, levelName)) !=
        0) {
        return 2;
    }
    if (writeFileAtomically(levelDirectory, levelPath, formatLevel(cells)) != 0) {
        if (!listExisted) {
            unlink(listPath.c_str());
        } else {
            writeFileAtomically(levelDirectory, listPath, plan.listBytes);
        }
        return 2;
    }
    return 0;
}

} // namespace

int runImport(const std::string& workPrefix, const std::string& image, const std::string& name,
              bool replace) {
    unsigned char cells[LEVEL_CELLS];
    std::vector<FarBlock> far;
    if (readImportPicture(image, cells, far) != 0) {
        return 2;
    }
    const std::string levelDirectory = levelDirectoryOf(workPrefix);
    const std::string listPath = levelDirectory + LIST_FILE_NAME;
    int lock = lockForWriting(workPrefix, levelDirectory);
    if (lock < 0) {
        return 2;
    }
    std::string levelName = name;
    const bool listExisted = access(listPath.c_str(), F_OK) == 0;
    ImportPlan plan = planImport(levelDirectory, levelName);
    if (plan.verdict == IMPORT_OTHER_SPELLING && replace) {
        // The level keeps the spelling the list (or its file) has.
        levelName = plan.spelling;
        plan = planImport(levelDirectory, levelName);
    }
    const int status = importRefused(plan, replace, levelDirectory + plan.fileName, listPath)
                           ? 2
                           : writeImport(levelDirectory, plan, levelName, cells, listExisted);
    close(lock);
    if (status == 0 && !far.empty()) {
        reportFailure(image.c_str(), farBlocksWarning(far).c_str());
    }
    return status;
}

int runRename(const std::string& workPrefix, const std::string& oldName,
              const std::string& newName) {
    const std::string levelDirectory = levelDirectoryOf(workPrefix);
    const std::string listPath = levelDirectory + LIST_FILE_NAME;
    const std::string oldPath = printableName(levelDirectory + oldName);
    int lock = lockForWriting(workPrefix, levelDirectory);
    if (lock < 0) {
        return 2;
    }
    ListFile list;
    if (readListFile(levelDirectory, list) != 0) {
        reportFailure(listPath.c_str(), errno == EFBIG ? "the list file is too large to rewrite"
                                                       : reasonOf(errno).c_str());
        close(lock);
        return 2;
    }
    // A copy an interrupted rename left is settled before the names are
    // looked at, as the editor does at its start once the list is read: it
    // may be a listed level's only bytes.
    settleRenameCopies(levelDirectory, [](const std::string& path, const std::string& what) {
        reportFailure(printableName(path).c_str(), what.c_str());
    });
    std::vector<std::string> names = list.names;
    LevelRename rename;
    std::string reason;
    RenameResult begun = beginLevelRename(levelDirectory, names, oldName, newName, rename, reason);
    int status = 0;
    if (begun != RENAME_BEGUN) {
        reportFailure(oldPath.c_str(), ("not renamed to \"" + printableName(newName) +
                                        "\": " + printableName(reason))
                                           .c_str());
        status = 2;
    } else if (names != list.names && writeFileAtomically(levelDirectory, listPath,
                                                          listWithLinesChanged(list, names)) != 0) {
        // The list on the card still names the old name, which still holds
        // the level: the new one goes again.
        status = 2;
        if (abandonLevelRename(levelDirectory, rename) != 0) {
            std::string what = std::string("left beside \"") + printableName(oldName) +
                               "\", which the list still names: " + strerror(errno);
            reportFailure(printableName(levelDirectory + newName).c_str(), what.c_str());
        }
    } else if (finishLevelRename(levelDirectory, rename) != 0) {
        // Renamed: the list names the new name. The old one stays unlisted.
        std::string what =
            std::string("renamed, but the old name could not be removed: ") + strerror(errno);
        reportFailure(oldPath.c_str(), what.c_str());
    }
    close(lock);
    return status;
}
