// SPDX-License-Identifier: Zlib
// Input: SDL events become button identifiers; presses, releases and held
// buttons drive the editor screen.
#ifndef TUMBRIX_INPUT_H
#define TUMBRIX_INPUT_H

#include <string>

#include <SDL.h>

// Input's own state at its first value: nothing held, no event taken, the
// pointer nowhere, the first repeat's delay (resetEditorState).
void resetInput();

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
enum Modifiers { PLAIN, CTRL, CTRL_NO_SHIFT, CTRL_SHIFT };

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

// One row: a handheld button, a desktop key or a mouse action.
struct KeyRow {
    const char* buttonName;        // the handheld button's name, NULL for a desktop key
    const char* keyWords;          // the keys or the mouse action, as the keys screen says them
    KeyChord keys[MOST_CHORDS];    // the keys standing for it; none for the mouse
    const char* does[KEY_SCREENS]; // what it does on each screen; NULL: nothing
    // On the editor screen: what a press does on input's own floor (the
    // button pressed, and whether a key pressed it) and what a release does;
    // a command is the key's own (KeyChord).
    void (*press)(int button, bool fromKeyboard);
    void (*release)(int button);
};

// Every row, in the order the keys screen and the docs show them. To add a
// key: a row here (its identifier in Button when it is a new one), its
// action in `press` or its keys' EditorCommand for the frame loop, and the
// README's and man page's tables, which a test compares with this table.
extern const KeyRow KEY_TABLE[];
extern const int KEY_TABLE_ROWS;

// The first key of the table that gives `button`, as the keys screen names
// it ("e", "Return"), or "" when no key gives it.
std::string keyNameOf(int button);

// What waitForPress returns when the window system asks to close the window.
const int WINDOW_CLOSED = -2;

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

// Takes at most one pending event and acts on it as the editor screen does
// (a run of mouse motion counts as one). The left mouse button paints like B
// and the right one erases like A, on the cell under the pointer and every
// cell a drag crosses (with the pencil; other tools act through the edits'
// useToolAt, a shape until its button's release); the wheel goes forwards
// (down) or back (up) through the colours, the middle button takes a
// block's colour and the keys 1 to 6 choose one, none of them marking the
// level changed; a click on a swatch of the status bar chooses its colour.
// Ctrl+Z undoes the last edit of the open level and Ctrl+Y or Ctrl+Shift+Z
// redoes it; an edit is a press of A, B or a mouse
// button until every one of them is released.
// A press whose row in the key table names a command is only returned, for
// the frame loop to carry out; so is closing the window, as
// COMMAND_SAVE_AND_QUIT. Returns NO_COMMAND for every other event and when
// none is pending.
EditorCommand handleNextEvent();

// Acts on held buttons once per frame: moves the cursor with a repeat
// interval of more than 100 ms (more than 250 ms before an arrow key's first
// repeat) and paints or erases while B or A is held.
void actOnHeldButtons();

// How long the frame loop may wait before actOnHeldButtons has a held direction's
// step to take: 0 when it is due now, NO_HELD_STEP when no direction is held.
// An idle frame waits no longer than this, so a held direction still steps
// just over 100 ms apart instead of on the next 60 Hz tick after that.
const Uint32 NO_HELD_STEP = 0xFFFFFFFFu;
Uint32 msUntilHeldStep();

// The grid cell under the mouse pointer, as the editor screen last saw the
// pointer move: false when the pointer is off the grid (on the status bar,
// out of the window) or has not been seen.
bool cellUnderPointer(int& x, int& y);

// Moves the cursor one cell, wrapping around the grid's edges.
void moveCursor(int direction);

// The wait of the modal screens: blocks until a button is pressed and returns
// its identifier; a press of the left, middle or right mouse button gives
// KEY_CLICK. Every event on the way, releases and the mouse included, is
// consumed and never reaches the editor screen. Returns BUTTON_NONE when
// waiting fails, and WINDOW_CLOSED when the window system asks to close the
// window or while a stop signal is pending (stopSignalPending: the signal
// ends the wait's sleep).
int waitForPress();

// True when the press the modal screens' wait returned last came from the
// handheld's buttons (joystick 0), not from a key or the mouse.
bool lastPressFromButtons();

// What waitForPressOrClick returns for a press of the left mouse button.
const int LEFT_CLICK = -3;

// Like waitForPress, but a press of the left mouse button ends the wait too:
// it returns LEFT_CLICK with (x, y) the screen pixel under the pointer (the
// window's scale taken out). Using the mouse shows its pointer on a desktop.
int waitForPressOrClick(int& x, int& y);

// What the overview's wait reports: presses and releases of buttons, and
// the left mouse button and the wheel, each with the screen pixel under the
// pointer (the window's scale taken out).
enum ScreenEventKind {
    SCREEN_PRESS,       // `button` pressed
    SCREEN_RELEASE,     // `button` released
    SCREEN_MOUSE_DOWN,  // the left mouse button pressed at (x, y)
    SCREEN_MOUSE_MOVE,  // the pointer moved to (x, y)
    SCREEN_MOUSE_UP,    // the left mouse button released at (x, y)
    SCREEN_WHEEL,       // the wheel turned: `button` -1 up, 1 down
    SCREEN_CLOSED,      // closing the window, or a pending stop signal
    SCREEN_WAIT_FAILED, // reported on standard error
};

struct ScreenEvent {
    ScreenEventKind kind;
    int button;
    int x, y;
};

// Like waitForPress, but also gives releases, the left mouse button's
// presses, releases and the pointer's moves, and the wheel. A run of moves
// counts as one.
ScreenEvent waitForScreenEvent();

// What a key or button pressed in a text field means.
enum TextKeyKind {
    TEXT_CHARACTER,     // a character typed (as the keyboard's layout and Shift make it)
    TEXT_BUTTON,        // a button or an editing key: `button` says which
    TEXT_WINDOW_CLOSED, // closing the window, or a pending stop signal
    TEXT_WAIT_FAILED
};

struct TextKey {
    TextKeyKind kind;
    Uint16 character; // TEXT_CHARACTER: the character, as SDL gives it (UCS-2)
    int button;       // TEXT_BUTTON: the identifier the key table gives the key
};

// The wait of a text field: blocks until a character is typed or a button
// or key of the table is pressed (the joystick's buttons included). A key
// that types a printable character types it, whatever its row says (d types
// "d"); keys with Ctrl or Alt type nothing. Every other event is consumed;
// keys are translated into characters only while the wait runs. A failed
// wait reports the failure.
TextKey waitForTextKey();

#endif
