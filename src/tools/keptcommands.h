// SPDX-License-Identifier: Zlib
// The commands of tumbrix-levels on the folder of deleted levels: list them
// and put one back.
#ifndef TUMBRIX_KEPTCOMMANDS_H
#define TUMBRIX_KEPTCOMMANDS_H

#include <string>

// Prints the kept deleted levels, the most recently deleted first: when,
// the list place it had, and its name.
int runDeleted(const std::string& workPrefix);

// Puts the most recently deleted level named `name` back into the list at
// its old place (at the end when the list is shorter now), under its name or,
// where that is taken, the first free name-2, name-3; holds the level
// directory's lock. The kept file goes only once the list names the level.
int runRestore(const std::string& workPrefix, const std::string& name);

#endif
