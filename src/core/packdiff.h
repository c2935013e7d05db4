// SPDX-License-Identifier: Zlib
// What changed from one level pack to another: levels added, removed,
// renamed, moved in the list and changed block by block.
#ifndef TUMBRIX_PACKDIFF_H
#define TUMBRIX_PACKDIFF_H

#include <string>
#include <vector>

#include "leveldiff.h"
#include "levelpack.h"

// A pack as the editor shows it: the names its list keeps, in order, and
// each level file's bytes.
struct PackLevels {
    std::vector<std::string> names;
    std::vector<std::string> bytes;
};

// Reads the list of a level directory (ending in '/') and every level it
// keeps. Returns 0, or -1 with failedPath and reason set when the directory
// or the list cannot be read (a missing list is an empty pack).
int readPackLevels(const std::string& levelDirectory, PackLevels& pack, std::string& failedPath,
                   std::string& reason);

// One level that differs between the packs.
struct PackLevelDiff {
    std::string name;        // its name in the new pack (the old pack's when removed)
    int oldNumber;           // its number in the old list (1-based), 0 when added
    int newNumber;           // its number in the new list, 0 when removed
    std::string renamedFrom; // the old name of the same bytes, or ""
    bool moved;              // it left the order the others kept
    bool changed;            // its bytes differ
    bool comparable;         // with changed: both decode as levels (blocks filled)
    std::string whyNot;      // with changed and not comparable: why
    std::vector<BlockChange> blocks;
    unsigned char oldCells[LEVEL_CELLS], newCells[LEVEL_CELLS]; // when comparable
};

// The levels that differ, in list order: the new list's, with each removed
// level after the one it followed in the old list.
std::vector<PackLevelDiff> diffPacks(const PackLevels& older, const PackLevels& newer);

// The words of a level's line: "added", "removed", "renamed from \"a\"",
// "moved from 3", "changed: 4 blocks changed in 2 places", joined by ", ".
std::string packLevelDiffText(const PackLevelDiff& diff);

// Outlines every changed block of a level drawn with block x block pixel
// cells at (left, top) of picture: the block's outer ring of pixels in
// PICTURE_OUTLINE, its own colour inside.
void outlineChanges(const std::vector<BlockChange>& changes, int block, int left, int top,
                    LevelPicture& picture);

#endif
