// The desktop's keys screen (F1): the keyboard's keys and the mouse's
// actions, in the look of the help screen.
#ifndef TUMBRIX_KEYSSCREEN_H
#define TUMBRIX_KEYSSCREEN_H

// Shows the keys screen and waits: F1, Escape or a click of a mouse button
// goes back to the editor, as does a failed wait; closing the window saves
// and quits like L on the help screen. Every other event is consumed.
void showKeysScreen();

#endif
