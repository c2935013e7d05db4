// SPDX-License-Identifier: Zlib
// The name field: the question, the name being edited with its caret or
// selection, the reason the last name or character was refused, the
// on-screen keyboard where the buttons drive it, and the keys that end it.
#include "namefield.h"

#include <cstdio>
#include <cstring>

#include "fonts.h"
#include "screentext.h"
#include "window.h"
#include "input.h"
#include "state.h"

namespace {

const int TEXT_X = 20;
const int QUESTION_Y = 50;
const int FIELD_Y = 68;
const int REASON_Y = 90;
const int HINT_Y = 120;
const int PLACE_Y = 136;
const int KEYBOARD_Y = 108;
const int KEYBOARD_HINT_Y = 215;
const int KEY_WIDTH = 20;
const int KEY_HEIGHT = 16;
// The field's width: a longer name shows the part around the caret.
const int FIELD_WIDTH = SCREEN_WIDTH - 2 * TEXT_X;
const UiColour SELECTION_BLUE = {40, 70, 160}; // behind the selected name
const UiColour CHOSEN_KEY_BLUE = {0, 0, 160};  // the on-screen keyboard's chosen key

// Letters, digits and the signs a FAT card and the list take in a name.
const char KEYBOARD[] = "abcdefghijklm"
                        "nopqrstuvwxyz"
                        "ABCDEFGHIJKLM"
                        "NOPQRSTUVWXYZ"
                        "0123456789-_."
                        " ()!+,'&#=~@$";

// Why a character can be in no level name: the card's and the list's
// names are plain ASCII here. Signs of ASCII that a name may not hold
// (":", "/") are refused with the whole name, by the rename's own checks,
// which say why.
const char* refusalOf(Uint16 c) {
    return c > 0x7E ? "only letters, digits and signs of plain ASCII" : NULL;
}

void eraseSelection(NameEdit& edit) {
    if (edit.selected) {
        edit.text.clear();
        edit.caret = 0;
        edit.selected = false;
    }
}

// The smallest n in [low, high] for which fits(n) holds, where fits holds
// from some n on (high always fits): few measures of short texts, so that a
// long text costs no more than the part of it shown.
template <typename Fits> std::size_t firstFitting(std::size_t low, std::size_t high, Fits fits) {
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (fits(middle)) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

// What of the name fits the field: `from`, the first byte shown, keeps the
// caret in sight; "..." stands for what is cut off on either side. Only
// the text around what shows is ever measured: widths are searched from
// the caret outwards in doubling steps, then halved.
std::string visiblePart(const NameEdit& edit, std::size_t& from) {
    const std::string& t = edit.text;
    const std::size_t caret = edit.caret;
    // A cut falls between characters: a UTF-8 letter is shown whole or not at all.
    const auto startOf = [&](std::size_t i) {
        while (edit.anyText && i > 0 && i < t.size() &&
               (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) {
            --i;
        }
        return i;
    };
    // Whether the text from `start` to the caret fits left of it; the
    // nearer start is to the caret, the more surely it does.
    const auto fitsBefore = [&](std::size_t start) {
        const std::string part = (start > 0 ? "..." : "") + t.substr(start, caret - start);
        return windowTextWidth(part.c_str()) <= FIELD_WIDTH - 20;
    };
    std::size_t span = 16;
    while (span < caret && fitsBefore(caret - span)) {
        span *= 2;
    }
    const std::size_t known = span > 16 && span / 2 < caret ? caret - span / 2 : caret;
    if (span >= caret && fitsBefore(0)) {
        from = 0;
    } else {
        from = firstFitting(span < caret ? caret - span : 0, known, fitsBefore);
        // On to the next whole letter: the shorter part fits all the more.
        while (startOf(from) != from) {
            ++from;
        }
    }
    const std::string lead = from > 0 ? "..." : "";
    const std::size_t rest = t.size() - from;
    const auto shownWith = [&](std::size_t count) {
        count = count < rest ? startOf(from + count) - from : count;
        return lead + t.substr(from, count) + (count < rest ? "..." : "");
    };
    const auto tooWide = [&](std::size_t count) {
        return windowTextWidth(shownWith(count).c_str()) > FIELD_WIDTH;
    };
    // The whole rest is measured only once the doubling reaches it.
    std::size_t reach = 16;
    while (reach < rest && !tooWide(reach)) {
        reach *= 2;
    }
    if (reach >= rest && !tooWide(rest)) {
        return lead + t.substr(from);
    }
    // Cut: the most of the rest, at least four bytes fewer, that fits with
    // "..." after it.
    const std::size_t most = rest > 4 ? rest - 4 : 0;
    const std::size_t top = reach < most ? reach : most;
    if (!tooWide(top)) {
        return shownWith(top);
    }
    const std::size_t fits = reach > 16 ? reach / 2 : 0; // fits, or is 0
    const std::size_t firstTooWide = firstFitting(fits < top ? fits : top, top, tooWide);
    return shownWith(firstTooWide > 0 ? firstTooWide - 1 : 0);
}

// The space key's label: a bracket open at the top (a visible space), in
// white, under the key's middle.
void drawSpaceSign(int x, int y) {
    const UiColour white = {255, 255, 255};
    const int left = x + KEY_WIDTH / 2 - 4;
    const int bottom = y + KEY_HEIGHT - 5;
    fillScreenRect(left, bottom, 9, 1, white);
    fillScreenRect(left, bottom - 3, 1, 3, white);
    fillScreenRect(left + 8, bottom - 3, 1, 3, white);
}

// The on-screen keyboard's key `key`, framed in blue when chosen.
void drawKey(int key, bool chosen) {
    const int left = (SCREEN_WIDTH - KEYBOARD_COLUMNS * KEY_WIDTH) / 2;
    const int x = left + (key % KEYBOARD_COLUMNS) * KEY_WIDTH;
    const int y = KEYBOARD_Y + (key / KEYBOARD_COLUMNS) * KEY_HEIGHT;
    fillScreenRect(x, y, KEY_WIDTH, KEY_HEIGHT, UI_BLACK);
    if (chosen) {
        fillScreenRect(x, y, KEY_WIDTH - 1, KEY_HEIGHT - 1, UiColour{255, 255, 255});
        fillScreenRect(x + 1, y + 1, KEY_WIDTH - 3, KEY_HEIGHT - 3, CHOSEN_KEY_BLUE);
    }
    const char c = keyboardCharacter(key);
    if (c == ' ') {
        drawSpaceSign(x, y);
        return;
    }
    const char label[] = {c, '\0'};
    drawWindowText(x + (KEY_WIDTH - windowTextWidth(label)) / 2, y + 1, label,
                   chosen ? CHOSEN_KEY_BLUE : UI_BLACK);
}

void drawKeyboard(int chosen) {
    for (int key = 0; key < KEYBOARD_COLUMNS * KEYBOARD_ROWS; ++key) {
        drawKey(key, key == chosen);
    }
    drawWindowText(TEXT_X, KEYBOARD_HINT_Y, "B type  A back  START rename  SELECT leave");
}

// A reason's room: from the field's left edge to the screen's.
const int REASON_WIDTH = SCREEN_WIDTH - TEXT_X;

// Text cut at a character to fit the reason's room, with "..." where cut,
// as the bar cuts its texts.
std::string cutToField(const std::string& text) {
    return cutToWidth(windowFont(), text, REASON_WIDTH * g_scale);
}

// Why the last name or character was refused, under the field: on a second
// line where one is not enough and no on-screen keyboard stands there.
void drawReason(const std::string& reason, bool twoLines) {
    std::string first = reason;
    std::string second;
    if (twoLines && windowTextWidth(reason.c_str()) > REASON_WIDTH) {
        std::string::size_type space = reason.rfind(' ');
        while (space != std::string::npos && space > 0 &&
               windowTextWidth(reason.substr(0, space).c_str()) > REASON_WIDTH) {
            space = reason.rfind(' ', space - 1);
        }
        if (space != std::string::npos && space > 0) {
            first = reason.substr(0, space);
            second = reason.substr(space + 1);
        }
    }
    drawWindowText(TEXT_X, REASON_Y, cutToField(first).c_str());
    if (!second.empty()) {
        drawWindowText(TEXT_X, REASON_Y + 13, cutToField(second).c_str());
    }
}

// The field's line as it looks: the part of the name shown, and where the
// caret or the selection is.
struct FieldLine {
    std::string shown;
    std::size_t from;
    bool selected;
    std::size_t caret;
    bool operator==(const FieldLine& o) const {
        return shown == o.shown && from == o.from && selected == o.selected && caret == o.caret;
    }
};

FieldLine fieldLineOf(const NameEdit& edit) {
    FieldLine line;
    line.shown = visiblePart(edit, line.from);
    line.selected = edit.selected && !edit.text.empty();
    line.caret = edit.selected ? 0 : edit.caret;
    return line;
}

void drawFieldLine(const FieldLine& line, const NameEdit& edit) {
    if (line.selected) {
        fillScreenRect(TEXT_X - 1, FIELD_Y, windowTextWidth(line.shown.c_str()) + 2, 13,
                       SELECTION_BLUE);
    }
    drawWindowText(TEXT_X, FIELD_Y, line.shown.c_str(), line.selected ? SELECTION_BLUE : UI_BLACK);
    if (!edit.selected) {
        // The caret is a bar wherever it stands, so that an underscore at
        // the end of a name is told from it.
        const std::string before =
            (line.from > 0 ? "..." : "") + edit.text.substr(line.from, edit.caret - line.from);
        fillScreenRect(TEXT_X + windowTextWidth(before.c_str()), FIELD_Y, 1, 13,
                       UiColour{255, 255, 255});
    }
}

// What the screen shows of the field, so that a key redraws only the parts
// it changed (the line, the reason, two keys of the keyboard).
struct FieldShown {
    bool valid;
    std::string question, hint, reason;
    FieldLine line;
    int keyboardKey;
};

void drawField(const std::string& question, const NameEdit& edit, const std::string& reason,
               int keyboardKey, const TextFieldOptions& options, FieldShown& last) {
    const std::string& hint = options.hint;
    const FieldLine line = fieldLineOf(edit);
    const bool parts = last.valid && last.question == question && last.hint == hint &&
                       (last.keyboardKey < 0) == (keyboardKey < 0) && drawOnlyParts();
    if (!parts) {
        clearScreen();
        drawWindowText(TEXT_X, QUESTION_Y, question.c_str());
        drawFieldLine(line, edit);
        fillScreenRect(TEXT_X - 2, FIELD_Y + 14, FIELD_WIDTH + 4, 1, UI_FIELD_LINE_GREY);
        if (!reason.empty()) {
            drawReason(reason, keyboardKey < 0);
        }
        if (keyboardKey >= 0) {
            drawKeyboard(keyboardKey);
        } else {
            drawWindowText(TEXT_X, HINT_Y, hint.c_str());
            if (!options.place.empty()) {
                // The end of a long directory says the most: its start goes.
                drawWindowText(
                    TEXT_X, PLACE_Y,
                    cutToWidth(windowFont(), options.place, REASON_WIDTH * g_scale, true).c_str());
            }
        }
    } else {
        if (!(line == last.line)) {
            fillScreenRect(TEXT_X - 2, FIELD_Y, FIELD_WIDTH + 4, 14, UI_BLACK);
            drawFieldLine(line, edit);
        }
        if (reason != last.reason) {
            // A reason takes a second line only where no keyboard stands.
            const int reasonBottom = keyboardKey < 0 ? HINT_Y : KEYBOARD_Y;
            fillScreenRect(0, REASON_Y, SCREEN_WIDTH, reasonBottom - REASON_Y, UI_BLACK);
            drawReason(reason, keyboardKey < 0);
        }
        if (keyboardKey != last.keyboardKey) {
            drawKey(last.keyboardKey, false);
            drawKey(keyboardKey, true);
        }
    }
    presentScreen();
    last.valid = true;
    last.question = question;
    last.hint = hint;
    last.reason = reason;
    last.line = line;
    last.keyboardKey = keyboardKey;
}

// Whether byte i of the text starts a character (ASCII or a UTF-8 lead).
bool startsCharacter(const NameEdit& edit, std::size_t i) {
    return i >= edit.text.size() || !edit.anyText ||
           (static_cast<unsigned char>(edit.text[i]) & 0xC0) != 0x80;
}

std::size_t characterBefore(const NameEdit& edit, std::size_t at) {
    while (at > 0 && !startsCharacter(edit, --at)) {
    }
    return at;
}

std::size_t characterAfter(const NameEdit& edit, std::size_t at) {
    if (at >= edit.text.size()) {
        return edit.text.size();
    }
    while (!startsCharacter(edit, ++at)) {
    }
    return at;
}

// A character of the Basic Multilingual Plane as UTF-8.
std::string utf8Of(Uint16 c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

NameEdit startEdit(const std::string& initial, std::size_t limit) {
    NameEdit edit;
    edit.anyText = false;
    edit.limit = limit;
    edit.text = initial.substr(0, limit);
    edit.caret = edit.text.size();
    edit.selected = !edit.text.empty();
    return edit;
}

std::string typeCharacter(NameEdit& edit, Uint16 character) {
    if (edit.anyText) {
        // Half of a surrogate pair is no character on its own.
        if (character < 0x20 || character == 0x7F || (character >= 0xD800 && character < 0xE000)) {
            return "Not taken: a control character";
        }
        const std::string bytes = utf8Of(character);
        eraseSelection(edit);
        if (edit.text.size() + bytes.size() <= edit.limit) {
            edit.text.insert(edit.caret, bytes);
            edit.caret += bytes.size();
        }
        return "";
    }
    const char* refusal = refusalOf(character);
    if (refusal != NULL) {
        char said[96];
        if (character > 0xFF) {
            snprintf(said, sizeof said, "Not in a name: %s", refusal);
        } else {
            // The font draws Latin-1, so the refused letter itself can be shown.
            const char shown[] = {static_cast<char>(character), '\0'};
            snprintf(said, sizeof said, "\"%s\" not taken: %s", shown, refusal);
        }
        return said;
    }
    eraseSelection(edit);
    if (edit.text.size() < edit.limit) {
        edit.text.insert(edit.caret, 1, static_cast<char>(character));
        ++edit.caret;
    }
    return "";
}

bool editWithKey(NameEdit& edit, int button) {
    const bool selected = edit.selected;
    edit.selected = false;
    switch (button) {
    case BUTTON_LEFT:
        edit.caret = selected ? 0 : characterBefore(edit, edit.caret);
        return true;
    case BUTTON_RIGHT:
        edit.caret = selected ? edit.text.size() : characterAfter(edit, edit.caret);
        return true;
    case KEY_TEXT_HOME:
        edit.caret = 0;
        return true;
    case KEY_TEXT_END:
        edit.caret = edit.text.size();
        return true;
    case KEY_TEXT_BACKSPACE:
    case KEY_DELETE:
        if (selected) {
            edit.selected = true;
            eraseSelection(edit);
        } else if (button == KEY_TEXT_BACKSPACE && edit.caret > 0) {
            const std::size_t from = characterBefore(edit, edit.caret);
            edit.text.erase(from, edit.caret - from);
            edit.caret = from;
        } else if (button == KEY_DELETE && edit.caret < edit.text.size()) {
            edit.text.erase(edit.caret, characterAfter(edit, edit.caret) - edit.caret);
        }
        return true;
    case KEY_TEXT_SELECT_ALL:
        edit.selected = !edit.text.empty();
        edit.caret = edit.text.size();
        return true;
    default:
        edit.selected = selected;
        return false;
    }
}

char keyboardCharacter(int key) {
    return key >= 0 && key < KEYBOARD_COLUMNS * KEYBOARD_ROWS ? KEYBOARD[key] : '\0';
}

int keyboardKeyAfter(int key, int button) {
    const int column = key % KEYBOARD_COLUMNS;
    const int row = key / KEYBOARD_COLUMNS;
    switch (button) {
    case BUTTON_LEFT:
        return row * KEYBOARD_COLUMNS + (column + KEYBOARD_COLUMNS - 1) % KEYBOARD_COLUMNS;
    case BUTTON_RIGHT:
        return row * KEYBOARD_COLUMNS + (column + 1) % KEYBOARD_COLUMNS;
    case BUTTON_UP:
        return (row + KEYBOARD_ROWS - 1) % KEYBOARD_ROWS * KEYBOARD_COLUMNS + column;
    case BUTTON_DOWN:
        return (row + 1) % KEYBOARD_ROWS * KEYBOARD_COLUMNS + column;
    default:
        return key;
    }
}

NameFieldEnd askForName(const std::string& question, const std::string& initial,
                        const std::function<std::string(const std::string&)>& take,
                        bool onScreenKeyboard) {
    TextFieldOptions options;
    options.hint = "Return - rename, Escape - cancel";
    options.onScreenKeyboard = onScreenKeyboard;
    options.selectInitial = true; // typing replaces the old name
    return askForText(question, initial, options, take);
}

NameFieldEnd askForText(const std::string& question, const std::string& initial,
                        const TextFieldOptions& options,
                        const std::function<std::string(const std::string&)>& take) {
    NameEdit edit = startEdit(initial, options.limit);
    edit.anyText = options.anyText;
    edit.selected = edit.selected && options.selectInitial;
    std::string reason;
    int keyboardKey = options.onScreenKeyboard ? 0 : -1;
    FieldShown shown;
    shown.valid = false;
    for (;;) {
        drawField(question, edit, reason, keyboardKey, options, shown);
        const TextKey key = waitForTextKey();
        if (key.kind == TEXT_WINDOW_CLOSED) {
            return NAME_WINDOW_CLOSED;
        }
        if (key.kind == TEXT_WAIT_FAILED) {
            return NAME_CANCELLED;
        }
        if (key.kind == TEXT_CHARACTER) {
            reason = typeCharacter(edit, key.character);
            continue;
        }
        int button = key.button;
        // The on-screen keyboard: the joystick chooses, B types, A takes back.
        if (keyboardKey >= 0 && key.kind == TEXT_BUTTON) {
            if (button == BUTTON_UP || button == BUTTON_DOWN || button == BUTTON_LEFT ||
                button == BUTTON_RIGHT) {
                keyboardKey = keyboardKeyAfter(keyboardKey, button);
                continue;
            }
            if (button == BUTTON_B) {
                reason = typeCharacter(edit, static_cast<Uint8>(keyboardCharacter(keyboardKey)));
                continue;
            }
            if (button == BUTTON_A) {
                button = KEY_TEXT_BACKSPACE;
            }
        }
        if (button == BUTTON_START) {
            reason = take(edit.text);
            shown.valid = false; // taking it may have shown another screen
            if (reason.empty()) {
                return NAME_GIVEN;
            }
        } else if (button == KEY_ESCAPE || button == BUTTON_SELECT) {
            return NAME_CANCELLED;
        } else if (button == KEY_OVERVIEW) { // Tab
            if (options.complete) {
                std::string note;
                const std::string completed = options.complete(edit.text, note);
                if (completed.size() > options.limit) {
                    // Cut short, it would name something else.
                    char said[96];
                    snprintf(said, sizeof said,
                             "Not completed: longer than the %u characters taken",
                             static_cast<unsigned>(options.limit));
                    reason = said;
                } else {
                    edit = startEdit(completed, options.limit);
                    edit.anyText = options.anyText;
                    edit.selected = false;
                    reason = note;
                }
            }
        } else if (editWithKey(edit, button)) {
            reason.clear(); // the next edit makes the last refusal old news
        }
    }
}
