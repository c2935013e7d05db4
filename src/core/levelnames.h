// SPDX-License-Identifier: Zlib
// Level names on the handheld's card: what a FAT card cannot hold, names
// that differ only in case, which list entries read a file, and renaming a
// level so that no crash and no failing driver can lose it. Both programs use these, so a name one
// accepts the other accepts too.
#ifndef TUMBRIX_LEVELNAMES_H
#define TUMBRIX_LEVELNAMES_H

#include <functional>
#include <string>
#include <vector>

// Why a FAT card cannot hold a file of this name (one of "*:<>?\|, a control
// character, a trailing dot or space), in a few words; NULL when it can.
const char* whyFatCannotHold(const std::string& name);

// True when the name holds a control character (bytes 0x01 to 0x1F, 0x7F):
// LF, CR and TAB break list lines and terminals.
bool hasControlCharacter(const std::string& name);

// True when a and b are equal once ASCII letters are folded to one case: on
// a FAT card they are one file.
bool equalIgnoringAsciiCase(const std::string& a, const std::string& b);

// Why a level may not be given this name, new or renamed: the list's rules
// would drop it, it holds a control character, or a FAT card cannot hold it.
// NULL when the name is fit.
const char* whyLevelNameUnfit(const std::string& name);

// How a list entry reads the file of the level `name`: the one rule that
// deleting and renaming a level both follow.
enum EntryReading {
    READS_OTHER_FILE,    // not this file, or nothing at all
    READS_BY_NAME,       // the same name
    READS_BY_OTHER_CASE, // the name in other case, reaching the same file: a card that folds case
    READS_THROUGH_LINK,  // a symlink that leads through the name: it dangles once the name goes
    READS_SAME_FILE      // another name of the same file (a hard link; a symlink to another name)
};

// How each entry of listNames reads the file of level `name` (the entry of
// that name itself included: READS_BY_NAME). Call before anything is moved.
std::vector<EntryReading> howEntriesRead(const std::string& levelDirectory,
                                         const std::vector<std::string>& listNames,
                                         const std::string& name);

// Why level oldName (a regular file in the level directory, ending in '/')
// may not be renamed to newName; "" when it may. Refused: an unfit new name,
// one that names an existing file or list entry in any spelling (the old
// level's own file in another case is the one exception), and an old name
// that is no level file.
std::string whyRenameRefused(const std::string& levelDirectory,
                             const std::vector<std::string>& listNames, const std::string& oldName,
                             const std::string& newName);

// A rename between its steps. Its order keeps every level whatever moment
// a crash comes: the level's bytes are put under the new name first
// (beginLevelRename), the caller then saves the list that names it, and
// only then does the old name go (finishLevelRename). Should the list not
// be saved, abandonLevelRename takes the new name away again.
struct LevelRename {
    std::string oldName, newName;
    bool oldNameGoes;     // a second name was made: the old one is removed at the end
    std::string copyPath; // a change of case on a card that folds case: the copy
                          // kept until the new spelling is confirmed, else ""
};

// How beginLevelRename ended.
enum RenameResult {
    RENAME_BEGUN,   // the bytes are under the new name, listNames name it
    RENAME_REFUSED, // the names break a rule: nothing changed (reason)
    RENAME_FAILED   // the card failed (reason: the system's words): nothing changed
};

// The first step of renaming level oldName to newName: the checks of
// whyRenameRefused, then a refusal when another entry reaches the file
// through a symlink that would dangle; then the level's bytes under the new
// name, never replacing a file: a hard link, or where the card has none, a
// copy written through a temporary, placed without replacing and read back.
// A change of case on a card that folds case renames the entry itself and
// keeps a copy (RENAME_COPY_PREFIX) until then; where the entry already has
// the new spelling nothing on the card changes. Every entry of listNames that
// reads the file by its name or in other case then names newName. Callers
// hold the directory's lock.
RenameResult beginLevelRename(const std::string& levelDirectory,
                              std::vector<std::string>& listNames, const std::string& oldName,
                              const std::string& newName, LevelRename& rename, std::string& reason);

// After the list naming the new name is saved: removes the old name (or the
// kept copy). Returns 0, or -1 with errno set when the old name could not
// be removed (an unlisted file is left).
int finishLevelRename(const std::string& levelDirectory, const LevelRename& rename);

// When the list naming the new name could not be saved: removes the new
// name again, so that only the old one, which the list on the card still
// names, holds the level. Returns 0, or -1 with errno set.
int abandonLevelRename(const std::string& levelDirectory, const LevelRename& rename);

// The name of the copy that a change of case of `name` keeps: the prefix and
// a hash of the name folded to one case, so that at the next start a list
// line in either spelling finds it.
std::string renameCopyNameFor(const std::string& name);

// How many lines about rename copies settleRenameCopies reports one by one;
// the rest are counted in one line.
const int RENAME_COPY_LINES_REPORTED = 20;

// True when the level directory holds a rename copy made for `name` (in any
// spelling): a list line whose file is missing is then kept, as the copy
// holds its level.
bool renameCopyExistsFor(const std::string& levelDirectory, const std::string& name);

// Settles the copies an interrupted change of case left in the level
// directory (files named as renameCopyNameFor names them, at most 1 MB; no
// other file is touched), once the list has been read: when the list cannot
// be read nothing is touched and -1 is returned with errno set (0 for not a
// regular file). A copy is removed only when the file of some list line
// holds exactly its bytes (or it is empty); otherwise it becomes the file of
// the list line it was made for where that name is free, and is kept
// everywhere else: it may be a level's only bytes. Calls report with the
// copy's path and what was done, for the first RENAME_COPY_LINES_REPORTED
// copies, then once with the directory and how many more there were.
// Returns 0. Only while holding the directory's lock.
int settleRenameCopies(const std::string& levelDirectory,
                       const std::function<void(const std::string&, const std::string&)>& report);

#endif
