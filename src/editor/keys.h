// SPDX-License-Identifier: Zlib
// The key table: the handheld's buttons and the desktop's keys and mouse
// actions, what each does on each screen in the keys screen's words, and
// how an SDL event becomes a button identifier. Below input and the status
// bar, which both read it.
#ifndef TUMBRIX_KEYS_H
#define TUMBRIX_KEYS_H

#include <string>

#include <SDL.h>

// Button identifiers: the handheld's buttons as SDL numbers them on joystick 0.
enum Button {
    BUTTON_NONE = -1,
    BUTTON_UP = 0,
    BUTTON_LEFT = 2,
    BUTTON_DOWN = 4,
    BUTTON_RIGHT = 6,
    BUTTON_START = 8,
    BUTTON_SELECT = 9,
    BUTTON_L = 10,
    BUTTON_R = 11,
    BUTTON_A = 12,
    BUTTON_B = 13,
    BUTTON_X = 14,
    BUTTON_Y = 15,
    BUTTON_VOLUME_UP = 16,   // p on a keyboard: moves the level forwards
    BUTTON_VOLUME_DOWN = 17, // o on a keyboard: moves the level backwards
    // Desktop keys only, past every joystick button number (0..255).
    KEY_FIRST_DESKTOP = 256,
    KEY_UNDO = KEY_FIRST_DESKTOP, // Ctrl+Z
    KEY_REDO,                     // Ctrl+Y, Ctrl+Shift+Z
    KEY_SAVE,                     // Ctrl+S: saves like Y, on the editor screen only
    KEY_ESCAPE,                   // Escape: leaves the help screen, answers a question
                                  // with what loses nothing, cancels a shape
    KEY_COLOUR_1,                 // 1 to 6: the block colours in X's order
    KEY_COLOUR_6 = KEY_COLOUR_1 + 5,
    KEY_TOOL_PENCIL,       // b
    KEY_TOOL_FILL,         // f
    KEY_TOOL_RECTANGLE,    // r
    KEY_TOOL_LINE,         // l
    KEY_TOOL_SELECT,       // m
    KEY_COPY,              // Ctrl+C: copy the selection, or the grid
    KEY_CUT,               // Ctrl+X: copy the selection and empty it
    KEY_DELETE,            // Delete: empty the selection; in the name field, the
                           // character after the caret
    KEY_PASTE,             // Ctrl+V: paste the copy into the open level
    KEY_PASTE_OVER,        // Ctrl+Shift+V: the same, its empty cells letting the level show
    KEY_GRID_LINES,        // g: lines between cells in a scaled window
    KEY_IMPORT,            // Ctrl+I: a picture into the open level
    KEY_MIRROR_LEFT_RIGHT, // h
    KEY_MIRROR_TOP_BOTTOM, // v
    KEY_ROTATE_CLOCKWISE,  // t: the selection or the floating paste a quarter turn
    KEY_ROTATE_BACK,       // Shift+T: the same the other way
    KEY_REPLACE_COLOUR,    // c: the colour under the cursor becomes the current one
    KEY_SHIFT_UP,          // Ctrl+arrows: the whole grid one cell, wrapping round
    KEY_SHIFT_LEFT,
    KEY_SHIFT_DOWN,
    KEY_SHIFT_RIGHT,
    KEY_OVERVIEW, // Tab: opens and leaves the overview, as SELECT does
    KEY_RENAME,   // F2: renames the open level, or the overview's chosen one
    KEY_HELP,     // F1: the desktop's keys screen
    KEY_CLICK,    // a press of a mouse button, as waitForPress reports it
    // The name field's editing keys.
    KEY_TEXT_HOME,       // Home: the caret to the start
    KEY_TEXT_END,        // End: the caret to the end
    KEY_TEXT_BACKSPACE,  // Backspace: the character before it
    KEY_TEXT_SELECT_ALL, // Ctrl+A
    // The pack's keys.
    KEY_DUPLICATE,     // Ctrl+D: a copy of the level right after it
    KEY_INSERT,        // Ctrl+N: a blank level right after it
    KEY_REVERT,        // Ctrl+R: the open level as its file holds it
    KEY_LEAVE_UNSAVED, // Ctrl+Q: quit without saving
};

// What a press on the editor screen asks of the frame loop: work of the
// floors above input (screens, saving, changing and moving levels), which
// the frame loop carries out.
enum EditorCommand {
    NO_COMMAND,
    COMMAND_HELP_SCREEN,
    COMMAND_PREVIOUS_LEVEL,
    COMMAND_NEXT_LEVEL,
    COMMAND_SAVE,
    COMMAND_MOVE_FORWARDS,
    COMMAND_MOVE_BACKWARDS,
    COMMAND_OVERVIEW,
    COMMAND_RENAME,
    COMMAND_KEYS_SCREEN,
    COMMAND_IMPORT_PICTURE,
    COMMAND_SAVE_AND_QUIT, // closing the window: what L on the help screen does
    COMMAND_DUPLICATE,
    COMMAND_INSERT,
    COMMAND_REVERT,
    COMMAND_LEAVE_UNSAVED
};

// --- The key table: the one place the keys are written ---

// The screens whose keys the table describes.
enum KeyScreen { ON_EDITOR, ON_OVERVIEW, ON_HELP, ON_QUESTION, ON_NAME_FIELD, KEY_SCREENS };

// Which modifiers a key needs. A handheld button's key acts only without
// Ctrl and Alt, so that a desktop shortcut never paints, erases or moves;
// Shift changes nothing for it.
enum Modifiers { PLAIN, CTRL, CTRL_NO_SHIFT, CTRL_SHIFT, SHIFT };

// A key with its modifiers, the button identifier it gives, and the command
// its press hands to the frame loop on the editor screen (none when left out).
struct KeyChord {
    SDLKey key; // SDLK_UNKNOWN ends a row's list
    Modifiers modifiers;
    int button;
    EditorCommand command;

    KeyChord() : key(SDLK_UNKNOWN), modifiers(PLAIN), button(BUTTON_NONE), command(NO_COMMAND) {}
    KeyChord(SDLKey k, Modifiers m, int b, EditorCommand c = NO_COMMAND)
        : key(k), modifiers(m), button(b), command(c) {}
};

// Six keys at most a row, and the end of the list.
const int MOST_CHORDS = 7;

// What a row's press and release do on the editor screen (input carries
// them out): move, paint, erase, choose, edit; ACT_NONE for a row that only
// hands a command to the frame loop, or acts on other screens alone.
enum KeyAction {
    ACT_NONE,
    ACT_DIRECTION,
    ACT_B,
    ACT_A,
    ACT_X,
    ACT_COLOUR,
    ACT_TOOL,
    ACT_MIRROR,
    ACT_ROTATE,
    ACT_REPLACE_COLOUR,
    ACT_SHIFT,
    ACT_COPY,
    ACT_CUT,
    ACT_DELETE,
    ACT_PASTE,
    ACT_GRID_LINES,
    ACT_UNDO,
    ACT_REDO,
    ACT_ESCAPE,
};

// One row: a handheld button, a desktop key or a mouse action.
struct KeyRow {
    const char* buttonName;        // the handheld button's name, NULL for a desktop key
    const char* keyWords;          // the keys or the mouse action, as the keys screen says them
    KeyChord keys[MOST_CHORDS];    // the keys standing for it; none for the mouse
    const char* does[KEY_SCREENS]; // what it does on each screen; NULL: nothing
    // On the editor screen: what a press and a release do on input's own
    // floor, which input looks up; a command is the key's own (KeyChord).
    KeyAction action;
};

// Every row, in the order the keys screen and the docs show them. To add a
// key: a row here (its identifier in Button when it is a new one), its
// action in `press` or its keys' EditorCommand for the frame loop, and the
// README's and man page's tables, which a test compares with this table.
extern const KeyRow KEY_TABLE[];
extern const int KEY_TABLE_ROWS;

// The row whose keys give `button` (a joystick's press gives it directly);
// NULL when none does.
const KeyRow* keyRowOf(int button);

// The first key of the table that gives `button`, as the keys screen names
// it ("e", "Return"), or "" when no key gives it.
std::string keyNameOf(int button);

// Whether an event pressed or released a button.
enum Pressed { NOT_A_BUTTON = -1, RELEASED = 0, PRESSED = 1 };

// What an SDL event means as a button: its identifier (BUTTON_NONE for a key
// that stands for none) and whether it was pressed or released.
struct ButtonEvent {
    int button;
    int pressed;
};

// Translates an event into a button. Keys stand for buttons through one fixed
// table: a handheld button's key is pressed only without Ctrl and Alt (Shift
// is ignored) and released whatever is held; the desktop shortcuts need
// their modifiers. The joystick number is ignored.
ButtonEvent translateEvent(const SDL_Event& event);

#endif
