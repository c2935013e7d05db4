// Input: SDL events become button identifiers; presses, releases and held
// buttons drive the editor screen.
#ifndef TUMBRIX_INPUT_H
#define TUMBRIX_INPUT_H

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
    KEY_UNDO = 256, // Ctrl+Z
    KEY_REDO = 257  // Ctrl+Y, Ctrl+Shift+Z
};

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
// table, where only the undo and redo keys look at Ctrl and Shift; the
// joystick number is ignored.
ButtonEvent translateEvent(const SDL_Event& event);

// Takes at most one pending event and acts on it as the editor screen does
// (a run of mouse motion counts as one). The left mouse button paints like B
// and the right one erases like A, on the cell under the pointer and every
// cell a drag crosses; the wheel changes the colour like X. Ctrl+Z undoes the
// last edit of the open level and Ctrl+Y or Ctrl+Shift+Z redoes it; an edit
// is a press of A, B or a mouse button until every one of them is released.
// A press of a command button (START, L, R, Y or a volume button) is only
// returned, for the frame loop to carry out; so is closing the window, as
// WINDOW_CLOSED. Returns BUTTON_NONE for every other event and when none is
// pending.
int handleNextEvent();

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

// Moves the cursor one cell, wrapping around the grid's edges.
void moveCursor(int direction);

// The wait of the modal screens: blocks until a button is pressed and returns
// its identifier. Every event on the way, releases and the mouse included, is
// consumed and never reaches the editor screen. Returns BUTTON_NONE when waiting
// fails and WINDOW_CLOSED when the window system asks to close the window.
int waitForPress();

#endif
