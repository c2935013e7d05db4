// SPDX-License-Identifier: Zlib
// The five commands of tumbrix-levels, each on a working directory's level
// pack. Each returns the program's exit status: 0 done (check: nothing
// found), 1 check found something, 2 could not do it (one failure line
// already on stderr, nothing written).
#ifndef TUMBRIX_PACKCOMMANDS_H
#define TUMBRIX_PACKCOMMANDS_H

#include <string>

// The working directory as a prefix for paths: "" for the current one,
// otherwise the directory followed by '/'.
std::string workingPrefix(const std::string& directory);

// A picture is never written into a level directory (ending in '/'): it
// would stand among the levels, or replace one, the list or a temporary.
// Reports and returns true when out lies there or below it, symlinks
// followed; "-" (standard output) is never refused.
bool pictureRefusedInside(const std::string& levelDirectory, const std::string& out);

// Prints one line PATH:LINE: what for each finding, then a summary line.
int runCheck(const std::string& workPrefix);

// Writes a picture of level (a name in the level directory, or a path when
// it holds a '/') at scale times the editor's 320x240 screen.
int runRender(const std::string& workPrefix, const std::string& level, const std::string& out,
              int scale);

// Writes a contact sheet of every level of the list, in list order.
int runSheet(const std::string& workPrefix, const std::string& out, int columns);

// Turns a 40x30 or 320x240 PNG into level name and lists it, holding the
// level directory's lock while it writes.
int runImport(const std::string& workPrefix, const std::string& image, const std::string& name,
              bool replace);

// Renames level oldName to newName and every list line that reads it,
// holding the level directory's lock; never replaces a file.
int runRename(const std::string& workPrefix, const std::string& oldName,
              const std::string& newName);

#endif
