// SPDX-License-Identifier: Zlib
// The designer's aids on the open level: turning the selection or the
// floating paste a quarter, replacing a colour, selecting the cells a colour
// joins (and copying, cutting, emptying and moving such a selection), the
// outline following a move's undo and redo, the keys and clicks that reach
// them, and a drag's preview dropped when the editor screen is left.
#include "test_support.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "edits.h"
#include "input.h"
#include "picture.h"
#include "state.h"
#include "window.h"

namespace {

class AidsTest : public TwoLevelsTest {
  protected:
    // Rows y0..y1 of columns x0..x1 as text, '.' for empty.
    static std::string cells(int x0, int y0, int x1, int y1) {
        std::string out;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                out += cell(x, y) == 'e' ? '.' : static_cast<char>(cell(x, y));
            }
            out += '\n';
        }
        return out;
    }
    static std::string rows(const std::vector<std::string>& lines) {
        std::string out;
        for (const std::string& line : lines) {
            out += line + "\n";
        }
        return out;
    }
    static void put(int x, int y, const std::vector<std::string>& lines) {
        for (size_t r = 0; r < lines.size(); ++r) {
            for (size_t c = 0; c < lines[r].size(); ++c) {
                g_grid[cellIndex(x + static_cast<int>(c), y + static_cast<int>(r))] =
                    static_cast<unsigned char>(lines[r][c] == '.' ? 'e' : lines[r][c]);
            }
        }
    }
    // The selection as text: where its rectangle is, then '#' for the cells
    // it holds; "none" without one.
    static std::string selection() {
        if (!g_selection.active) {
            return "none";
        }
        const CellRect& r = g_selection.area.rect;
        std::string out = std::to_string(r.left) + "," + std::to_string(r.top) + "\n";
        for (int y = r.top; y < r.top + r.height; ++y) {
            for (int x = r.left; x < r.left + r.width; ++x) {
                out += selectionContains(x, y) ? '#' : '.';
            }
            out += '\n';
        }
        return out;
    }
    // The selection tool with the rectangle from (x0, y0) to (x1, y1).
    static void selectRect(int x0, int y0, int x1, int y1) {
        selectTool(TOOL_SELECT);
        startSelection(x0, y0, 0);
        moveSelectionEnd(x1, y1);
        finishSelection();
    }
    static void undo() {
        undoEdit();
    }
};

} // namespace

// A quarter turn of the selected cells, both ways, clipped at every edge of
// the level: one undo step each, the selection turning with the cells.
TEST_F(AidsTest, TurningTheSelectionIsClippedAtTheEdgesAndOneStep) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1; // the rectangle selected, after `start` is put at (x0, y0)
        std::vector<std::string> start;
        bool clockwise;
        int wx, wy; // where `want` is looked at: 4x4 cells
        std::vector<std::string> want;
        std::string wantSelection;
    };
    const Case cases[] = {
        {"clockwise in the middle",
         10,
         10,
         12,
         11,
         {"wfd", "bsi"},
         true,
         10,
         9,
         {"....", "bw..", "sf..", "id.."},
         "10,10\n##\n##\n##\n"},
        {"back in the middle",
         10,
         10,
         12,
         11,
         {"wfd", "bsi"},
         false,
         10,
         9,
         {"....", "di..", "fs..", "wb.."},
         "10,10\n##\n##\n##\n"},
        {"a row at the top edge loses its first cell",
         20,
         0,
         22,
         0,
         {"wfd"},
         true,
         20,
         0,
         {".f..", ".d..", "....", "...."},
         "21,0\n#\n#\n"},
        {"a column at the left edge loses a cell",
         0,
         4,
         0,
         6,
         {"w", "f", "d"},
         false,
         0,
         4,
         {"....", "fd..", "....", "...."},
         "0,5\n##\n"},
        {"a row at the bottom edge loses its last cell",
         30,
         29,
         32,
         29,
         {"wfd"},
         false,
         30,
         26,
         {"....", "....", ".d..", ".f.."},
         "31,28\n#\n#\n"},
        {"a column at the right edge loses a cell",
         39,
         4,
         39,
         6,
         {"w", "f", "d"},
         true,
         36,
         4,
         {"....", "..df", "....", "...."},
         "38,5\n##\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openTwoLevels();
        put(c.x0, c.y0, c.start);
        const std::string before = gridBytes();
        selectRect(c.x0, c.y0, c.x1, c.y1);
        rotateSelection(c.clockwise);
        EXPECT_EQ(cells(c.wx, c.wy, c.wx + 3, c.wy + 3), rows(c.want));
        EXPECT_EQ(selection(), c.wantSelection);
        EXPECT_EQ(g_changes, 1);
        undo();
        EXPECT_EQ(gridBytes(), before) << "one undo step";
        EXPECT_EQ(g_changes, 0);
    }
}

// The floating paste turns without touching the grid, so nothing hanging
// over the edge is lost: turned back it puts down the region as copied.
TEST_F(AidsTest, TurningTheFloatingPasteLosesNothing) {
    put(0, 0, {"wfd", "bsi"});
    selectRect(0, 0, 2, 1);
    copyGrid();
    dropSelection();
    const std::string before = gridBytes();
    pasteCopy(38, 10, false);
    rotateSelection(true);
    EXPECT_EQ(gridBytes(), before) << "not in the grid yet";
    EXPECT_EQ(g_floating.width, 2);
    EXPECT_EQ(g_floating.height, 3);
    rotateSelection(true);
    rotateSelection(true);
    rotateSelection(true);
    placeFloatingPaste();
    EXPECT_EQ(cells(38, 10, 39, 11), rows({"wf", "bs"})) << "four turns: as copied";
    undo();
    pasteCopy(10, 10, false);
    rotateSelection(false);
    placeFloatingPaste();
    EXPECT_EQ(cells(10, 10, 12, 12), rows({"di.", "fs.", "wb."}));
    pasteCopy(20, 20, false);
    placeFloatingPaste();
    EXPECT_EQ(cells(20, 20, 22, 21), rows({"wfd", "bsi"})) << "the copy itself was not turned";
}

// The colour of the cell clicked, everywhere or only in the selection,
// becomes the current colour: one undo step.
TEST_F(AidsTest, ReplacingAColourInTheLevelOrTheSelection) {
    const std::vector<std::string> start = {"wwdw", "dwwd", "w..w"};
    struct Case {
        const char* name;
        std::function<void()> select;
        int x, y;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"white in the whole level", [] {}, 0, 0, {"bbdb", "dbbd", "b..b"}},
        {"white in the selection", [] { selectRect(1, 0, 2, 2); }, 0, 0, {"wbdw", "dbbd", "w..w"}},
        {"empty in the selection", [] { selectRect(0, 1, 3, 2); }, 1, 2, {"wwdw", "dwwd", "wbbw"}},
        {"red in a selection the colour joins",
         [] {
             selectTool(TOOL_SELECT);
             selectJoinedCells(0, 0);
         },
         0,
         1,
         {"wwdw", "dwwd", "w..w"}},
        {"outside the grid", [] {}, 40, 0, {"wwdw", "dwwd", "w..w"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openTwoLevels();
        put(0, 0, start);
        g_grid[cellIndex(39, 29)] = 'w';
        const std::string before = gridBytes();
        c.select();
        g_currentColorCode = 'b';
        replaceColourAt(c.x, c.y);
        EXPECT_EQ(cells(0, 0, 3, 2), rows(c.want));
        const bool everywhere = std::string(c.name) == "white in the whole level";
        EXPECT_EQ(cell(39, 29), everywhere ? 'b' : 'w');
        if (gridBytes() != before) {
            undo();
        }
        EXPECT_EQ(gridBytes(), before) << "one undo step, or nothing";
    }
}

// Selecting what a colour joins gives an area with holes; copying, cutting,
// emptying and moving it touch its cells only.
TEST_F(AidsTest, ASelectionAColourJoinsActsOnItsCellsOnly) {
    // A white ring round a red block, beside blue.
    const std::vector<std::string> start = {"wwwb", "wdwb", "wwwb"};
    struct Case {
        const char* name;
        std::function<void()> edit;
        int wx, wy;
        std::vector<std::string> want; // 5x4 cells from (wx, wy)
    };
    const Case cases[] = {
        {"emptied", [] { emptySelection(); }, 0, 0, {"...b.", ".d.b.", "...b.", "....."}},
        {"cut and pasted elsewhere, its hole letting the level through",
         [] {
             cutSelection();
             pasteCopy(10, 10, false);
             placeFloatingPaste();
         },
         10,
         10,
         {"www..", "wsw..", "www..", "....."}},
        {"moved one right, covering the blue and the red",
         [] {
             startMovingSelection(0, 0, 0);
             dragSelectionTo(1, 0);
             finishMovingSelection();
         },
         0,
         0,
         {".www.", ".w.w.", ".www.", "....."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openTwoLevels();
        put(0, 0, start);
        put(11, 11, {"s"});
        selectTool(TOOL_SELECT);
        selectJoinedCells(2, 1);
        ASSERT_EQ(selection(), "0,0\n###\n#.#\n###\n");
        const std::string before = gridBytes();
        c.edit();
        EXPECT_EQ(cells(c.wx, c.wy, c.wx + 4, c.wy + 3), rows(c.want));
        while (gridBytes() != before && historyPosition(g_history) != g_savedPosition) {
            undo();
        }
        EXPECT_EQ(gridBytes(), before);
    }
    // Clicking the hole selects the red block alone; outside the grid, nothing.
    selectJoinedCells(1, 1);
    EXPECT_EQ(selection(), "1,1\n#\n");
    selectJoinedCells(-1, 3);
    EXPECT_EQ(selection(), "none");
}

// Undoing a move of the selection brings its outline back with the cells;
// redoing takes it there again (as found: the outline stayed at the moved
// place, framing empty cells).
TEST_F(AidsTest, TheOutlineFollowsUndoAndRedoOfAMove) {
    put(2, 2, {"wf", "bs"});
    selectRect(2, 2, 3, 3);
    startMovingSelection(2, 2, SDL_BUTTON_LEFT);
    dragSelectionTo(7, 5);
    finishMovingSelection();
    ASSERT_EQ(selection(), "7,5\n##\n##\n");
    rotateSelection(true);
    ASSERT_EQ(selection(), "7,5\n##\n##\n");
    ASSERT_EQ(cells(7, 5, 8, 6), rows({"bw", "sf"}));
    undo();
    EXPECT_EQ(selection(), "7,5\n##\n##\n") << "the turn kept the place";
    undo();
    EXPECT_EQ(cells(2, 2, 3, 3), rows({"wf", "bs"}));
    EXPECT_EQ(selection(), "2,2\n##\n##\n") << "back with the cells";
    redoEdit();
    EXPECT_EQ(selection(), "7,5\n##\n##\n");
    EXPECT_EQ(cells(7, 5, 8, 6), rows({"wf", "bs"}));

    // A joined selection moved and undone keeps its shape.
    openTwoLevels();
    put(0, 0, {"ww", "w."});
    selectTool(TOOL_SELECT);
    selectJoinedCells(0, 0);
    startMovingSelection(0, 0, SDL_BUTTON_LEFT);
    dragSelectionTo(5, 5);
    finishMovingSelection();
    EXPECT_EQ(selection(), "5,5\n##\n#.\n");
    undo();
    EXPECT_EQ(selection(), "0,0\n##\n#.\n");

    // An undo that did not move the selection leaves it where it is.
    g_currentColorCode = 'd';
    g_X = g_Y = 20;
    paintCursorCell();
    undo();
    EXPECT_EQ(selection(), "0,0\n##\n#.\n");
    // Nor does undo bring back a selection after another tool was chosen.
    redoEdit();
    selectTool(TOOL_PENCIL);
    undo();
    undo();
    EXPECT_EQ(selection(), "none");
}

// The aids from the keys and the mouse: t and Shift+T turn the selection, c
// and Ctrl+middle click replace a colour, a double click or Ctrl+click with
// the selection tool selects what a colour joins, outlined by its shape.
TEST_F(AidsTest, TheKeysAndTheMouseReachTheAids) {
    const int at = CELL_SIZE / 2; // the middle of a cell, at scale 1
    put(0, 0, {"ww.", "w.d", "..."});
    selectTool(TOOL_SELECT);
    for (int i = 0; i < 2; ++i) { // a double click on (0, 0)
        pushMouseButton(SDL_BUTTON_LEFT, true, at, at);
        pushMouseButton(SDL_BUTTON_LEFT, false, at, at);
    }
    runFrames();
    EXPECT_EQ(selection(), "0,0\n##\n#.\n");
    drawEditorScreen();
    // The outline follows the shape: round the missing corner, not across it.
    EXPECT_EQ(pixel(8, 7), WHITE) << "under the top right cell";
    EXPECT_EQ(pixel(7, 12), WHITE) << "right of the bottom left cell";
    EXPECT_EQ(pixel(15, 12), BLACK) << "no side at the bounding rectangle's corner";

    tap(SDLK_t);
    runFrames();
    EXPECT_EQ(cells(0, 0, 2, 1), rows({"ww.", ".wd"})) << "a quarter clockwise";
    tap(SDLK_t, KMOD_LSHIFT);
    runFrames();
    EXPECT_EQ(cells(0, 0, 2, 1), rows({"ww.", "w.d"})) << "and back";

    dropSelection();
    SDL_SetModState(KMOD_LCTRL); // a Ctrl+click selects the same way
    pushMouseButton(SDL_BUTTON_LEFT, true, 2 * CELL_SIZE + at, CELL_SIZE + at);
    pushMouseButton(SDL_BUTTON_LEFT, false, 2 * CELL_SIZE + at, CELL_SIZE + at);
    runFrames();
    EXPECT_EQ(selection(), "2,1\n#\n");
    g_currentColorCode = 'b';
    pushMouseButton(SDL_BUTTON_MIDDLE, true, at, at); // Ctrl+middle: white, in the selection
    pushMouseButton(SDL_BUTTON_MIDDLE, false, at, at);
    runFrames();
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(cells(0, 0, 2, 1), rows({"ww.", "w.d"})) << "no white in the selection";
    pushKey(SDLK_ESCAPE, true);
    pushKey(SDLK_ESCAPE, false);
    SDL_SetModState(KMOD_LCTRL);
    pushMouseButton(SDL_BUTTON_MIDDLE, true, at, at);
    pushMouseButton(SDL_BUTTON_MIDDLE, false, at, at);
    runFrames();
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(cells(0, 0, 2, 1), rows({"bb.", "b.d"}))
        << "white everywhere, once nothing is selected";
    g_X = 2;
    g_Y = 1;
    g_currentColorCode = 'i';
    tap(SDLK_c); // the colour at the cursor
    runFrames();
    EXPECT_EQ(cells(0, 0, 2, 1), rows({"bb.", "b.i"}));
    tap(SDLK_z, KMOD_LCTRL);
    tap(SDLK_z, KMOD_LCTRL);
    runFrames();
    EXPECT_EQ(cells(0, 0, 2, 1), rows({"ww.", "w.d"})) << "each replacement one undo step";
}

// Leaving the editor screen in the middle of a drag drops what the drag
// shows at once (as found: after Tab in the middle of a rectangle drag and
// back, the rectangle and its size stayed until the pointer moved).
TEST_F(AidsTest, LeavingTheScreenMidDragDropsThePreview) {
    selectTool(TOOL_RECTANGLE);
    pushMouseButton(SDL_BUTTON_LEFT, true, 2 * CELL_SIZE + 4, 2 * CELL_SIZE + 4);
    pushMotion(6 * CELL_SIZE + 4, 5 * CELL_SIZE + 4, SDL_BUTTON(SDL_BUTTON_LEFT));
    runFrames();
    ASSERT_TRUE(g_shape.active);
    const std::string before = gridBytes();
    pushKey(SDLK_TAB, true); // the overview, left again at once
    pushKey(SDLK_TAB, false);
    pushKey(SDLK_ESCAPE, true);
    pushKey(SDLK_ESCAPE, false);
    runFrames();
    EXPECT_FALSE(g_shape.active) << "the rectangle is dropped";
    drawEditorScreen();
    EXPECT_EQ(pixel(4 * CELL_SIZE + 4, 4 * CELL_SIZE + 4), BLACK) << "and not shown";
    EXPECT_EQ(gridBytes(), before) << "nothing was put down";
}

// In a window scaled 2 times or more the block under the pointer is
// outlined faintly while the pointer is in use, on black and on a block;
// never at scale 1, and not once the keys have moved the cursor.
TEST_F(AidsTest, TheBlockUnderThePointerIsOutlinedFaintly) {
    g_grid[cellIndex(12, 10)] = 'd';
    for (int scale : {2, 3, 1}) {
        SCOPED_TRACE(scale);
        ASSERT_EQ(openScreen(scale), 0);
        const int size = CELL_SIZE * scale;
        auto shownAt = [&](int x, int y) {
            SDL_Surface* window = SDL_GetVideoSurface();
            SDL_LockSurface(window);
            const Uint8* row = static_cast<const Uint8*>(window->pixels) + y * window->pitch;
            Uint32 value = 0;
            memcpy(&value, row + x * window->format->BytesPerPixel, window->format->BytesPerPixel);
            SDL_UnlockSurface(window);
            Uint8 r, g, b;
            SDL_GetRGB(value, window->format, &r, &g, &b);
            return Rgb{r, g, b};
        };
        for (int cx : {10, 12}) {
            SCOPED_TRACE(cx);
            pushMotion(cx * size + size / 2, 10 * size + size / 2, 0);
            runFrames();
            drawEditorScreen();
            presentScreen();
            const Rgb inside = shownAt(cx * size + size / 2, 10 * size + size / 2);
            const Rgb edge = shownAt(cx * size, 10 * size + size / 2);
            if (scale == 1) {
                EXPECT_EQ(edge, inside) << "no outline at scale 1";
            } else {
                EXPECT_FALSE(edge == inside) << "outlined";
                EXPECT_EQ(shownAt(cx * size + size - 1, 10 * size + 2), edge) << "all round";
            }
        }
        tap(SDLK_LEFT); // the keys move the cursor: the pointer is no longer in use
        runFrames();
        drawEditorScreen();
        presentScreen();
        EXPECT_EQ(shownAt(12 * size, 10 * size + size / 2),
                  shownAt(12 * size + size / 2, 10 * size + size / 2))
            << "gone once the keys moved the cursor";
    }
}
