// Start-up, the frame loop and the exit hand-off to the handheld's menu.
#include "program.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <SDL_syswm.h>
#include <sys/stat.h>
#include <unistd.h>

#include "draw.h"
#include "failure.h"
#include "handoff.h"
#include "help.h"
#include "input.h"
#include "levelops.h"
#include "levels.h"
#include "state.h"

namespace {

const char* const MENU_DIRECTORY = "/usr/gp2x";
const char* const MENU_PROGRAM = "/usr/gp2x/gp2xmenu";
const char* const FONT_FILE = "Vera.ttf";

// Says why the font did not open: a missing file, or SDL_ttf's own reason.
void reportFontFailure() {
    struct stat info;
    if (stat(FONT_FILE, &info) != 0 && errno == ENOENT) {
        reportFailure(FONT_FILE, "cannot open the font; it must be in the working directory");
    } else {
        std::string reason = std::string("cannot open as a font: ") + TTF_GetError();
        reportFailure(FONT_FILE, reason.c_str());
    }
}

// Frames follow a 60 Hz tick. Three ticks make exactly 50 ms, so the ticks
// fall on 17, 34 and 50 ms (rounded up) of every 50 ms since the loop began.
Uint32 msToNextTick(Uint32 sinceOrigin) {
    const Uint32 TICKS_MS[3] = {17, 34, 50};
    Uint32 inPeriod = sinceOrigin % 50;
    int next = 0;
    while (TICKS_MS[next] <= inPeriod) {
        ++next;
    }
    return TICKS_MS[next] - inPeriod;
}

// Whether an event is queued; a frame that finds none waits for the next tick.
int eventPending() {
    SDL_PumpEvents();
    return SDL_PeepEvents(NULL, 0, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0;
}

// True where a window system shows the editor (a desktop), false on the
// handheld's own screen, where a pointer must never be drawn.
int hasWindowSystem() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWMInfo(&info) > 0;
}

} // namespace

int parseArguments(int argc, const char* const* argv, Arguments& parsed) {
    parsed.scale = 1;
    parsed.help = false;
    parsed.version = false;
    bool scaleGiven = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (strcmp(arg, "--help") == 0) {
            parsed.help = true;
        } else if (strcmp(arg, "--version") == 0) {
            parsed.version = true;
        } else if (strcmp(arg, "--scale") == 0 && !scaleGiven && i + 1 < argc) {
            const char* value = argv[++i];
            // One digit, 1 to 6: 6 already gives a 1920x1440 window.
            if (value[0] < '1' || value[0] > '6' || value[1] != '\0') {
                return -1;
            }
            parsed.scale = value[0] - '0';
            scaleGiven = true;
        } else {
            return -1;
        }
    }
    return 0;
}

int init() {
    // Only what the editor uses: no sound, and no timer thread (SDL_GetTicks
    // and SDL_Delay work without it), so an idle editor is one quiet thread.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        reportFailure("SDL_Init", SDL_GetError());
        return -1;
    }
    // SDL turns SIGINT and SIGTERM into a quit request, which the editor
    // ignores; the system must still be able to stop it.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    if (TTF_Init() < 0) {
        reportFailure("TTF_Init", TTF_GetError());
        return -1;
    }
    font10 = TTF_OpenFont(FONT_FILE, 10);
    if (font10 == NULL) {
        reportFontFailure();
        return -1;
    }
    joystick = SDL_JoystickOpen(0); // none is no failure: the keys still drive the editor
    SDL_Event discarded;
    SDL_PollEvent(&discarded);
    if (openScreen(g_scale) != 0) {
        return -1;
    }
    g_windowSystem = hasWindowSystem();
    SDL_ShowCursor(SDL_DISABLE);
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

void runInputStep() {
    switch (handleNextEvent()) {
    case BUTTON_START:
        showHelpScreen();
        break;
    case BUTTON_L:
        changeLevel(DIR_LEFT);
        break;
    case BUTTON_R:
        changeLevel(DIR_RIGHT);
        break;
    case BUTTON_Y:
        if (saveLevel() != 0) {
            tellSaveFailed(errno); // the level stays marked changed
        }
        break;
    case BUTTON_VOLUME_UP:
        swapLevel(DIR_RIGHT);
        break;
    case BUTTON_VOLUME_DOWN:
        swapLevel(DIR_LEFT);
        break;
    case WINDOW_CLOSED:
        saveAndQuit(); // closing the window is the help screen's L
        break;
    default:
        break;
    }
}

void runFrameLoop() {
    Uint32 tickOrigin = SDL_GetTicks();
    do {
        int drawn = drawEditorScreen(); // nothing when the screen already shows it
        int eventWaiting = eventPending();
        runInputStep();
        if (g_resourcesReleased) {
            return; // the game command released SDL and the game did not start
        }
        actOnHeldButtons();
        updateTitle(); // also for a save, which changes the title but no pixel
        if (drawn) {
            presentScreen();
        }
        if (!eventWaiting && !g_quit) {
            Uint32 wait = msToNextTick(SDL_GetTicks() - tickOrigin);
            Uint32 step = msUntilHeldStep();
            SDL_Delay(step < wait ? step : wait);
        }
    } while (!g_quit);
}

void exitHandOff() {
    handOffTo(MENU_DIRECTORY, MENU_PROGRAM);
}
