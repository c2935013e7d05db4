// SPDX-License-Identifier: Zlib
// Parts of levels on the desktop: selecting by mouse and by keys, what acts
// on a selection, pasting a copied region (also into another level), and
// the grid lines of a scaled window.
#include "test_support.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "picture.h"
#include "window.h"
#include "edits.h"
#include "input.h"
#include "levels.h"
#include "program.h"
#include "state.h"
#include "statusbar.h"

namespace {

// The using lines make the queueing helpers public here because the case tables hold lambdas that
// take a RegionTest&. A test body belongs to a class derived from RegionTest, and C++ gives it no
// access to protected members through a reference of the base type.
class RegionTest : public TwoLevelsTest {
  public:
    using EditorTest::pushKey;
    using EditorTest::pushPress;
    using EditorTest::runFrames;
    using EditorTest::tap;
    // Window pixel of the middle of cell (x, y) at scale 1.
    static int at(int cellCoordinate) {
        // With cells of 8 pixels, at(2) is 2 * 8 + 4 = 20. The same sum serves columns and rows.
        // On a window at scale 2 the caller doubles the result.
        return cellCoordinate * CELL_SIZE + CELL_SIZE / 2;
    }
    // A left-button drag from cell to cell, with a motion on the way.
    void drag(int x0, int y0, int x1, int y1) {
        // This only queues events, so a caller runs frames before it looks at the selection. Both
        // end cells count: a drag from (2, 3) to (5, 4) spans 4 columns and 2 rows.
        pushMouseButton(SDL_BUTTON_LEFT, true, at(x0), at(y0));
        pushMotion(at(x1), at(y1), SDL_BUTTON(SDL_BUTTON_LEFT));
        pushMouseButton(SDL_BUTTON_LEFT, false, at(x1), at(y1));
    }
    void click(int x, int y) {
        pushMouseButton(SDL_BUTTON_LEFT, true, at(x), at(y));
        pushMouseButton(SDL_BUTTON_LEFT, false, at(x), at(y));
    }
    // The cursor to (x, y) by arrow keys, one tap a cell.
    void cursorTo(int x, int y) {
        // Columns are settled before rows: from (5, 5) to (6, 6) it taps Right, then Down. The
        // frames run after each tap so that g_X and g_Y are up to date for the next comparison.
        // The target must be a cell the cursor can reach, or the loop does not end.
        while (g_X != x || g_Y != y) {
            tap(g_X < x ? SDLK_RIGHT : g_X > x ? SDLK_LEFT : g_Y < y ? SDLK_DOWN : SDLK_UP);
            runFrames();
        }
    }
    // Rows y0..y1 of columns x0..x1 as text, '.' for empty.
    static std::string cells(int x0, int y0, int x1, int y1) {
        std::string out;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // 'e' is the grid's code for an empty cell; put() makes the opposite exchange, so
                // expected texts and layouts can be written the same way.
                out += cell(x, y) == 'e' ? '.' : static_cast<char>(cell(x, y));
            }
            out += '\n';
        }
        return out;
    }
    static void put(int x, int y, const std::vector<std::string>& rows) {
        // The cells go straight into g_grid, with no undo step and no change to g_changes, so a
        // test can lay out its start without disturbing what it measures. There is no clipping:
        // the rows must fit the grid at (x, y).
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                g_grid[cellIndex(x + static_cast<int>(c), y + static_cast<int>(r))] =
                    static_cast<unsigned char>(rows[r][c] == '.' ? 'e' : rows[r][c]);
            }
        }
    }
    static bool selected(int left, int top, int width, int height) {
        // The area is held as a corner plus a size, not as two corners, so columns 2..4 and rows
        // 1..2 are asked for as (2, 1, 3, 2).
        return g_selection.active && g_selection.area.rect.left == left &&
               g_selection.area.rect.top == top && g_selection.area.rect.width == width &&
               g_selection.area.rect.height == height;
    }
};

} // namespace

TEST_F(RegionTest, SelectingByMouseAndByKeys) {
    struct Case {
        const char* name;
        std::function<void(RegionTest&)> select;
        bool any;
        CellRect want;
    };
    // In the first two cases the same two corner cells are dragged in opposite directions and must
    // give one rectangle: columns 2..5 and rows 3..4, so left 2, top 3, width 4, height 2.
    const Case cases[] = {
        {"a drag", [](RegionTest& t) { t.drag(2, 3, 5, 4); }, true, {2, 3, 4, 2}},
        {"a drag up and left", [](RegionTest& t) { t.drag(5, 4, 2, 3); }, true, {2, 3, 4, 2}},
        {"a drag out of the window's picture is clipped",
         [](RegionTest&) {
             // The press is at pixel (300, 220). The motion goes to (400, 300), beyond the 320x240
             // pixels of 40x30 cells, so the far corner is held at cell (39, 29) and 3x3 cells
             // remain.
             pushMouseButton(SDL_BUTTON_LEFT, true, at(37), at(27));
             pushMotion(400, 300, SDL_BUTTON(SDL_BUTTON_LEFT));
             pushMouseButton(SDL_BUTTON_LEFT, false, 400, 300);
         },
         true,
         {37, 27, 3, 3}},
        {"two presses of B",
         [](RegionTest& t) {
             // The first B fixes one corner at (6, 6) and the second the other at (9, 7). Both
             // ends are included, which gives 4x2.
             t.cursorTo(6, 6);
             t.pushPress(BUTTON_B);
             t.runFrames();
             t.cursorTo(9, 7);
             t.pushPress(BUTTON_B);
         },
         true,
         {6, 6, 4, 2}},
        {"one cell by keys",
         [](RegionTest& t) {
             // The cursor does not move between the presses, so both corners are the cell (5, 5)
             // that the loop below sets before each case.
             t.pushPress(BUTTON_B);
             t.pushPress(BUTTON_B);
         },
         true,
         {5, 5, 1, 1}},
        {"a click selects nothing", [](RegionTest& t) { t.click(3, 3); }, false, {}},
        {"a click outside drops the selection",
         [](RegionTest& t) {
             t.drag(2, 3, 5, 4);
             t.click(20, 20);
         },
         false,
         {}},
        {"Escape drops it",
         [](RegionTest& t) {
             t.drag(2, 3, 5, 4);
             t.tap(SDLK_ESCAPE);
         },
         false,
         {}},
        {"another tool drops it",
         [](RegionTest& t) {
             t.drag(2, 3, 5, 4);
             t.tap(SDLK_b);
         },
         false,
         {}},
        {"another level drops it",
         [](RegionTest& t) {
             // This case ends on another level, which is one reason the loop opens level 1 again
             // for each case.
             t.drag(2, 3, 5, 4);
             t.tap(SDLK_RIGHTBRACKET);
         },
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openLevel(1);
        // The key-driven cases count on a known cursor: "one cell by keys" expects its selection
        // at exactly this cell.
        g_X = g_Y = 5;
        tap(SDLK_m);
        runFrames();
        ASSERT_EQ(g_tool, TOOL_SELECT);
        const std::string before = gridBytes();
        c.select(*this);
        runFrames();
        if (c.any) {
            EXPECT_TRUE(selected(c.want.left, c.want.top, c.want.width, c.want.height))
                << g_selection.active << " " << g_selection.area.rect.left << ","
                << g_selection.area.rect.top << " " << g_selection.area.rect.width << "x"
                << g_selection.area.rect.height;
        } else {
            EXPECT_FALSE(g_selection.active);
        }
        // Besides having the right area, a case must not end halfway, with one corner chosen and
        // the other still awaited.
        EXPECT_FALSE(g_selection.picking);
        EXPECT_EQ(gridBytes(), before) << "selecting changes no cell";
        EXPECT_EQ(g_changes, 0);
        // Tool and selection are put back directly, without events, so the next case starts with
        // neither left over from this one.
        g_tool = TOOL_PENCIL;
        dropSelection();
    }
}

// The outline runs round the selection's outer pixels in black and white:
// both show on white blocks and on black; nothing inside is touched.
TEST_F(RegionTest, TheOutlineShowsOnBlocksAndOnBlack) {
    // White blocks fill cells 10..19 both ways. The selection of cells 5..14 therefore has its
    // lower right quarter on white and the rest on black.
    for (int x = 10; x < 20; ++x) {
        for (int y = 10; y < 20; ++y) {
            g_grid[cellIndex(x, y)] = 'w';
        }
    }
    g_X = g_Y = 0;
    tap(SDLK_m);
    drag(5, 5, 14, 14); // half over black, half over white blocks
    runFrames();
    ASSERT_TRUE(selected(5, 5, 10, 10));
    drawEditorScreen();
    int onBlack[2] = {0, 0}, onWhite[2] = {0, 0}; // [black pixels, white pixels]
    // The outer pixels are 5 * 8 = 40 and 15 * 8 - 1 = 119, the last pixel of cell 14. The
    // selection is square and starts at the same row and column, so the two values serve for y as
    // well.
    const int left = 5 * CELL_SIZE, right = 15 * CELL_SIZE - 1;
    for (int y = left; y <= right; ++y) {
        // Only the left and right sides are sampled, 80 pixels each. The left side lies wholly
        // over black. The right side is over white from y = 80 down, so 40 samples count as
        // onWhite and 120 as onBlack.
        for (int x : {left, right}) {
            const Rgb p = pixel(x, y);
            const bool overWhite = x >= 80 && y >= 80;
            (overWhite ? onWhite : onBlack)[p == WHITE ? 1 : 0] += p == WHITE || p == BLACK;
        }
    }
    EXPECT_GT(onBlack[1], 10) << "white dashes over black";
    EXPECT_GT(onBlack[0], 10) << "and black ones";
    EXPECT_GT(onWhite[0], 10) << "black dashes over white blocks";
    // The square starts one pixel inside the outline, at 41, and is 39 pixels wide, so it ends at
    // 79, just before the white blocks.
    EXPECT_EQ(pixelsInsideNot(left + 1, left + 1, 80 - left - 1, 80 - left - 1, BLACK), 0)
        << "the black inside stays black";
    // The 32 pixels from 80 on are cells 10..13. Cell 14 is left out because it holds both the
    // outline and the cursor.
    EXPECT_EQ(pixelsInsideNot(80, 80, 32, 32, WHITE), 0)
        << "the blocks inside stay white (the cursor is on cell 14,14)";
    tap(SDLK_ESCAPE);
    runFrames();
    drawEditorScreen();
    // Unlike the check before, this square starts at pixel 40 itself, so a dash left on the top or
    // left side would be counted.
    EXPECT_EQ(pixelsInsideNot(left, left, 80 - left, 80 - left, BLACK), 0)
        << "dropped: no outline left";
}

// Each edit on the selection of cells 2..4, 1..2 (what lies outside stays),
// then one undo gives the grid back.
TEST_F(RegionTest, EditsActOnTheSelectedCellsOnlyAndAreOneUndoStepEach) {
    struct Case {
        const char* name;
        std::function<void(RegionTest&)> edit;
        std::vector<std::string> want; // columns 0..6, rows 0..3
    };
    // The selected cells are "fbd" over "sdd", and what surrounds them is not empty, so an edit
    // that reached too far would show. Shifts wrap inside the selection: Ctrl+Right turns "fbd"
    // into "dfb". With two rows, Ctrl+Up gives the same result as v.
    const std::vector<std::string> start = {"ddddddd", "dwfbddd", "disdddd", "ddddddd"};
    const Case cases[] = {
        {"Ctrl+C copies and changes nothing", [](RegionTest& t) { t.tap(SDLK_c, KMOD_LCTRL); },
         start},
        {"Ctrl+X empties",
         [](RegionTest& t) { t.tap(SDLK_x, KMOD_LCTRL); },
         {"ddddddd", "dw...dd", "di...dd", "ddddddd"}},
        {"Delete empties",
         [](RegionTest& t) { t.tap(SDLK_DELETE); },
         {"ddddddd", "dw...dd", "di...dd", "ddddddd"}},
        {"h mirrors inside",
         [](RegionTest& t) { t.tap(SDLK_h); },
         {"ddddddd", "dwdbfdd", "diddsdd", "ddddddd"}},
        {"v mirrors inside",
         [](RegionTest& t) { t.tap(SDLK_v); },
         {"ddddddd", "dwsdddd", "difbddd", "ddddddd"}},
        {"Ctrl+Right shifts inside",
         [](RegionTest& t) { t.tap(SDLK_RIGHT, KMOD_LCTRL); },
         {"ddddddd", "dwdfbdd", "didsddd", "ddddddd"}},
        {"Ctrl+Up shifts inside",
         [](RegionTest& t) { t.tap(SDLK_UP, KMOD_RCTRL); },
         {"ddddddd", "dwsdddd", "difbddd", "ddddddd"}},
        {"a drag inside moves the cells, leaving empty cells",
         [](RegionTest& t) { t.drag(3, 1, 4, 2); },
         {"ddddddd", "dw...dd", "di.fbdd", "dddsddd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memset(g_grid, 'e', sizeof g_grid);
        put(0, 0, start);
        tap(SDLK_m);
        drag(2, 1, 4, 2);
        runFrames();
        ASSERT_TRUE(selected(2, 1, 3, 2));
        // Cleared after the selection is made, so that the count checked below comes from the edit
        // alone.
        g_changes = 0;
        const std::string before = gridBytes();
        c.edit(*this);
        runFrames();
        std::string want;
        for (const std::string& row : c.want) {
            want += row + "\n";
        }
        EXPECT_EQ(cells(0, 0, 6, 3), want);
        // Ctrl+C is the case that leaves the grid as it was, and it must not mark the level as
        // changed.
        EXPECT_EQ(g_changes, gridBytes() != before ? 1 : 0);
        EXPECT_TRUE(g_selection.active) << "the selection stays";
        tap(SDLK_z, KMOD_LCTRL);
        runFrames();
        EXPECT_EQ(gridBytes(), before) << "one undo step";
        // The next case's drag starts at (2, 1). With the old selection still active that press
        // could fall inside it and move cells instead of selecting them.
        dropSelection();
    }
}

// A copied region floats until it is put down; the copy stays for more.
TEST_F(RegionTest, APastedRegionFloatsUntilAClickOrBPutsItDown) {
    // The copied 2x2 region has one empty cell, which tells a plain paste, where it empties what
    // lies below, from a paste with Shift, where the level stays.
    put(0, 0, {"wf", ".b"});
    tap(SDLK_m);
    drag(0, 0, 1, 1);
    tap(SDLK_c, KMOD_LCTRL);
    runFrames();
    // Both targets are filled with 'd' so that cells overwritten, emptied and left alone can be
    // told apart.
    put(10, 10, {"ddd", "ddd"});
    put(37, 28, {"ddd", "ddd"});
    struct Case {
        const char* name;
        std::function<void(RegionTest&)> paste;
        int x, y;         // where the region's top-left should be
        std::string want; // cells x..x+2, y..y+1 afterwards
    };
    const Case cases[] = {
        {"under the pointer, put down by a click",
         [](RegionTest& t) {
             // The region appears with its top left cell under the pointer and follows it one
             // column to the right before the click. The last column compared, 13, lies beyond the
             // 'd' cells and is empty already.
             pushMotion(at(10), at(10), 0);
             t.tap(SDLK_v, KMOD_LCTRL);
             t.runFrames();
             pushMotion(at(11), at(10), 0);
             t.click(11, 10);
         },
         11, 10, "wf.\n.b.\n"},
        {"at the cursor from the keys, put down by B",
         [](RegionTest& t) {
             // While the paste floats, Right moves the region: it appears at (9, 10) and is put
             // down at (10, 10).
             t.cursorTo(9, 10);
             t.tap(SDLK_v, KMOD_LCTRL);
             t.runFrames();
             t.tap(SDLK_RIGHT);
             t.runFrames();
             t.pushPress(BUTTON_B);
         },
         10, 10, "wfd\n.bd\n"},
        {"empty cells let the level show with Shift",
         [](RegionTest& t) {
             t.cursorTo(10, 10);
             t.tap(SDLK_v, SDLMod(KMOD_LCTRL | KMOD_LSHIFT));
             t.runFrames();
             t.pushPress(BUTTON_B);
         },
         10, 10, "wfd\ndbd\n"},
        {"clipped at the grid's corner",
         [](RegionTest& t) {
             // With its top left at the last cell of the grid, only the region's 'w' fits. The
             // text compared starts at (37, 28), so that 'w' is its last character.
             t.cursorTo(39, 29);
             t.tap(SDLK_v, KMOD_LCTRL);
             t.runFrames();
             t.pushPress(BUTTON_B);
         },
         37, 28, "ddd\nddw\n"},
        {"Escape drops it",
         [](RegionTest& t) {
             t.cursorTo(10, 10);
             t.tap(SDLK_v, KMOD_LCTRL);
             t.runFrames();
             t.tap(SDLK_ESCAPE);
         },
         10, 10, "ddd\nddd\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tap(SDLK_b); // the pencil: B puts down, never paints, while a paste floats
        runFrames();
        const std::string before = gridBytes();
        c.paste(*this);
        runFrames();
        EXPECT_FALSE(g_floating.active);
        EXPECT_EQ(cells(c.x, c.y, c.x + 2, c.y + 1), c.want);
        // Escape places nothing and so has no step of its own to undo; Ctrl+Z is sent only where
        // the grid did change.
        if (gridBytes() != before) {
            tap(SDLK_z, KMOD_LCTRL);
            runFrames();
        }
        EXPECT_EQ(gridBytes(), before) << "one undo step, or nothing at all";
        discardEvents();
    }
}

// The floating region is drawn where it would go, outlined, and the bar
// shows its size; nothing is in the grid until it is put down.
TEST_F(RegionTest, TheFloatingPasteIsShownNotYetPlaced) {
    g_statusBar = 1;
    ASSERT_EQ(openScreen(2), 0);
    put(0, 0, {"ww", "ww", "ww"});
    tap(SDLK_m);
    // The drag is spelled out because drag() works in pixels of scale 1. Here window pixels are
    // twice the picture's, so cell 1 has its middle at 24, not 12.
    pushMouseButton(SDL_BUTTON_LEFT, true, 2 * at(0), 2 * at(0));
    pushMotion(2 * at(1), 2 * at(2), SDL_BUTTON(SDL_BUTTON_LEFT));
    pushMouseButton(SDL_BUTTON_LEFT, false, 2 * at(1), 2 * at(2));
    tap(SDLK_c, KMOD_LCTRL);
    runFrames();
    drawEditorScreen();
    presentScreen();
    EXPECT_TRUE(selected(0, 0, 2, 3));
    tap(SDLK_ESCAPE);
    pushMotion(2 * at(20), 2 * at(10), 0);
    tap(SDLK_v, KMOD_LCTRL);
    runFrames();
    const std::string grid = gridBytes();
    ASSERT_TRUE(g_floating.active);
    drawEditorScreen();
    presentScreen();
    // These are picture pixels, not window pixels, so they are not doubled. The 2x3 region covers
    // columns 20..21 and rows 10..12: the first two checks hit its opposite corners and the third
    // the column just right of it.
    EXPECT_EQ(pixel(20 * 8 + 4, 10 * 8 + 4), WHITE) << "shown where it floats";
    EXPECT_EQ(pixel(21 * 8 + 4, 12 * 8 + 4), WHITE);
    EXPECT_EQ(pixel(22 * 8 + 4, 12 * 8 + 4), BLACK);
    // The grid's bytes follow cellIndex without line ends, so three characters from there are
    // cells 20..22 of row 10.
    EXPECT_EQ(grid.substr(cellIndex(20, 10), 3), "eee") << "not yet in the grid";
    EXPECT_TRUE(barShowsText(TOOL_TEXT_X, "2x3"));
}

// A region copied on one level is stamped into another, twice, and both
// levels' files hold what they should once saved.
TEST_F(RegionTest, ARegionCopiedOnOneLevelIsStampedIntoAnother) {
    put(3, 3, {"sis", "i.i"});
    tap(SDLK_m);
    drag(3, 3, 5, 4);
    tap(SDLK_c, KMOD_LCTRL);
    // put() wrote to the grid in memory only; this save is what brings the region into level a's
    // file, read at the end.
    tap(SDLK_s, KMOD_LCTRL);
    tap(SDLK_RIGHTBRACKET);
    runFrames();
    ASSERT_EQ(g_currentLevel, 2);
    // The selection goes with the level it was made on, but the copy has to outlive it for the
    // pastes below.
    EXPECT_FALSE(g_selection.active);
    cursorTo(0, 0);
    tap(SDLK_v, KMOD_LCTRL);
    runFrames();
    pushPress(BUTTON_B);
    runFrames();
    // Columns 37..39 are the last three, so the region, three wide, just fits without clipping.
    cursorTo(37, 0);
    tap(SDLK_v, KMOD_LCTRL);
    runFrames();
    pushPress(BUTTON_B);
    tap(SDLK_s, KMOD_LCTRL);
    runFrames();
    const std::string b = readFile("data/levels/b");
    // A row in the file is 40 cells and a line end, 41 bytes: 3 + 34 + 3 + 1. Row 1 thus starts at
    // byte 41 and row 3 at 3 * 41 = 123. An empty cell is written as 'e', so "i.i" reads "iei".
    EXPECT_EQ(b.substr(0, 41), "sis" + std::string(34, 'e') + "sis\n");
    EXPECT_EQ(b.substr(41, 41), "iei" + std::string(34, 'e') + "iei\n");
    const std::string a = readFile("data/levels/a");
    EXPECT_EQ(a.substr(3 * 41, 41), "eeesis" + std::string(34, 'e') + "\n");
    EXPECT_EQ(a.substr(0, 41), std::string(40, 'e') + "\n") << "level a itself is unchanged";
    // Undo still works after the save, and it changes the grid only; the file contents were read
    // before it.
    tap(SDLK_z, KMOD_LCTRL);
    runFrames();
    EXPECT_EQ(cell(37, 0), 'e') << "the second stamp is one step";
    EXPECT_EQ(cell(0, 0), 's');
}

// g: a faint line between cells at scale 2, on black and on blocks, over
// what the picture shows elsewhere; never at scale 1; g again makes every
// fifth line stronger, and a third g takes them away.
TEST_F(RegionTest, GridLinesShowFromScaleTwoOnly) {
    // One block lies at an ordinary line and one at a fifth line, so both strengths can be checked
    // on white. The cursor is parked at (20, 20), away from the pixels sampled.
    g_grid[cellIndex(3, 3)] = 'w';
    g_grid[cellIndex(5, 3)] = 'w';
    g_X = g_Y = 20;
    struct Case {
        int scale;
        int statusBar;
    };
    for (const Case& c : {Case{2, 1}, Case{3, 1}, Case{1, 1}, Case{1, 0}}) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + (c.statusBar ? " with the bar" : ""));
        g_statusBar = c.statusBar;
        ASSERT_EQ(openScreen(c.scale), 0);
        g_gridLines = 0;
        drawEditorScreen();
        presentScreen();
        const std::vector<Uint8> without = displayedPixels();
        tap(SDLK_g);
        runQueuedFrames(0);
        ASSERT_EQ(g_gridLines, 1);
        drawEditorScreen();
        presentScreen();
        const std::vector<Uint8> with = displayedPixels();
        SDL_Surface* window = SDL_GetVideoSurface();
        // The window has two bytes a pixel, with rows following each other without a gap. The
        // value is copied out with memcpy because a byte vector gives no promise of alignment for
        // a Uint16.
        auto shown = [&](const std::vector<Uint8>& pixels, int x, int y) {
            Uint16 value;
            memcpy(&value, &pixels[(static_cast<size_t>(y) * window->w + x) * 2], 2);
            Uint8 r, g, b;
            SDL_GetRGB(value, window->format, &r, &g, &b);
            return Rgb{r, g, b};
        };
        const int n = c.scale;
        const int black = 3 * 8 * n + 0; // first column of cell (3, y), y > 3: black
        const int block = 3 * 8 * n;     // first column of the white cell (3, 3)
        if (c.scale >= 2) {
            // The 3 added to y keeps the sample off the row line at the top of the cell. At scale
            // 2 the pixel is (48, 163), while the row line is at y = 160.
            EXPECT_EQ(shown(with, black, 10 * 8 * n + 3), onScreen(44, 44, 44)) << "on black";
            EXPECT_EQ(shown(with, block, 3 * 8 * n + 3), onScreen(191, 191, 191)) << "on a block";
            // x = 40 is not on a column line at either scale: cells start at multiples of 16 or 24
            // pixels. What shows there comes from the row line alone.
            EXPECT_EQ(shown(with, 40, 7 * 8 * n), onScreen(44, 44, 44)) << "a row line";
            EXPECT_EQ(shown(with, black + 1, 10 * 8 * n + 3), BLACK) << "one pixel wide";
            EXPECT_EQ(shown(with, 3 * 8 * n + 3, 3 * 8 * n + 3), WHITE) << "inside a block";
            EXPECT_EQ(shown(without, black, 10 * 8 * n + 3), BLACK) << "none before g";
        } else {
            EXPECT_TRUE(with == without) << "scale 1 shows no lines";
        }
        tap(SDLK_g);
        runQueuedFrames(0);
        drawEditorScreen();
        presentScreen();
        const std::vector<Uint8> strong = displayedPixels();
        if (c.scale >= 2) {
            // The line is at 80 at scale 2 and at 120 at scale 3. Column 3 is not a fifth one, so
            // its line must keep the faint colour.
            const int fifth = 5 * 8 * n; // the line left of column 5
            EXPECT_EQ(shown(strong, black, 10 * 8 * n + 3), onScreen(44, 44, 44)) << "faint still";
            const Rgb onBlack = shown(strong, fifth, 10 * 8 * n + 3);
            EXPECT_GT(onBlack.r, 44) << "every fifth brighter on black";
            EXPECT_EQ(shown(strong, 40, fifth), onBlack) << "a fifth row line";
            const Rgb onWhite = shown(strong, fifth, 3 * 8 * n + 3);
            // The same pixel is compared with its faint state, so the check needs no exact colour:
            // darker than before, yet not black.
            EXPECT_LT(onWhite.r, shown(with, fifth, 3 * 8 * n + 3).r) << "darker on a block";
            EXPECT_GT(onWhite.r, 0);
        } else {
            EXPECT_TRUE(strong == without) << "scale 1 shows no lines";
        }
        tap(SDLK_g);
        runQueuedFrames(0);
        drawEditorScreen();
        presentScreen();
        EXPECT_TRUE(displayedPixels() == without) << "a third g takes them away";
    }
}

// Only the changed cells are presented: after a selection dragged out,
// moved, dropped and a paste floated across the grid lines, the window
// shows what a picture drawn and presented whole shows.
TEST_F(RegionTest, PresentingOnlyTheChangesShowsTheWholePicture) {
    g_statusBar = 1;
    ASSERT_EQ(openScreen(2), 0);
    put(4, 4, {"wfd", "bsi"});
    // Each call takes the queued events, draws and presents, so every small step is presented by
    // itself. Queuing all the steps first would merge them and hide a cell left stale in between.
    auto frame = [&] {
        runQueuedFrames(0);
        drawEditorScreen();
        presentScreen();
    };
    frame();
    tap(SDLK_g);
    tap(SDLK_m);
    frame();
    // The drag overshoots to (9, 9) and comes back to (6, 5). The outline grows and then shrinks,
    // and the cells it leaves have to be presented again.
    const int steps[][2] = {{4, 4}, {6, 5}, {9, 9}, {6, 5}};
    pushMouseButton(SDL_BUTTON_LEFT, true, 2 * at(steps[0][0]), 2 * at(steps[0][1]));
    frame();
    for (const auto& s : steps) {
        pushMotion(2 * at(s[0]), 2 * at(s[1]), SDL_BUTTON(SDL_BUTTON_LEFT));
        frame();
    }
    pushMouseButton(SDL_BUTTON_LEFT, false, 2 * at(6), 2 * at(5));
    frame();
    ASSERT_TRUE(selected(4, 4, 3, 2))
        << g_selection.active << g_selection.picking << " " << g_selection.area.rect.left << ","
        << g_selection.area.rect.top << " " << g_selection.area.rect.width << "x"
        << g_selection.area.rect.height;
    // The press is inside the selection, one column from its left edge. Ending at (15, 8) shifts
    // it by 10 columns and 4 rows, from (4, 4) to (14, 8).
    pushMouseButton(SDL_BUTTON_LEFT, true, 2 * at(5), 2 * at(4)); // move it
    pushMotion(2 * at(12), 2 * at(20), SDL_BUTTON(SDL_BUTTON_LEFT));
    frame();
    pushMotion(2 * at(15), 2 * at(8), SDL_BUTTON(SDL_BUTTON_LEFT));
    frame();
    pushMouseButton(SDL_BUTTON_LEFT, false, 2 * at(15), 2 * at(8));
    frame();
    tap(SDLK_c, KMOD_LCTRL);
    tap(SDLK_ESCAPE);
    frame();
    tap(SDLK_v, KMOD_LCTRL);
    // The pointer passes (30, 20), (33, 23), (36, 26) and (39, 29). At the last, the 3x2 region
    // hangs over the grid's corner, and it is still floating when the pictures are compared.
    for (int x = 30; x < 40; x += 3) {
        pushMotion(2 * at(x), 2 * at(x - 10), 0);
        frame();
    }
    const std::vector<Uint8> presented = displayedPixels();
    // The pixels built up step by step are kept first; after this call the same state is drawn and
    // presented whole for comparison.
    forgetScreen();
    drawEditorScreen();
    presentScreen();
    const std::vector<Uint8> whole = displayedPixels();
    // The loop below indexes both vectors by one counter, so a difference in size has to stop the
    // test here.
    ASSERT_EQ(whole.size(), presented.size());
    int differ = 0;
    const int w = SDL_GetVideoSurface()->w;
    for (size_t i = 0; i < whole.size(); i += 2) {
        if (whole[i] != presented[i] || whole[i + 1] != presented[i + 1]) {
            // Every differing pixel is counted, but only the first five are reported by place.
            // Since i counts bytes, i / 2 is the pixel: in a window 640 wide, byte 1300 is pixel
            // 650, at 10,1.
            if (differ++ < 5) {
                ADD_FAILURE() << "window pixel " << (i / 2) % w << "," << (i / 2) / w;
            }
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_TRUE(g_floating.active);
}
