// The help and command screen.
#ifndef TUMBRIX_HELP_H
#define TUMBRIX_HELP_H

// Shows the controls and waits for START (back to the editor), SELECT (clear
// the level), A (delete it), L (save level and list, then quit) or R (save,
// then start the game). Releases and other buttons are ignored. If a save
// fails, L and R return to the editor instead of leaving, so nothing is lost.
void showHelpScreen();

// The help screen's L: saves the level and the list, and sets g_quit only
// when both are on disk; otherwise the editor stays, with the failure lines.
void saveAndQuit();

#endif
