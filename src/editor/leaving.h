// SPDX-License-Identifier: Zlib
// Leaving the editor: save and quit, save and start the game, and the
// failed-save question on the way out.
#ifndef TUMBRIX_LEAVING_H
#define TUMBRIX_LEAVING_H

// The help screen's L, closing the window and a stop signal: saves the level
// and the list and sets g_quit. When a save fails and the user's work would
// be lost (workWouldBeLost) it asks "(Y) Try again or [SELECT] Leave without
// saving" until both are saved or the user leaves; when nothing would be
// lost it leaves at once, the failure lines on standard error; if
// waiting for the answer fails, the editor stays, the level still marked
// changed. Marks a pending stop signal as taken.
void saveAndQuit();

// Ctrl+Q: sets g_quit without saving anything, after a question that says
// how many levels have unsaved edits; with none, at once. The files stay
// as they are.
void leaveWithoutSaving();

// The help screen's R: saves the level and the list as saveAndQuit does, then
// replaces the editor with the game. When the game cannot be started, SDL is
// already released: g_quit is set and the editor leaves through the exit
// hand-off to the menu.
void saveAndStartGame();

#endif
