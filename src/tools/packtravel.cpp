// SPDX-License-Identifier: Zlib
// diff, merge, git-setup and copy: the core's pack comparison, merging and
// copying put on the command line, with git asked where a merge needs it.
#include "packtravel.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "failure.h"
#include "fontfile.h"
#include "leveldiff.h"
#include "levelnames.h"
#include "packcommands.h"
#include "packcopy.h"
#include "packdiff.h"
#include "packmerge.h"
#include "pngfile.h"
#include "sheetlabels.h"

// Turns the words of a command line into calls to the level core, and the results into printed
// lines and an exit status. runDiff chooses between git's form, two level files and two packs;
// runMerge chooses by file name between merging a list and merging a level. Both merges read all
// three inputs before they write, and the list merge also asks git, through runGit, which side
// changed a level file. runGitSetup writes the attributes and settings by which git calls the diff
// and merge commands. runCopy plans and copies under the destination's lock. mergeCommits reads
// environ.
extern char** environ;

namespace {

// Its value is the could-not-do-it status, so a caller reports and leaves in one statement.
int failed(const std::string& path, const std::string& reason) {
    reportFailure(printableName(path).c_str(), reason.c_str());
    return 2;
}

// stat follows symlinks, so a link to a directory counts as one. A failing stat, as on a missing
// path, reads as not a directory.
bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// An empty directory stays empty, as a slash added to it would name the root: "" gives "", "pack"
// gives "pack/", and "pack/" stays as it is.
std::string withSlash(const std::string& directory) {
    return directory.empty() || directory[directory.size() - 1] == '/' ? directory
                                                                       : directory + "/";
}

// The level directory of a pack named on the command line: its data/levels/
// when it is an editor's working directory, else the directory itself.
std::string packDirectoryOf(const std::string& path) {
    // For "pack" this gives "pack/data/levels/" if that directory exists, else "pack/". The
    // fallback is not checked to exist, which is why runCopy tests its source again. The ending
    // slash lets callers append a file name directly.
    const std::string inside = withSlash(path) + "data/levels/";
    return isDirectory(inside) ? inside : withSlash(path);
}

// The slash is kept so that a name can follow: "a/b" gives "a/", "/b" gives "/". A bare name gives
// "./", a usable directory, rather than an empty string.
std::string directoryOf(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

// --- diff ---

// The picture of one level's changes: the new level on the left, the old
// on the right, each changed block outlined in both.
LevelPicture levelDiffPicture(const unsigned char older[LEVEL_CELLS],
                              const unsigned char newer[LEVEL_CELLS],
                              const std::vector<BlockChange>& changes) {
    // Across there are three gaps (before, between and after the two levels), down only two. The
    // second level therefore starts after a gap, one level's width and another gap.
    const int width = LEVEL_COLUMNS * CELL_SIZE, height = LEVEL_ROWS * CELL_SIZE;
    LevelPicture picture;
    fillPicture(picture, 3 * SHEET_GAP + 2 * width, 2 * SHEET_GAP + height, PICTURE_BACKGROUND);
    const int lefts[2] = {SHEET_GAP, 2 * SHEET_GAP + width};
    drawLevel(newer, CELL_SIZE, lefts[0], SHEET_GAP, picture);
    drawLevel(older, CELL_SIZE, lefts[1], SHEET_GAP, picture);
    for (int side = 0; side < 2; ++side) {
        outlineChanges(changes, CELL_SIZE, lefts[side], SHEET_GAP, picture);
    }
    return picture;
}

// The picture is refused inside the working directory's level directory
// and inside each of levelDirs that is one (it holds a level list).
bool pictureRefusedNear(const std::string& workPrefix, const std::vector<std::string>& levelDirs,
                        const std::string& picture) {
    // The working directory's own levels are guarded whether or not a list stands there.
    // pictureRefusedInside reports the refusal, so callers only return 2.
    if (pictureRefusedInside(workPrefix + "data/levels/", picture)) {
        return true;
    }
    for (std::size_t i = 0; i < levelDirs.size(); ++i) {
        struct stat info;
        // Two loose level files may lie in an ordinary directory, where a picture beside them does
        // no harm, so the list file is what marks a level directory. lstat lets a list that is a
        // symlink count even when it leads nowhere. The entries must end in '/' for the name to be
        // appended.
        const bool levelDirectory = lstat((levelDirs[i] + LIST_FILE_NAME).c_str(), &info) == 0;
        if (levelDirectory && pictureRefusedInside(levelDirs[i], picture)) {
            return true;
        }
    }
    return false;
}

// Both levels are read before the first line is printed, so a failure leaves standard output
// empty. Equal levels print nothing and give 0.
int diffLevels(const std::string& oldPath, const std::string& newPath, const std::string& picture) {
    unsigned char older[LEVEL_CELLS], newer[LEVEL_CELLS];
    std::string reason;
    if (!readLevelStrictly(oldPath, older, reason)) {
        return failed(oldPath, reason);
    }
    if (!readLevelStrictly(newPath, newer, reason)) {
        return failed(newPath, reason);
    }
    const std::vector<BlockChange> changes = levelChanges(older, newer);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        printf("%s\n", blockChangeText(changes[i]).c_str());
    }
    if (!changes.empty()) {
        printf("%s\n", changeSummary(changes).c_str());
    }
    // writeOutput sends "-" through write(), past stdio's buffer. Without this flush the lines
    // printed above could come out after the picture.
    fflush(stdout);
    // A requested picture is drawn even when nothing changed, and failing to write it gives 2
    // whatever the comparison found.
    if (!picture.empty() &&
        writeLevelPicture(picture, levelDiffPicture(older, newer, changes)) != 0) {
        return 2;
    }
    return changes.empty() ? 0 : 1;
}

// The contact sheet of a pack's changed levels: two thumbnails a level, the
// new beside the old, changed blocks outlined.
int packDiffPicture(const std::string& workPrefix, const std::vector<PackLevelDiff>& diffs,
                    const std::string& picture) {
    // These point into diffs, which must stay unmodified while they are in use. A level needs both
    // flags, since the drawing below uses its cells from both packs and its list of blocks.
    std::vector<const PackLevelDiff*> drawn;
    for (std::size_t i = 0; i < diffs.size(); ++i) {
        if (diffs[i].changed && diffs[i].comparable) {
            drawn.push_back(&diffs[i]);
        }
    }
    // Having nothing to draw gets a line on stderr but counts as success, so the caller's status
    // still tells whether the packs differ.
    if (drawn.empty()) {
        reportFailure(picture.c_str(), "no level changed block by block: no picture written");
        return 0;
    }
    // Each level takes two places in succession, so an even number of columns keeps a pair side by
    // side.
    const int columns = 4;
    int width, height;
    sheetSize(static_cast<int>(drawn.size()) * 2, columns, width, height);
    LevelPicture sheet;
    fillPicture(sheet, width, height, PICTURE_BACKGROUND);
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        for (int side = 0; side < 2; ++side) {
            int left, top;
            // Level i has its new cells at place 2i and its old ones at 2i + 1: the third level (i
            // = 2) gets places 4 and 5.
            sheetThumbnailPlace(static_cast<int>(2 * i) + side, columns, left, top);
            drawLevel(side == 0 ? drawn[i]->newCells : drawn[i]->oldCells, CELL_SIZE / 2, left, top,
                      sheet);
            // The cell size and the corner must be those given to drawLevel, or the outlines would
            // miss their blocks.
            outlineChanges(drawn[i]->blocks, CELL_SIZE / 2, left, top, sheet);
        }
        std::ostringstream label;
        label << drawn[i]->newNumber << "  " << drawn[i]->name;
        // Two labels are added a level, in the order of the thumbnails, so that the label at index
        // k belongs to place k.
        labels.push_back(label.str());
        labels.push_back("before");
    }
    std::vector<std::string> fonts = fontPlaces();
    // The font is looked for only once there is something to draw. Without one the whole picture
    // fails; no sheet without labels is written.
    std::string font = findFontFile(fonts, workPrefix);
    if (font.empty()) {
        return failed(FONT_FILE_NAME, fontMissingReason(fonts));
    }
    if (drawSheetLabels(font, labels, columns, sheet) != 0) {
        return 2;
    }
    return writeLevelPicture(picture, sheet) == 0 ? 0 : 2;
}

int diffPackDirectories(const std::string& workPrefix, const std::string& oldPack,
                        const std::string& newPack, const std::string& picture) {
    const std::string oldDir = packDirectoryOf(oldPack), newDir = packDirectoryOf(newPack);
    // Refused before the packs are read, so that no change is printed for a command that ends in
    // 2.
    if (!picture.empty() && pictureRefusedNear(workPrefix, {oldDir, newDir}, picture)) {
        return 2;
    }
    PackLevels older, newer;
    std::string path, reason;
    // The second pack is read only if the first succeeded, so path and reason can be shared: they
    // tell of the read that failed.
    if (readPackLevels(oldDir, older, path, reason) != 0 ||
        readPackLevels(newDir, newer, path, reason) != 0) {
        return failed(path, reason);
    }
    const std::vector<PackLevelDiff> diffs = diffPacks(older, newer);
    int added = 0, removed = 0, renamed = 0, moved = 0, changed = 0;
    for (std::size_t i = 0; i < diffs.size(); ++i) {
        const PackLevelDiff& diff = diffs[i];
        const bool gone = diff.newNumber == 0;
        printf("%s%s:%d: \"%s\": %s\n", gone ? oldDir.c_str() : newDir.c_str(), LIST_FILE_NAME,
               gone ? diff.oldNumber : diff.newNumber, printableName(diff.name).c_str(),
               packLevelDiffText(diff).c_str());
        for (std::size_t b = 0; b < diff.blocks.size(); ++b) {
            printf("  %s\n", blockChangeText(diff.blocks[b]).c_str());
        }
        // Each condition adds 0 or 1, and one level can count under several heads: moved and
        // changed at once, it raises both, so the totals may add up to more than the number of
        // levels listed.
        added += diff.oldNumber == 0;
        removed += gone;
        renamed += !diff.renamedFrom.empty();
        moved += diff.moved;
        changed += diff.changed;
    }
    if (!diffs.empty()) {
        printf("%d added, %d removed, %d renamed, %d moved, %d changed\n", added, removed, renamed,
               moved, changed);
    }
    // Flushed for the same reason as in diffLevels: the picture may go to standard output past
    // stdio.
    fflush(stdout);
    if (!picture.empty() && packDiffPicture(workPrefix, diffs, picture) != 0) {
        return 2;
    }
    return diffs.empty() ? 0 : 1;
}

// git's external diff: one level file that git found changed.
int diffForGit(const std::vector<std::string>& words) {
    // Three of the seven words are used: the path, for showing, and the two files that hold the
    // contents. The hashes and modes are passed over.
    const std::string& path = words[0];
    const std::string& oldFile = words[1];
    const std::string& newFile = words[4];
    printf("tumbrix-levels diff %s\n", printableName(path).c_str());
    unsigned char older[LEVEL_CELLS], newer[LEVEL_CELLS];
    std::string oldWhy, newWhy;
    // /dev/null is git's name for a side that has no file. It is not read, and its cells stay
    // unset, so the cells may be used only in the last branch below, where both reads succeeded.
    const bool oldOk = oldFile != "/dev/null" && readLevelStrictly(oldFile, older, oldWhy);
    const bool newOk = newFile != "/dev/null" && readLevelStrictly(newFile, newer, newWhy);
    if (oldFile == "/dev/null" || newFile == "/dev/null") {
        printf("%s: level %s\n", printableName(path).c_str(),
               oldFile == "/dev/null" ? "added" : "removed");
    } else if (!oldOk || !newOk) {
        // If neither side can be read, the old one's reason is the one shown.
        printf("%s: changed, not block by block (%s)\n", printableName(path).c_str(),
               (oldOk ? "new: " + newWhy : "old: " + oldWhy).c_str());
    } else {
        const std::vector<BlockChange> changes = levelChanges(older, newer);
        for (std::size_t i = 0; i < changes.size(); ++i) {
            printf("%s\n", blockChangeText(changes[i]).c_str());
        }
        // Files with different bytes can still hold the same blocks, so an empty list of changes
        // gets a line here, where diffLevels would print nothing.
        printf("%s\n", changes.empty() ? "no block changed" : changeSummary(changes).c_str());
    }
    return 0;
}

// --- merge ---

// Runs git with args, its standard output into out; its exit status, or -1.
int runGit(const std::vector<std::string>& args, std::string& out) {
    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of git itself. The copy that dup2 puts on descriptor
    // 1 does not inherit the flag, so git's output still reaches the pipe.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return -1;
    }
    pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return -1;
    }
    if (child == 0) {
        dup2(pipeEnds[1], 1);
        // git's own messages are dropped: callers either report in their own words or take a
        // failure as an answer.
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 2);
        }
        std::vector<char*> argv;
        // The arguments reach git without a shell in between, so spaces and quotes in names need
        // no quoting. The strings stay owned by args, and execvp needs the closing NULL.
        argv.push_back(const_cast<char*>("git"));
        for (std::size_t i = 0; i < args.size(); ++i) {
            argv.push_back(const_cast<char*>(args[i].c_str()));
        }
        argv.push_back(NULL);
        execvp("git", &argv[0]);
        // Reached only when git could not be started; the caller then sees 127. _exit skips
        // stdio's cleanup, which would print the lines still buffered by the parent a second time.
        _exit(127);
    }
    // The parent must drop its write end: while that is open, the read below would never meet the
    // end of the output.
    close(pipeEnds[1]);
    out.clear();
    char buffer[4096];
    for (;;) {
        ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The output is read to its end before the wait. Waiting first could hang for good, with
        // git blocked on a full pipe.
        if (n <= 0) {
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    // A signal may interrupt the wait, which then starts again, so the child is reaped and status
    // is really filled in.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Without a newline find gives npos, and substr then returns the whole text.
std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// The commits of a merge in progress, as git tells its merge driver: ours
// is HEAD, theirs the one commit git names in a GITHEAD_<id> variable (git
// merge sets it), the base their one merge base. Anything else (a rebase, a
// cherry-pick, several merge bases) leaves them unknown.
struct MergeCommits {
    // base and theirs may be used only when this is true; theirs can already hold a commit when it
    // is false.
    bool known;
    std::string base, theirs;
};

MergeCommits mergeCommits() {
    MergeCommits commits = {false, "", ""};
    int named = 0;
    for (char** variable = environ; *variable != NULL; ++variable) {
        const char* prefix = "GITHEAD_";
        if (strncmp(*variable, prefix, strlen(prefix)) == 0) {
            // The commit is the part between the prefix and '=': GITHEAD_1a2b=topic gives "1a2b",
            // and the branch name after it is not needed.
            std::string entry = *variable + strlen(prefix);
            commits.theirs = entry.substr(0, entry.find('='));
            ++named;
        }
    }
    // None means that no git merge started this program; more than one means a merge of several
    // branches, which has no single "theirs".
    if (named != 1) {
        return commits;
    }
    std::string bases;
    // --all prints one merge base a line, so there is exactly one when the first newline is also
    // the last character: "abc\n" has it at 3 with size 4, while "abc\ndef\n" has it at 3 with
    // size 8.
    if (runGit({"merge-base", "--all", "HEAD", commits.theirs}, bases) != 0 ||
        bases.find('\n') != bases.size() - 1) {
        return commits;
    }
    commits.base = firstLine(bases);
    commits.known = true;
    return commits;
}

// "commit:path" resolves to the id of the file's contents in that commit, so equal ids mean equal
// bytes without reading either file. A failure, such as a path the commit lacks, gives "".
std::string blobOf(const std::string& commit, const std::string& path) {
    std::string out;
    return runGit({"rev-parse", "-q", "--verify", commit + ":" + path}, out) == 0 ? firstLine(out)
                                                                                  : "";
}

// Whether a side changed level `name` of the list at listPath (the path
// in the work tree, from git's %P), by its blobs in the commits.
LevelFileChange levelChangedOn(const MergeCommits& commits, const std::string& listPath,
                               const std::string& name, MergeSide side) {
    // The path is empty when the merge was run with three words only; the level's place in the
    // commits is then not known either.
    if (!commits.known || listPath.empty()) {
        return FILE_CHANGE_UNKNOWN;
    }
    // The level lies beside the list: "data/levels/level-list" and "cave" give "data/levels/cave".
    // Without a slash npos + 1 wraps to 0, which leaves just the name.
    const std::string levelPath = listPath.substr(0, listPath.find_last_of('/') + 1) + name;
    const std::string before = blobOf(commits.base, levelPath);
    const std::string after = blobOf(side == OUR_SIDE ? "HEAD" : commits.theirs, levelPath);
    // No file in either commit: nothing of the level to lose.
    return before == after ? FILE_UNCHANGED : FILE_CHANGED;
}

// The whole last component must match, so a name that merely ends like the list's does not count.
bool isListPath(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    return path.substr(slash == std::string::npos ? 0 : slash + 1) == LIST_FILE_NAME;
}

// Puts the merged bytes where they belong: over OURS, or into out.
int writeMerged(const std::string& ours, const std::string& out, const std::string& bytes) {
    // writeOutput also takes "-" and follows a symlink, while OURS is replaced directly. Callers
    // return 2 on failure without a line of their own.
    if (!out.empty()) {
        return writeOutput(out, bytes) == 0 ? 0 : -1;
    }
    return writeFileAtomically(directoryOf(ours), ours, bytes);
}

int mergeLevels(const std::vector<std::string>& words, const std::string& shown,
                const std::string& out) {
    static const char* const sides[3] = {"base", "ours", "theirs"};
    unsigned char cells[3][LEVEL_CELLS];
    // The words come as BASE, OURS, THEIRS, the order of sides. All three must be read before
    // anything is written, so an unreadable one leaves OURS as it was.
    for (int i = 0; i < 3; ++i) {
        std::string reason;
        if (!readLevelStrictly(words[i], cells[i], reason)) {
            return failed(words[i], std::string(sides[i]) + " of " + shown + ": " + reason +
                                        "; nothing merged");
        }
    }
    unsigned char merged[LEVEL_CELLS];
    std::vector<CellConflict> conflicts;
    mergeLevelCells(cells[0], cells[1], cells[2], merged, conflicts);
    // The result is written even when there are conflicts, with ours in the disputed blocks. The
    // status 1 below then makes git leave the path marked as conflicted.
    if (writeMerged(words[1], out, formatLevel(merged)) != 0) {
        return 2;
    }
    for (std::size_t i = 0; i < conflicts.size(); ++i) {
        fprintf(stderr, "%s: %s\n", shown.c_str(), cellConflictText(conflicts[i]).c_str());
    }
    if (conflicts.empty()) {
        return 0;
    }
    std::ostringstream what;
    what << conflicts.size() << (conflicts.size() == 1 ? " block" : " blocks")
         << " changed differently on both sides: ours kept there";
    reportFailure(shown.c_str(), what.str().c_str());
    return 1;
}

int mergeLists(const std::vector<std::string>& words, const std::string& listPath,
               const std::string& shown, const std::string& out) {
    static const char* const sides[3] = {"base", "ours", "theirs"};
    std::vector<std::string> names[3];
    for (int i = 0; i < 3; ++i) {
        std::string bytes, reason;
        if (readSmallFile(words[i], bytes, MAX_LIST_FILE_BYTES) != 0) {
            reason = errno == EFBIG ? "not a level list: longer than 1 MiB" : strerror(errno);
        } else {
            // reason doubles as the sign of success: it stays empty only when the file was both
            // read and decoded.
            decodeListStrictly(bytes, names[i], reason);
        }
        if (!reason.empty()) {
            return failed(words[i], std::string(sides[i]) + " of " + shown + ": " + reason +
                                        "; nothing merged");
        }
    }
    // Asked once, after the lists have proved readable, since it runs git; the answer serves every
    // question the merge puts below.
    const MergeCommits commits = mergeCommits();
    std::vector<std::string> merged, conflicts;
    // The callback keeps git out of the core's list merge. With the commits known, each call runs
    // git twice, once for the base's blob and once for the side's.
    mergeLevelLists(
        names[0], names[1], names[2],
        [&](const std::string& name, MergeSide side) {
            return levelChangedOn(commits, listPath, name, side);
        },
        merged, conflicts);
    // An empty merged list is valid, but taking the address of its first element would not be,
    // hence NULL with a count of 0.
    if (writeMerged(words[1], out,
                    formatLevelList(merged.empty() ? NULL : &merged[0],
                                    static_cast<int>(merged.size()))) != 0) {
        return 2;
    }
    for (std::size_t i = 0; i < conflicts.size(); ++i) {
        fprintf(stderr, "%s: %s\n", shown.c_str(), conflicts[i].c_str());
    }
    if (conflicts.empty()) {
        return 0;
    }
    std::ostringstream what;
    what << conflicts.size() << (conflicts.size() == 1 ? " name" : " names")
         << " changed in ways that do not merge: ours' order kept there";
    reportFailure(shown.c_str(), what.str().c_str());
    return 1;
}

// --- git-setup ---

std::string shellQuoted(const std::string& word) {
    // Words of harmless characters stay readable without quotes. An empty word must still be
    // quoted, or the shell would drop it as an argument.
    if (!word.empty() &&
        word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                               "0123456789-_./%=") == std::string::npos) {
        return word;
    }
    std::string quoted = "'";
    for (std::size_t i = 0; i < word.size(); ++i) {
        // Nothing can be escaped within single quotes, so a quote closes the string, stands
        // escaped and opens it again: it's becomes 'it'\''s'.
        quoted += word[i] == '\'' ? std::string("'\\''") : std::string(1, word[i]);
    }
    return quoted + "'";
}

// The leading slash ties each pattern to the directory of the .gitattributes file. Where two lines
// match, git takes the later one for each attribute, so the list keeps the merge driver of the
// first line but is compared as plain text.
const char* const ATTRIBUTE_LINES[] = {
    "/data/levels/* merge=tumbrix-levels diff=tumbrix-levels",
    "/data/levels/level-list diff",
};

} // namespace

int runDiff(const std::string& workPrefix, const std::vector<std::string>& words,
            const std::string& picture) {
    // Seven words are git's call, which draws no picture. Otherwise words must hold at least the
    // two paths used below.
    if (words.size() == 7) {
        return diffForGit(words);
    }
    const std::string& oldPath = words[0];
    const std::string& newPath = words[1];
    struct stat oldInfo, newInfo;
    if (stat(oldPath.c_str(), &oldInfo) != 0) {
        return failed(oldPath, strerror(errno));
    }
    if (stat(newPath.c_str(), &newInfo) != 0) {
        return failed(newPath, strerror(errno));
    }
    if (S_ISDIR(oldInfo.st_mode) && S_ISDIR(newInfo.st_mode)) {
        return diffPackDirectories(workPrefix, oldPath, newPath, picture);
    }
    if (S_ISDIR(oldInfo.st_mode) || S_ISDIR(newInfo.st_mode)) {
        // The path named in the failure is the level file, not the directory.
        return failed(S_ISDIR(oldInfo.st_mode) ? newPath : oldPath,
                      "diff takes two level files or two packs, not one of each");
    }
    // Only level files get here; diffPackDirectories makes the same check with the level
    // directories it finds.
    if (!picture.empty() &&
        pictureRefusedNear(workPrefix, {directoryOf(oldPath), directoryOf(newPath)}, picture)) {
        return 2;
    }
    return diffLevels(oldPath, newPath, picture);
}

int runMerge(const std::vector<std::string>& words, const std::string& out) {
    const std::string path = words.size() > 3 ? words[3] : "";
    // Under git OURS is a temporary file whose name says nothing, so both the messages and the
    // choice between list and level go by the path when there is one.
    const std::string shown = path.empty() ? words[1] : path;
    return isListPath(path.empty() ? words[1] : path) ? mergeLists(words, path, shown, out)
                                                      : mergeLevels(words, shown, out);
}

int runGitSetup(const std::string& workPrefix, const std::string& program, const std::string& scope,
                bool checkOnly) {
    // Spelled out because it also serves as a directory on its own, for the atomic write and for
    // git -C.
    const std::string here = workPrefix.empty() ? "./" : workPrefix;
    const std::string path = here + ".gitattributes";
    std::string bytes;
    // A missing file is no failure: it counts as empty, so both lines are then added.
    if (readSmallFile(path, bytes, MAX_LIST_FILE_BYTES) != 0 && errno != ENOENT) {
        return failed(path, strerror(errno));
    }
    std::vector<std::string> present;
    std::istringstream lines(bytes);
    for (std::string line; std::getline(lines, line);) {
        present.push_back(line);
    }
    std::string missing;
    for (std::size_t i = 0; i < sizeof ATTRIBUTE_LINES / sizeof ATTRIBUTE_LINES[0]; ++i) {
        // Lines are compared whole and exactly, so one with other spacing counts as missing.
        if (std::find(present.begin(), present.end(), ATTRIBUTE_LINES[i]) == present.end()) {
            missing += std::string(ATTRIBUTE_LINES[i]) + "\n";
        }
    }
    // A check stops here with 1, before anything is written and before the settings are printed.
    if (checkOnly && !missing.empty()) {
        std::istringstream lines(missing);
        for (std::string line; std::getline(lines, line);) {
            printf("%s: missing: %s\n", path.c_str(), line.c_str());
        }
        return 1;
    }
    if (!missing.empty()) {
        // Without this newline the first added line would run on from the file's last one and
        // spoil both.
        if (!bytes.empty() && bytes[bytes.size() - 1] != '\n') {
            bytes += '\n';
        }
        if (writeFileAtomically(here, path, bytes + missing) != 0) {
            return 2;
        }
    }
    // Git runs the drivers through the shell: the program by the path it
    // was started with, so that a build's program works as well as one on
    // the PATH.
    std::string command = "tumbrix-levels";
    char resolved[PATH_MAX];
    // A name without a slash was found on the PATH, where git will find it too. One with a slash
    // is made absolute, since a relative path would depend on the directory git runs the driver
    // in. If it cannot be resolved, the plain name stays.
    if (program.find('/') != std::string::npos && realpath(program.c_str(), resolved) != NULL) {
        command = shellQuoted(resolved);
    }
    // Git takes a removed level and an added one for a rename when their
    // bytes look alike, which levels of mostly empty blocks always do, and
    // would merge one level's changes into another: rename detection goes
    // off in the pack's own repository, and merges there use the strategy
    // that heeds that (git 2.39's default one detects renames regardless).
    const std::string local = scope.empty() ? "" : "--local";
    // Each row is a key, its value and its scope. With scope "--global" the first two go to the
    // user's settings and the last two still to the repository; with an empty scope all four are
    // only printed. %O %A %B %P are git's base, ours, theirs and path, in the order runMerge
    // expects.
    const std::string settings[4][3] = {
        {"merge.tumbrix-levels.driver", command + " merge %O %A %B %P", scope},
        {"diff.tumbrix-levels.command", command + " diff", scope},
        {"merge.renames", "false", local},
        {"pull.twohead", "recursive", local},
    };
    for (int i = 0; i < 4; ++i) {
        const std::string& where = settings[i][2];
        if (!where.empty() && !checkOnly) {
            std::string out;
            std::vector<std::string> args;
            // -C belongs to git itself and so must come before "config". Only the local scope
            // depends on which repository is meant.
            if (where == "--local") {
                args.push_back("-C");
                args.push_back(here);
            }
            args.push_back("config");
            args.push_back(where);
            args.push_back(settings[i][0]);
            args.push_back(settings[i][1]);
            // The first setting that fails ends the command; those before it stay set, and so do
            // the attribute lines.
            if (runGit(args, out) != 0) {
                return failed(settings[i][0],
                              "git config " + where + " failed" +
                                  (where == "--local" ? " (is " + here + " in a git repository?)"
                                                      : std::string()));
            }
        }
        // Printed after a successful run, or in place of one when there is no scope or only a
        // check. The value is quoted for the reader's shell, on top of any quoting the command
        // already carries for the shell that git uses.
        printf("git config%s%s %s %s\n", where.empty() ? "" : " ", where.c_str(),
               settings[i][0].c_str(), shellQuoted(settings[i][1]).c_str());
    }
    return 0;
}

int runCopy(const std::string& source, const std::string& dest,
            const std::vector<std::string>& levels) {
    const std::string sourceDir = packDirectoryOf(source), destDir = packDirectoryOf(dest);
    if (!isDirectory(sourceDir)) {
        return failed(sourceDir, "no such pack");
    }
    // The lock must cover both the plan and the copy, since the plan rests on what the destination
    // holds. Closing the descriptor releases it, so each return from here on has to close it
    // first.
    const int lock = lockLevelDirectory(destDir);
    if (lock < 0) {
        return failed(destDir, errno == EWOULDBLOCK ? LOCK_HELD_REASON : strerror(errno));
    }
    // A copy an interrupted rename left is settled first, as rename does.
    settleRenameCopies(destDir, [](const std::string& path, const std::string& what) {
        reportFailure(printableName(path).c_str(), what.c_str());
    });
    const CopyPlan plan = planCopy(sourceDir, destDir, levels);
    // The plan is made in full before a level is copied, so a refusal leaves none of them behind
    // in the destination.
    if (!plan.refusal.empty()) {
        close(lock);
        return failed(plan.failedPath, plan.refusal);
    }
    const int done = carryOutCopy(destDir, plan);
    // The lines below need only the plan, so the lock is given up before they are printed.
    close(lock);
    if (done != 0) {
        return 2;
    }
    for (std::size_t i = 0; i < plan.levels.size(); ++i) {
        const CopyLevel& level = plan.levels[i];
        const std::string from = printableName(sourceDir + level.sourceName);
        // An empty destName marks a level that was not copied because the destination already
        // holds the same one, under the name sameAs.
        if (level.destName.empty()) {
            printf("%s: skipped: %s holds the same level\n", from.c_str(),
                   printableName(destDir + level.sameAs).c_str());
            continue;
        }
        printf("%s: copied from %s\n", printableName(destDir + level.destName).c_str(),
               from.c_str());
        // A copy under another name is still a success: the note goes to stderr and the status
        // stays 0.
        if (!level.whyRenamed.empty()) {
            reportFailure(printableName(destDir + level.destName).c_str(),
                          ("copied as \"" + printableName(level.destName) + "\", as \"" +
                           printableName(level.sourceName) + "\" would not do: " + level.whyRenamed)
                              .c_str());
        }
    }
    return 0;
}
