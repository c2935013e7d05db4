// SPDX-License-Identifier: Zlib
// What changed from one level pack to another.
#include "packdiff.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <sstream>

#include "levelpack.h"
#include "packmerge.h"

// Fills names and bytes as parallel vectors, which diffPacks relies on. A missing list counts as
// an empty pack. After -1, bytes may be shorter than names, so the pack must not be used.
int readPackLevels(const std::string& levelDirectory, PackLevels& pack, std::string& failedPath,
                   std::string& reason) {
    pack.names.clear();
    pack.bytes.clear();
    ListSummary summary = readLevelList(levelDirectory, [&](const ListLine& line) {
        if (line.verdict == NAME_KEPT) {
            pack.names.push_back(line.name);
        }
    });
    if (summary.notRegular || (summary.error != 0 && summary.error != ENOENT)) {
        failedPath = levelDirectory + LIST_FILE_NAME;
        reason = summary.notRegular ? "not a regular file" : strerror(summary.error);
        return -1;
    }
    for (std::size_t i = 0; i < pack.names.size(); ++i) {
        std::string bytes;
        if (readSmallFile(levelDirectory + pack.names[i], bytes, LEVEL_COMPARE_LIMIT) != 0) {
            // An overlong file does not end the reading: it gets a fixed text as its bytes, which
            // keeps the two vectors in step and lets the other levels still be compared.
            if (errno != EFBIG) {
                failedPath = levelDirectory + pack.names[i];
                reason = errno == EISDIR ? "not a regular file" : strerror(errno);
                return -1;
            }
            bytes = "(far longer than a level)";
        }
        pack.bytes.push_back(bytes);
    }
    return 0;
}

namespace {

// Numbers count from 1, so 0 means that the level is not in that pack. The cell arrays are not set
// here; they hold something to read only once comparable is true.
PackLevelDiff emptyDiff(const std::string& name) {
    PackLevelDiff diff;
    diff.name = name;
    diff.oldNumber = diff.newNumber = 0;
    diff.moved = diff.changed = diff.comparable = false;
    return diff;
}

} // namespace

// First pairs levels by name, then by equal bytes as renames, then finds moves among the paired
// ones. The result follows the newer list, with removed levels slotted in where they used to
// stand; levels with no difference are left out.
std::vector<PackLevelDiff> diffPacks(const PackLevels& older, const PackLevels& newer) {
    // The first entry of each name; a name listed twice is one level file.
    std::map<std::string, std::size_t> oldIndex, newIndex;
    // Runs backwards so that the first line of a name is stored last and wins: for A, B, A the map
    // ends with A at 0. The decrement inside the test lets the unsigned index stop after 0.
    for (std::size_t i = older.names.size(); i-- > 0;) {
        oldIndex[older.names[i]] = i;
    }
    for (std::size_t i = newer.names.size(); i-- > 0;) {
        newIndex[newer.names[i]] = i;
    }
    // A new name holding the bytes of an old name that is gone is a rename.
    std::map<std::size_t, std::size_t> renamedFrom; // new index -> old index
    std::vector<bool> oldTaken(older.names.size(), false);
    for (std::size_t j = 0; j < newer.names.size(); ++j) {
        // Only the first line of a name that the older pack lacks can be the target of a rename.
        if (oldIndex.count(newer.names[j]) || newIndex[newer.names[j]] != j) {
            continue;
        }
        for (std::size_t i = 0; i < older.names.size(); ++i) {
            // oldTaken lets an old level be the source of one rename only. If two new names hold
            // the bytes of one vanished level, the first is the rename and the second counts as
            // added.
            if (!oldTaken[i] && !newIndex.count(older.names[i]) && oldIndex[older.names[i]] == i &&
                older.bytes[i] == newer.bytes[j]) {
                oldTaken[i] = true;
                renamedFrom[j] = i;
                break;
            }
        }
    }
    // Moves among the levels of both packs, a renamed one under its new name.
    std::vector<std::string> before, after;
    for (std::size_t i = 0; i < older.names.size(); ++i) {
        if (newIndex.count(older.names[i]) || oldTaken[i]) {
            before.push_back(older.names[i]);
        }
    }
    std::map<std::string, std::string> renamedName;
    for (std::map<std::size_t, std::size_t>::const_iterator r = renamedFrom.begin();
         r != renamedFrom.end(); ++r) {
        renamedName[older.names[r->second]] = newer.names[r->first];
    }
    // Both sequences must use the same names for the order to be compared. With old A, B, C and
    // new A, X, C, where X holds B's bytes, before becomes A, X, C and nothing has moved.
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (renamedName.count(before[i])) {
            before[i] = renamedName[before[i]];
        }
    }
    // Maps positions in after back to positions in the newer list, since added levels are missing
    // from after. Their movedAt entry stays false.
    std::vector<std::size_t> afterIndex;
    for (std::size_t j = 0; j < newer.names.size(); ++j) {
        if (oldIndex.count(newer.names[j]) || renamedFrom.count(j)) {
            after.push_back(newer.names[j]);
            afterIndex.push_back(j);
        }
    }
    std::vector<bool> inOrder = keptInOrder(before, after);
    std::vector<bool> movedAt(newer.names.size(), false);
    for (std::size_t k = 0; k < after.size(); ++k) {
        movedAt[afterIndex[k]] = !inOrder[k];
    }

    // Removed levels, each to be told after the old level before it that
    // is still there.
    std::multimap<long, PackLevelDiff> removedAfter; // new index of that level (-1: first)
    // Follows the new position of the latest surviving old level. With old A, B, C, D and new A,
    // D, both B and C get anchor 0 and are told after A; a multimap keeps equal keys in insertion
    // order, so B comes first.
    long anchor = -1;
    for (std::size_t i = 0; i < older.names.size(); ++i) {
        const std::string& name = older.names[i];
        if (newIndex.count(name)) {
            anchor = static_cast<long>(newIndex[name]);
            continue;
        }
        if (oldTaken[i] || oldIndex[name] != i) {
            // A renamed level survives too, so removals after it anchor at its new position.
            // renamedFrom is keyed by new index, hence the search by value. A repeated line of a
            // removed name only gets skipped, so the removal is told once.
            if (oldTaken[i]) {
                for (std::map<std::size_t, std::size_t>::const_iterator r = renamedFrom.begin();
                     r != renamedFrom.end(); ++r) {
                    if (r->second == i) {
                        anchor = static_cast<long>(r->first);
                    }
                }
            }
            continue;
        }
        PackLevelDiff diff = emptyDiff(name);
        diff.oldNumber = static_cast<int>(i) + 1;
        removedAfter.insert(std::make_pair(anchor, diff));
    }

    std::vector<PackLevelDiff> diffs;
    typedef std::multimap<long, PackLevelDiff>::const_iterator Removed;
    // Removed levels with no surviving level before them have the key -1, which the loop over new
    // indices never reaches.
    std::pair<Removed, Removed> first = removedAfter.equal_range(-1);
    for (Removed r = first.first; r != first.second; ++r) {
        diffs.push_back(r->second);
    }
    for (std::size_t j = 0; j < newer.names.size(); ++j) {
        const std::string& name = newer.names[j];
        PackLevelDiff diff = emptyDiff(name);
        diff.newNumber = static_cast<int>(j) + 1;
        if (newIndex[name] != j) {
            // A second line of a name: the same file as its first.
        } else if (renamedFrom.count(j)) {
            diff.renamedFrom = older.names[renamedFrom[j]];
            diff.oldNumber = static_cast<int>(renamedFrom[j]) + 1;
        } else if (oldIndex.count(name)) {
            const std::size_t i = oldIndex[name];
            diff.oldNumber = static_cast<int>(i) + 1;
            // Decoding happens only when the bytes differ. If either side is not a proper level,
            // the change is still told, with the reason from the old side when both fail.
            if (older.bytes[i] != newer.bytes[j]) {
                diff.changed = true;
                std::string oldWhy, newWhy;
                const bool oldOk = decodeLevelStrictly(older.bytes[i], diff.oldCells, oldWhy);
                const bool newOk = decodeLevelStrictly(newer.bytes[j], diff.newCells, newWhy);
                diff.comparable = oldOk && newOk;
                if (diff.comparable) {
                    diff.blocks = levelChanges(diff.oldCells, diff.newCells);
                } else {
                    diff.whyNot = (oldOk ? "new: " + newWhy : "old: " + oldWhy);
                }
            }
        }
        diff.moved = movedAt[j];
        // An old number of 0 marks an added level here, but a repeated line also still has 0; the
        // inner test keeps that one out.
        if (diff.oldNumber == 0 || !diff.renamedFrom.empty() || diff.moved || diff.changed) {
            if (newIndex[name] == j) {
                diffs.push_back(diff);
            }
        }
        std::pair<Removed, Removed> here = removedAfter.equal_range(static_cast<long>(j));
        for (Removed r = here.first; r != here.second; ++r) {
            diffs.push_back(r->second);
        }
    }
    return diffs;
}

// Joins the parts that apply, such as: renamed from "cave", moved from 3. A removed level yields
// just "removed", since diffPacks sets none of its other flags, and a diff without differences
// gives an empty text.
std::string packLevelDiffText(const PackLevelDiff& diff) {
    std::vector<std::string> words;
    if (diff.newNumber == 0) {
        words.push_back("removed");
    } else if (diff.oldNumber == 0) {
        words.push_back("added");
    }
    if (!diff.renamedFrom.empty()) {
        words.push_back("renamed from \"" + printableName(diff.renamedFrom) + "\"");
    }
    if (diff.moved) {
        std::ostringstream moved;
        moved << "moved from " << diff.oldNumber;
        words.push_back(moved.str());
    }
    if (diff.changed) {
        words.push_back(diff.comparable ? "changed: " + changeSummary(diff.blocks)
                                        : "changed, not block by block (" + diff.whyNot + ")");
    }
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        text += (i == 0 ? "" : ", ") + words[i];
    }
    return text;
}

void outlineChanges(const std::vector<BlockChange>& changes, int block, int left, int top,
                    LevelPicture& picture) {
    // Clips pixel by pixel, so a block partly outside the picture keeps the visible part of its
    // outline.
    auto put = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < picture.width && y < picture.height) {
            picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = PICTURE_OUTLINE;
        }
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // The bounds of a change are inclusive, and its cells are outlined one by one, not as a
        // single rectangle.
        for (int cy = changes[i].top; cy <= changes[i].bottom; ++cy) {
            for (int cx = changes[i].left; cx <= changes[i].right; ++cx) {
                const int x0 = left + cx * block, y0 = top + cy * block;
                // The lines lie inside the cell: with block 8 and left 0, column 2 starts at x0 =
                // 16 and gets its vertical edges at 16 and 23, leaving neighbouring cells
                // untouched.
                for (int d = 0; d < block; ++d) {
                    put(x0 + d, y0);
                    put(x0 + d, y0 + block - 1);
                    put(x0, y0 + d);
                    put(x0 + block - 1, y0 + d);
                }
            }
        }
    }
}
