// SPDX-License-Identifier: Zlib
// Levels and lists compared and merged: the block changes and their
// rectangles, strict reading, the merge of cells and of level lists, and
// what differs between two packs.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "leveldiff.h"
#include "packdiff.h"
#include "packmerge.h"

namespace {

// Small hand-made levels go through the compare, strict-read and merge functions, and most results
// are checked as the text those functions report. Cells starts as an all-empty grid, and its
// chained set and fill let a table row state a whole level in one expression. The grids reach the
// compare and merge as arrays, and the strict reader and the pack comparison as file text from
// bytes. The list tests work on names alone. Table rows run under a SCOPED_TRACE, so a failure
// tells which one broke.
struct Cells {
    unsigned char cells[LEVEL_CELLS];
    Cells() {
        memset(cells, 'e', sizeof cells);
    }
    Cells& set(int x, int y, char code) {
        // The storage order is left to levelCellIndex. Nothing is checked here, so x must lie in
        // 0..39 and y in 0..29.
        cells[levelCellIndex(x, y)] = static_cast<unsigned char>(code);
        return *this;
    }
    // Both corners belong to the rectangle: fill(4, 2, 9, 2, 'd') sets six cells. A later fill
    // overwrites an earlier one, which is how a table row lays blue over white.
    Cells& fill(int x0, int y0, int x1, int y1, char code) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                set(x, y, code);
            }
        }
        return *this;
    }
    // Levels are compared as file text: 30 rows of 40 codes and a line feed, 1230 bytes in all.
    std::string bytes() const {
        return formatLevel(cells);
    }
};

// Plain strings let one EXPECT_EQ check the wording, the number and the order of the changes
// together, and print them readably when they differ.
std::vector<std::string> texts(const std::vector<BlockChange>& changes) {
    std::vector<std::string> lines;
    for (const BlockChange& change : changes) {
        lines.push_back(blockChangeText(change));
    }
    return lines;
}

TEST(LevelDiff, ChangesAreGroupedIntoRectanglesOfLikeChanges) {
    struct Case {
        const char* name;
        Cells older, newer;
        std::vector<std::string> lines;
        std::string summary;
    };
    // The counts follow from inclusive corners: columns 3..5 by rows 4..8 are 3 * 5 = 15 blocks.
    // The L is split with its top row taken whole, 0,0-2,0, and the rest of column 0 below it as
    // the second rectangle. The summary names places only where there is more than one rectangle.
    const std::vector<Case> cases = {
        {"equal", Cells(), Cells(), {}, "0 blocks changed"},
        {"one block",
         Cells(),
         Cells().set(39, 29, 'd'),
         {"39,29: empty -> red"},
         "1 block changed"},
        {"a row",
         Cells(),
         Cells().fill(4, 2, 9, 2, 'd'),
         {"4,2-9,2: empty -> red"},
         "6 blocks changed"},
        {"a rectangle",
         Cells().fill(0, 0, 39, 29, 'w'),
         Cells().fill(0, 0, 39, 29, 'w').fill(3, 4, 5, 8, 'b'),
         {"3,4-5,8: white -> blue"},
         "15 blocks changed"},
        {"neighbours changed unlike stay apart",
         Cells(),
         Cells().set(1, 1, 'd').set(2, 1, 'b'),
         {"1,1: empty -> red", "2,1: empty -> blue"},
         "2 blocks changed in 2 places"},
        {"an L is two rectangles",
         Cells(),
         Cells().fill(0, 0, 2, 0, 'i').fill(0, 1, 0, 3, 'i'),
         {"0,0-2,0: empty -> yellow", "0,1-0,3: empty -> yellow"},
         "6 blocks changed in 2 places"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The older level comes first, since the lines read "old -> new" and swapping the two
        // would turn each of them round.
        std::vector<BlockChange> changes = levelChanges(c.older.cells, c.newer.cells);
        EXPECT_EQ(texts(changes), c.lines);
        EXPECT_EQ(changeSummary(changes), c.summary);
    }
}

TEST(LevelDiff, OnlyLevelsAsTheEditorWritesThemAreRead) {
    const std::string good = Cells().set(3, 3, 's').bytes();
    std::string crlf;
    // Only the line ends are altered, so the CR is the sole ground for refusing this copy.
    for (char c : good) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    std::string badByte = good;
    // A row takes 41 bytes with its line feed, so 41 * 2 + 7 = 89 is column 7 of row 2, both
    // counted from 0. The letter x is the byte 0x78 that the expected reason names.
    badByte[41 * 2 + 7] = 'x';
    struct Case {
        const char* name;
        std::string bytes;
        std::string reasonPart; // "" for a level
    };
    // Cutting at 1229 drops just the final line feed of the 1230 bytes, so even a level with all
    // its codes present is refused as short.
    const std::vector<Case> cases = {
        {"a level", good, ""},
        {"CR LF", crlf, "CR LF"},
        {"too long", good + "eeee\n", "more than"},
        {"short", good.substr(0, 1229), "shorter"},
        {"no code", badByte, "row 2, column 7 holds byte 0x78"},
        {"conflict markers", "<<<<<<< ours\n" + good, "not a level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cells read;
        std::string reason;
        // An empty reasonPart doubles as the expected success, so each row needs no flag of its
        // own.
        EXPECT_EQ(decodeLevelStrictly(c.bytes, read.cells, reason), c.reasonPart.empty());
        if (c.reasonPart.empty()) {
            EXPECT_EQ(read.bytes(), good);
        } else {
            // A part of the reason is enough here, which leaves the rest of the sentence free to
            // change.
            EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
        }
    }
}

TEST(LevelMerge, BlocksMergeOneByOne) {
    // A white row in the base gives the conflict at 4,5 a base colour of its own, apart from the
    // empty cells around it.
    const Cells base = Cells().fill(0, 5, 39, 5, 'w');
    struct Case {
        const char* name;
        Cells ours, theirs, merged;
        std::vector<std::string> conflicts;
    };
    // Each side is a copy of base with its own edits, because set changes the object it is called
    // on. Where both sides changed 4,5 differently, ours stays in the merged level and the
    // conflict is reported beside it, while 0,0, touched by ours alone, merges as usual.
    const std::vector<Case> cases = {
        {"different blocks of one row",
         Cells(base).set(2, 5, 'd'),
         Cells(base).set(30, 5, 'b'),
         Cells(base).set(2, 5, 'd').set(30, 5, 'b'),
         {}},
        {"one side only", base, Cells(base).set(7, 7, 'i'), Cells(base).set(7, 7, 'i'), {}},
        {"alike on both",
         Cells(base).set(7, 7, 'i'),
         Cells(base).set(7, 7, 'i'),
         Cells(base).set(7, 7, 'i'),
         {}},
        {"differently on both",
         Cells(base).set(4, 5, 'd').set(0, 0, 'f'),
         Cells(base).set(4, 5, 'b'),
         Cells(base).set(4, 5, 'd').set(0, 0, 'f'),
         {"4,5: ours red, theirs blue, base white"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cells merged;
        std::vector<CellConflict> conflicts;
        // The result starts all empty, so its white row 5 has to come from the merge, which must
        // write unchanged cells too.
        mergeLevelCells(base.cells, c.ours.cells, c.theirs.cells, merged.cells, conflicts);
        EXPECT_EQ(merged.bytes(), c.merged.bytes());
        std::vector<std::string> lines;
        for (const CellConflict& conflict : conflicts) {
            lines.push_back(cellConflictText(conflict));
        }
        EXPECT_EQ(lines, c.conflicts);
    }
}

typedef std::vector<std::string> Names;

TEST(ListMerge, NamesAreAddedRemovedAndMovedAsEachSideDid) {
    struct Case {
        const char* name;
        Names base, ours, theirs;
        std::map<std::string, LevelFileChange> changed; // name -> what the keeping side did
        Names merged;
        std::vector<std::string> conflictParts;
    };
    // In the second row ours dropped b and theirs moved d to the front; b is unchanged in theirs,
    // so the removal stands and d, a, c remains. Where both sides moved a name differently, the
    // order of ours is kept and a conflict reported. A name listed twice loses one entry for one
    // removal.
    const std::vector<Case> cases = {
        {"added on both sides",
         {"a", "b"},
         {"a", "x", "b"},
         {"a", "b", "y"},
         {},
         {"a", "x", "b", "y"},
         {}},
        {"removed on one, moved on the other",
         {"a", "b", "c", "d"},
         {"a", "c", "d"},
         {"d", "a", "b", "c"},
         {{"b", FILE_UNCHANGED}},
         {"d", "a", "c"},
         {}},
        {"removed, but the other side changed it",
         {"a", "b", "c"},
         {"a", "c"},
         {"a", "b", "c"},
         {{"b", FILE_CHANGED}},
         {"a", "b", "c"},
         {}},
        {"removed, and whether the other changed it is unknown",
         {"a", "b"},
         {"a", "b"},
         {"a"},
         {{"b", FILE_CHANGE_UNKNOWN}},
         {"a", "b"},
         {"\"b\": removed by theirs"}},
        {"moved on one side",
         {"a", "b", "c"},
         {"a", "b", "c"},
         {"c", "a", "b"},
         {},
         {"c", "a", "b"},
         {}},
        {"moved alike on both",
         {"a", "b", "c"},
         {"b", "c", "a"},
         {"b", "c", "a"},
         {},
         {"b", "c", "a"},
         {}},
        {"moved differently",
         {"a", "b", "c", "d"},
         {"b", "c", "a", "d"},
         {"b", "a", "c", "d"},
         {},
         {"b", "c", "a", "d"},
         {"\"a\": moved on both sides"}},
        {"added at two places",
         {"a", "b"},
         {"x", "a", "b"},
         {"a", "b", "x"},
         {},
         {"x", "a", "b"},
         {"\"x\": added on both sides, ours at the start, theirs after \"b\""}},
        {"added at one place on both",
         {"a", "b"},
         {"a", "x", "b"},
         {"a", "x", "b"},
         {},
         {"a", "x", "b"},
         {}},
        {"removed on both", {"a", "b"}, {"a"}, {"a"}, {}, {"a"}, {}},
        {"a name listed twice, once removed",
         {"a", "b", "a"},
         {"a", "b"},
         {"a", "b", "a", "c"},
         {{"a", FILE_UNCHANGED}},
         {"a", "b", "c"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Names merged, conflicts;
        mergeLevelLists(
            c.base, c.ours, c.theirs,
            [&](const std::string& name, MergeSide) {
                // The side is ignored, since the table keeps a single answer for a name.
                auto found = c.changed.find(name);
                // Rows list just the names the merge has reason to ask about, so a question about
                // another name fails the test.
                EXPECT_NE(found, c.changed.end()) << "asked about " << name;
                // EXPECT_NE does not stop the callback, so the end iterator must be kept from
                // being dereferenced here.
                return found == c.changed.end() ? FILE_CHANGE_UNKNOWN : found->second;
            },
            merged, conflicts);
        EXPECT_EQ(merged, c.merged);
        // This has to be an ASSERT: the loop below indexes conflictParts by the position in
        // conflicts and would run past its end if there were more conflicts than expected.
        ASSERT_EQ(conflicts.size(), c.conflictParts.size()) << ::testing::PrintToString(conflicts);
        for (std::size_t i = 0; i < conflicts.size(); ++i) {
            EXPECT_NE(conflicts[i].find(c.conflictParts[i]), std::string::npos) << conflicts[i];
        }
    }
}

TEST(ListMerge, OnlyListsAsTheEditorWritesThemAreRead) {
    std::string tooMany;
    // The <= writes one line more than MAX_MERGED_LIST_LINES, the smallest list that is too long.
    for (std::size_t i = 0; i <= MAX_MERGED_LIST_LINES; ++i) {
        tooMany += "l" + std::to_string(i) + "\n";
    }
    struct Case {
        std::string bytes;
        bool ok;
        Names names;
    };
    // A missing line feed at the end is accepted in "a\nb" but not in "lonely", which holds none
    // at all. The string with a zero byte is given its length, 4, since it would otherwise end
    // after the a.
    const std::vector<Case> cases = {
        {"", true, {}},
        {"a\nb c\n", true, {"a", "b c"}},
        {"a\nb", true, {"a", "b"}},
        {"a\r\nb\r\n", false, {}},
        {"a\n\nb\n", false, {}},
        {"lonely", false, {}},
        {std::string("a\0b\n", 4), false, {}},
        {std::string(256, 'n') + "\n", false, {}},
        {tooMany, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        Names names;
        std::string reason;
        EXPECT_EQ(decodeListStrictly(c.bytes, names, reason), c.ok) << reason;
        // Refused rows expect an empty list, so names must hold nothing after a refusal.
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(reason.empty(), c.ok);
    }
}

TEST(PackDiff, LevelsAddedRemovedRenamedMovedAndChangedInListOrder) {
    // The four levels differ in where their one white block lies, so a level can be told by its
    // content when its name or place changes.
    const std::string a = Cells().set(0, 0, 'w').bytes(), b = Cells().set(1, 0, 'w').bytes(),
                      c = Cells().set(2, 0, 'w').bytes(), d = Cells().set(3, 0, 'w').bytes();
    struct Case {
        const char* name;
        PackLevels older, newer;
        std::vector<std::string> lines; // "NUMBER NAME: words"
    };
    // In "changed" the new level loses the white block at 1,0 and gains six red ones, hence 7
    // blocks in 2 places. In "moved" only c is reported, although a and b each slip down by one
    // number.
    const std::vector<Case> cases = {
        {"equal", {{"a", "b"}, {a, b}}, {{"a", "b"}, {a, b}}, {}},
        {"added", {{"a"}, {a}}, {{"a", "n"}, {a, b}}, {"2 n: added"}},
        {"removed", {{"a", "b", "c"}, {a, b, c}}, {{"a", "c"}, {a, c}}, {"2 b: removed"}},
        {"renamed", {{"a", "b"}, {a, b}}, {{"a", "bee"}, {a, b}}, {"2 bee: renamed from \"b\""}},
        {"moved",
         {{"a", "b", "c"}, {a, b, c}},
         {{"c", "a", "b"}, {c, a, b}},
         {"1 c: moved from 3"}},
        {"changed",
         {{"a", "b"}, {a, b}},
         {{"a", "b"}, {a, Cells().fill(4, 2, 9, 2, 'd').bytes()}},
         {"2 b: changed: 7 blocks changed in 2 places"}},
        {"all at once",
         {{"a", "b", "c", "d"}, {a, b, c, d}},
         {{"d", "a", "cee", "n"}, {d, a, c, Cells().set(9, 9, 'b').bytes()}},
         {"1 d: moved from 4", "2 b: removed", "3 cee: renamed from \"c\"", "4 n: added"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<std::string> lines;
        for (const PackLevelDiff& diff : diffPacks(k.older, k.newer)) {
            // A removed level has no place in the newer pack and a newNumber of zero, so its line
            // shows the number it had in the older one.
            lines.push_back(std::to_string(diff.newNumber ? diff.newNumber : diff.oldNumber) + " " +
                            diff.name + ": " + packLevelDiffText(diff));
        }
        EXPECT_EQ(lines, k.lines);
    }
}

} // namespace
