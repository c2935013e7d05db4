// SPDX-License-Identifier: Zlib
// The modal screens' waits: until a button is pressed, a click, the
// overview's events, a key of a text field.
#ifndef TUMBRIX_WAITS_H
#define TUMBRIX_WAITS_H

#include <SDL.h>

// What waitForPress returns when the window system asks to close the window.
const int WINDOW_CLOSED = -2;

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

// Shows the mouse pointer, hidden at start-up, once the mouse is used on a
// desktop.
void showPointerOnUse();

// The waits' own state at its first value (resetEditorState).
void resetWaits();

#endif
