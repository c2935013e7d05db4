// SPDX-License-Identifier: Zlib
// Comparing and merging levels block by block.
#include "leveldiff.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

// Turns the bytes of a level into a grid of cells, or a reason for refusing them, then compares
// two grids or merges three. readLevelStrictly loads a file and passes its bytes to the strict
// decoder, so both refuse in the same words. levelChanges groups differing cells into rectangles,
// which the count and text functions take as input; mergeLevelCells lists the cells it cannot
// settle for cellConflictText. Nothing is kept between calls, and positions are 0-based
// throughout.
bool decodeLevelStrictly(const std::string& bytes, unsigned char cells[LEVEL_CELLS],
                         std::string& reason) {
    LevelReading reading;
    parseLevel(bytes, reading);
    std::ostringstream why;
    // Only the first fault that applies is told, so CR LF is tested before the row-end and length
    // faults its extra bytes could also raise.
    if (reading.crlfRows) {
        why << "CR LF line ends: a level's rows end in LF alone";
    } else if (reading.badRow != 0) {
        // badRow and badColumn count from 1, leaving badRow 0 to mean no fault: badRow 1 with
        // badColumn 5 is cell (4, 0), printed as row 0, column 4.
        unsigned char c = reading.cells[levelCellIndex(reading.badColumn - 1, reading.badRow - 1)];
        char byte[8];
        snprintf(byte, sizeof byte, "0x%02X", c);
        why << "not a level: row " << reading.badRow - 1 << ", column " << reading.badColumn - 1
            << " holds byte " << byte << ", which is no block code";
    } else if (reading.badLineEndRow != 0) {
        why << "not a level: row " << reading.badLineEndRow - 1 << " does not end after 40 blocks";
    } else if (reading.shortFile) {
        why << "not a level: " << bytes.size() << " bytes, shorter than a level's "
            << LEVEL_FILE_BYTES;
    } else if (reading.longFile) {
        why << "not a level: more than a level's " << LEVEL_FILE_BYTES << " bytes";
    } else {
        // The caller's cells are written only here, so a refused level leaves them as they were.
        memcpy(cells, reading.cells, LEVEL_CELLS);
        return true;
    }
    reason = why.str();
    return false;
}

bool readLevelStrictly(const std::string& path, unsigned char cells[LEVEL_CELLS],
                       std::string& reason) {
    std::string bytes;
    if (readSmallFile(path, bytes, LEVEL_COMPARE_LIMIT) != 0) {
        if (errno == EFBIG) {
            reason = "not a level: far longer than a level's 1230 bytes";
        } else if (errno == EISDIR) {
            reason = "not a regular file";
        } else {
            reason = strerror(errno);
        }
        return false;
    }
    return decodeLevelStrictly(bytes, cells, reason);
}

std::string codeName(unsigned char code) {
    const BlockColour* colour = blockColourOf(code);
    if (colour != NULL) {
        return colour->name;
    }
    // Tested only after the colour lookup finds nothing; any other code without a colour prints as
    // its hex value, such as "byte 0x7A".
    if (code == 'e') {
        return "empty";
    }
    char text[16];
    snprintf(text, sizeof text, "byte 0x%02X", code);
    return text;
}

std::vector<BlockChange> levelChanges(const unsigned char older[LEVEL_CELLS],
                                      const unsigned char newer[LEVEL_CELLS]) {
    // Greedy and deterministic: from the first changed block not yet
    // covered, as far right as the same change goes, then as far down as
    // whole rows of that width changed alike.
    bool covered[LEVEL_CELLS] = {};
    std::vector<BlockChange> changes;
    // Refusing covered cells keeps rectangles from overlapping.
    auto alike = [&](int x, int y, unsigned char from, unsigned char to) {
        int i = levelCellIndex(x, y);
        return !covered[i] && older[i] == from && newer[i] == to;
    };
    for (int y = 0; y < LEVEL_ROWS; ++y) {
        for (int x = 0; x < LEVEL_COLUMNS; ++x) {
            int i = levelCellIndex(x, y);
            if (covered[i] || older[i] == newer[i]) {
                continue;
            }
            BlockChange change = {x, y, x, y, older[i], newer[i]};
            while (change.right + 1 < LEVEL_COLUMNS &&
                   alike(change.right + 1, y, change.from, change.to)) {
                ++change.right;
            }
            // The width is fixed by now, and a row joins only whole: if row 0 changed alike in
            // columns 2 to 4 but row 1 only in 2 and 3, the result is 2,0-4,0 and then 2,1-3,1.
            for (bool grows = true; grows && change.bottom + 1 < LEVEL_ROWS;) {
                for (int cx = x; cx <= change.right && grows; ++cx) {
                    grows = alike(cx, change.bottom + 1, change.from, change.to);
                }
                if (grows) {
                    ++change.bottom;
                }
            }
            // Without this marking the scan would report the rectangle's other cells again.
            for (int cy = y; cy <= change.bottom; ++cy) {
                for (int cx = x; cx <= change.right; ++cx) {
                    covered[levelCellIndex(cx, cy)] = true;
                }
            }
            changes.push_back(change);
        }
    }
    return changes;
}

std::string blockChangeText(const BlockChange& change) {
    std::ostringstream text;
    text << change.left << "," << change.top;
    if (change.right != change.left || change.bottom != change.top) {
        text << "-" << change.right << "," << change.bottom;
    }
    text << ": " << codeName(change.from) << " -> " << codeName(change.to);
    return text.str();
}

int changedBlockCount(const std::vector<BlockChange>& changes) {
    int blocks = 0;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Both edges are inclusive, hence the + 1: 2,0-4,1 covers 3 * 2 = 6 blocks.
        blocks +=
            (changes[i].right - changes[i].left + 1) * (changes[i].bottom - changes[i].top + 1);
    }
    return blocks;
}

std::string changeSummary(const std::vector<BlockChange>& changes) {
    const int blocks = changedBlockCount(changes);
    std::ostringstream text;
    text << blocks << (blocks == 1 ? " block" : " blocks") << " changed";
    // One rectangle or none gets no count of places; an empty list reads "0 blocks changed".
    if (changes.size() > 1) {
        text << " in " << changes.size() << " places";
    }
    return text.str();
}

void mergeLevelCells(const unsigned char base[LEVEL_CELLS], const unsigned char ours[LEVEL_CELLS],
                     const unsigned char theirs[LEVEL_CELLS], unsigned char merged[LEVEL_CELLS],
                     std::vector<CellConflict>& conflicts) {
    conflicts.clear();
    for (int y = 0; y < LEVEL_ROWS; ++y) {
        for (int x = 0; x < LEVEL_COLUMNS; ++x) {
            const int i = levelCellIndex(x, y);
            // Ours stands unless only theirs changed. This write comes before theirs and base are
            // read, so merged must not be the same array as either.
            merged[i] = ours[i];
            if (theirs[i] == base[i] || theirs[i] == ours[i]) {
                continue;
            }
            if (ours[i] == base[i]) {
                merged[i] = theirs[i];
                continue;
            }
            // Reached only when all three codes differ: base 'e' with two different colours keeps
            // ours in merged and records all three.
            CellConflict conflict = {x, y, base[i], ours[i], theirs[i]};
            conflicts.push_back(conflict);
        }
    }
}

std::string cellConflictText(const CellConflict& conflict) {
    std::ostringstream text;
    text << conflict.x << "," << conflict.y << ": ours " << codeName(conflict.ours) << ", theirs "
         << codeName(conflict.theirs) << ", base " << codeName(conflict.base);
    return text.str();
}
