// SPDX-License-Identifier: Zlib
// The name field: a line of typed text on its own screen, for renaming a
// level on a desktop.
#ifndef TUMBRIX_NAMEFIELD_H
#define TUMBRIX_NAMEFIELD_H

#include <cstddef>
#include <functional>
#include <string>

// How the field was left.
enum NameFieldEnd {
    NAME_GIVEN,        // a name was typed and taken
    NAME_CANCELLED,    // Escape, or waiting for a key failed
    NAME_WINDOW_CLOSED // the window system asked to close the window
};

// The longest name the field takes: one byte more than a level name may
// have, so that the refusal can say the name is too long.
const std::size_t NAME_FIELD_LIMIT = 256;

// Shows `question` and a field holding `initial`, then takes typed
// characters (printable ASCII), Backspace, Return and Escape. Return hands
// the name to `take`, which returns "" when it took the name, or else a few
// words saying why not: the field then stays, showing them under the name.
NameFieldEnd askForName(const std::string& question, const std::string& initial,
                        const std::function<std::string(const std::string&)>& take);

// The same field for other text: the keys named in `hint`, at most `limit`
// characters, and Tab handing the text to `complete` for what it becomes
// (Tab does nothing without it).
struct TextFieldOptions {
    std::string hint;
    std::size_t limit;
    std::function<std::string(const std::string&)> complete;
};
NameFieldEnd askForText(const std::string& question, const std::string& initial,
                        const TextFieldOptions& options,
                        const std::function<std::string(const std::string&)>& take);

#endif
