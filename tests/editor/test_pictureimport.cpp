// SPDX-License-Identifier: Zlib
// Ctrl+I: a picture brought into the open level through the path field,
// read as tumbrix-levels import reads it; pictures that cannot be read;
// Tab completion and the directory the field starts in.
#include "test_support.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include "picture.h"
#include "window.h"
#include "edits.h"
#include "input.h"
#include "levels.h"
#include "namefield.h"
#include "pictureimport.h"
#include "program.h"
#include "state.h"
#include "statusbar.h"

namespace {

struct Rgba {
    unsigned char r, g, b, a;
};

// A picture of 40x30 blocks, each `block` pixels square, all black but for
// the blocks given, written as an RGBA PNG.
struct Block {
    int x, y;
    Rgba colour;
};
void writePicture(const std::string& path, int block, const std::vector<Block>& blocks,
                  int width = 40, int height = 30) {
    const int w = width * block, h = height * block;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4, 0);
    for (size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = 255; // opaque black
    }
    for (const Block& b : blocks) {
        for (int y = b.y * block; y < (b.y + 1) * block; ++y) {
            for (int x = b.x * block; x < (b.x + 1) * block; ++x) {
                unsigned char* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = b.colour.r;
                p[1] = b.colour.g;
                p[2] = b.colour.b;
                p[3] = b.colour.a;
            }
        }
    }
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, NULL), 0)
        << image.message;
}

// Lower-case names, digits, '/', '.', '_' and '-' are their own keys.
void typeText(const std::string& text) {
    for (char c : text) {
        pushKeyDown(static_cast<SDLKey>(c));
    }
}

class ImportTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        openTwoLevels(markedLevel('d'));
    }
    // Ctrl+I, the path typed, Return, then Escape for a field that stays;
    // the frame loop's step runs the field.
    void import(const std::string& path) {
        pushKeyDown(SDLK_i, 0, KMOD_LCTRL);
        typeText(path);
        pushKeyDown(SDLK_RETURN);
        pushKeyDown(SDLK_ESCAPE);
        runInputStep();
        discardEvents();
    }
};

const Rgba WHITE_PX = {255, 255, 255, 255};
const Rgba RED_PX = {255, 0, 0, 255};
const Rgba PINK_PX = {255, 75, 255, 255};
const Rgba PALE_PINK_PX = {255, 192, 203, 255}; // pink as a person would call it
const Rgba CLEAR_PX = {255, 255, 255, 0};       // transparent: empty
const Rgba FAR_PX = {128, 64, 0, 255};          // brown: far from every block colour

} // namespace

// A picture of each size the pack program takes replaces the grid as one
// undo step, with its colours matched as the pack program matches them; no
// file is written, and the bar counts the blocks far from every colour.
TEST_F(ImportTest, APictureReplacesTheGridAsOneUndoStep) {
    g_statusBar = 1;
    ASSERT_EQ(openScreen(2), 0);
    struct Case {
        const char* name;
        int block; // pixels a block: 40x30, 320x240
    };
    for (const Case& c : {Case{"40x30", 1}, Case{"320x240", 8}}) {
        SCOPED_TRACE(c.name);
        writePicture("level.png", c.block,
                     {{0, 0, WHITE_PX},
                      {39, 29, RED_PX},
                      {5, 6, PINK_PX},
                      {6, 6, PALE_PINK_PX},
                      {7, 6, CLEAR_PX},
                      {8, 6, FAR_PX}});
        const std::string before = gridBytes();
        const std::string file = readFile("data/levels/a");
        g_X = g_Y = 3;
        pushKey(SDLK_d, true); // paint (3, 3) first: the import replaces it
        pushKey(SDLK_d, false);
        runQueuedFrames(20);
        ASSERT_EQ(cell(3, 3), 'w');
        import("level.png");
        EXPECT_EQ(cell(0, 0), 'w');
        EXPECT_EQ(cell(39, 29), 'd');
        EXPECT_EQ(cell(5, 6), 's');
        EXPECT_EQ(cell(6, 6), 's') << "pale pink is pink";
        EXPECT_EQ(cell(7, 6), 'e') << "transparent is empty";
        EXPECT_NE(cell(8, 6), 'e') << "a far colour becomes the nearest block colour";
        EXPECT_EQ(cell(3, 3), 'e') << "the whole grid is the picture's";
        EXPECT_EQ(g_changes, 1);
        EXPECT_EQ(readFile("data/levels/a"), file) << "no file is written until saved";
        drawEditorScreen();
        presentScreen();
        EXPECT_TRUE(barShowsText(LEVEL_TEXT_X, "2 far off: 6,6 8,6"))
            << "pale pink taken as pink, and brown, counted from 0,0 as the bar counts cells";

        pushKey(SDLK_z, true, KMOD_LCTRL);
        pushKey(SDLK_z, false, KMOD_LCTRL);
        runQueuedFrames(20);
        EXPECT_EQ(cell(3, 3), 'w') << "one undo gives the grid as it was";
        EXPECT_EQ(cell(0, 0), 'd');
        pushKey(SDLK_z, true, KMOD_LCTRL);
        pushKey(SDLK_z, false, KMOD_LCTRL);
        runQueuedFrames(20);
        EXPECT_EQ(gridBytes(), before);
        EXPECT_EQ(g_changes, 0);
    }
}

// With cells selected, the picture's part in the selection floats there
// instead of replacing the level: the grid is unchanged until it is put
// down, then one undo step; the picture's black empties the cells below.
TEST_F(ImportTest, WithASelectionThePicturesPartFloatsThere) {
    writePicture("level.png", 8,
                 {{0, 0, WHITE_PX}, {5, 5, RED_PX}, {6, 6, PINK_PX}, {20, 20, WHITE_PX}});
    struct Case {
        const char* name;
        std::function<void()> select;
        const char* want; // cells (4..7, 4..7) once put down, row by row
    };
    const Case cases[] = {
        {"a rectangle",
         [] {
             startSelection(4, 4, 0);
             moveSelectionEnd(7, 7);
             finishSelection();
         },
         "eeee"
         "edee"
         "eese"
         "eeee"},
        {"the cells a colour joins: the blue square but its corner",
         [] { selectJoinedCells(4, 4); },
         "eeee"
         "edee"
         "eese"
         "eeei"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openTwoLevels(markedLevel('d'));
        for (int x = 4; x < 8; ++x) {
            for (int y = 4; y < 8; ++y) {
                g_grid[cellIndex(x, y)] = 'b';
            }
        }
        g_grid[cellIndex(7, 7)] = 'i';
        const std::string before = gridBytes();
        selectTool(TOOL_SELECT);
        c.select();
        import("level.png");
        ASSERT_TRUE(g_floating.active);
        EXPECT_EQ(gridBytes(), before) << "nothing in the grid yet";
        EXPECT_EQ(g_floating.x, 4);
        EXPECT_EQ(g_floating.y, 4);
        EXPECT_EQ(g_floating.width, 4);
        EXPECT_EQ(g_floating.height, 4);
        placeFloatingPaste();
        std::string shown;
        for (int y = 4; y < 8; ++y) {
            for (int x = 4; x < 8; ++x) {
                shown += static_cast<char>(cell(x, y));
            }
        }
        EXPECT_EQ(shown, c.want);
        EXPECT_EQ(cell(0, 0), 'd') << "outside the selection the level stays";
        EXPECT_EQ(cell(20, 20), 'e');
        undoEdit();
        EXPECT_EQ(gridBytes(), before) << "one undo step";
    }
}

// What cannot be read is refused in the field, which says why and stays;
// the grid and the files are as they were.
TEST_F(ImportTest, APictureThatCannotBeReadChangesNothing) {
    mkdir("folder", 0777);
    writeFile("notes.png", "these are words, not a picture\n");
    writePicture("odd.png", 1, {{0, 0, WHITE_PX}}, 41, 30);
    writePicture("whole.png", 8, {{0, 0, WHITE_PX}});
    const std::string whole = readFile("whole.png");
    writeFile("cut.png", whole.substr(0, whole.size() / 2));
    struct Case {
        const char* name;
        const char* path;
        const char* reason; // nullptr: a reason libpng words
    };
    const Case cases[] = {
        {"no such file", "missing.png", "No such file or directory"},
        {"a directory", "folder", "not a regular file"},
        {"no PNG", "notes.png", "not a PNG file"},
        {"a size import refuses", "odd.png",
         "the picture is 41x30 pixels, not a multiple of 40x30"},
        {"a cut-off PNG", "cut.png", nullptr},
        {"nothing typed", "", "type the path of a PNG picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string grid = gridBytes();
        bool shown = false;
        bool stayed = false;
        pushKeyDown(SDLK_i, 0, KMOD_LCTRL);
        typeText(c.path);
        pushKeyDown(SDLK_RETURN);
        pushKeyDown(SDLK_ESCAPE);
        setWaitHook([&] {
            if (pendingEvents() == 1) {
                stayed = true;
                shown = c.reason != nullptr ? bool(textAt(20, 90, c.reason))
                                            : anyWhite(20, 90, 280, 14);
            }
        });
        runInputStep();
        setWaitHook(nullptr);
        discardEvents();
        EXPECT_TRUE(stayed) << "the field stays after Return";
        EXPECT_TRUE(shown) << "the field says why";
        EXPECT_EQ(gridBytes(), grid);
        EXPECT_EQ(g_changes, 0);
    }
}

// A PNG that only declares its size: its header and a few bytes of pixels.
std::string bigEndian(unsigned long value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}
std::string pngChunk(const std::string& type, const std::string& data) {
    unsigned long crc = 0xFFFFFFFFul;
    for (unsigned char c : type + data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320ul & (0ul - (crc & 1)));
        }
    }
    return bigEndian(data.size()) + type + data + bigEndian(crc ^ 0xFFFFFFFFul);
}
std::string declaredPng(unsigned long width, unsigned long height) {
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           pngChunk("IHDR",
                    bigEndian(width) + bigEndian(height) + std::string("\x08\x02\0\0\0", 5)) +
           pngChunk("IDAT", std::string("\x78\x9c\x63\x60\0\0\0\x02\0\x01", 10)) +
           pngChunk("IEND", "");
}

// A picture over 5120x3840 is refused in the words tumbrix-levels uses, shown
// whole over two lines, before a pixel is read.
TEST_F(ImportTest, APictureTooLargeIsRefusedWithTheLimit) {
    writeFile("huge.png", declaredPng(40000, 30000));
    const std::string reason =
        "the picture is 40000x30000 pixels; at most 5120x3840 (128 times 40x30) is taken";
    const std::string grid = gridBytes();
    bool shown = false;
    pushKeyDown(SDLK_i, 0, KMOD_LCTRL);
    typeText("huge.png");
    pushKeyDown(SDLK_RETURN);
    pushKeyDown(SDLK_ESCAPE);
    setWaitHook([&] {
        if (pendingEvents() != 1) {
            return;
        }
        for (size_t space = reason.find(' '); space != std::string::npos && !shown;
             space = reason.find(' ', space + 1)) {
            shown = textAt(20, 90, reason.substr(0, space)) &&
                    textAt(20, 103, reason.substr(space + 1));
        }
    });
    runInputStep();
    setWaitHook(nullptr);
    discardEvents();
    EXPECT_TRUE(shown) << "the whole reason under the field";
    EXPECT_EQ(gridBytes(), grid);
    EXPECT_EQ(g_changes, 0);
}

TEST_F(ImportTest, TabCompletesNamesAndTheFieldStartsInTheLastDirectory) {
    mkdir("pics", 0777);
    mkdir("pics/more", 0777);
    writePicture("pics/room.png", 1, {{1, 1, RED_PX}});
    writePicture("pics/roof.png", 1, {{2, 2, RED_PX}});
    writeFile("pics/.hidden.png", "x");
    struct Completion {
        const char* typed;
        const char* want;
    };
    const Completion completions[] = {
        {"pi", "pics/"},        // the one match, a directory
        {"pics/r", "pics/roo"}, // what both share
        {"pics/room", "pics/room.png"},
        {"pics/m", "pics/more/"},
        {"pics/x", "pics/x"}, // nothing matches
        {"pics/.h", "pics/.hidden.png"},
        {"nowhere/a", "nowhere/a"}, // no such directory
    };
    for (const Completion& c : completions) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(completePath(c.typed), c.want);
    }
    mkdir("solo", 0777);
    writeFile("solo/a.png", "x");
    writeFile("solo/.b.png", "x");
    EXPECT_EQ(completePath("solo/"), "solo/a.png") << "hidden names need a dot";

    std::vector<std::string> candidates;
    EXPECT_EQ(completePath("pics/", &candidates), "pics/");
    EXPECT_EQ(candidates, (std::vector<std::string>{"more/", "roof.png", "room.png"}));

    // In the field: Tab twice, the rest typed, Return. The field names the
    // directory a path starts in, and an ambiguous Tab the names it could
    // not choose between (as found: it showed nothing).
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string place = std::string("from ") + cwd;
    bool placeShown = false, namesShown = false;
    pushKeyDown(SDLK_i, 0, KMOD_LCTRL);
    typeText("pi");
    pushKeyDown(SDLK_TAB);
    typeText("r");
    pushKeyDown(SDLK_TAB);
    typeText("m");
    pushKeyDown(SDLK_TAB);
    pushKeyDown(SDLK_RETURN);
    setWaitHook([&] {
        if (pendingEvents() == 6) { // the field as it opens
            placeShown = textWidth(place.c_str()) > 280 ? anyWhite(20, 136, 280, 12)
                                                        : bool(textAt(20, 136, place));
        } else if (pendingEvents() == 3) { // after the second Tab
            namesShown = textAt(20, 90, "roof.png  room.png");
        }
    });
    runInputStep();
    setWaitHook(nullptr);
    EXPECT_TRUE(placeShown);
    EXPECT_TRUE(namesShown);
    EXPECT_EQ(cell(1, 1), 'd') << "pics/room.png imported";
    EXPECT_EQ(cell(0, 0), 'e');

    // The next field starts in pics/.
    bool startsThere = false;
    pushKeyDown(SDLK_i, 0, KMOD_LCTRL);
    pushKeyDown(SDLK_ESCAPE);
    setWaitHook([&] {
        if (pendingEvents() == 1) {
            startsThere = textInBox(20, 68, "pics/") &&
                          pixelsInsideNot(20 + textWidth("pics/"), 68, 1, 13, WHITE) == 0;
        }
    });
    runInputStep();
    setWaitHook(nullptr);
    EXPECT_TRUE(startsThere);
    EXPECT_EQ(cell(1, 1), 'd') << "Escape imports nothing";
}

// The path field takes any UTF-8 (as found: `é` was refused as no plain
// ASCII), with Backspace taking back a whole letter; names keep their rule.
TEST_F(ImportTest, ThePathFieldTakesAnyLetter) {
    mkdir("\xc3\x9c"
          "bungen",
          0777); // Übungen
    writePicture("\xc3\x9c"
                 "bungen/x.png",
                 1, {{3, 3, RED_PX}});
    pushKeyDown(SDLK_i, 0, KMOD_LCTRL);
    pushKeyDown(SDLK_UNKNOWN, 0xDC); // Ü
    typeText("bungen/");
    pushKeyDown(SDLK_UNKNOWN, 0xE9); // é, taken back at once
    pushKeyDown(SDLK_BACKSPACE);
    typeText("x.png");
    pushKeyDown(SDLK_RETURN);
    pushKeyDown(SDLK_ESCAPE);
    runInputStep();
    discardEvents();
    EXPECT_EQ(cell(3, 3), 'd') << "\xc3\x9c"
                                  "bungen/x.png imported";
}

// Tab whose completion would pass the field's limit says so and leaves the
// text as it was, rather than cutting the completion to another path.
TEST_F(ImportTest, TabThatWouldPassTheLimitSaysSo) {
    const std::string typed = "pics/r";
    TextFieldOptions options;
    options.limit = 4095;
    options.complete = [](const std::string& text, std::string&) {
        return text + std::string(4090, 'o');
    };
    pushKeyDown(SDLK_TAB);
    pushKeyDown(SDLK_RETURN);
    bool said = false;
    setWaitHook([&] {
        if (pendingEvents() == 1) {
            said = textAt(20, 90, "Not completed: longer than the 4095 characters taken");
        }
    });
    std::string taken;
    askForText("Picture:", typed, options, [&taken](const std::string& text) {
        taken = text;
        return std::string();
    });
    setWaitHook(nullptr);
    EXPECT_TRUE(said);
    EXPECT_EQ(taken, typed);
}
