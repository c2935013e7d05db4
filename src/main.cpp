#include "main.h"

#include <csignal>
#include <cstdio>

#include <unistd.h>

#include "draw.h"
#include "failure.h"
#include "help.h"
#include "input.h"
#include "levelops.h"
#include "levels.h"
#include "state.h"

namespace {

const char* const MENU_DIRECTORY = "/usr/gp2x";
const char* const MENU_PROGRAM = "/usr/gp2x/gp2xmenu";

} // namespace

int init() {
    if (SDL_Init(SDL_INIT_EVERYTHING) < 0) {
        // The editor needs no sound or CD: a desktop without them still runs it.
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_JOYSTICK) < 0) {
            reportFailure("SDL_Init", SDL_GetError());
            return -1;
        }
    }
    // SDL turns SIGINT and SIGTERM into a quit request, which the editor
    // ignores; the system must still be able to stop it.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    TTF_Init();
    font10 = TTF_OpenFont("Vera.ttf", 10);
    if (font10 == NULL) {
        reportFailure("Vera.ttf", "cannot open the font; it must be in the working directory");
        return -1;
    }
    joystick = SDL_JoystickOpen(0); // none is no failure: the keys still drive the editor
    SDL_PollEvent(&event);
    screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, 16, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (screen == NULL) {
        reportFailure("SDL_SetVideoMode", SDL_GetError());
        return -1;
    }
    SDL_ShowCursor(SDL_DISABLE);
    g_currentColor = SDL_MapRGB(screen->format, 255, 255, 255);
    if (loadLevelList() != 0) {
        return -1;
    }
    return 0;
}

void openFirstLevel() {
    if (openLevel(1) == LEVEL_PAST_END) {
        addLevel();
    }
}

void getInput() {
    switch (takeInput()) {
    case BUTTON_START:
        editor::pause();
        break;
    case BUTTON_L:
        changeLevel(DIR_LEFT);
        break;
    case BUTTON_R:
        changeLevel(DIR_RIGHT);
        break;
    case BUTTON_VOLUME_16:
        swapLevel(DIR_RIGHT);
        break;
    case BUTTON_VOLUME_17:
        swapLevel(DIR_LEFT);
        break;
    default:
        break;
    }
}

void gameLoop() {
    do {
        clearScreen();
        drawCubes();
        drawPointer();
        drawPlayer();
        getInput();
        if (g_resourcesReleased) {
            return; // the game command released SDL and the game did not start
        }
        checkInput();
        presentScreen();
    } while (!g_quit);
}

void exitHandOff() {
    if (!g_resourcesReleased) {
        if (font10 != NULL) {
            TTF_CloseFont(font10);
            font10 = NULL;
        }
        SDL_Quit();
        g_resourcesReleased = 1;
    }
    sync();
    if (chdir(MENU_DIRECTORY) != 0) {
        // Not on the handheld: the menu program below cannot start either.
    }
    execl(MENU_PROGRAM, MENU_PROGRAM, static_cast<char*>(NULL));
}

// The tests link everything above and bring their own entry point.
#ifndef TUMBRIX_NO_ENTRY_POINT
int main() {
    int started = init();
    if (started == 0) {
        openFirstLevel();
        editor::pause();
        if (!g_resourcesReleased) {
            gameLoop();
        }
    }
    exitHandOff();
    // Still here: the menu program could not be started, as on a desktop.
    return started == 0 ? 0 : 1;
}
#endif
