// SPDX-License-Identifier: Zlib
// The overview screen (SELECT or Tab): its layout and pictures, the cursor
// and the pages, opening, moving and leaving; and renaming with F2 on the
// editor screen and in the overview. Every key is a real event queued before
// the call that takes it.
#include "test_support.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <sys/inotify.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "fonts.h"
#include "window.h"
#include "help.h"
#include "history.h"
#include "input.h"
#include "levelops.h"
#include "levels.h"
#include "overview.h"
#include "packsteps.h"
#include "program.h"
#include "state.h"

namespace fs = std::filesystem;

namespace {

// Level k of a made pack: named "lk", its file blank but for cell (0, 0) in
// the colour of k and a red cell at (k % 40, 1 + k / 40), so that every level
// can be told apart in the grid and in its thumbnail.
const char BLOCKS[] = "wfdbsi";
char colourOf(int k) {
    return BLOCKS[k % 6];
}
int markX(int k) {
    return k % 40;
}
int markY(int k) {
    return 1 + k / 40;
}

std::string listNames() {
    std::string names;
    for (int k = 1; k <= g_noLevels; ++k) {
        names += (k > 1 ? "," : "") + g_levelList[k];
    }
    return names;
}

// Typed text as SDL delivers it with translation on: the key and its character.
void typeText(const std::string& text) {
    for (char c : text) {
        bool upper = c >= 'A' && c <= 'Z';
        SDLKey key = static_cast<SDLKey>(upper ? c - 'A' + 'a' : c);
        pushKeyDown(key, static_cast<Uint16>(c), upper ? KMOD_LSHIFT : KMOD_NONE);
    }
}

class OverviewTest : public EditorTest {
  protected:
    // Levels l1..l<count> in the list (not the list file), level `open` open.
    void makePack(int count, int open = 1) {
        std::vector<std::string> names;
        for (int k = 1; k <= count; ++k) {
            names.push_back("l" + std::to_string(k));
        }
        makeLevels(names);
        for (int k = 1; k <= count; ++k) {
            writeFile("data/levels/l" + std::to_string(k), levelOf(k));
        }
        openLevel(open);
    }
    static std::string levelOf(int k) {
        std::string level = blankLevel();
        level[0] = colourOf(k);
        level[markY(k) * 41 + markX(k)] = 'd';
        return level;
    }

    // The open level is level k of the pack, as its file shows it.
    ::testing::AssertionResult openIs(int k) const {
        if (g_levelList[g_currentLevel] != "l" + std::to_string(k)) {
            return ::testing::AssertionFailure() << "open: " << g_levelList[g_currentLevel]
                                                 << " (level " << g_currentLevel << "), not l" << k;
        }
        if (g_grid[cellIndex(0, 0)] != colourOf(k) ||
            g_grid[cellIndex(markX(k), markY(k))] != 'd') {
            return ::testing::AssertionFailure() << "the grid is not l" << k << "'s";
        }
        return ::testing::AssertionSuccess();
    }

    // The thumbnail of level `number` on the screen shows level k of the pack.
    ::testing::AssertionResult thumbnailShows(int number, int k) const {
        const OverviewLayout layout = overviewLayout(g_noLevels);
        int x = 0;
        int y = 0;
        thumbnailPlace(layout, number, x, y);
        const int s = layout.blockSize;
        const Rgb red = onScreen(255, 0, 0);
        struct Expected {
            int cx, cy;
            Rgb colour;
        };
        const BlockColour* corner = blockColourOf(colourOf(k));
        const Expected cells[] = {
            {0, 0, onScreen(corner->r, corner->g, corner->b)},
            {markX(k), markY(k), red},
            {20, 20, BLACK},
        };
        for (const Expected& e : cells) {
            if (pixelsInsideNot(x + e.cx * s, y + e.cy * s, s, s, e.colour) != 0) {
                return ::testing::AssertionFailure()
                       << "thumbnail " << number << ": block (" << e.cx << ", " << e.cy
                       << ") is not " << e.colour << " as in l" << k;
            }
        }
        return ::testing::AssertionSuccess();
    }

    static int textWidth(const std::string& text) {
        int w = 0;
        int h = 0;
        TTF_SizeText(font10, text.c_str(), &w, &h);
        return w;
    }
};

// Where a click at the middle of level number's thumbnail lands in a window
// of the given scale.
void clickThumbnail(int number, int scale) {
    const OverviewLayout layout = overviewLayout(g_noLevels);
    int x = 0;
    int y = 0;
    thumbnailPlace(layout, number, x, y);
    pushMouseButton(SDL_BUTTON_LEFT, true, (x + layout.width / 2) * scale,
                    (y + layout.height / 2) * scale);
    pushMouseButton(SDL_BUTTON_LEFT, false, (x + layout.width / 2) * scale,
                    (y + layout.height / 2) * scale);
}

} // namespace

// Short lists get thumbnails of 2 pixels a block on one page; longer ones 1
// pixel a block, 24 to a page. Every thumbnail with its number and the
// cursor's ring stays on the screen between the header line (y < 16) and the
// name line (y >= 226), apart from every other, and a click on it finds it.
TEST_F(OverviewTest, LayoutKeepsEveryThumbnailOnTheScreenInPages) {
    struct Case {
        int count;
        int blockSize;
        int perPage;
        int pages;
    };
    const Case cases[] = {
        {0, 2, 6, 1},   {1, 2, 6, 1},   {6, 2, 6, 1},     {7, 1, 24, 1},
        {24, 1, 24, 1}, {25, 1, 24, 2}, {254, 1, 24, 11},
    };
    const int RING = 4;           // the cursor's ring, outside the thumbnail
    const int NUMBER_HEIGHT = 14; // the number under it, with its gap
    for (const Case& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count));
        const OverviewLayout layout = overviewLayout(c.count);
        EXPECT_EQ(layout.blockSize, c.blockSize);
        EXPECT_EQ(layout.width, 40 * c.blockSize);
        EXPECT_EQ(layout.height, 30 * c.blockSize);
        EXPECT_EQ(layout.perPage, c.perPage);
        EXPECT_EQ(layout.pages, c.pages);
        std::vector<SDL_Rect> tiles;
        for (int number = 1; number <= c.count; ++number) {
            EXPECT_EQ(overviewPage(layout, number), (number - 1) / c.perPage);
            int x = 0;
            int y = 0;
            thumbnailPlace(layout, number, x, y);
            SDL_Rect tile = {static_cast<Sint16>(x - RING), static_cast<Sint16>(y - RING),
                             static_cast<Uint16>(layout.width + 2 * RING),
                             static_cast<Uint16>(layout.height + NUMBER_HEIGHT + 2 * RING)};
            ASSERT_GE(tile.x, 0) << number;
            ASSERT_GE(tile.y, 16) << number;
            ASSERT_LE(tile.x + tile.w, 320) << number;
            ASSERT_LE(tile.y + tile.h, 226) << number;
            const int page = overviewPage(layout, number);
            EXPECT_EQ(levelAt(layout, c.count, page, x + layout.width / 2, y + layout.height / 2),
                      number);
            EXPECT_EQ(levelAt(layout, c.count, page, x + 1, y + layout.height + 8), number)
                << "a click on the number";
            if (page == 0) {
                for (const SDL_Rect& other : tiles) {
                    bool apart = tile.x >= other.x + other.w || other.x >= tile.x + tile.w ||
                                 tile.y >= other.y + other.h || other.y >= tile.y + tile.h;
                    ASSERT_TRUE(apart) << number << " overlaps another thumbnail";
                }
                tiles.push_back(tile);
            }
        }
        EXPECT_EQ(tiles.size(), static_cast<size_t>(std::min(c.count, c.perPage)));
        // Between thumbnails and above them no level is hit.
        EXPECT_EQ(levelAt(layout, c.count, 0, 160, 5), 0);
    }
    // The last page of 254 holds 241..254; a place past 254 holds none.
    const OverviewLayout full = overviewLayout(254);
    int x = 0;
    int y = 0;
    thumbnailPlace(full, 255, x, y);
    EXPECT_EQ(levelAt(full, 254, 10, x + 5, y + 5), 0);
}

TEST_F(OverviewTest, CursorMovesByPlaceAndRowAndPagesTurnWithLAndR) {
    struct Case {
        int count;
        int chosen;
        int button;
        int after;
    };
    const Case cases[] = {
        // 254 levels: 6 across, 24 to a page, 11 pages.
        {254, 1, BUTTON_RIGHT, 2},
        {254, 1, BUTTON_LEFT, 1},
        {254, 7, BUTTON_LEFT, 6},
        {254, 1, BUTTON_DOWN, 7},
        {254, 3, BUTTON_UP, 1},
        {254, 9, BUTTON_UP, 3},
        {254, 24, BUTTON_RIGHT, 25}, // onto the next page
        {254, 25, BUTTON_UP, 19},    // back onto the previous one
        {254, 5, BUTTON_R, 29},
        {254, 29, BUTTON_L, 5},
        {254, 5, BUTTON_L, 5},     // no page before the first
        {254, 230, BUTTON_R, 254}, // the last page is short: its last level
        {254, 250, BUTTON_R, 250}, // no page after the last
        {254, 250, BUTTON_DOWN, 254},
        {254, 254, BUTTON_RIGHT, 254},
        {254, 12, BUTTON_B, 12}, // not a cursor button
        // 5 levels on one page of 3 across.
        {5, 1, BUTTON_DOWN, 4},
        {5, 3, BUTTON_DOWN, 5},
        {5, 2, BUTTON_R, 2},
        {5, 5, BUTTON_L, 5},
        {1, 1, BUTTON_RIGHT, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " levels, from " + std::to_string(c.chosen) +
                     ", button " + std::to_string(c.button));
        EXPECT_EQ(overviewCursorAfter(overviewLayout(c.count), c.count, c.chosen, c.button),
                  c.after);
    }
}

// One level: a large thumbnail with the open level's white frame and the
// cursor's ring, the header, and no name on the handheld; a desktop shows it.
TEST_F(OverviewTest, OneLevelShowsLargeWithItsFrameCursorAndHeader) {
    for (int desktop : {0, 1}) {
        SCOPED_TRACE(desktop ? "desktop" : "handheld");
        g_windowSystem = desktop;
        makePack(1);
        pushKey(SDLK_q, true);

        EXPECT_EQ(showOverview(), 0);

        EXPECT_TRUE(thumbnailShows(1, 1));
        const OverviewLayout layout = overviewLayout(1);
        int x = 0;
        int y = 0;
        thumbnailPlace(layout, 1, x, y);
        // The frame right around the thumbnail, the ring 2 pixels outside it.
        EXPECT_EQ(pixel(x - 1, y + 10), WHITE);
        EXPECT_EQ(pixel(x - 2, y + 10), BLACK);
        EXPECT_EQ(pixel(x - 3, y + 10), WHITE);
        EXPECT_EQ(pixel(x - 4, y + 10), WHITE);
        EXPECT_EQ(pixel(x - 5, y + 10), BLACK);
        EXPECT_TRUE(textInBox(4, 2, "Level 1 of 1"));
        EXPECT_TRUE(textInBox(316 - textWidth("Page 1 of 1"), 2, "Page 1 of 1"));
        EXPECT_TRUE(textInBox(x + (layout.width - textWidth("1")) / 2, y + layout.height + 2, "1"));
        if (desktop) {
            EXPECT_TRUE(textInBox(4, 226, "l1"));
        } else {
            EXPECT_EQ(pixelsInsideNot(0, 224, 320, 16, BLACK), 0);
        }
        discardEvents();
    }
}

// 254 levels with level 250 open: the last page (241..254), its empty
// places black, the open level framed in white and the others in grey; the
// open level's thumbnail shows its unsaved edits.
TEST_F(OverviewTest, TwoHundredFiftyFourLevelsShowInPagesWithTheOpenOneMarked) {
    makePack(254, 250);
    g_grid[cellIndex(20, 20)] = 'i'; // an unsaved edit of the open level
    g_changes = 1;
    pushButton(BUTTON_SELECT, true);

    EXPECT_EQ(showOverview(), 0);

    EXPECT_TRUE(textInBox(4, 2, "Level 250 of 254"));
    EXPECT_TRUE(textInBox(316 - textWidth("Page 11 of 11"), 2, "Page 11 of 11"));
    for (int number : {241, 249, 251, 254}) {
        EXPECT_TRUE(thumbnailShows(number, number));
    }
    const OverviewLayout layout = overviewLayout(254);
    int x = 0;
    int y = 0;
    thumbnailPlace(layout, 250, x, y);
    EXPECT_EQ(pixel(x + 20, y + 20), onScreen(255, 255, 0)) << "the edit shows";
    EXPECT_EQ(pixel(x - 1, y + 5), WHITE) << "the open level's frame";
    EXPECT_EQ(pixel(x - 4, y + 5), WHITE) << "the cursor's ring";
    thumbnailPlace(layout, 251, x, y);
    EXPECT_EQ(pixel(x - 1, y + 5), onScreen(70, 70, 70)) << "another level's frame";
    EXPECT_EQ(pixel(x - 4, y + 5), BLACK) << "no ring";
    thumbnailPlace(layout, 255, x, y);
    EXPECT_EQ(pixelsInsideNot(x - 4, y - 4, 320 - (x - 4), 226 - (y - 4), BLACK), 0)
        << "nothing after the last level";
    EXPECT_EQ(g_currentLevel, 250);
    EXPECT_EQ(g_changes, 1);
    EXPECT_EQ(emptyWaits(), 0);
}

// B or a click opens the chosen level, with the save question first when the
// open level has unsaved edits, as L and R ask it.
TEST_F(OverviewTest, BOrAClickOpensTheChosenLevelAfterTheSaveQuestion) {
    struct Case {
        const char* name;
        bool edited;
        std::vector<int> moves; // cursor buttons in the overview
        int clickOn;            // 0: B opens, otherwise a click on that level's thumbnail
        int scale;
        std::vector<int> answers;
        bool breakSave; // a directory stands where level 1 is saved
        // after
        int open;
        bool l1Saved;
        int changes;
        bool editInGrid;
    };
    const Case cases[] = {
        {"clean: no question",
         false,
         {BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_DOWN},
         0,
         1,
         {},
         false,
         9,
         false,
         0,
         false},
        {"edited, Y saves",
         true,
         {BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_DOWN},
         0,
         1,
         {BUTTON_Y},
         false,
         9,
         true,
         0,
         false},
        {"edited, SELECT discards",
         true,
         {BUTTON_DOWN},
         0,
         1,
         {BUTTON_SELECT},
         false,
         7,
         false,
         0,
         false},
        // The failed save is told on the screen; Y takes note of it.
        {"edited, the save fails: stays with the edits",
         true,
         {BUTTON_DOWN},
         0,
         1,
         {BUTTON_Y, BUTTON_Y},
         true,
         1,
         false,
         1,
         true},
        {"the open level itself: no question, edits kept",
         true,
         {},
         0,
         1,
         {},
         false,
         1,
         false,
         1,
         true},
        {"R turns the page", false, {BUTTON_R, BUTTON_RIGHT}, 0, 1, {}, false, 26, false, 0, false},
        {"a click", false, {}, 5, 1, {}, false, 5, false, 0, false},
        {"a click in a window of scale 2, edited, Y",
         true,
         {BUTTON_R},
         30,
         2,
         {BUTTON_Y},
         false,
         30,
         true,
         0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("data/levels/l1");
        if (c.scale != g_scale) {
            ASSERT_EQ(openScreen(c.scale), 0);
        }
        makePack(30);
        g_changes = 0;
        if (c.edited) {
            g_grid[cellIndex(20, 20)] = 'i';
            g_changes = 1;
        }
        if (c.breakSave) {
            fs::remove("data/levels/l1");
            fs::create_directory("data/levels/l1");
        }
        pushButton(BUTTON_SELECT, true);
        pushButton(BUTTON_SELECT, false);
        for (int move : c.moves) {
            pushPress(move);
        }
        if (c.clickOn != 0) {
            clickThumbnail(c.clickOn, c.scale);
        } else {
            pushPress(BUTTON_B);
        }
        for (int answer : c.answers) {
            pushPress(answer);
        }

        StderrCapture capture;
        runInputStep();
        std::string err = capture.finish();

        if (c.editInGrid) {
            EXPECT_EQ(g_currentLevel, c.open);
            EXPECT_EQ(g_grid[cellIndex(20, 20)], 'i');
        } else {
            EXPECT_TRUE(openIs(c.open));
        }
        EXPECT_EQ(g_changes, c.changes);
        if (!c.breakSave) {
            std::string l1 = levelOf(1);
            if (c.l1Saved) {
                l1[20 * 41 + 20] = 'i';
            }
            EXPECT_EQ(readFile("data/levels/l1"), l1);
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find("tumbrix-editor: ./data/levels/l1: "), std::string::npos) << err;
        }
        EXPECT_EQ(listNames().substr(0, 8), "l1,l2,l3");
        // Every press up to the last went to the overview or the question.
        EXPECT_LE(pendingEvents(), 1);
        discardEvents();
    }
    EXPECT_EQ(emptyWaits(), 0);
}

// SELECT (q), START, Tab and Escape leave the overview with nothing changed;
// closing the window there saves and quits, as on the help screen.
TEST_F(OverviewTest, LeavingChangesNothingAndClosingTheWindowSavesAndQuits) {
    struct Case {
        const char* name;
        SDLKey key; // SDLK_UNKNOWN: the joystick's START
        bool close;
    };
    const Case cases[] = {
        {"q", SDLK_q, false},
        {"START", SDLK_UNKNOWN, false},
        {"Tab", SDLK_TAB, false},
        {"Escape", SDLK_ESCAPE, false},
        {"window closed", SDLK_UNKNOWN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makePack(30, 3);
        g_grid[cellIndex(20, 20)] = 'i';
        g_changes = 1;
        g_quit = 0;
        pushKey(SDLK_TAB, true);
        pushPress(BUTTON_RIGHT); // the cursor moves, then is left behind
        if (c.close) {
            pushQuit();
        } else if (c.key == SDLK_UNKNOWN) {
            pushPress(BUTTON_START);
        } else {
            pushKey(c.key, true);
        }

        runInputStep();

        EXPECT_EQ(g_currentLevel, 3);
        EXPECT_EQ(g_grid[cellIndex(20, 20)], 'i');
        EXPECT_EQ(listNames().substr(0, 8), "l1,l2,l3");
        std::string l3 = levelOf(3);
        if (c.close) {
            l3[20 * 41 + 20] = 'i';
            EXPECT_EQ(g_quit, 1);
            EXPECT_EQ(g_changes, 0);
            EXPECT_TRUE(exists("data/levels/level-list"));
        } else {
            EXPECT_EQ(g_quit, 0);
            EXPECT_EQ(g_changes, 1);
            EXPECT_FALSE(exists("data/levels/level-list"));
        }
        EXPECT_EQ(readFile("data/levels/l3"), l3);
        fs::remove("data/levels/level-list");
        discardEvents();
    }
    EXPECT_EQ(emptyWaits(), 0);
}

// The volume buttons move the chosen level in the list as they move the open
// one on the editor screen; the cursor and the thumbnails follow, and the
// open level (l2) stays open wherever it goes.
TEST_F(OverviewTest, VolumeButtonsMoveTheChosenLevel) {
    struct Case {
        const char* name;
        std::vector<int> presses; // in the overview
        const char* names;
        int current;       // l2's number after
        const char* moved; // the level under the cursor after, which B opens
    };
    const Case cases[] = {
        {"another level forwards", {BUTTON_RIGHT, BUTTON_VOLUME_UP}, "l1,l2,l4,l3", 2, "l3"},
        {"another level backwards past the open one",
         {BUTTON_RIGHT, BUTTON_VOLUME_DOWN, BUTTON_VOLUME_DOWN},
         "l3,l1,l2,l4",
         3,
         "l3"},
        {"the open level", {BUTTON_VOLUME_DOWN}, "l2,l1,l3,l4", 1, "l2"},
        {"the last cannot go further",
         {BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_VOLUME_UP},
         "l1,l2,l3,l4",
         2,
         "l4"},
        {"the first cannot go back", {BUTTON_LEFT, BUTTON_VOLUME_DOWN}, "l1,l2,l3,l4", 2, "l1"},
    };
    for (bool thenOpen : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (thenOpen ? ", then B" : ""));
            makePack(4, 2);
            for (int press : c.presses) {
                pushPress(press);
            }
            pushPress(thenOpen ? BUTTON_B : BUTTON_SELECT);

            EXPECT_EQ(showOverview(), 0);

            EXPECT_EQ(listNames(), c.names);
            for (int k = 1; k <= 4; ++k) {
                EXPECT_EQ(readFile("data/levels/l" + std::to_string(k)), levelOf(k));
            }
            if (thenOpen) {
                EXPECT_EQ(g_levelList[g_currentLevel], c.moved);
                continue;
            }
            EXPECT_EQ(g_currentLevel, c.current);
            EXPECT_TRUE(openIs(2));
            // Each thumbnail shows the level now at its place.
            for (int number = 1; number <= 4; ++number) {
                int k = std::stoi(g_levelList[number].substr(1));
                EXPECT_TRUE(thumbnailShows(number, k)) << number;
            }
            discardEvents();
        }
    }
    EXPECT_EQ(emptyWaits(), 0);
}

// F2 on the editor screen: the name field, prefilled with the level's name.
// Each row erases that name, types another and presses Return; a refused
// name leaves the field up with the reason under the name (Escape then
// cancels) and changes nothing.
TEST_F(OverviewTest, RenameRulesThroughTheNameField) {
    const std::string longName(255, 'n');
    struct Case {
        const char* name;
        std::vector<std::string> list;
        int level;          // renamed with F2 while open
        std::string typed;  // after erasing the old name (all but a 255-byte one)
        std::string reason; // "" when accepted
        const char* namesAfter;
        const char* file; // the renamed file, when accepted
    };
    const Case cases[] = {
        {"accepted", {"a", "b", "c"}, 1, "castle", "", "castle,b,c", "castle"},
        {"listed twice: both entries follow", {"a", "b", "a"}, 3, "z", "", "z,b,z", "z"},
        {"another case of its own name", {"a", "b", "c"}, 1, "A", "", "A,b,c", "A"},
        {"with spaces and signs",
         {"a", "b", "c"},
         2,
         "My level #2 (v1.0)",
         "",
         "a,My level #2 (v1.0),c",
         "My level #2 (v1.0)"},
        {"empty", {"a", "b", "c"}, 1, "", "the name is empty", "a,b,c", nullptr},
        {"the list's own name",
         {"a", "b", "c"},
         1,
         "level-list",
         "the name is the level list's own",
         "a,b,c",
         nullptr},
        {"a slash", {"a", "b", "c"}, 1, "x/y", "the name holds a \"/\"", "a,b,c", nullptr},
        {"dot dot", {"a", "b", "c"}, 1, "..", "the name is \".\" or \"..\"", "a,b,c", nullptr},
        {"a temporary file's name",
         {"a", "b", "c"},
         1,
         ".tumbrix-save-x",
         "the name is one of the editor's temporary files",
         "a,b,c",
         nullptr},
        {"a colon",
         {"a", "b", "c"},
         1,
         "a:b",
         "a FAT card cannot hold ':' in a name",
         "a,b,c",
         nullptr},
        {"a question mark",
         {"a", "b", "c"},
         1,
         "why?",
         "a FAT card cannot hold '?' in a name",
         "a,b,c",
         nullptr},
        {"a trailing dot",
         {"a", "b", "c"},
         1,
         "end.",
         "a FAT card cannot hold a name ending in a dot",
         "a,b,c",
         nullptr},
        {"a trailing space",
         {"a", "b", "c"},
         1,
         "end ",
         "a FAT card cannot hold a name ending in a space",
         "a,b,c",
         nullptr},
        {"another listed level",
         {"a", "b", "c"},
         1,
         "b",
         "a file of that name exists",
         "a,b,c",
         nullptr},
        {"an unlisted file in another case",
         {"a", "b", "c"},
         1,
         "OTHER",
         "\"other\" exists, the same name on a FAT card",
         "a,b,c",
         nullptr},
        {"a listed level in another case",
         {"a", "b", "c"},
         1,
         "C",
         "\"c\" exists, the same name on a FAT card",
         "a,b,c",
         nullptr},
        {"a list entry without a file",
         {"a", "b", "ghost"},
         1,
         "Ghost",
         "the list names \"ghost\" already",
         "a,b,ghost",
         nullptr},
        {"too long", {longName, "b", "c"}, 1, "n", "longer than 255 bytes", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator("data/levels")) {
            fs::remove_all(entry.path());
        }
        makeLevels(c.list);
        writeFile("data/levels/" + c.list[0], markedLevel('w'));
        writeFile("data/levels/other", markedLevel('f'));
        if (c.list[2] == "ghost") {
            fs::remove("data/levels/ghost");
        }
        const std::string before = listNames();
        openLevel(c.level);
        const std::string oldName = g_levelList[c.level];
        const std::string content = readFile("data/levels/" + oldName);
        pushKey(SDLK_F2, true);
        if (oldName != longName) {
            for (size_t i = 0; i < oldName.size(); ++i) {
                pushKeyDown(SDLK_BACKSPACE);
            }
        } else {
            pushKeyDown(SDLK_END); // typing goes on after the name, instead of replacing it
        }
        typeText(c.typed);
        pushKeyDown(SDLK_RETURN);
        pushKeyDown(SDLK_ESCAPE);

        runInputStep();

        if (c.reason.empty()) {
            EXPECT_EQ(listNames(), c.namesAfter);
            EXPECT_EQ(readFile(std::string("data/levels/") + c.file), content);
            EXPECT_FALSE(exists("data/levels/" + oldName));
            std::string listFile;
            for (int k = 1; k <= g_noLevels; ++k) {
                listFile += g_levelList[k] + "\n";
            }
            EXPECT_EQ(readFile("data/levels/level-list"), listFile);
            updateTitle();
            EXPECT_NE(windowCaption().find(std::string("(") + c.file + ")"), std::string::npos)
                << windowCaption();
            EXPECT_EQ(pendingEvents(), 1) << "the field took the keys up to Return";
        } else {
            EXPECT_EQ(listNames(), before);
            EXPECT_EQ(readFile("data/levels/" + oldName), content);
            EXPECT_FALSE(exists("data/levels/level-list"));
            EXPECT_TRUE(textInBox(20, 90, c.reason));
            EXPECT_EQ(pendingEvents(), 0) << "Escape left the field";
        }
        EXPECT_EQ(g_currentLevel, c.level);
        discardEvents();
    }
    EXPECT_EQ(emptyWaits(), 0);
}

// Return on the unchanged name and Escape after typing leave the field with
// nothing renamed and nothing written.
TEST_F(OverviewTest, UnchangedNameAndEscapeRenameNothing) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Return on the same name");
        openTwoLevels();
        pushKey(SDLK_F2, true);
        if (escape) {
            typeText("xyz");
            pushKeyDown(SDLK_ESCAPE);
        } else {
            pushKeyDown(SDLK_RETURN);
        }

        runInputStep();

        EXPECT_EQ(listNames(), "a,b");
        EXPECT_TRUE(exists("data/levels/a"));
        EXPECT_FALSE(exists("data/levels/axyz"));
        EXPECT_FALSE(exists("data/levels/level-list"));
        EXPECT_EQ(pendingEvents(), 0);
    }
}

// A rename the card or the list cannot take: with the card pulled (the
// level directory renamed away) the field says "could not rename it" and
// the system's reason goes to standard error; a level another list line
// reads through a symlink is refused in the field, the link never left
// dangling. Nothing is renamed either way.
TEST_F(OverviewTest, RenameSaysWhyTheCardOrAListedLinkStopsIt) {
    struct Case {
        const char* name;
        bool pulled;
        std::string reason;
        std::string err;
    };
    const Case cases[] = {
        {"a pulled card", true, "could not rename it",
         "tumbrix-editor: ./data/levels/a: cannot rename: No such file or directory\n"},
        {"a listed symlink to it", false, "the list's \"lnk\" is a link to it", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("data/levels");
        fs::remove_all("data/pulled");
        fs::create_directories("data/levels");
        makeLevels({"a", "b"});
        fs::create_symlink("a", "data/levels/lnk");
        g_levelList[3] = "lnk";
        g_noLevels = 3;
        openLevel(1);
        pushKey(SDLK_F2, true);
        pushKeyDown(SDLK_BACKSPACE);
        typeText("z");
        pushKeyDown(SDLK_RETURN);
        pushKeyDown(SDLK_ESCAPE);
        if (c.pulled) {
            fs::rename("data/levels", "data/pulled");
        }

        StderrCapture capture;
        runInputStep();
        const std::string err = capture.finish();

        EXPECT_TRUE(textInBox(20, 90, c.reason));
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(listNames(), "a,b,lnk");
        const std::string dir = c.pulled ? "data/pulled/" : "data/levels/";
        EXPECT_TRUE(exists(dir + "a"));
        EXPECT_FALSE(exists(dir + "z"));
        EXPECT_EQ(readFile(dir + "lnk"), readFile(dir + "a"));
        EXPECT_EQ(pendingEvents(), 0) << "Escape left the field";
    }
}

// The field shows the name's end when it is wider than the screen, and
// Backspace takes back the last character.
TEST_F(OverviewTest, NameFieldShowsTypedTextAndItsEnd) {
    makeLevels({"a"});
    openLevel(1);
    pushKey(SDLK_F2, true);
    typeText("bcd");
    pushKeyDown(SDLK_BACKSPACE);
    pushKeyDown(SDLK_ESCAPE);
    runInputStep();
    EXPECT_TRUE(textInBox(20, 50, "New name for level 1:"));
    EXPECT_TRUE(textInBox(20, 68, "bc")) << "typing replaced the selected name";
    EXPECT_EQ(pixelsInsideNot(20 + textWidth("bc"), 68, 1, 13, WHITE), 0) << "the caret";

    const std::string wide(100, 'W');
    pushKey(SDLK_F2, true);
    typeText(wide);
    pushKeyDown(SDLK_ESCAPE);
    runInputStep();
    // The start is cut off, the caret's end in sight.
    EXPECT_TRUE(textInBox(20, 68, "..."));
    EXPECT_TRUE(anyWhite(200, 68, 100, 12)) << "the end, with the caret";
    EXPECT_EQ(pixelsInsideNot(301, 60, 19, 20, BLACK), 0) << "nothing past the field";
    EXPECT_FALSE(exists("data/levels/level-list"));
}

// F2 in the overview renames the chosen level, not the open one, and the
// overview stays up with its new name on a desktop.
TEST_F(OverviewTest, F2InTheOverviewRenamesTheChosenLevel) {
    g_windowSystem = 1;
    makePack(3);
    pushKey(SDLK_TAB, true);
    pushPress(BUTTON_RIGHT);
    pushKey(SDLK_F2, true);
    pushKeyDown(SDLK_BACKSPACE);
    pushKeyDown(SDLK_BACKSPACE);
    typeText("bee");
    pushKeyDown(SDLK_RETURN);
    pushKey(SDLK_ESCAPE, true);

    runInputStep();

    EXPECT_EQ(listNames(), "l1,bee,l3");
    EXPECT_EQ(readFile("data/levels/bee"), levelOf(2));
    EXPECT_FALSE(exists("data/levels/l2"));
    EXPECT_EQ(readFile("data/levels/level-list"), "l1\nbee\nl3\n");
    EXPECT_EQ(g_currentLevel, 1);
    EXPECT_TRUE(textInBox(4, 226, "bee")) << "the overview, drawn again";
    EXPECT_TRUE(thumbnailShows(2, 2));
    EXPECT_EQ(pendingEvents(), 0);
}

// When the list cannot be saved, the file keeps its old name, or the next
// start would find no file for the list's entry.
TEST_F(OverviewTest, RenameThatCannotSaveTheListPutsTheNameBack) {
    openTwoLevels();
    fs::create_directory("data/levels/level-list");
    pushKey(SDLK_F2, true);
    pushKeyDown(SDLK_BACKSPACE);
    typeText("new");
    pushKeyDown(SDLK_RETURN);
    pushKeyDown(SDLK_ESCAPE);

    StderrCapture capture;
    runInputStep();
    std::string err = capture.finish();

    EXPECT_EQ(listNames(), "a,b");
    EXPECT_TRUE(exists("data/levels/a"));
    EXPECT_FALSE(exists("data/levels/new"));
    EXPECT_TRUE(textInBox(20, 90, "the list could not be saved"));
    EXPECT_NE(err.find("tumbrix-editor: ./data/levels/level-list: "), std::string::npos) << err;
    EXPECT_EQ(lineCount(err), 1) << err;
}

// Closing the window while the name field is up renames nothing, then saves
// and quits as closing does everywhere else.
TEST_F(OverviewTest, ClosingTheWindowInTheNameFieldSavesAndQuits) {
    makeLevels({"a"});
    openLevel(1);
    g_grid[cellIndex(3, 3)] = 'd';
    g_changes = 1;
    pushKey(SDLK_F2, true);
    typeText("zz");
    pushQuit();

    runInputStep();

    EXPECT_EQ(g_quit, 1);
    EXPECT_EQ(listNames(), "a");
    EXPECT_EQ(readFile("data/levels/level-list"), "a\n");
    EXPECT_EQ(readFile("data/levels/a")[3 * 41 + 3], 'd');
}

// --- Carrying and dragging a level to another place ---

namespace {

// Counts the times the list file is written (each save renames a new file
// over it) while it lives.
class ListWrites {
  public:
    ListWrites() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_GE(inotify_add_watch(fd_, "data/levels", IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    }
    ~ListWrites() {
        close(fd_);
    }
    ListWrites(const ListWrites&) = delete;
    ListWrites& operator=(const ListWrites&) = delete;
    int count() {
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + got;) {
                const inotify_event* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0 && std::string(e->name) == "level-list") {
                    ++count_;
                }
                p += sizeof(inotify_event) + e->len;
            }
        }
        return count_;
    }

  private:
    int fd_;
    int count_ = 0;
};

// The middle of level number's thumbnail, in window pixels.
void thumbnailMiddle(int number, int& x, int& y) {
    const OverviewLayout layout = overviewLayout(g_noLevels);
    thumbnailPlace(layout, number, x, y);
    x = (x + layout.width / 2) * g_scale;
    y = (y + layout.height / 2) * g_scale;
}

// What a step of a carry or a drag does: a button pressed or released, the
// left mouse button pressed or released on a level's thumbnail (0: on the
// top line, beside every thumbnail), the pointer moved there, the wheel.
enum StepKind { PRESS, DOWN, UP, ESCAPE, MOUSE_DOWN, MOUSE_MOVE, MOUSE_UP, WHEEL_DOWN, WHEEL_UP };
struct Step {
    StepKind kind;
    int what; // a button, or a level's number
};

void pushStep(const Step& s, const std::function<void(int, bool)>& pushButton,
              const std::function<void(SDLKey, bool)>& pushKey) {
    int x = 40;
    int y = 4;
    if ((s.kind == MOUSE_DOWN || s.kind == MOUSE_MOVE || s.kind == MOUSE_UP) && s.what != 0) {
        thumbnailMiddle(s.what, x, y);
    }
    switch (s.kind) {
    case PRESS:
        pushButton(s.what, true);
        pushButton(s.what, false);
        break;
    case DOWN:
    case UP:
        pushButton(s.what, s.kind == DOWN);
        break;
    case ESCAPE:
        pushKey(SDLK_ESCAPE, true);
        pushKey(SDLK_ESCAPE, false);
        break;
    case MOUSE_DOWN:
    case MOUSE_UP:
        pushMouseButton(SDL_BUTTON_LEFT, s.kind == MOUSE_DOWN, x, y);
        break;
    case MOUSE_MOVE:
        pushMotion(x, y, SDL_BUTTON(SDL_BUTTON_LEFT));
        break;
    case WHEEL_DOWN:
    case WHEEL_UP: {
        const Uint8 wheel = s.kind == WHEEL_DOWN ? SDL_BUTTON_WHEELDOWN : SDL_BUTTON_WHEELUP;
        pushMouseButton(wheel, true, 40, 40);
        pushMouseButton(wheel, false, 40, 40);
        break;
    }
    }
}

} // namespace

// B held on the chosen level picks it up, the joystick and L/R carry it,
// letting B go puts it down there: the levels between move one place, the
// list is written once, the open level's grid and undo history stay as
// they were. The mouse drags a thumbnail onto another place the same way;
// the wheel turns pages, also while dragging. Levels l1..l30, l2 open with
// one edit to undo.
TEST_F(OverviewTest, CarryingOrDraggingALevelMovesItThereWithOneWriteOfTheList) {
    struct Case {
        const char* name;
        int scale;
        std::vector<Step> steps; // after the overview opened on l2
        std::vector<int> order;  // the first six places after, by pack number
        int writes;
        int current; // l2's place after
        int opens;   // the level opened (after the save question, discarding), 0: none
    };
    const std::vector<int> untouched = {1, 2, 3, 4, 5, 6};
    const Case cases[] = {
        {"B carries the open level two places on",
         1,
         {{DOWN, BUTTON_B}, {PRESS, BUTTON_RIGHT}, {PRESS, BUTTON_RIGHT}, {UP, BUTTON_B}},
         {1, 3, 4, 2, 5, 6},
         1,
         4,
         0},
        {"B carries another level a row down and back one",
         1,
         {{PRESS, BUTTON_RIGHT},
          {DOWN, BUTTON_B},
          {PRESS, BUTTON_DOWN},
          {PRESS, BUTTON_LEFT},
          {UP, BUTTON_B}},
         {1, 2, 4, 5, 6, 7},
         1,
         2,
         0},
        {"B carries level 5 to the front",
         1,
         {{PRESS, BUTTON_RIGHT},
          {PRESS, BUTTON_RIGHT},
          {PRESS, BUTTON_RIGHT},
          {DOWN, BUTTON_B},
          {PRESS, BUTTON_LEFT},
          {PRESS, BUTTON_LEFT},
          {PRESS, BUTTON_LEFT},
          {PRESS, BUTTON_LEFT},
          {UP, BUTTON_B}},
         {5, 1, 2, 3, 4, 6},
         1,
         3,
         0},
        {"R carries it to the next page",
         1,
         {{DOWN, BUTTON_B}, {PRESS, BUTTON_R}, {UP, BUTTON_B}},
         {1, 3, 4, 5, 6, 7},
         1,
         26,
         0},
        {"carried away and back: nothing moves, nothing written",
         1,
         {{DOWN, BUTTON_B}, {PRESS, BUTTON_RIGHT}, {PRESS, BUTTON_LEFT}, {UP, BUTTON_B}},
         untouched,
         0,
         2,
         0},
        {"Escape puts it back",
         1,
         {{DOWN, BUTTON_B}, {PRESS, BUTTON_RIGHT}, {ESCAPE, 0}, {UP, BUTTON_B}},
         untouched,
         0,
         2,
         0},
        {"SELECT while carrying leaves, moving nothing",
         1,
         {{DOWN, BUTTON_B}, {PRESS, BUTTON_RIGHT}, {PRESS, BUTTON_SELECT}},
         untouched,
         0,
         2,
         0},
        {"B pressed and let go opens the chosen level",
         1,
         {{PRESS, BUTTON_RIGHT}, {DOWN, BUTTON_B}, {UP, BUTTON_B}},
         untouched,
         0,
         2,
         3},
        {"a thumbnail dragged onto another",
         2,
         {{MOUSE_DOWN, 5}, {MOUSE_MOVE, 4}, {MOUSE_MOVE, 1}, {MOUSE_UP, 1}},
         {5, 1, 2, 3, 4, 6},
         1,
         3,
         0},
        {"the open level dragged forwards",
         3,
         {{MOUSE_DOWN, 2}, {MOUSE_MOVE, 6}, {MOUSE_UP, 6}},
         {1, 3, 4, 5, 6, 2},
         1,
         6,
         0},
        {"dropped beside every thumbnail: nothing moves",
         2,
         {{MOUSE_DOWN, 5}, {MOUSE_MOVE, 1}, {MOUSE_MOVE, 0}, {MOUSE_UP, 0}},
         untouched,
         0,
         2,
         0},
        {"the wheel turns the page while dragging",
         2,
         {{MOUSE_DOWN, 3}, {MOUSE_MOVE, 4}, {WHEEL_DOWN, 0}, {MOUSE_MOVE, 27}, {MOUSE_UP, 27}},
         {1, 2, 4, 5, 6, 7},
         1,
         2,
         0},
        {"a click without a drag opens the level",
         2,
         {{MOUSE_DOWN, 4}, {MOUSE_UP, 4}},
         untouched,
         0,
         2,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_statusBar = c.scale > 1;
        ASSERT_EQ(openScreenAtDepth(c.scale, 32), 0);
        makePack(30, 2);
        writeFile("data/levels/level-list", "");
        saveLevelList();
        // One edit of the open level, to undo afterwards.
        clearHistory(g_history);
        openStep(g_history);
        recordChange(g_history, cellIndex(30, 20), 'e', 'b');
        g_grid[cellIndex(30, 20)] = 'b';
        closeStep(g_history);
        g_changes = 1;
        const unsigned long position = historyPosition(g_history);
        const std::string l27 = g_levelList[27];

        ListWrites writes;
        for (const Step& s : c.steps) {
            pushStep(
                s, [this](int button, bool down) { pushButton(button, down); },
                [this](SDLKey key, bool down) { pushKey(key, down); });
        }
        pushPress(BUTTON_SELECT);
        {
            StderrCapture quiet;
            EXPECT_EQ(showOverview(), 0);
        }

        for (size_t place = 0; place < c.order.size(); ++place) {
            EXPECT_EQ(g_levelList[place + 1], "l" + std::to_string(c.order[place])) << place + 1;
        }
        if (std::string(c.name).find("wheel") != std::string::npos) {
            EXPECT_EQ(g_levelList[27], "l3") << "dropped on the next page's place 27";
            EXPECT_EQ(g_levelList[26], l27);
        }
        EXPECT_EQ(writes.count(), c.writes);
        std::string listFile;
        for (int k = 1; k <= 30; ++k) {
            listFile += g_levelList[k] + "\n";
        }
        EXPECT_EQ(readFile("data/levels/level-list"), listFile);
        if (c.opens != 0) {
            EXPECT_TRUE(openIs(c.opens));
        } else {
            EXPECT_EQ(g_currentLevel, c.current);
            EXPECT_EQ(g_levelList[g_currentLevel], "l2");
            // The grid and its history are the open level's, as before.
            EXPECT_EQ(g_changes, 1);
            EXPECT_EQ(historyPosition(g_history), position);
            EXPECT_TRUE(undoStep(g_history, g_grid));
            EXPECT_EQ(g_grid[cellIndex(30, 20)], 'e');
        }
        discardEvents();
        closeScreen();
        g_statusBar = 0;
    }
    EXPECT_EQ(emptyWaits(), 0);
}

// Page turns carry a level, or the cursor, both ways: R then L comes back to
// the place it left (as found: 26 levels, B held on level 7, Right, Down,
// Right to 15, R to the last level, L: the carry landed at 2, not 15).
TEST_F(OverviewTest, TurningThePageAndBackReturnsToThePlace) {
    struct Case {
        const char* name;
        std::vector<Step> steps; // from level 1 chosen
        std::vector<int> order;  // the whole list after, by pack number
        int opens;               // the level opened, 0: none
    };
    std::vector<int> moved = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 7};
    std::vector<int> untouched;
    for (int k = 1; k <= 26; ++k) {
        untouched.push_back(k);
        if (k > 15) {
            moved.push_back(k);
        }
    }
    const std::vector<Step> toFifteen = {
        {PRESS, BUTTON_RIGHT}, {PRESS, BUTTON_DOWN}, {PRESS, BUTTON_RIGHT}};
    auto with = [&](std::vector<Step> before, const std::vector<Step>& after) {
        before.insert(before.end(), toFifteen.begin(), toFifteen.end());
        before.insert(before.end(), after.begin(), after.end());
        return before;
    };
    const Case cases[] = {
        {"carried: R, L, let go",
         with({{PRESS, BUTTON_DOWN}, {DOWN, BUTTON_B}},
              {{PRESS, BUTTON_R}, {PRESS, BUTTON_L}, {UP, BUTTON_B}}),
         moved, 0},
        {"the cursor: R, L, B opens 15",
         with({{PRESS, BUTTON_DOWN}}, {{PRESS, BUTTON_R}, {PRESS, BUTTON_L}, {PRESS, BUTTON_B}}),
         untouched, 15},
        {"the cursor: R, Left, L goes from the place then chosen",
         with({{PRESS, BUTTON_DOWN}},
              {{PRESS, BUTTON_R}, {PRESS, BUTTON_LEFT}, {PRESS, BUTTON_L}, {PRESS, BUTTON_B}}),
         untouched, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makePack(26, 1);
        writeFile("data/levels/level-list", "");
        saveLevelList();
        for (const Step& s : c.steps) {
            pushStep(
                s, [this](int button, bool down) { pushButton(button, down); },
                [this](SDLKey key, bool down) { pushKey(key, down); });
        }
        pushPress(BUTTON_SELECT);
        EXPECT_EQ(showOverview(), 0);
        for (size_t place = 0; place < c.order.size(); ++place) {
            EXPECT_EQ(g_levelList[place + 1], "l" + std::to_string(c.order[place])) << place + 1;
        }
        if (c.opens != 0) {
            EXPECT_TRUE(openIs(c.opens));
        }
        discardEvents();
    }
}

// --- What a step shows and presents ---

namespace {

struct Shown {
    int pending; // events still queued when the overview waited
    std::vector<Uint8> pixels;
    std::vector<SDL_Rect> rects;
};

// The ring's rectangle around level number's thumbnail, in window pixels.
SDL_Rect ringBounds(int number) {
    const OverviewLayout layout = overviewLayout(g_noLevels);
    int x = 0;
    int y = 0;
    thumbnailPlace(layout, number, x, y);
    const int s = g_scale;
    SDL_Rect r = {static_cast<Sint16>((x - 4) * s), static_cast<Sint16>((y - 4) * s),
                  static_cast<Uint16>((layout.width + 8) * s),
                  static_cast<Uint16>((layout.height + 2 + 12 + 8) * s)};
    return r;
}

bool inside(const SDL_Rect& r, const SDL_Rect& in) {
    return r.x >= in.x && r.y >= in.y && r.x + r.w <= in.x + in.w && r.y + r.h <= in.y + in.h;
}

// Every pixel of `r` lies in one of `areas` (a rectangle presented may span
// two touching rings).
bool insideAny(const SDL_Rect& r, const std::vector<SDL_Rect>& areas) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            const SDL_Rect pixel = {Sint16(x), Sint16(y), 1, 1};
            bool in = false;
            for (const SDL_Rect& a : areas) {
                in = in || inside(pixel, a);
            }
            if (!in) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// A move of the cursor's ring draws and presents only the two rings, the top
// line (and the bar's level, or the handheld desktop's name line), and the
// display then equals a whole drawing of that state; turning back to a page
// seen in this visit shows it as it was first drawn. In a --scale 3 window
// at 32 and 16 bits, and in a window of the handheld's size.
TEST_F(OverviewTest, ARingMovePresentsOnlyItsRectanglesAndShowsWhatAWholeDrawingShows) {
    struct Config {
        int scale, depth;
        bool bar;
    };
    for (const Config& config : {Config{3, 32, true}, Config{3, 16, true}, Config{1, 32, false}}) {
        SCOPED_TRACE("scale " + std::to_string(config.scale) + ", " + std::to_string(config.depth) +
                     " bits");
        g_statusBar = config.bar;
        g_windowSystem = 1;
        ASSERT_EQ(openScreenAtDepth(config.scale, config.depth), 0);
        // The open level on the last page: the pages compared hold none.
        makePack(80, 80);
        // Each move: its buttons, the chosen level after it, and whether a
        // level is being carried then (from the place chosen before).
        struct Move {
            std::vector<Step> steps;
            int chosen;
            bool carrying;
        };
        const std::vector<Move> moves = {
            {{{PRESS, BUTTON_L}}, 56, false},
            {{{PRESS, BUTTON_L}}, 32, false},
            {{{PRESS, BUTTON_RIGHT}}, 33, false},
            {{{PRESS, BUTTON_RIGHT}}, 34, false},
            {{{PRESS, BUTTON_DOWN}}, 40, false},
            {{{PRESS, BUTTON_LEFT}}, 39, false},
            {{{PRESS, BUTTON_UP}}, 33, false},
            {{{PRESS, BUTTON_DOWN}}, 39, false},
            {{{PRESS, BUTTON_DOWN}}, 45, false},
            {{{DOWN, BUTTON_B}, {PRESS, BUTTON_LEFT}}, 44, true}, // 45 carried to 44
            {{{ESCAPE, 0}, {UP, BUTTON_B}}, 45, false},           // put back
            {{{PRESS, BUTTON_L}}, 21, false},
            {{{PRESS, BUTTON_R}}, 45, false},
        };
        std::vector<int> through; // events queued up to the end of each move
        for (const Move& m : moves) {
            for (const Step& s : m.steps) {
                pushStep(
                    s, [this](int button, bool down) { pushButton(button, down); },
                    [this](SDLKey key, bool down) { pushKey(key, down); });
            }
            through.push_back(pendingEvents());
        }
        const int total = pendingEvents();
        pushPress(BUTTON_SELECT);
        std::vector<Shown> shown;
        setWaitHook([&shown] {
            shown.push_back({pendingEvents(), displayedPixels(), lastPresentedRects()});
        });
        EXPECT_EQ(showOverview(), 0);
        setWaitHook(nullptr);
        discardEvents();
        // The wait after move i: its events taken, the rest and SELECT queued.
        auto after = [&](size_t i) -> const Shown& {
            for (const Shown& s : shown) {
                if (s.pending == total - through[i] + 2) {
                    return s;
                }
            }
            ADD_FAILURE() << "no wait after move " << i;
            return shown.front();
        };

        int previous = 80;
        for (size_t i = 0; i < moves.size(); ++i) {
            SCOPED_TRACE("move " + std::to_string(i));
            const Move& m = moves[i];
            const bool samePage = (m.chosen - 1) / 24 == (previous - 1) / 24;
            if (samePage) {
                // Only the rings, the top line, the bar's rows or the name line.
                const SDL_Rect rings[] = {ringBounds(previous), ringBounds(m.chosen),
                                          ringBounds(i > 0 ? moves[i - 1].chosen : 80)};
                const int n = g_scale;
                const SDL_Rect top = {0, 0, static_cast<Uint16>(320 * n),
                                      static_cast<Uint16>(16 * n)};
                const SDL_Rect bottom = {0, static_cast<Sint16>((config.bar ? 240 : 226) * n),
                                         static_cast<Uint16>(320 * n), static_cast<Uint16>(64 * n)};
                long area = 0;
                for (const SDL_Rect& r : after(i).rects) {
                    EXPECT_TRUE(insideAny(r, {rings[0], rings[1], rings[2], top, bottom}))
                        << r.x << "," << r.y << " " << r.w << "x" << r.h;
                    area += static_cast<long>(r.w) * r.h;
                }
                EXPECT_GT(area, 0);
                EXPECT_LT(area, 320L * 240 * n * n / 6);
            }
            if (!m.carrying) {
                previous = m.chosen;
            }
        }
        // Put back: as it was before the carry.
        EXPECT_TRUE(after(10).pixels == after(8).pixels);
        // Back on page 1 after page 0: as when it was left.
        EXPECT_TRUE(after(12).pixels == after(10).pixels);

        // Each state drawn whole, in a fresh visit: the level a page before
        // (or two after) it open, R (or L twice) turns to its page.
        for (size_t i = 0; i < moves.size(); ++i) {
            const int chosen = moves[i].chosen;
            if (moves[i].carrying) {
                continue;
            }
            SCOPED_TRACE("whole drawing of move " + std::to_string(i));
            if (chosen > 24) {
                openLevel(chosen - 24);
                pushPress(BUTTON_R);
            } else {
                openLevel(chosen + 48); // page 0 not yet seen: L twice
                pushPress(BUTTON_L);
                pushPress(BUTTON_L);
            }
            pushPress(BUTTON_SELECT);
            std::vector<Uint8> whole;
            setWaitHook([&whole] {
                if (whole.empty() && pendingEvents() == 3) {
                    whole = displayedPixels();
                }
            });
            EXPECT_EQ(showOverview(), 0);
            setWaitHook(nullptr);
            discardEvents();
            EXPECT_TRUE(after(i).pixels == whole);
        }
        closeScreen();
        g_statusBar = 0;
    }
}

namespace {

// Whether the display shows `text` rendered smooth white on black by `font`
// with its top-left corner in row y at some x from x0 to x1 (window pixels).
bool displayShowsText(TTF_Font* font, const std::string& text, int x0, int x1, int y) {
    const SDL_Color white = {255, 255, 255, 0};
    const SDL_Color black = {0, 0, 0, 0};
    SDL_Surface* glyphs = TTF_RenderUTF8_Shaded(font, text.c_str(), white, black);
    if (glyphs == NULL) {
        return false;
    }
    SDL_Surface* window = SDL_GetVideoSurface();
    const std::vector<Uint8> shown = displayedPixels();
    const int bytes = window->format->BytesPerPixel;
    auto shownAt = [&](int x, int yy) {
        Uint32 value = 0;
        memcpy(&value, &shown[static_cast<size_t>(yy) * window->pitch + x * bytes], bytes);
        Uint8 r, g, b;
        SDL_GetRGB(value, window->format, &r, &g, &b);
        return Rgb{r, g, b};
    };
    bool found = false;
    SDL_LockSurface(glyphs);
    for (int x = x0; x <= x1 && !found; ++x) {
        bool same = x + glyphs->w <= window->w;
        for (int gy = 0; gy < glyphs->h && same; ++gy) {
            const Uint8* row = static_cast<const Uint8*>(glyphs->pixels) + gy * glyphs->pitch;
            for (int gx = 0; gx < glyphs->w && same; ++gx) {
                const SDL_Color& c = glyphs->format->palette->colors[row[gx]];
                same = shownAt(x + gx, y + gy) == Rgb{c.r, c.g, c.b};
            }
        }
        found = same;
    }
    SDL_UnlockSurface(glyphs);
    SDL_FreeSurface(glyphs);
    return found;
}

} // namespace

// In a --scale window each thumbnail has its number and, under it, its
// name, cut at a character with "..." where it is wider than the place
// (a UTF-8 letter is never split); the top line is drawn at the window's
// resolution too. The wheel turns the pages.
TEST_F(OverviewTest, AScaledWindowNamesEachThumbnailAndTheWheelTurnsPages) {
    g_statusBar = 1;
    g_windowSystem = 1;
    ASSERT_EQ(openScreenAtDepth(3, 32), 0);
    makePack(30, 1);
    const std::string longName = "A long name for a level \xc3\xbcnder the thumbnail";
    const std::string shortName = "Gate";
    for (int number : {3, 27}) {
        writeFile("data/levels/" + std::string(number == 3 ? longName : shortName),
                  levelOf(number));
        g_levelList[number] = number == 3 ? longName : shortName;
    }
    // Page 1, then the wheel: down to page 2, up to page 1; the waits see each.
    pushMouseButton(SDL_BUTTON_WHEELDOWN, true, 100, 100);
    pushMouseButton(SDL_BUTTON_WHEELDOWN, false, 100, 100);
    pushMouseButton(SDL_BUTTON_WHEELUP, true, 100, 100);
    pushMouseButton(SDL_BUTTON_WHEELUP, false, 100, 100);
    pushPress(BUTTON_B);
    const int s = 3;
    TTF_Font* labels = fontAtPoints(5 * s);
    TTF_Font* header = fontAtPoints(10 * s);
    ASSERT_NE(labels, nullptr);
    ASSERT_NE(header, nullptr);
    const OverviewLayout layout = overviewLayout(30);
    // The name line's band under a thumbnail, and the room a name has there.
    auto nameShown = [&](int number, const std::string& name) {
        int x = 0;
        int y = 0;
        thumbnailPlace(layout, number, x, y);
        const int top = (y + layout.height + 2 + 6) * s;
        return displayShowsText(labels, name, (x - 4) * s, (x + layout.width + 4) * s, top);
    };
    int waits = 0;
    setWaitHook([&] {
        ++waits;
        SCOPED_TRACE("wait " + std::to_string(waits));
        if (waits == 1 || waits == 5) { // page 1, first and turned back to
            // A name may take the thumbnail's width and most of the gaps beside it.
            const std::string cut = cutToWidth(labels, longName, (layout.width + 6) * s);
            EXPECT_NE(cut, longName);
            EXPECT_EQ(cut.substr(cut.size() - 3), "...");
            EXPECT_TRUE(nameShown(3, cut)) << cut;
            EXPECT_FALSE(nameShown(3, longName));
            EXPECT_TRUE(nameShown(2, "l2"));
            EXPECT_TRUE(displayShowsText(header, "Page 1 of 2", 600, 950, 2 * s));
        }
        if (waits == 3) { // page 2 after the wheel down
            EXPECT_TRUE(nameShown(27, shortName));
            EXPECT_TRUE(displayShowsText(header, "Page 2 of 2", 600, 950, 2 * s));
        }
    });
    EXPECT_EQ(showOverview(), 0);
    setWaitHook(nullptr);
    EXPECT_GE(waits, 5);
    EXPECT_TRUE(openIs(1)) << "the wheel came back to the first page's level 1";
    // Where a name is cut, it is cut at a letter: "ü" is whole or gone.
    for (int room = 10; room < 400; room += 7) {
        const std::string cut = cutToWidth(labels, longName, room);
        EXPECT_TRUE(isUtf8(cut)) << room;
        if (cut != longName) {
            int w = 0;
            int h = 0;
            TTF_SizeUTF8(labels, cut.c_str(), &w, &h);
            EXPECT_TRUE(w <= room || cut == "...") << room << " " << cut;
        }
    }
    closeScreen();
    g_statusBar = 0;
}

// --- Taking back and doing again what was done to the pack ---

namespace {

// What the pack and the open level are: the list, every level file's
// bytes (the folder of deleted levels aside), the open level, its grid and
// where its history stands.
struct PackState {
    std::string list;
    std::map<std::string, std::string> files;
    std::string open;
    std::string grid;
    unsigned long position;

    bool operator==(const PackState& o) const {
        return list == o.list && files == o.files && open == o.open && grid == o.grid &&
               position == o.position;
    }
};

PackState packState() {
    PackState state;
    state.list = listNames();
    for (const auto& entry : fs::directory_iterator("data/levels")) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            state.files[entry.path().filename().string()] = bytes.str();
        }
    }
    state.open = g_levelList[g_currentLevel];
    state.grid = gridBytes();
    state.position = historyPosition(g_history);
    return state;
}

std::ostream& operator<<(std::ostream& out, const PackState& s) {
    out << "list " << s.list << ", open " << s.open << ", position " << s.position << ", files";
    for (const auto& f : s.files) {
        out << " " << f.first;
    }
    return out;
}

std::string listFileOf(const PackState& state) {
    std::string bytes;
    for (std::size_t at = 0; at <= state.list.size();) {
        std::size_t comma = state.list.find(',', at);
        if (comma == std::string::npos) {
            comma = state.list.size();
        }
        bytes += state.list.substr(at, comma - at) + "\n";
        at = comma + 1;
    }
    return bytes;
}

int keptFileCount() {
    int count = 0;
    if (fs::exists("data/levels/.deleted")) {
        for (const auto& entry : fs::directory_iterator("data/levels/.deleted")) {
            count += entry.is_regular_file() ? 1 : 0;
        }
    }
    return count;
}

} // namespace

// Each pack operation, then Ctrl+Z on the overview, then Ctrl+Y: taking
// back gives the list, the level files and the open level (its grid and
// its history) as they were before, doing again the list and files as they
// were after; each with one write of the list. Levels l1..l8, l2 open with
// a saved edit to undo.
TEST_F(OverviewTest, EachPackOperationIsTakenBackAndDoneAgainWithOneListWrite) {
    struct Case {
        const char* name;
        std::function<void()> operation;
        const char* listAfter;
    };
    auto onOverview = [this](const std::function<void()>& keys) {
        return [this, keys]() {
            keys();
            pushPress(BUTTON_SELECT);
            StderrCapture quiet;
            EXPECT_EQ(showOverview(), 0);
        };
    };
    const Case cases[] = {
        {"delete the open level (help screen)",
         [this]() {
             pushPress(BUTTON_SELECT);
             deleteLevel();
         },
         "l1,l3,l4,l5,l6,l7,l8"},
        {"create a level at the end (the create question)",
         [this]() {
             pushPress(BUTTON_Y);
             addLevel();
         },
         "l1,l2,l3,l4,l5,l6,l7,l8,custom9"},
        {"move with a volume button", onOverview([this]() { pushPress(BUTTON_VOLUME_UP); }),
         "l1,l3,l2,l4,l5,l6,l7,l8"},
        {"carry with B", onOverview([this]() {
             pushButton(BUTTON_B, true);
             pushPress(BUTTON_DOWN);
             pushButton(BUTTON_B, false);
         }),
         "l1,l3,l4,l5,l6,l7,l8,l2"},
        {"rename with F2", onOverview([this]() {
             pushKey(SDLK_F2, true);
             pushKeyDown(SDLK_BACKSPACE);
             pushKeyDown(SDLK_BACKSPACE);
             typeText("castle");
             pushKeyDown(SDLK_RETURN);
         }),
         "l1,castle,l3,l4,l5,l6,l7,l8"},
        {"duplicate with Ctrl+D", onOverview([this]() { pushKey(SDLK_d, true, KMOD_LCTRL); }),
         "l1,l2,l2-2,l3,l4,l5,l6,l7,l8"},
        {"insert with Ctrl+N", onOverview([this]() { pushKey(SDLK_n, true, KMOD_LCTRL); }),
         "l1,l2,custom9,l3,l4,l5,l6,l7,l8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetPackSteps();
        resetLevels();
        for (const auto& entry : fs::directory_iterator("data/levels")) {
            fs::remove_all(entry.path());
        }
        makePack(8, 2);
        ASSERT_EQ(saveLevelList(), 0);
        openStep(g_history);
        recordChange(g_history, cellIndex(30, 20), 'e', 'b');
        g_grid[cellIndex(30, 20)] = 'b';
        closeStep(g_history);
        ASSERT_EQ(saveLevel(), 0);
        const PackState before = packState();

        c.operation();
        EXPECT_EQ(listNames(), c.listAfter);
        const PackState after = packState();

        // Ctrl+Z or Ctrl+Y on the overview, left with SELECT: one list write.
        const auto onTheOverview = [&](SDLKey key) {
            ListWrites writes;
            pushKey(key, true, KMOD_LCTRL);
            pushPress(BUTTON_SELECT);
            StderrCapture quiet;
            EXPECT_EQ(showOverview(), 0);
            EXPECT_EQ(writes.count(), 1);
        };
        onTheOverview(SDLK_z);
        EXPECT_EQ(packState(), before) << "taken back";
        EXPECT_EQ(readFile("data/levels/level-list"), listFileOf(before));
        // The open level's history is where it was: its edit undoes.
        EXPECT_TRUE(undoStep(g_history, g_grid));
        EXPECT_EQ(g_grid[cellIndex(30, 20)], 'e');
        EXPECT_TRUE(redoStep(g_history, g_grid));
        if (std::string(c.name).find("delete") != std::string::npos) {
            EXPECT_EQ(keptFileCount(), 0) << "the kept copy goes once the level is back";
        }

        onTheOverview(SDLK_y);
        const PackState again = packState();
        EXPECT_EQ(again.list, after.list) << "done again";
        EXPECT_EQ(again.files, after.files);
        discardEvents();
    }
    EXPECT_EQ(emptyWaits(), 0);
}

// The bar says what was taken back; a delete taken back comes back under a
// free name when its own was taken meanwhile, at its place.
TEST_F(OverviewTest, TakingBackSaysWhatAndFindsAFreeName) {
    makePack(4, 3);
    ASSERT_EQ(saveLevelList(), 0);
    ASSERT_EQ(deleteListedLevel(3), 0);
    writeFile("data/levels/l3", "another level took the name");
    std::string said;
    EXPECT_TRUE(undoPackStep(said));
    EXPECT_EQ(said, "Restored level 3 (l3-2)");
    EXPECT_EQ(listNames(), "l1,l2,l3-2,l4");
    EXPECT_EQ(readFile("data/levels/l3-2"), levelOf(3));
    EXPECT_EQ(readFile("data/levels/l3"), "another level took the name");
    EXPECT_FALSE(undoPackStep(said));
    EXPECT_EQ(said, "Nothing to take back");
    EXPECT_TRUE(redoPackStep(said));
    EXPECT_EQ(said, "Deleted level 3 (l3-2) again");
    EXPECT_EQ(listNames(), "l1,l2,l4");
}

// Ctrl+D names the copy from its level under the card's rules; with 254
// levels both keys are refused with a line in the bar, and nothing changes.
TEST_F(OverviewTest, DuplicateAndInsertNamesAndTheFullList) {
    makePack(3, 1);
    writeFile("data/levels/l2-2", "taken");
    writeFile("data/levels/L2-3", "taken in another case");
    writeFile("data/levels/custom4", "taken");
    std::string said;
    EXPECT_EQ(addLevelAfter(2, true, said), 3);
    EXPECT_EQ(said, "Added level 3 (l2-4)");
    EXPECT_EQ(readFile("data/levels/l2-4"), levelOf(2));
    EXPECT_EQ(addLevelAfter(1, false, said), 2);
    EXPECT_EQ(said, "Added level 2 (custom5)");
    EXPECT_EQ(readFile("data/levels/custom5"), blankLevel());
    EXPECT_EQ(listNames(), "l1,custom5,l2,l2-4,l3");
    EXPECT_EQ(readFile("data/levels/level-list"), "l1\ncustom5\nl2\nl2-4\nl3\n");
    EXPECT_EQ(g_currentLevel, 1) << "the open level stays open";

    // The open level's copy is what the grid shows, unsaved edits and all.
    g_grid[cellIndex(7, 7)] = 'i';
    EXPECT_EQ(addLevelAfter(1, true, said), 2);
    std::string shown = levelOf(1);
    shown[7 * 41 + 7] = 'i';
    EXPECT_EQ(readFile("data/levels/l1-2"), shown);

    std::vector<std::string> names;
    for (int k = 1; k <= MAX_LEVELS_IN_LIST; ++k) {
        names.push_back("f" + std::to_string(k));
    }
    makeLevels(names);
    openLevel(1);
    const PackState full = packState();
    for (bool copy : {true, false}) {
        said.clear();
        StderrCapture quiet;
        EXPECT_EQ(addLevelAfter(1, copy, said), 0);
        EXPECT_EQ(said, "The list is full (254 levels)");
    }
    EXPECT_EQ(packState(), full);
}

// The only level deleted gave way to a blank one: taking the delete back
// puts it back in the blank one's place with one write of the list, the
// blank one kept; doing it again makes a new blank one.
TEST_F(OverviewTest, TakingBackTheDeleteOfTheOnlyLevelWritesTheListOnce) {
    makePack(1, 1);
    ASSERT_EQ(saveLevelList(), 0);
    pushPress(BUTTON_SELECT);
    {
        StderrCapture quiet;
        deleteLevel();
    }
    ASSERT_EQ(g_noLevels, 1);
    const std::string blank = g_levelList[1];
    ASSERT_NE(blank, "l1");
    std::string said;
    {
        ListWrites writes;
        EXPECT_TRUE(undoPackStep(said));
        EXPECT_EQ(writes.count(), 1);
    }
    EXPECT_EQ(said, "Restored level 1 (l1)");
    EXPECT_EQ(listNames(), "l1");
    EXPECT_EQ(readFile("data/levels/level-list"), "l1\n");
    EXPECT_EQ(readFile("data/levels/l1"), levelOf(1));
    EXPECT_TRUE(openIs(1));
    EXPECT_FALSE(exists("data/levels/" + blank));
    EXPECT_EQ(keptFileCount(), 1) << "the blank one is kept";
    EXPECT_TRUE(redoPackStep(said));
    EXPECT_EQ(g_noLevels, 1);
    EXPECT_NE(g_levelList[1], "l1");
    EXPECT_FALSE(exists("data/levels/l1"));
}
