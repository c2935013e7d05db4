// SPDX-License-Identifier: Zlib
// The key table against what the keys do, the keys screen drawn from it, and
// the README's and the man page's key tables.
#include "test_support.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fonts.h"
#include "window.h"
#include "help.h"
#include "input.h"
#include "keysscreen.h"
#include "levelops.h"
#include "levels.h"
#include "overview.h"
#include "program.h"
#include "state.h"

namespace {

SDLMod modifiersFor(Modifiers m) {
    switch (m) {
    case CTRL:
    case CTRL_NO_SHIFT:
        return KMOD_LCTRL;
    case CTRL_SHIFT:
        return SDLMod(KMOD_LCTRL | KMOD_LSHIFT);
    case SHIFT:
        return KMOD_LSHIFT;
    default:
        return KMOD_NONE;
    }
}

SDL_Event keyDown(SDLKey key, SDLMod mod) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

// Every button identifier some key of the table gives, once.
std::vector<int> tableButtons() {
    std::vector<int> buttons;
    for (int r = 0; r < KEY_TABLE_ROWS; ++r) {
        for (const KeyChord* k = KEY_TABLE[r].keys; k->key != SDLK_UNKNOWN; ++k) {
            bool known = false;
            for (int b : buttons) {
                known = known || b == k->button;
            }
            if (!known) {
                buttons.push_back(k->button);
            }
        }
    }
    return buttons;
}

const KeyRow& rowOfButton(int button) {
    for (int r = 0; r < KEY_TABLE_ROWS; ++r) {
        for (const KeyChord* k = KEY_TABLE[r].keys; k->key != SDLK_UNKNOWN; ++k) {
            if (k->button == button) {
                return KEY_TABLE[r];
            }
        }
    }
    ADD_FAILURE() << "no row for button " << button;
    return KEY_TABLE[0];
}

std::string readSource(const std::string& path) {
    std::ifstream in(std::string(TUMBRIX_SOURCE_DIR) + "/" + path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The lines of `text` from the first line starting with `from` (excluded)
// to the next line starting with `to`, keeping only those that start with
// `keep` (all when empty).
std::string section(const std::string& text, const std::string& from, const std::string& to,
                    const std::string& keep) {
    std::istringstream in(text);
    std::string line;
    std::string out;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!inside) {
            inside = line.compare(0, from.size(), from) == 0;
            continue;
        }
        if (line.compare(0, to.size(), to) == 0) {
            break;
        }
        if (keep.empty() || line.compare(0, keep.size(), keep) == 0) {
            out += line + "\n";
        }
    }
    return out;
}

const char* const README_COLUMNS =
    "Editor screen | Overview | Help screen | Questions | Name field |";

// The README's two Controls tables as the key table makes them.
std::string readmeTables() {
    std::string out = "| Button | Key | " + std::string(README_COLUMNS) + "\n";
    out += "|---|---|---|---|---|---|---|\n";
    for (int handheld = 1; handheld >= 0; --handheld) {
        if (!handheld) {
            out += "| Desktop key or mouse | " + std::string(README_COLUMNS) + "\n";
            out += "|---|---|---|---|---|---|\n";
        }
        for (int r = 0; r < KEY_TABLE_ROWS; ++r) {
            const KeyRow& row = KEY_TABLE[r];
            if ((row.buttonName != NULL) != (handheld == 1)) {
                continue;
            }
            out += "| ";
            if (handheld) {
                out += std::string(row.buttonName) + " | ";
            }
            out += row.keyWords;
            for (int s = 0; s < KEY_SCREENS; ++s) {
                out += std::string(" | ") + (row.does[s] != NULL ? row.does[s] : "");
            }
            out += " |\n";
        }
    }
    return out;
}

const char* const MAN_HEADINGS[KEY_SCREENS] = {"On the editor screen", "On the overview",
                                               "On the help screen", "On a question",
                                               "In the name field"};

// The man page's CONTROLS subsections as the key table makes them.
std::string manControls() {
    std::string out;
    for (int s = 0; s < KEY_SCREENS; ++s) {
        out += std::string(".SS \"") + MAN_HEADINGS[s] + "\"\n";
        bool first = true;
        for (int r = 0; r < KEY_TABLE_ROWS; ++r) {
            const KeyRow& row = KEY_TABLE[r];
            if (row.does[s] == NULL) {
                continue;
            }
            out += first ? ".TP 14\n" : ".TP\n";
            first = false;
            if (row.buttonName != NULL) {
                out += std::string(".BR \"") + row.buttonName + "\" \", " + row.keyWords + "\"\n";
            } else {
                out += std::string(".B \"") + row.keyWords + "\"\n";
            }
            std::string does = row.does[s];
            does[0] = static_cast<char>(toupper(static_cast<unsigned char>(does[0])));
            out += does + ".\n";
        }
    }
    return out;
}

class KeyTableTest : public EditorTest {
  protected:
    // A press of `button`: the handheld's own for its buttons, otherwise the
    // first key of the table that gives it, with its modifiers.
    void press(int button) {
        if (button < KEY_FIRST_DESKTOP) {
            pushPress(button);
            return;
        }
        for (int r = 0; r < KEY_TABLE_ROWS; ++r) {
            for (const KeyChord* k = KEY_TABLE[r].keys; k->key != SDLK_UNKNOWN; ++k) {
                if (k->button == button) {
                    pushKey(k->key, true, modifiersFor(k->modifiers));
                    pushKey(k->key, false, modifiersFor(k->modifiers));
                    return;
                }
            }
        }
    }

    void SetUp() override {
        EditorTest::SetUp();
        makeLevels({"a", "b", "c"});
        writeFile("data/levels/level-list", "a\nb\nc\n");
        openLevel(2);
        g_changes = 0;
    }
};

} // namespace

// Each key of the table gives its row's button, with its modifiers only,
// and no key with the same modifiers stands for two buttons.
TEST_F(KeyTableTest, EveryKeyGivesItsButtonAndNoKeyIsTakenTwice) {
    const SDLMod held[] = {KMOD_NONE,
                           KMOD_LCTRL,
                           KMOD_LSHIFT,
                           KMOD_LALT,
                           SDLMod(KMOD_LCTRL | KMOD_LSHIFT),
                           SDLMod(KMOD_LCTRL | KMOD_LALT)};
    for (int r = 0; r < KEY_TABLE_ROWS; ++r) {
        for (const KeyChord* k = KEY_TABLE[r].keys; k->key != SDLK_UNKNOWN; ++k) {
            SCOPED_TRACE(std::string(KEY_TABLE[r].keyWords) + ": " + SDL_GetKeyName(k->key));
            EXPECT_EQ(translateEvent(keyDown(k->key, modifiersFor(k->modifiers))).button,
                      k->button);
            for (SDLMod mod : held) {
                int standing = 0;
                for (int q = 0; q < KEY_TABLE_ROWS; ++q) {
                    for (const KeyChord* o = KEY_TABLE[q].keys; o->key != SDLK_UNKNOWN; ++o) {
                        const SDL_Event e = keyDown(o->key, mod);
                        standing += o->key == k->key && translateEvent(e).button == o->button &&
                                    translateEvent(keyDown(k->key, mod)).button == o->button;
                    }
                }
                EXPECT_LE(standing, 1) << "modifiers " << mod;
            }
        }
    }
}

// On the editor screen a key's press hands the frame loop its command and
// nothing else: the command keys change nothing by themselves, the others
// are done in input and hand nothing up.
TEST_F(KeyTableTest, EditorScreenPressesHandUpTheTablesCommands) {
    for (int r = 0; r < KEY_TABLE_ROWS; ++r) {
        for (const KeyChord* k = KEY_TABLE[r].keys; k->key != SDLK_UNKNOWN; ++k) {
            SCOPED_TRACE(std::string(KEY_TABLE[r].keyWords) + ": " + SDL_GetKeyName(k->key));
            if (KEY_TABLE[r].does[ON_EDITOR] == nullptr) {
                EXPECT_EQ(KEY_TABLE[r].action, ACT_NONE) << "no words, no action";
                EXPECT_EQ(k->command, NO_COMMAND) << "no words, no action";
            }
            const std::string before = gridBytes();
            const int level = g_currentLevel;
            pushKey(k->key, true, modifiersFor(k->modifiers));
            EXPECT_EQ(handleNextEvent(), k->command);
            if (k->command != NO_COMMAND) {
                EXPECT_EQ(KEY_TABLE[r].action, ACT_NONE) << "a command row makes no edit";
                EXPECT_EQ(gridBytes(), before);
                EXPECT_EQ(g_currentLevel, level);
            }
            pushKey(k->key, false, modifiersFor(k->modifiers));
            handleNextEvent();
            openLevel(2);
            g_changes = 0;
            g_tool = TOOL_PENCIL;
            resetInput();
        }
    }
}

// The help screen and the questions do what the table says they do, and no
// more: a button whose row says nothing there leaves them waiting; one that
// says something ends them. (L and R leave the editor: the help tests have
// them.)
TEST_F(KeyTableTest, TheHelpScreenAndTheQuestionsFollowTheTable) {
    for (int button : tableButtons()) {
        const KeyRow& row = rowOfButton(button);
        if (button == BUTTON_L || button == BUTTON_R) {
            continue;
        }
        SCOPED_TRACE(row.keyWords);
        // The button, then START twice and Escape, which answers the
        // question a command may ask: a button that does nothing leaves the
        // first START to end the screen, and five events queued.
        press(button);
        pushPress(BUTTON_START);
        pushPress(BUTTON_START);
        pushKey(SDLK_ESCAPE, true);
        pushKey(SDLK_ESCAPE, false);
        showHelpScreen();
        EXPECT_EQ(pendingEvents() == 5, row.does[ON_HELP] == nullptr) << pendingEvents();
        discardEvents();
        EXPECT_EQ(g_noLevels, 3);
    }
    for (int button : tableButtons()) {
        const KeyRow& row = rowOfButton(button);
        SCOPED_TRACE(row.keyWords);
        // The clear question: the button, then Escape, which answers too. A
        // button that answers leaves its release and Escape queued.
        press(button);
        pushKey(SDLK_ESCAPE, true);
        pushKey(SDLK_ESCAPE, false);
        clearGrid();
        EXPECT_EQ(pendingEvents() == 3, row.does[ON_QUESTION] != nullptr) << pendingEvents();
        discardEvents();
    }
}

// The overview does what the table says: a button whose row says nothing
// there leaves it waiting and changes nothing; one that goes back or opens a
// level ends it.
TEST_F(KeyTableTest, TheOverviewFollowsTheTable) {
    for (int button : tableButtons()) {
        const KeyRow& row = rowOfButton(button);
        SCOPED_TRACE(row.keyWords);
        openLevel(2);
        g_changes = 0;
        const std::string list = g_levelList[1] + g_levelList[2] + g_levelList[3];
        // The button, then Escape twice (the first may leave a name field
        // the button opened): a button that does nothing leaves three
        // events queued, one that ended the overview five.
        press(button);
        for (int i = 0; i < 2; ++i) {
            pushKey(SDLK_ESCAPE, true);
            pushKey(SDLK_ESCAPE, false);
        }
        {
            StderrCapture quiet;
            showOverview();
        }
        const int left = pendingEvents();
        discardEvents();
        const char* does = row.does[ON_OVERVIEW];
        if (does == nullptr) {
            EXPECT_EQ(left, 3);
            EXPECT_EQ(g_currentLevel, 2);
            EXPECT_EQ(list, g_levelList[1] + g_levelList[2] + g_levelList[3]);
        } else if (std::string(does).find("back to the editor") != std::string::npos) {
            EXPECT_EQ(left, 5);
        } else if (std::string(does).rfind("open the chosen level", 0) == 0) {
            // B opens at its release: held, it carries the level instead.
            EXPECT_EQ(left, 4);
        }
    }
}

// The keys screen is drawn from the table: every row's keys and every
// screen's words on some page, no line wider than the screen, no page longer
// than it has room for.
TEST_F(KeyTableTest, TheKeysScreenShowsEveryRowAndFits) {
    const std::vector<std::vector<std::string>> pages = keysScreenPages();
    std::string all;
    for (const std::vector<std::string>& page : pages) {
        EXPECT_LE(page.size(), static_cast<size_t>(LINES_PER_PAGE));
        for (const std::string& line : page) {
            const bool continued = line[0] == ' ';
            EXPECT_LE(KEYS_X + (continued ? 12 : 0) + textWidth(line.c_str() + continued), 316)
                << line;
            all += (continued ? line : "\n" + line);
        }
    }
    for (int r = 0; r < KEY_TABLE_ROWS; ++r) {
        const KeyRow& row = KEY_TABLE[r];
        for (int s = 0; s < KEY_SCREENS; ++s) {
            if (row.does[s] == nullptr) {
                continue;
            }
            std::string keys = row.keyWords;
            if (row.buttonName != nullptr) {
                keys += std::string(" (") + row.buttonName + ")";
            }
            EXPECT_NE(all.find("\n" + keys + " - " + row.does[s]), std::string::npos)
                << keys << " on screen " << s;
        }
    }
    for (const char* screenWords :
         {"On the editor screen:", "On the overview:", "On the help screen:", "On a question:",
          "In the name field:"}) {
        EXPECT_NE(all.find(screenWords), std::string::npos) << screenWords;
    }
}

// Every screen's section starts a page or stands after an empty line (as
// found: the headings started mid-page without space).
TEST_F(KeyTableTest, EachSectionOfTheKeysScreenStartsClearOfTheOneBefore) {
    const std::vector<std::vector<std::string>> pages = keysScreenPages();
    int headings = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        for (size_t i = 0; i < pages[p].size(); ++i) {
            const std::string& line = pages[p][i];
            if (line.empty()) {
                EXPECT_NE(i, 0u) << "page " << p + 1 << " starts with an empty line";
                ASSERT_LT(i + 1, pages[p].size()) << "page " << p + 1 << " ends with one";
            }
            if (line.compare(0, 3, "On ") == 0 || line.compare(0, 3, "In ") == 0) {
                ++headings;
                EXPECT_TRUE(i == 0 || pages[p][i - 1].empty()) << line;
                EXPECT_LT(i + 1, pages[p].size()) << line << " ends its page";
            }
        }
    }
    EXPECT_EQ(headings, 5);
}

// The keys screen names the directory the editor works in.
TEST_F(KeyTableTest, TheKeysScreenNamesTheWorkingDirectory) {
    pushKey(SDLK_F1, true);
    pushKey(SDLK_F1, false);
    std::string shown;
    setWaitHook([this] {
        if (pendingEvents() == 1) { // the F1 release: the screen is drawn
            pushKey(SDLK_ESCAPE, true);
        }
    });
    runQueuedFrames(20);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_TRUE(textAt(KEYS_X, 208, std::string("Working in ") + cwd));
}

// The README's and the man page's key tables say exactly what the table
// says: a key or action they name and the table does not, or one they leave
// out, fails here. With KEY_TABLE_DOCS=DIR set, the texts the table makes are
// written to DIR/readme-tables.md and DIR/man-controls.roff, ready to paste.
TEST(KeyTableDocs, TheReadmeAndTheManPageMatchTheTable) {
    if (const char* out = getenv("KEY_TABLE_DOCS")) {
        std::ofstream(std::string(out) + "/readme-tables.md") << readmeTables();
        std::ofstream(std::string(out) + "/man-controls.roff") << manControls();
    }
    const std::string readme = readSource("README.md");
    ASSERT_FALSE(readme.empty());
    EXPECT_EQ(section(readme, "## Controls", "## ", "|"), readmeTables());
    const std::string man = readSource("docs/man/tumbrix-editor.6.in");
    ASSERT_FALSE(man.empty());
    EXPECT_EQ(section(man, ".SH CONTROLS", ".SH ", "")
                  .substr(section(man, ".SH CONTROLS", ".SH ", "").find(".SS")),
              manControls());
}

// The joystick's directions turn the keys screen's pages, and stop at either end.
TEST_F(KeyTableTest, TheArrowsTurnTheKeysScreensPages) {
    const std::vector<std::vector<std::string>> pages = keysScreenPages();
    ASSERT_GE(pages.size(), 2u);
    const std::string count = std::to_string(pages.size());
    pushKey(SDLK_F1, true);
    pushKey(SDLK_F1, false);
    pushKey(SDLK_LEFT, true); // already on the first page
    pushKey(SDLK_RIGHT, true);
    pushKey(SDLK_DOWN, true);
    pushKey(SDLK_ESCAPE, true);
    std::vector<std::string> seen;
    setWaitHook([&] {
        for (size_t p = 0; p < pages.size(); ++p) {
            if (textAt(KEYS_X, 3,
                       "Keys and mouse, page " + std::to_string(p + 1) + " of " + count) &&
                textAt(KEYS_X, FIRST_LINE_Y, pages[p][0])) {
                seen.push_back(std::to_string(p + 1) + "@" + std::to_string(pendingEvents()));
            }
        }
    });
    runInputStep();
    const std::string third = pages.size() > 2 ? "3" : "2";
    EXPECT_EQ(seen, (std::vector<std::string>{"1@5", "1@4", "1@3", "2@2", third + "@1"}));
}
