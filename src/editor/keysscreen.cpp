// SPDX-License-Identifier: Zlib
// The desktop's keys screen, drawn from the key table.
#include "keysscreen.h"

#include <cstdio>
#include <string>

#include <unistd.h>

#include "fonts.h"
#include "screentext.h"
#include "window.h"
#include "input.h"
#include "leaving.h"
#include "state.h"

namespace {

const char* const SCREEN_HEADINGS[KEY_SCREENS] = {
    "On the editor screen:", "On the overview:", "On the help screen:", "On a question:",
    "In the name field:"};

const int RIGHT_EDGE = SCREEN_WIDTH - 4;
const int INDENT = 12;

// `text` broken at spaces into lines that fit from x to the right edge, the
// second and later ones indented.
std::vector<std::string> wrapped(const std::string& text, int x) {
    std::vector<std::string> lines;
    std::string line;
    std::string::size_type at = 0;
    while (at < text.size()) {
        std::string::size_type space = text.find(' ', at + 1);
        if (space == std::string::npos) {
            space = text.size();
        }
        const std::string word = text.substr(at, space - at);
        const int left = lines.empty() ? x : x + INDENT;
        if (!line.empty() && left + windowTextWidth((line + word).c_str()) > RIGHT_EDGE) {
            lines.push_back(line);
            line = word.substr(word[0] == ' ' ? 1 : 0);
        } else {
            line += word;
        }
        at = space;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// The keys of a row in the screen's words: "d (B)", "Tab".
std::string keysOf(const KeyRow& row) {
    std::string keys = row.keyWords;
    if (row.buttonName != NULL) {
        keys += std::string(" (") + row.buttonName + ")";
    }
    return keys;
}

// The working directory line last made, and what it was made from:
// measuring it through the font costs more than showing a kept page.
struct DirectoryLine {
    std::string where, line;
    const TTF_Font* font;
    int scale, room;
};
DirectoryLine lastDirectoryLine;

// The working directory, its start cut off where it would not fit.
std::string workingDirectoryLine(int room) {
    char buffer[4096];
    std::string where = getcwd(buffer, sizeof buffer) != NULL ? buffer : "(unknown)";
    DirectoryLine& last = lastDirectoryLine;
    if (!last.line.empty() && last.where == where && last.font == windowFont() &&
        last.scale == g_scale && last.room == room) {
        return last.line;
    }
    last.where = where;
    last.font = windowFont();
    last.scale = g_scale;
    last.room = room;
    const std::string start = "Working in ";
    int startWidth = 0;
    int height = 0;
    if (windowFont() != NULL) {
        TTF_SizeText(windowFont(), start.c_str(), &startWidth, &height);
    }
    last.line = start + cutToWidth(windowFont(), where, room * g_scale - startWidth, true);
    return last.line;
}

void drawPage(const std::vector<std::vector<std::string>>& pages, int page) {
    char title[64];
    snprintf(title, sizeof title, "Keys and mouse, page %d of %d", page + 1,
             static_cast<int>(pages.size()));
    std::vector<TextLine> shown;
    shown.push_back(TextLine{KEYS_X, 3, title});
    const std::vector<std::string>& lines = pages[page];
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            continue; // the space before a screen's section
        }
        const bool continued = lines[i].compare(0, 1, " ") == 0;
        shown.push_back(TextLine{KEYS_X + (continued ? INDENT : 0),
                                 FIRST_LINE_Y + LINE_STEP * static_cast<int>(i),
                                 lines[i].substr(continued ? 1 : 0)});
    }
    shown.push_back(TextLine{KEYS_X, 208, workingDirectoryLine(RIGHT_EDGE - KEYS_X)});
    shown.push_back(TextLine{KEYS_X, 225, "Arrows - more keys    F1, Escape or a click - back"});
    drawTextScreen(&shown[0], static_cast<int>(shown.size()), true);
    presentScreen();
}

} // namespace

std::vector<std::vector<std::string>> keysScreenPages() {
    // Blocks of lines that stay on one page: a row's lines, and a heading
    // with the first row under it. A continued line starts with a space.
    struct Block {
        bool heading;
        std::vector<std::string> lines;
    };
    std::vector<Block> blocks;
    for (int s = 0; s < KEY_SCREENS; ++s) {
        Block block = {true, std::vector<std::string>(1, SCREEN_HEADINGS[s])};
        for (int r = 0; r < KEY_TABLE_ROWS; ++r) {
            const KeyRow& row = KEY_TABLE[r];
            if (row.does[s] == NULL) {
                continue;
            }
            const std::vector<std::string> parts =
                wrapped(keysOf(row) + " - " + row.does[s], KEYS_X);
            for (size_t i = 0; i < parts.size(); ++i) {
                block.lines.push_back(i == 0 ? parts[i] : " " + parts[i]);
            }
            blocks.push_back(block);
            block = Block();
            block.heading = false;
        }
    }
    // A screen's heading starts a page, or stands after an empty line.
    std::vector<std::vector<std::string>> pages(1);
    for (size_t b = 0; b < blocks.size(); ++b) {
        std::vector<std::string>& page = pages.back();
        const size_t gap = blocks[b].heading && !page.empty() ? 1 : 0;
        if (!page.empty() &&
            page.size() + gap + blocks[b].lines.size() > static_cast<size_t>(LINES_PER_PAGE)) {
            pages.push_back(std::vector<std::string>());
        } else if (gap != 0) {
            page.push_back(std::string());
        }
        pages.back().insert(pages.back().end(), blocks[b].lines.begin(), blocks[b].lines.end());
    }
    return pages;
}

namespace {

// The pages as last laid out, and the font and scale they were measured
// with: laying them out measures every prefix of every row again, which at a
// window's resolution costs far more than drawing a page.
std::vector<std::vector<std::string>> keptPages;
const TTF_Font* keptPagesFont = NULL;
int keptPagesScale = 0;

const std::vector<std::vector<std::string>>& pagesForWindow() {
    if (keptPages.empty() || keptPagesFont != windowFont() || keptPagesScale != g_scale) {
        keptPages = keysScreenPages();
        keptPagesFont = windowFont();
        keptPagesScale = g_scale;
    }
    return keptPages;
}

} // namespace

void resetKeysScreen() {
    keptPages.clear();
    keptPagesFont = NULL;
    keptPagesScale = 0;
    lastDirectoryLine = DirectoryLine();
}

void showKeysScreen() {
    const std::vector<std::vector<std::string>>& pages = pagesForWindow();
    int page = 0;
    for (;;) {
        drawPage(pages, page);
        switch (waitForPress()) {
        case BUTTON_NONE: // waiting failed: back to the editor
        case KEY_HELP:
        case KEY_ESCAPE:
        case KEY_CLICK:
            return;
        case WINDOW_CLOSED:
            saveAndQuit();
            return;
        case BUTTON_RIGHT:
        case BUTTON_DOWN:
        case BUTTON_R:
            page = page + 1 < static_cast<int>(pages.size()) ? page + 1 : page;
            break;
        case BUTTON_LEFT:
        case BUTTON_UP:
        case BUTTON_L:
            page = page > 0 ? page - 1 : 0;
            break;
        default:
            break;
        }
    }
}
