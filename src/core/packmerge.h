// SPDX-License-Identifier: Zlib
// Merging two designers' level lists: a three-way merge of ordered lists of
// names, as git's merge driver for a pack's level-list does it.
#ifndef TUMBRIX_PACKMERGE_H
#define TUMBRIX_PACKMERGE_H

#include <functional>
#include <string>
#include <vector>

// The two sides of a merge.
enum MergeSide { OUR_SIDE, THEIR_SIDE };

// Whether a side changed a level's file against the merge's base.
enum LevelFileChange { FILE_UNCHANGED, FILE_CHANGED, FILE_CHANGE_UNKNOWN };

// The most lines a list may have to be merged: the editor's lists hold at
// most 254, and the merge compares every line with every other.
const std::size_t MAX_MERGED_LIST_LINES = 1024;

// The names of a list file's lines, as the editor reads them (a last line
// without LF included, the nothing after a final LF not). False with reason
// when the bytes are no list the editor writes: CR LF line ends, an empty
// line, a NUL byte, more than 1 MiB or MAX_MERGED_LIST_LINES lines.
bool decodeListStrictly(const std::string& bytes, std::vector<std::string>& names,
                        std::string& reason);

// Merges the lists base, ours and theirs. A name added on one side is added
// at its place there (after the name before it on that side); removed on
// one side, it goes, unless the other side changed that level's file
// (changedOn(name, side) says; where it cannot tell, the name stays and
// that is a conflict); moved on one side, it moves. The same name added at
// two places, or moved to two places, stays at ours' place and is a
// conflict. A name listed twice counts as two entries. merged receives the
// result; conflicts one line each, in the result's order.
void mergeLevelLists(const std::vector<std::string>& base, const std::vector<std::string>& ours,
                     const std::vector<std::string>& theirs,
                     const std::function<LevelFileChange(const std::string&, MergeSide)>& changedOn,
                     std::vector<std::string>& merged, std::vector<std::string>& conflicts);

// The names (each with its occurrence) that keep their relative order from
// before to after: a longest common subsequence. A name of both lists that
// is not in it moved. Exposed for diff, which calls such names moved too.
std::vector<bool> keptInOrder(const std::vector<std::string>& before,
                              const std::vector<std::string>& after);

#endif
