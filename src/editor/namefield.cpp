// SPDX-License-Identifier: Zlib
// The name field: the question, the name being typed with its caret, the
// reason the last name was refused, and the keys that end it; the same field
// takes a picture's path.
#include "namefield.h"

#include "draw.h"
#include "input.h"
#include "state.h"

namespace {

const int TEXT_X = 20;
const int QUESTION_Y = 50;
const int FIELD_Y = 68;
const int REASON_Y = 90;
const int HINT_Y = 120;
// The field's width: a longer name shows its end, after "...".
const int FIELD_WIDTH = SCREEN_WIDTH - 2 * TEXT_X;

// What of the name fits the field, with the caret after it.
std::string visiblePart(const std::string& name) {
    std::string shown = name + "_";
    std::string::size_type from = 0;
    while (from < name.size() && textWidth(shown.c_str()) > FIELD_WIDTH) {
        ++from;
        shown = "..." + name.substr(from) + "_";
    }
    return shown;
}

void drawField(const std::string& question, const std::string& name, const std::string& reason,
               const std::string& hint) {
    clearScreen();
    drawText(TEXT_X, QUESTION_Y, question.c_str());
    drawText(TEXT_X, FIELD_Y, visiblePart(name).c_str());
    fillScreenRect(TEXT_X - 2, FIELD_Y + 14, FIELD_WIDTH + 4, 1, UI_FIELD_LINE_GREY);
    if (!reason.empty()) {
        drawText(TEXT_X, REASON_Y, reason.c_str());
    }
    drawText(TEXT_X, HINT_Y, hint.c_str());
    presentScreen();
}

} // namespace

NameFieldEnd askForName(const std::string& question, const std::string& initial,
                        const std::function<std::string(const std::string&)>& take) {
    TextFieldOptions options;
    options.hint = "Return - rename, Escape - cancel";
    options.limit = NAME_FIELD_LIMIT;
    return askForText(question, initial, options, take);
}

NameFieldEnd askForText(const std::string& question, const std::string& initial,
                        const TextFieldOptions& options,
                        const std::function<std::string(const std::string&)>& take) {
    std::string name = initial.substr(0, options.limit);
    std::string reason;
    for (;;) {
        drawField(question, name, reason, options.hint);
        const TextKey key = waitForTextKey();
        switch (key.kind) {
        case TEXT_CHARACTER:
            if (name.size() < options.limit) {
                name += key.character;
            }
            break;
        case TEXT_COMPLETE:
            if (options.complete) {
                name = options.complete(name).substr(0, options.limit);
            }
            break;
        case TEXT_ERASE:
            if (!name.empty()) {
                name.erase(name.size() - 1);
            }
            break;
        case TEXT_CONFIRM:
            reason = take(name);
            if (reason.empty()) {
                return NAME_GIVEN;
            }
            break;
        case TEXT_WINDOW_CLOSED:
            return NAME_WINDOW_CLOSED;
        default:
            return NAME_CANCELLED;
        }
    }
}
