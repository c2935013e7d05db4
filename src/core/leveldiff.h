// SPDX-License-Identifier: Zlib
// Comparing and merging levels block by block: reading a level file only
// when it is exactly what the editor writes, the blocks two levels differ
// in (grouped into rectangles), and a three-way merge of cells.
#ifndef TUMBRIX_LEVELDIFF_H
#define TUMBRIX_LEVELDIFF_H

#include <string>
#include <vector>

#include "levelcore.h"

// The longest file read to compare or merge: anything longer is no level.
const std::size_t LEVEL_COMPARE_LIMIT = 64 * 1024;

// Reads bytes as a level only when they are 30 rows of 40 block codes, each
// ending in LF, and nothing more: what the editor writes. Otherwise false,
// with reason saying what is wrong in a few words (CR LF line ends, too
// long, too short, the first byte that is no code).
bool decodeLevelStrictly(const std::string& bytes, unsigned char cells[LEVEL_CELLS],
                         std::string& reason);

// Reads a level file and decodes it strictly; false with reason (the
// system's words when it cannot be read).
bool readLevelStrictly(const std::string& path, unsigned char cells[LEVEL_CELLS],
                       std::string& reason);

// A code's name as diff and merge print it: "empty" for 'e', else the
// colour's name.
std::string codeName(unsigned char code);

// A rectangle of blocks, columns left to right and rows top to bottom
// inclusive (0-based, as the editor's bar counts), that all changed from
// one code to one other.
struct BlockChange {
    int left, top, right, bottom;
    unsigned char from, to;
};

// The blocks in which newer differs from older, grouped into rectangles of
// neighbours that changed alike, in reading order of their top-left block.
std::vector<BlockChange> levelChanges(const unsigned char older[LEVEL_CELLS],
                                      const unsigned char newer[LEVEL_CELLS]);

// "x,y: old -> new", or "x0,y0-x1,y1: old -> new" for a rectangle.
std::string blockChangeText(const BlockChange& change);

// The number of blocks the changes cover.
int changedBlockCount(const std::vector<BlockChange>& changes);

// "1 block changed" / "N blocks changed in M places".
std::string changeSummary(const std::vector<BlockChange>& changes);

// A block both sides changed, differently.
struct CellConflict {
    int x, y;
    unsigned char base, ours, theirs;
};

// Merges cell by cell: a block changed on one side takes that side's code,
// changed alike on both takes it, changed differently keeps ours and is a
// conflict (listed in reading order).
void mergeLevelCells(const unsigned char base[LEVEL_CELLS], const unsigned char ours[LEVEL_CELLS],
                     const unsigned char theirs[LEVEL_CELLS], unsigned char merged[LEVEL_CELLS],
                     std::vector<CellConflict>& conflicts);

// "x,y: ours red, theirs blue, base empty".
std::string cellConflictText(const CellConflict& conflict);

#endif
