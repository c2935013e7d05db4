// Start-up, the frame loop and the exit hand-off to the handheld's menu.
#ifndef TUMBRIX_MAIN_H
#define TUMBRIX_MAIN_H

// Starts SDL and SDL_ttf, opens the font and joystick 0, sets the video mode
// and loads the level list. Returns 0 when the editor can run; otherwise the
// failure has been reported on standard error.
int init();

// Draws and handles frames until g_quit is set: at most one event a frame;
// a frame that found no event waits for the next 1/60 s tick, and a frame
// whose picture is already on the screen is neither drawn nor presented.
void gameLoop();

// Releases the font and SDL (unless the game command already did), syncs and
// replaces the process with the menu program. Returns only when that fails.
void exitHandOff();

#endif
