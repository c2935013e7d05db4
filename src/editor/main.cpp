// SPDX-License-Identifier: Zlib
// The editor's entry point: reads the command line, then starts the editor
// and hands the handheld back to its menu when it ends.
#include <cstdio>

#include "buildconfig.h"
#include "help.h"
#include "program.h"
#include "state.h"

namespace {

const char* const USAGE = "usage: tumbrix-editor [-C DIR] [--scale N] [--help] [--version]";
const char* const VERSION = "tumbrix-editor " TUMBRIX_VERSION;

} // namespace

int main(int argc, char** argv) {
    resetEditorState();
    Arguments arguments;
    if (parseArguments(argc, argv, arguments) != 0) {
        fprintf(stderr, "%s (%s)\n", USAGE, arguments.problem.c_str());
        return 2; // before anything started: no hand-off to the menu
    }
    if (arguments.help) {
        printf("%s\n\n"
               "Edits the levels of Tumbrix in ./data/levels/, with the font Vera.ttf of\n"
               "the working directory, or else the installed one.\n\n"
               "  -C DIR, --directory=DIR\n"
               "              work in DIR as if started there (levels, font, game)\n"
               "  --scale N   show the 320x240 screen in a window N times as large (1 to 6),\n"
               "              with a status bar under it; F1 there lists the desktop keys\n"
               "  --help      show this help and end\n"
               "  --version   show the version and end\n",
               USAGE);
        return 0;
    }
    if (arguments.version) {
        printf("%s\n", VERSION);
        return 0;
    }
    if (!arguments.directory.empty() && enterDirectory(arguments.directory) != 0) {
        return 2; // a usage error: nothing started, nothing created
    }
    g_scale = arguments.scale;
    g_statusBar = arguments.scaleGiven;
    int started = init();
    if (started == 0) {
        openFirstLevel();
        showHelpScreen();
        if (!g_resourcesReleased) {
            runFrameLoop();
        }
    }
    exitHandOff();
    // Still here: the menu program could not be started, as on a desktop.
    return started == 0 ? 0 : 1;
}
