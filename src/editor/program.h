// SPDX-License-Identifier: Zlib
// Start-up, the frame loop and the exit hand-off to the handheld's menu.
#ifndef TUMBRIX_PROGRAM_H
#define TUMBRIX_PROGRAM_H

#include <string>

// What the command line asks for.
struct Arguments {
    int scale;             // window pixels per screen pixel, 1 to 6
    bool scaleGiven;       // --scale was on the line: a desktop window, with the status bar
    std::string problem;   // what was wrong when parsing refused the line
    bool help;             // --help: print the usage and options, then end
    bool version;          // --version: print the version, then end
    std::string directory; // -C DIR, --directory=DIR: where to work; "" for here
};

// Reads `tumbrix-editor [-C DIR] [--scale N] [--help] [--version]` (N from 1
// to 6; at most one --scale, and one directory, also as --directory=DIR).
// Returns 0, or -1 for anything else on the line, with `problem` saying what
// was wrong in a few words. Touches nothing but `parsed`.
int parseArguments(int argc, const char* const* argv, Arguments& parsed);

// Makes DIR the working directory, as if the editor had been started there:
// the font, the level directory and the game are all found from it. Returns
// 0, or -1 after one stderr line when DIR is missing or cannot be read.
int enterDirectory(const std::string& directory);

// Starts SDL and SDL_ttf, puts the handlers of SIGINT, SIGTERM and SIGHUP in
// place (they set g_stopSignal; more within a second of the first are the
// same request, a later one ends the editor with status 1), opens the font
// and joystick 0, sets the video mode (g_scale times 320x240) and loads the
// level list. Returns 0 when the editor can run; otherwise
// the failure has been reported on standard error.
int init();

// Start-up's first level: opens level 1, or offers to create a level when
// the list holds none.
void openFirstLevel();

// The frame loop's input step: takes at most one pending event (handleNextEvent)
// and carries out a command button's press: START the help screen, L and R
// the previous and next level, Y and Ctrl+S saving the level (a failure is
// told on the screen), the volume buttons moving the level, SELECT and Tab
// the overview, F2 renaming the level, F1 the desktop's keys screen; closing
// the window, and a pending SIGINT, SIGTERM or SIGHUP (taken before any
// event), save and quit like L on the help screen.
void runInputStep();

// Draws and handles frames until g_quit is set: at most one event a frame;
// a frame that found no event waits for the next 1/60 s tick (on X11, where
// the connection can be watched, until an event, the cursor's next flash or
// a held direction's next step), and a frame whose picture is already on the
// screen is neither drawn nor presented.
void runFrameLoop();

// Gives the editor's whole state its first value, floor by floor: the
// shared globals (state) and what each file keeps to itself. The editor's
// start, every in-process test's and the fuzz targets' between inputs.
void resetEditorState();

// Releases the font and SDL (unless the game command already did), syncs and
// replaces the process with the menu program. Returns only when that fails.
void exitHandOff();

#endif
