// SPDX-License-Identifier: Zlib
// Level packs: checks, pictures of levels and levels from pictures.
#include "levelpack.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "levelnames.h"

namespace {

// A name as it can be shown on a terminal: control bytes become \xNN.
std::string printable(const std::string& name) {
    // The backslash itself passes unescaped, as do bytes from 0x80 up, so the result is for
    // showing only and cannot be turned back into the name. A name of "a", LF, "b" comes out as
    // a\x0Ab.
    std::string out;
    for (std::string::size_type i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) {
            // An escape takes four characters and the closing NUL, so eight bytes are enough. The
            // byte is held as unsigned char, else one from 0x80 up could compare as negative and
            // be taken for a control character.
            char escape[8];
            snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace

std::string printableName(const std::string& name) {
    return printable(name);
}

namespace {

std::string quoted(const std::string& name) {
    return "\"" + printable(name) + "\"";
}

std::string byteText(unsigned char c) {
    char text[32];
    // The range starts at 0x21, so a space is shown by its number alone, where a quoted blank
    // would be easy to miss. 0x7A gives "byte 0x7A ('z')", 15 characters, well within the buffer.
    if (c >= 0x21 && c < 0x7F) {
        snprintf(text, sizeof text, "byte 0x%02X ('%c')", c, c);
    } else {
        snprintf(text, sizeof text, "byte 0x%02X", c);
    }
    return text;
}

bool isRegularFile(const std::string& path, bool followLinks) {
    struct stat info;
    // With lstat a symlink is judged as itself and so is never a regular file; with stat its
    // target is judged. A failing call, as for a missing file or a dangling link, counts as not
    // regular.
    int result = followLinks ? stat(path.c_str(), &info) : lstat(path.c_str(), &info);
    return result == 0 && S_ISREG(info.st_mode);
}

// Where a short level file ends: the first missing cell, or the last row
// when only its line end is missing.
PackFinding shortFileFinding(const std::string& shown, const LevelReading& reading) {
    for (int y = 0; y < LEVEL_ROWS; ++y) {
        for (int x = 0; x < LEVEL_COLUMNS; ++x) {
            if (reading.cells[levelCellIndex(x, y)] == MISSING_CELL) {
                std::ostringstream what;
                what << "short file: nothing from column " << x + 1
                     << " of this row on; the missing cells are drawn empty";
                return PackFinding{shown, y + 1, what.str()};
            }
        }
    }
    // No cell is missing when the loops run through, so of a file marked short only the end of the
    // last row can be lacking.
    return PackFinding{shown, LEVEL_ROWS, "short file: the last row has no line end"};
}

// Reports what reading one level file found, in the order of its rows.
int checkLevelFile(const std::string& path,
                   const std::function<void(const PackFinding&)>& onFinding) {
    LevelReading reading;
    readLevelFile(path, reading);
    std::string shown = printable(path);
    int found = 0;
    // These first two cases end the check with one finding, since there are no cells worth
    // judging. The findings after them are independent of each other, and one file can give
    // several.
    if (reading.notRegular) {
        onFinding(PackFinding{shown, 1, "not a regular file: the editor shows it empty"});
        return 1;
    }
    if (reading.error != 0) {
        onFinding(PackFinding{shown, 1,
                              std::string("cannot be read (") + strerror(reading.error) +
                                  "): the editor shows it empty"});
        return 1;
    }
    // Row and column numbers in a LevelReading count from 1, and 0 means that nothing was found.
    // The 40 here and the 30 further down are written out in the texts, so a change of
    // LEVEL_COLUMNS or LEVEL_ROWS has to change them too.
    if (reading.badLineEndRow != 0) {
        onFinding(PackFinding{shown, reading.badLineEndRow,
                              "the row does not end after 40 codes with LF: the cells that "
                              "follow are read shifted"});
        ++found;
    }
    if (reading.badRow != 0) {
        // badColumn and badRow count from 1 but levelCellIndex from 0, hence the two subtractions.
        // The cell still holds the byte as it was read, which lets the finding show it.
        unsigned char c = reading.cells[levelCellIndex(reading.badColumn - 1, reading.badRow - 1)];
        std::ostringstream what;
        what << "column " << reading.badColumn << ": " << byteText(c)
             << " is no block code: drawn empty, saved as \"e\"";
        onFinding(PackFinding{shown, reading.badRow, what.str()});
        ++found;
    }
    if (reading.crlfRows) {
        onFinding(PackFinding{shown, 1,
                              "rows end in CR LF: read as if they ended in LF, saved "
                              "with LF"});
        ++found;
    }
    if (reading.shortFile) {
        onFinding(shortFileFinding(shown, reading));
        ++found;
    }
    if (reading.longFile) {
        onFinding(PackFinding{shown, LEVEL_ROWS + 1,
                              "bytes after the 30th row: ignored, and gone at the next save"});
        ++found;
    }
    return found;
}

// Whether a kept list name in another case reaches the directory entry
// `name` (a card that folds case): the same inode, or a spelling that no
// entry holds as it is and still reaches a file.
bool readByOtherSpelling(const std::string& levelDirectory, const std::vector<std::string>& entries,
                         const std::vector<std::string>& kept, const std::string& name) {
    struct stat entryInfo;
    if (stat((levelDirectory + name).c_str(), &entryInfo) != 0) {
        return false;
    }
    // Only kept names that differ from the entry in case, and in nothing else, are of interest;
    // the caller has already dealt with entries that a list line names exactly.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i] == name || !equalIgnoringAsciiCase(kept[i], name)) {
            continue;
        }
        struct stat info;
        // The second test catches a folding card without relying on inode numbers: if the list
        // says "CAVE", the directory holds only "cave" and stat of "CAVE" still succeeds, the card
        // folded the case. The binary search needs entries in sorted order.
        if (stat((levelDirectory + kept[i]).c_str(), &info) == 0 &&
            ((info.st_dev == entryInfo.st_dev && info.st_ino == entryInfo.st_ino) ||
             !std::binary_search(entries.begin(), entries.end(), kept[i]))) {
            return true;
        }
    }
    return false;
}

// Reads the list file's bytes for appending to it; -1 with errno set (0 when
// it is not a regular file).
int readListBytes(const std::string& path, std::string& bytes) {
    // Callers read errno straight after a -1, so nothing that may change it should be put between
    // the failing read and the return.
    if (readSmallFile(path, bytes, MAX_LIST_FILE_BYTES) == 0) {
        return 0;
    }
    if (errno == EISDIR) {
        errno = 0; // readSmallFile's word for "not a regular file"
    }
    return -1;
}

} // namespace

void fillImage(RgbImage& image, int width, int height, unsigned char r, unsigned char g,
               unsigned char b) {
    image.width = width;
    image.height = height;
    // The cast comes first so that the whole product is worked out as size_t; as int, a large
    // picture could overflow. Old contents may survive the resize, but the loop overwrites them,
    // three bytes to a pixel.
    image.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
        image.pixels[i] = r;
        image.pixels[i + 1] = g;
        image.pixels[i + 2] = b;
    }
}

void pictureColour(int index, unsigned char rgb[3]) {
    // An index that matches none of the cases below keeps this colour, so an unknown value is
    // drawn as an empty cell instead of reading beyond BLOCK_COLOURS.
    const BlockColour* colour = &EMPTY_COLOUR;
    // Block i of BLOCK_COLOURS has index i + 1, the same shift drawLevel uses when it writes
    // indexes. This range is tested first, so the background, label and outline indexes must lie
    // outside it to be reached.
    if (index > PICTURE_EMPTY && index <= BLOCK_COLOUR_COUNT) {
        colour = &BLOCK_COLOURS[index - 1];
    } else if (index == PICTURE_BACKGROUND) {
        memcpy(rgb, SHEET_BACKGROUND, 3);
        return;
    } else if (index == PICTURE_LABEL) {
        rgb[0] = rgb[1] = rgb[2] = 255;
        return;
    } else if (index == PICTURE_OUTLINE) {
        memcpy(rgb, OUTLINE_COLOUR, 3);
        return;
    }
    rgb[0] = colour->r;
    rgb[1] = colour->g;
    rgb[2] = colour->b;
}

void fillPicture(LevelPicture& picture, int width, int height, unsigned char index) {
    picture.width = width;
    picture.height = height;
    // One byte per pixel, holding an index for pictureColour. drawLevel writes straight into this
    // buffer and never enlarges it, so a picture must be given its size here or in the same way
    // before a level is drawn.
    picture.pixels.assign(static_cast<std::size_t>(width) * height, index);
}

void drawLevel(const unsigned char cells[LEVEL_CELLS], int block, int left, int top,
               LevelPicture& picture) {
    // The palette index of every byte a cell may hold.
    unsigned char indexOf[256];
    // The table covers all 256 byte values, so a cell with a byte that is no block code can be
    // looked up without a check and is drawn empty.
    memset(indexOf, PICTURE_EMPTY, sizeof indexOf);
    for (int i = 0; i < BLOCK_COLOUR_COUNT; ++i) {
        // The code goes through unsigned char because plain char may be signed, and a negative
        // value would index in front of the table.
        indexOf[static_cast<unsigned char>(BLOCK_COLOURS[i].code)] =
            static_cast<unsigned char>(1 + i);
    }
    for (int cy = 0; cy < LEVEL_ROWS; ++cy) {
        // Clipping to the picture lets a level lie partly outside it. With block 8 and top -4, row
        // 0 would cover -4 to 3; y0 becomes 0 and y1 is 4, so only its lower half is drawn.
        int y0 = std::max(top + cy * block, 0);
        int y1 = std::min(top + (cy + 1) * block, picture.height);
        for (int cx = 0; cx < LEVEL_COLUMNS; ++cx) {
            int x0 = std::max(left + cx * block, 0);
            int x1 = std::min(left + (cx + 1) * block, picture.width);
            // A cell wholly outside must be skipped before the memset, whose length x1 - x0 would
            // turn from negative into a huge size_t. Rows need no such test, as the loop over y
            // simply does not run.
            if (x0 >= x1) {
                continue;
            }
            unsigned char index = indexOf[cells[levelCellIndex(cx, cy)]];
            for (int y = y0; y < y1; ++y) {
                memset(&picture.pixels[static_cast<std::size_t>(y) * picture.width + x0], index,
                       static_cast<std::size_t>(x1 - x0));
            }
        }
    }
}

void sheetSize(int levels, int columns, int& width, int& height) {
    // A sheet with fewer levels than columns is only as wide as its levels need.
    int used = levels < columns ? levels : columns;
    // Division rounded up: 7 levels in 3 columns give (7 + 2) / 3 = 3 rows, the last holding one
    // level. columns must be at least 1. With no levels both sides shrink to one SHEET_GAP.
    int rows = (levels + columns - 1) / columns;
    width = SHEET_GAP + used * (SHEET_THUMB_WIDTH + SHEET_GAP);
    height = SHEET_GAP + rows * (SHEET_THUMB_HEIGHT + SHEET_LABEL_HEIGHT + SHEET_GAP);
}

void sheetThumbnailPlace(int index, int columns, int& left, int& top) {
    // The steps must match those of sheetSize, or thumbnails run off the sheet. Index 4 in 3
    // columns is column 1, row 1, both from 0. Only a gap precedes the first row, so the room for
    // a label lies beneath its thumbnail.
    left = SHEET_GAP + (index % columns) * (SHEET_THUMB_WIDTH + SHEET_GAP);
    top = SHEET_GAP + (index / columns) * (SHEET_THUMB_HEIGHT + SHEET_LABEL_HEIGHT + SHEET_GAP);
}

namespace {

// One check of a pack: what it knows of the directory and of the list lines
// read so far, and the findings it has reported.
class PackChecker {
  public:
    // The calls have an order: readDirectory, then checkListLine for the lines from first to last,
    // then the other reports, which use what the lines left in kept and named. onFinding is held
    // by reference, so the caller's function must outlive the checker.
    PackChecker(const std::string& levelDirectory,
                const std::function<void(const PackFinding&)>& onFinding)
        : levelDirectory(levelDirectory), listPath(levelDirectory + LIST_FILE_NAME),
          listShown(printable(listPath)), onFinding(onFinding), findings(0) {}

    // Reads the directory's names; false with errno set when it cannot.
    bool readDirectory() {
        if (!directoryNames(levelDirectory, entries)) {
            return false;
        }
        // Only names the directory holds get a flag; a list line whose file is missing adds none.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            named[entries[i]] = false;
        }
        return true;
    }

    // Everything one list line can show, in the order of the findings.
    void checkListLine(const ListLine& line) {
        // The entry is marked before the verdict is looked at, so a file named by a dropped line
        // is not reported a second time as one that no line names.
        std::map<std::string, bool>::iterator entry = named.find(line.name);
        if (entry != named.end()) {
            entry->second = true;
        }
        reportLineEnd(line);
        // A name dropped for another reason never stands for a level, so whether a card could hold
        // it does not matter.
        if (line.verdict == NAME_KEPT || line.verdict == NAME_MISSING) {
            reportUnfitForCard(line);
        }
        if (line.verdict != NAME_KEPT) {
            reportDroppedLine(line);
            return;
        }
        // A repeated name stops here, which keeps kept free of duplicates: its file is checked
        // once, and firstLine goes on pointing to the first line.
        if (reportListedAgain(line)) {
            return;
        }
        // The twin search has to run before the name joins kept, or the name would be found equal
        // to itself. Exact repeats are already gone, so a match here differs in case.
        reportCaseTwin(line);
        firstLine[line.name] = line.number;
        kept.push_back(line.name);
    }

    // A list the editor reads as empty, or one that names no level.
    void reportListShape(const ListSummary& summary) {
        // An empty file and a single line without LF both arrive as noLineEnd; the file's size
        // tells them apart. If stat fails, the text for the unfinished line is used.
        if (summary.noLineEnd) {
            struct stat info;
            bool empty = stat(listPath.c_str(), &info) == 0 && info.st_size == 0;
            report(listShown, 1,
                   empty ? "the list is empty: the editor starts a new level"
                         : "one line without LF: the editor reads the list as empty "
                           "and starts a new level");
        } else if (summary.kept == 0) {
            report(listShown, 1, "no line names a level: the editor asks whether to create one");
        }
    }

    void checkLevelFiles() {
        for (std::size_t i = 0; i < kept.size(); ++i) {
            findings += checkLevelFile(levelDirectory + kept[i], onFinding);
        }
    }

    // Files of the directory the editor never shows, or removes or puts back
    // at its next start.
    void reportStrayFiles() {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string& name = entries[i];
            std::string path = levelDirectory + name;
            if (isTemporaryName(name) || isRenameCopyName(name)) {
                // Links are not followed, so a symlink that merely bears such a name is passed
                // over without a finding.
                if (isRegularFile(path, false)) {
                    report(printable(path), 1,
                           isTemporaryName(name)
                               ? "leftover temporary file of an interrupted save: the editor "
                                 "removes it at its next start"
                               : "leftover copy of an interrupted rename: the editor removes it "
                                 "at its next start where a listed level holds the same bytes, "
                                 "puts it back where the list line it was made for has no "
                                 "file, and keeps it otherwise");
                }
                continue;
            }
            // The cheap tests come first, as the last one may call stat for several kept names.
            // Links are followed here: a symlink to a regular file counts as a level file, while
            // directories and dangling links are left out.
            if (name == LIST_FILE_NAME || named[name] || !isRegularFile(path, true) ||
                readByOtherSpelling(levelDirectory, entries, kept, name)) {
                continue;
            }
            report(printable(path), 1, "no list line names this file: the editor never shows it");
        }
    }

    // listPath must stay declared before listShown: members are initialised in the order of their
    // declaration, and listShown is made from listPath.
    const std::string levelDirectory;
    const std::string listPath;
    int findingCount() const {
        return findings;
    }

  private:
    void report(const std::string& path, int line, const std::string& what) {
        ++findings;
        onFinding(PackFinding{path, line, what});
    }

    void reportLineEnd(const ListLine& line) {
        if (!line.endsInCr) {
            return;
        }
        std::string what = "the line ends in CR LF";
        // With the CR removed, line.name is already the shorter name. A line that keeps its CR and
        // is dropped gets the bare statement, and reportDroppedLine adds the reason.
        if (line.crRemoved) {
            what += ": read as " + quoted(line.name) + ", saved with LF";
        } else if (line.verdict == NAME_KEPT) {
            what += ": the CR is part of the name, as a file of that name exists";
        }
        report(listShown, line.number, what);
    }

    void reportUnfitForCard(const ListLine& line) {
        const char* unfit = whyFatCannotHold(line.name);
        if (unfit != NULL) {
            report(listShown, line.number,
                   quoted(line.name) + ": " + unfit +
                       ": the level cannot go onto the handheld's card");
        }
    }

    // Why the editor drops the line, with what stands behind a missing file.
    void reportDroppedLine(const ListLine& line) {
        // This case returns early because the usual text would say that the line is dropped, while
        // the editor keeps a line whose level survives in a rename copy.
        if (line.verdict == NAME_MISSING && renameCopyExistsFor(levelDirectory, line.name)) {
            report(listShown, line.number,
                   "no file, but " + quoted(renameCopyNameFor(line.name)) +
                       ", left by a rename that was interrupted, holds the level: the editor "
                       "keeps the line and puts the copy back under this name at its next "
                       "start where it can");
            return;
        }
        std::string what =
            std::string("the editor drops this line: ") + nameVerdictText(line.verdict);
        struct stat linkInfo;
        // lstat finding an entry where the verdict says missing means that the link exists and its
        // target does not.
        if (line.verdict == NAME_MISSING &&
            lstat((levelDirectory + line.name).c_str(), &linkInfo) == 0 &&
            S_ISLNK(linkInfo.st_mode)) {
            what += " (a dangling symlink: what it points to is not there)";
        } else if (line.verdict == NAME_MISSING) {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                // Such an entry beside a missing file shows that this directory tells the two
                // spellings apart. The first match in sorted order is enough for the hint.
                if (entries[i] != line.name && equalIgnoringAsciiCase(entries[i], line.name)) {
                    what += " (" + quoted(entries[i]) +
                            " differs only in case: on a FAT card this line reads it)";
                    break;
                }
            }
        }
        report(listShown, line.number, what);
    }

    bool reportListedAgain(const ListLine& line) {
        std::map<std::string, int>::iterator first = firstLine.find(line.name);
        if (first == firstLine.end()) {
            return false;
        }
        std::ostringstream what;
        what << quoted(line.name) << " is listed again (first on line " << first->second
             << "): both levels share one file";
        report(listShown, line.number, what.str());
        return true;
    }

    // A kept name equal to an earlier one but for case.
    void reportCaseTwin(const ListLine& line) {
        // Only the earliest twin is named, so three spellings of one name give two findings, both
        // pointing to the first. firstLine has a number for each kept name, since checkListLine
        // fills the two together.
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (equalIgnoringAsciiCase(kept[i], line.name)) {
                std::ostringstream what;
                what << quoted(line.name) << " and " << quoted(kept[i]) << " (line "
                     << firstLine[kept[i]]
                     << ") differ only in case: on a FAT card they are one file, and deleting "
                        "one level loses the other";
                report(listShown, line.number, what.str());
                return;
            }
        }
    }

    const std::string listShown;
    const std::function<void(const PackFinding&)>& onFinding;
    std::vector<std::string> entries;     // the directory's names, sorted
    std::map<std::string, bool> named;    // which of them some list line names
    std::map<std::string, int> firstLine; // kept name -> its first line
    std::vector<std::string> kept;        // kept names, each once, in list order
    int findings;
};

} // namespace

PackCheck checkLevelPack(const std::string& levelDirectory,
                         const std::function<void(const PackFinding&)>& onFinding) {
    PackCheck check = {0, 0, 0, std::string(), 0};
    PackChecker checker(levelDirectory, onFinding);
    if (!checker.readDirectory()) {
        // Status 2 means the directory or the list could not be read, 1 that there are findings, 0
        // that there are none.
        check.status = 2;
        check.failedPath = levelDirectory;
        check.error = errno;
        return check;
    }
    // Findings about lines reach onFinding while the list is being read. If the read then fails,
    // the result still has findings at 0, so status must be looked at first.
    ListSummary summary = readLevelList(
        levelDirectory, [&checker](const ListLine& line) { checker.checkListLine(line); });
    if (summary.error != 0 || summary.notRegular) {
        check.status = 2;
        check.failedPath = checker.listPath;
        check.error = summary.notRegular ? 0 : summary.error;
        return check;
    }
    check.levels = summary.kept;
    checker.reportListShape(summary);
    checker.checkLevelFiles();
    checker.reportStrayFiles();
    check.findings = checker.findingCount();
    check.status = check.findings > 0 ? 1 : 0;
    return check;
}

namespace {

// Whether import may use the name at all; false with the plan's verdict set
// when it may not.
bool judgeImportName(const std::string& levelDirectory, const std::string& name, ImportPlan& plan) {
    plan.nameVerdict = judgeName(levelDirectory, name);
    // NAME_MISSING passes both tests: the name obeys the list's rules and merely has no file yet,
    // so the verdict stays at the IMPORT_NEW that planImport began with.
    if (plan.nameVerdict == NAME_KEPT) {
        plan.verdict = IMPORT_REPLACES;
    } else if (plan.nameVerdict != NAME_MISSING) {
        plan.verdict = IMPORT_BAD_NAME;
        return false;
    }
    // This is asked even when the file exists, so a level whose name a FAT card cannot hold is
    // refused as IMPORT_UNFIT_NAME and not replaced.
    plan.unfitReason = whyLevelNameUnfit(name);
    if (plan.unfitReason != NULL) {
        plan.verdict = IMPORT_UNFIT_NAME;
        return false;
    }
    return true;
}

// What the list says about the name import would write.
struct ListScan {
    // Counts the kept lines before the current one, since it is raised only after that line has
    // been judged.
    int keptBefore;
    bool listed;          // a line will show the level once its file exists
    bool listedExactly;   // a line holds the name as it is
    std::string spelling; // the first line's name that differs from it only in case
};

ListSummary scanListForImport(const std::string& levelDirectory, const std::string& name,
                              ListScan& scan) {
    // spelling is not cleared here, so each scan needs a fresh ListScan; a value left from an
    // earlier one would block the search for the first spelling.
    scan.keptBefore = 0;
    scan.listed = false;
    scan.listedExactly = false;
    return readLevelList(levelDirectory, [&](const ListLine& line) {
        // A line naming a level whose file is missing shows the level once
        // import has written it, unless the list is full by then.
        bool sameName = line.name == name;
        if (sameName && (line.verdict == NAME_KEPT ||
                         (line.verdict == NAME_MISSING && scan.keptBefore < MAX_LEVELS_IN_LIST))) {
            scan.listed = true;
        }
        // Unlike listed, this is set by a line of any verdict, so it says only that the name
        // stands in the list, not that the level will be shown.
        scan.listedExactly = scan.listedExactly || sameName;
        if (!sameName && scan.spelling.empty() &&
            (line.verdict == NAME_KEPT || line.verdict == NAME_MISSING) &&
            equalIgnoringAsciiCase(line.name, name)) {
            scan.spelling = line.name;
        }
        if (line.verdict == NAME_KEPT) {
            ++scan.keptBefore;
        }
    });
}

// The directory's entry that the name reaches only by folding case, or "".
std::string entryFoldingCase(const std::vector<std::string>& entries, const std::string& name) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (equalIgnoringAsciiCase(entries[i], name)) {
            return entries[i];
        }
    }
    return std::string();
}

// Another spelling of a level the list or the directory holds, or "": on a
// FAT card it is the same file, and a second line for it would lose a level.
std::string otherSpelling(const std::string& levelDirectory,
                          const std::vector<std::string>& entries, const std::string& name,
                          const std::string& listSpelling) {
    // The list's spelling wins over the directory's, as it is the one that already stands for a
    // level.
    if (!listSpelling.empty()) {
        return listSpelling;
    }
    // Only entries that could be levels count: regular files, or links to them, whose names pass
    // the list's rules.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (equalIgnoringAsciiCase(entries[i], name) &&
            isRegularFile(levelDirectory + entries[i], true) &&
            judgeNameRules(entries[i]) == NAME_KEPT) {
            return entries[i];
        }
    }
    return std::string();
}

} // namespace

ImportPlan planImport(const std::string& levelDirectory, const std::string& name) {
    ImportPlan plan = {IMPORT_NEW, NAME_KEPT, false, 0, std::string(), NULL, std::string(), name};
    if (!judgeImportName(levelDirectory, name, plan)) {
        return plan;
    }
    ListScan scan;
    ListSummary summary = scanListForImport(levelDirectory, name, scan);
    // A missing list is no failure: the plan goes on with empty listBytes, from which listWithName
    // makes a list of one line.
    bool listMissing = summary.error == ENOENT && !summary.notRegular;
    if (!listMissing && (summary.error != 0 || summary.notRegular)) {
        plan.verdict = IMPORT_LIST_UNREAD;
        plan.error = summary.notRegular ? 0 : summary.error;
        return plan;
    }
    std::vector<std::string> entries;
    // If the directory cannot be read, the name is taken to be an entry as it stands, which skips
    // both steps that deal with other spellings.
    bool nameIsEntry = true;
    if (directoryNames(levelDirectory, entries)) {
        nameIsEntry = std::binary_search(entries.begin(), entries.end(), name);
    }
    // Example: the card holds "CAVE" and "Cave" is imported. If a line says "Cave" exactly, the
    // plan goes on with "CAVE" as fileName; if none does, the next step ends it with
    // IMPORT_OTHER_SPELLING.
    if (plan.verdict == IMPORT_REPLACES && !nameIsEntry) {
        // The name reaches its file by folding case: the file keeps its spelling.
        std::string entry = entryFoldingCase(entries, name);
        if (!entry.empty()) {
            plan.fileName = entry;
        }
    }
    if (!scan.listedExactly && !nameIsEntry) {
        plan.spelling = otherSpelling(levelDirectory, entries, name, scan.spelling);
        if (!plan.spelling.empty()) {
            plan.verdict = IMPORT_OTHER_SPELLING;
            return plan;
        }
    }
    // A list without any LF is read as empty, so nothing in it shows a level.
    plan.listed = scan.listed && !summary.noLineEnd;
    // This return comes before the test for a full list, since a level that is already shown needs
    // no new line and can be replaced however long the list is.
    if (plan.listed) {
        return plan;
    }
    if (summary.kept >= MAX_LEVELS_IN_LIST) {
        plan.verdict = IMPORT_LIST_FULL;
        return plan;
    }
    if (!listMissing && readListBytes(levelDirectory + LIST_FILE_NAME, plan.listBytes) != 0) {
        plan.verdict = IMPORT_LIST_UNREAD;
        plan.error = errno;
        return plan;
    }
    return plan;
}

std::string listWithName(const std::string& listBytes, const std::string& name) {
    std::string bytes = listBytes;
    // Without this LF the new name would run on from the last line: "a" and "b" would become the
    // single line "ab". Empty bytes get no LF, which would put a blank line at the top.
    if (!bytes.empty() && bytes[bytes.size() - 1] != '\n') {
        bytes += '\n';
    }
    return bytes + name + '\n';
}

int readListFile(const std::string& levelDirectory, ListFile& list) {
    list.bytes.clear();
    list.names.clear();
    const std::string listPath = levelDirectory + LIST_FILE_NAME;
    if (readListBytes(listPath, list.bytes) != 0) {
        // No list yet counts as an empty one and as success, leaving both bytes and names empty.
        if (errno == ENOENT) {
            list.bytes.clear();
            return 0;
        }
        return -1;
    }
    // Dropped lines are taken too, because listWithLinesChanged pairs names with the lines of
    // bytes by position. The file is read a second time here, so the pairing holds only if nothing
    // writes the list between the two reads.
    ListSummary summary = readLevelList(
        levelDirectory, [&](const ListLine& line) { list.names.push_back(line.name); });
    if (summary.error != 0 || summary.notRegular) {
        errno = summary.notRegular ? 0 : summary.error;
        return -1;
    }
    return 0;
}

std::string listWithLinesChanged(const ListFile& list, const std::vector<std::string>& names) {
    std::string bytes;
    std::string::size_type start = 0;
    // names is meant to be list.names with entries replaced in place; lines cannot be added or
    // removed this way. With lines a, b, c and names a, x, c only the second changes, and a last
    // line without LF stays without it.
    for (std::size_t line = 0; start < list.bytes.size(); ++line) {
        std::string::size_type end = list.bytes.find('\n', start);
        bool hasLineEnd = end != std::string::npos;
        if (!hasLineEnd) {
            end = list.bytes.size();
        }
        if (line < names.size() && line < list.names.size() && names[line] != list.names[line]) {
            bytes += names[line];
        } else {
            // An unchanged line is copied from the bytes and not from its name, so a CR that
            // reading took off the name stays in the file. A changed line is written as the bare
            // new name.
            bytes.append(list.bytes, start, end - start);
        }
        if (hasLineEnd) {
            bytes += '\n';
        }
        // For a last line without LF, end is the size of the bytes, so start passes it and the
        // loop stops.
        start = end + 1;
    }
    return bytes;
}
