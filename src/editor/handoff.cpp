// SPDX-License-Identifier: Zlib
// Leaving the editor for the handheld's menu or the game.
#include "handoff.h"

#include <unistd.h>

#include "window.h"
#include "state.h"

namespace {

// Releases the font, the screen and SDL, once: later calls do nothing.
void releaseResources() {
    if (g_resourcesReleased) {
        return;
    }
    if (font10 != NULL) {
        TTF_CloseFont(font10);
        font10 = NULL;
    }
    closeScreen();
    SDL_Quit();
    g_resourcesReleased = 1;
}

} // namespace

void handOffTo(const char* directory, const char* program) {
    releaseResources();
    sync();
    if (directory != NULL && chdir(directory) != 0) {
        // Not on the handheld: the program below cannot start either.
    }
    execl(program, program, static_cast<char*>(NULL));
}
