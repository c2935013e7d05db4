// SPDX-License-Identifier: Zlib
// Input: SDL events become button identifiers; presses, releases and held
// buttons drive the editor screen.
#ifndef TUMBRIX_INPUT_H
#define TUMBRIX_INPUT_H

#include <string>

#include <SDL.h>

#include "keys.h"
#include "waits.h"

// Input's own state at its first value: nothing held, no event taken, the
// pointer nowhere, the first repeat's delay (resetEditorState).
void resetInput();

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
// `userPressed`, where given, tells whether the event was a key or mouse
// button pressed (the bar's notice lasts until then).
EditorCommand handleNextEvent(bool* userPressed = NULL);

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
// out of the window), has not been seen, or rests there while the keys have
// moved the cursor since it last moved.
bool cellUnderPointer(int& x, int& y);

// Moves the cursor one cell, wrapping around the grid's edges.
void moveCursor(int direction);

#endif
