// SPDX-License-Identifier: Zlib
// The help and command screen.
#ifndef TUMBRIX_HELP_H
#define TUMBRIX_HELP_H

// Shows the controls and waits for START (back to the editor), SELECT (clear
// the level), A (delete it), L (save level and list, then quit) or R (save,
// then start the game). Releases and other buttons are ignored. If a save
// fails, L and R ask whether to try again or to leave without saving.
void showHelpScreen();

#endif
