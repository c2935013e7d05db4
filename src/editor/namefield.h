// SPDX-License-Identifier: Zlib
// The name field: a line of text on its own screen, for renaming a level,
// edited with a keyboard as a text field or, on the handheld, with the
// buttons on an on-screen keyboard.
#ifndef TUMBRIX_NAMEFIELD_H
#define TUMBRIX_NAMEFIELD_H

#include <cstddef>
#include <functional>
#include <string>

#include <SDL.h>

// How the field was left.
enum NameFieldEnd {
    NAME_GIVEN,        // a name was typed and taken
    NAME_CANCELLED,    // Escape or SELECT, or waiting for a key failed
    NAME_WINDOW_CLOSED // the window system asked to close the window
};

// The longest name the field takes: one byte more than a level name may
// have, so that the refusal can say the name is too long.
const std::size_t NAME_FIELD_LIMIT = 256;

// The name being edited: its text, the caret (a byte offset) and whether
// the whole text is selected, so that typing replaces it.
struct NameEdit {
    std::string text;
    std::size_t caret;
    bool selected;
    std::size_t limit; // the most bytes it holds
    bool anyText;      // any character, held as UTF-8 (a path), not only a name's ASCII
};

// The field opens with `initial` selected and the caret at its end.
NameEdit startEdit(const std::string& initial, std::size_t limit = NAME_FIELD_LIMIT);

// Types `character` (as SDL gives it) at the caret, in place of the
// selection. Returns "" when typed, or a few words saying why a character
// the card or the list cannot take is refused (nothing changes then). With
// anyText, every character but a control character is taken, as UTF-8.
std::string typeCharacter(NameEdit& edit, Uint16 character);

// Acts on an editing key or button of the key table (the caret's moves,
// Home, End, Backspace, Delete, Ctrl+A), a whole UTF-8 character at a time;
// true when it was one.
bool editWithKey(NameEdit& edit, int button);

// The on-screen keyboard: the characters a level name may hold, in rows of
// KEYBOARD_COLUMNS; KEYBOARD_KEYS of them. The space key is labelled with a
// space sign (a bracket open at the top), unlike the underscore's key.
const int KEYBOARD_COLUMNS = 13;
const int KEYBOARD_ROWS = 6;
char keyboardCharacter(int key);

// Where the joystick's `button` moves the on-screen keyboard's chosen key
// `key`: one key sideways or one row up or down, wrapping round.
int keyboardKeyAfter(int key, int button);

// Shows `question` and the field holding `initial` (selected), then edits
// it; with `onScreenKeyboard` the keyboard is shown too and the handheld's
// buttons drive it: the joystick chooses a key, B types it, A takes back a
// character, START takes the name, SELECT leaves. Return or START hands the
// name to `take`, which returns "" when it took the name, or else a few
// words saying why not: the field then stays, showing them under the name
// until the next edit.
NameFieldEnd askForName(const std::string& question, const std::string& initial,
                        const std::function<std::string(const std::string&)>& take,
                        bool onScreenKeyboard = false);

// The same field for other text: the keys named in `hint`, at most `limit`
// bytes, and Tab handing the text to `complete` for what it becomes (Tab
// does nothing without it), which may also give a note for the line under
// the field (the names Tab could not choose between). `place`, when given,
// is a line under the hint (where a path starts); anyText takes any
// character (NameEdit::anyText).
struct TextFieldOptions {
    std::string hint;
    std::size_t limit;
    std::function<std::string(const std::string&, std::string& note)> complete;
    std::string place;
    bool onScreenKeyboard;
    bool selectInitial; // the initial text selected, so that typing replaces it
    bool anyText;
    TextFieldOptions()
        : limit(NAME_FIELD_LIMIT), onScreenKeyboard(false), selectInitial(false), anyText(false) {}
};
NameFieldEnd askForText(const std::string& question, const std::string& initial,
                        const TextFieldOptions& options,
                        const std::function<std::string(const std::string&)>& take);

#endif
