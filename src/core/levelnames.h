// SPDX-License-Identifier: Zlib
// Level names on the handheld's card: what a FAT card cannot hold, names
// that differ only in case, and renaming a level file without ever
// replacing another. Both programs use these, so a name one accepts the
// other accepts too.
#ifndef TUMBRIX_LEVELNAMES_H
#define TUMBRIX_LEVELNAMES_H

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

// Which of the list's names read the level file oldName: the name itself,
// and another spelling of it that reaches the same file (a FAT card). Call
// before renaming: afterwards the old file is gone.
std::vector<bool> namesOfLevelFile(const std::string& levelDirectory,
                                   const std::vector<std::string>& listNames,
                                   const std::string& oldName);

// Why level oldName (a regular file in the level directory, ending in '/')
// may not be renamed to newName; "" when it may. Refused: an unfit new name,
// one that names an existing file or list entry in any spelling (the old
// level's own file in another case is the one exception), and an old name
// that is no level file.
std::string whyRenameRefused(const std::string& levelDirectory,
                             const std::vector<std::string>& listNames, const std::string& oldName,
                             const std::string& newName);

// Moves file oldName to newName in the level directory, never replacing a
// file: renameat2 with RENAME_NOREPLACE, or link and unlink, or (where the
// file system has neither, as FAT) a rename after making sure nothing stands
// at newName; callers hold the directory's lock. A change of case alone on a
// card that folds case goes through a hidden name. Returns 0, or -1 with
// errno set (EEXIST when something stands at newName).
int moveLevelFile(const std::string& levelDirectory, const std::string& oldName,
                  const std::string& newName);

// Renames level oldName to newName after whyRenameRefused and changes every
// entry of listNames that read the old file to newName. Returns "" when
// done, or the reason nothing was changed. The caller saves the list, and
// moves the file back with moveLevelFile when that fails.
std::string renameLevel(const std::string& levelDirectory, std::vector<std::string>& listNames,
                        const std::string& oldName, const std::string& newName);

#endif
