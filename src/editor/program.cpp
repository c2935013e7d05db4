// SPDX-License-Identifier: Zlib
// Start-up, the frame loop and the exit hand-off to the handheld's menu.
#include "program.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <SDL_syswm.h>
#include <SDL_thread.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "picture.h"
#include "window.h"
#include "edits.h"
#include "eventwait.h"
#include "failure.h"
#include "fontfile.h"
#include "handoff.h"
#include "help.h"
#include "input.h"
#include "keysscreen.h"
#include "leaving.h"
#include "levelops.h"
#include "levels.h"
#include "overview.h"
#include "packsteps.h"
#include "pictureimport.h"
#include "rename.h"
#include "state.h"
#include "statusbar.h"

namespace {

const char* const MENU_DIRECTORY = "/usr/gp2x";
const char* const MENU_PROGRAM = "/usr/gp2x/gp2xmenu";

// Opens the first font file found (the working directory's, else the
// installed one) at point size 10; reports a failure as one line naming the
// places looked at or the file that is no font.
TTF_Font* openFont() {
    std::vector<std::string> places = fontPlaces();
    std::string path = findFontFile(places);
    if (path.empty()) {
        reportFailure(FONT_FILE_NAME, fontMissingReason(places).c_str());
        return NULL;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), 10);
    if (font == NULL) {
        std::string reason = std::string("cannot open as a font: ") + TTF_GetError();
        reportFailure(path.c_str(), reason.c_str());
    }
    return font;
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

// The self-pipe of the stop signals: the handler writes a byte into it, which
// wakes the editor where it sleeps (connectWakeUps). Where it sleeps in
// SDL_WaitEvent, a thread that sleeps on the other end turns the byte into an
// SDL event: SDL_PushEvent is no call for a signal handler, but a thread may
// make it.
int wakePipe[2] = {-1, -1};
SDL_Thread* wakeThread = NULL; // sleeps on wakePipe until the process ends

// Signals this soon after the first are the same stop: a session manager
// sends SIGTERM and at once SIGHUP, an impatient user presses Ctrl+C twice.
const Uint32 SAME_STOP_MS = 1000;
volatile Uint32 firstStopAt = 0; // SDL_GetTicks() of the first stop signal

void onStopSignal(int signalNumber) {
    const Uint32 now = SDL_GetTicks();
    if (g_stopSignal != 0) {
        if (now - firstStopAt < SAME_STOP_MS) {
            return; // the save and quit it asks for is under way
        }
        // A later signal: the first one's save failed, or hangs.
        _exit(1);
    }
    firstStopAt = now;
    g_stopSignal = signalNumber;
    int savedErrno = errno;
    char byte = 1;
    if (write(wakePipe[1], &byte, 1) != 1) {
        // No pipe: the flag is still what the editor acts on.
    }
    errno = savedErrno;
}

int forwardWakeUps(void*) {
    for (;;) {
        char byte;
        ssize_t n = read(wakePipe[0], &byte, 1);
        if (n == 1) {
            SDL_Event wake;
            memset(&wake, 0, sizeof wake);
            wake.type = SDL_USEREVENT;
            SDL_PushEvent(&wake);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return 0;
        }
    }
}

// SIGINT, SIGTERM and SIGHUP ask the editor to save and quit as closing the
// window does: the handler only records the signal (and wakes a wait), the
// frame loop acts on it. More signals within a second are the same request;
// one after that ends the editor at once with status 1.
void installStopSignals() {
    if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        reportFailure("pipe2", strerror(errno));
    }
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    const int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
    for (int i = 0; i < 3; ++i) {
        sigaddset(&action.sa_mask, STOP_SIGNALS[i]);
    }
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) {
        sigaction(STOP_SIGNALS[i], &action, NULL);
    }
}

// Lets a stop signal wake the editor wherever it sleeps: in poll() on the
// window system's connection, the wake-up pipe is watched beside it; where
// the modal screens wait in SDL_WaitEvent, a thread turns the pipe's byte
// into an event for it.
void connectWakeUps() {
    if (wakePipe[0] < 0) {
        return;
    }
    if (canWaitForEvents()) {
        setWakeDescriptor(wakePipe[0]);
        return;
    }
    if (wakeThread != NULL) {
        return;
    }
    // The thread sleeps in read(); only the handler's end must never block.
    fcntl(wakePipe[0], F_SETFL, fcntl(wakePipe[0], F_GETFL) & ~O_NONBLOCK);
    // SDL's threads block these signals, so they reach the main thread.
    wakeThread = SDL_CreateThread(forwardWakeUps, NULL);
    if (wakeThread == NULL) {
        reportFailure("SDL_CreateThread", SDL_GetError());
    }
}

// SDL_Init without the Compose file: on X11 SDL opens an input method, and
// libX11's own parses the locale's whole Compose file (two thirds of the
// start-up's instructions) although the editor takes no composed text. An
// empty file stands in for SDL_Init only; the programs the editor hands over
// to inherit the environment as it was.
int startSdl(Uint32 subsystems) {
    const char* const VARIABLE = "XCOMPOSEFILE";
    const char* given = getenv(VARIABLE);
    const bool hadOne = given != NULL;
    const std::string saved = hadOne ? given : "";
    setenv(VARIABLE, "/dev/null", 1);
    int result = SDL_Init(subsystems);
    if (hadOne) {
        setenv(VARIABLE, saved.c_str(), 1);
    } else {
        unsetenv(VARIABLE);
    }
    return result;
}

} // namespace

int parseArguments(int argc, const char* const* argv, Arguments& parsed) {
    parsed.scale = 1;
    parsed.scaleGiven = false;
    parsed.problem.clear();
    parsed.help = false;
    parsed.version = false;
    parsed.directory.clear();
    bool directoryGiven = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool longForm = strncmp(arg, "--directory=", 12) == 0;
        if (strcmp(arg, "-C") == 0 || strcmp(arg, "--directory") == 0 || longForm) {
            if (directoryGiven) {
                parsed.problem = "the directory given twice";
                return -1;
            }
            if (!longForm && i + 1 >= argc) {
                parsed.problem = std::string(arg) + " needs a directory";
                return -1;
            }
            parsed.directory = longForm ? arg + 12 : argv[++i];
            if (parsed.directory.empty()) {
                parsed.problem = "the directory is empty";
                return -1;
            }
            directoryGiven = true;
        } else if (strcmp(arg, "--help") == 0) {
            parsed.help = true;
        } else if (strcmp(arg, "--version") == 0) {
            parsed.version = true;
        } else if (strcmp(arg, "--scale") == 0) {
            if (parsed.scaleGiven) {
                parsed.problem = "--scale given twice";
                return -1;
            }
            if (i + 1 >= argc) {
                parsed.problem = "--scale needs a number from 1 to 6";
                return -1;
            }
            const char* value = argv[++i];
            // One digit, 1 to 6: 6 already gives a 1920x1440 window.
            if (value[0] < '1' || value[0] > '6' || value[1] != '\0') {
                parsed.problem =
                    std::string("--scale takes a number from 1 to 6, not \"") + value + "\"";
                return -1;
            }
            parsed.scale = value[0] - '0';
            parsed.scaleGiven = true;
        } else {
            parsed.problem = std::string("unknown argument \"") + arg + "\"";
            return -1;
        }
    }
    return 0;
}

int enterDirectory(const std::string& directory) {
    // Opened first: a directory that cannot be read fails here, before
    // anything starts or is created in it.
    DIR* opened = opendir(directory.c_str());
    if (opened == NULL) {
        reportFailure(directory.c_str(), strerror(errno));
        return -1;
    }
    errno = 0;
    const bool readable = readdir(opened) != NULL; // "." at least, where it can be read
    const int readError = errno;
    closedir(opened);
    if (!readable) {
        reportFailure(directory.c_str(), readError != 0 ? strerror(readError) : "cannot be read");
        return -1;
    }
    if (chdir(directory.c_str()) != 0) {
        reportFailure(directory.c_str(), strerror(errno));
        return -1;
    }
    return 0;
}

int init() {
    // Only what the editor uses: no sound, and no timer thread (SDL_GetTicks
    // and SDL_Delay work without it), so an idle editor is one quiet thread
    // (on the handheld, and one that sleeps until a stop signal comes).
    if (startSdl(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        reportFailure("SDL_Init", SDL_GetError());
        return -1;
    }
    // After SDL_Init, which puts its own handlers in place.
    installStopSignals();
    if (TTF_Init() < 0) {
        reportFailure("TTF_Init", TTF_GetError());
        return -1;
    }
    font10 = openFont();
    if (font10 == NULL) {
        return -1;
    }
    joystick = SDL_JoystickOpen(0); // none is no failure: the keys still drive the editor
    SDL_Event discarded;
    SDL_PollEvent(&discarded);
    if (openScreen(g_scale) != 0) {
        return -1;
    }
    g_windowSystem = hasWindowSystem();
    findEventDescriptor();
    connectWakeUps();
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

namespace {

void saveOpenLevel() {
    if (saveLevel() != 0) {
        tellSaveFailed(errno); // the level stays marked changed
    }
}

void previousLevel() {
    changeLevel(DIR_LEFT);
}

void nextLevel() {
    changeLevel(DIR_RIGHT);
}

void moveForwards() {
    swapLevel(DIR_RIGHT);
}

void moveBackwards() {
    swapLevel(DIR_LEFT);
}

// The overview and renaming; closing the window there saves and quits too.
void openOverview() {
    if (showOverview() == WINDOW_CLOSED) {
        saveAndQuit();
    }
}

void renameOpenLevel() {
    if (askToRenameLevel(g_currentLevel) == WINDOW_CLOSED) {
        saveAndQuit();
    }
}

void importPicture() {
    if (askToImportPicture() == WINDOW_CLOSED) {
        saveAndQuit();
    }
}

// Ctrl+D and Ctrl+N on the editor screen: the new level comes right after
// the open one, which stays open; the bar says what was made.
void duplicateOpenLevel() {
    std::string said;
    addLevelAfter(g_currentLevel, true, said);
    showStatusNotice(said);
}

void insertBlankLevel() {
    std::string said;
    addLevelAfter(g_currentLevel, false, said);
    showStatusNotice(said);
}

// What each command of the key table does; the keys themselves are only in
// the table.
struct CommandRun {
    EditorCommand command;
    void (*run)();
};

const CommandRun COMMAND_RUNS[] = {
    {COMMAND_HELP_SCREEN, showHelpScreen},
    {COMMAND_PREVIOUS_LEVEL, previousLevel},
    {COMMAND_NEXT_LEVEL, nextLevel},
    {COMMAND_SAVE, saveOpenLevel},
    {COMMAND_MOVE_FORWARDS, moveForwards},
    {COMMAND_MOVE_BACKWARDS, moveBackwards},
    {COMMAND_OVERVIEW, openOverview},
    {COMMAND_RENAME, renameOpenLevel},
    {COMMAND_KEYS_SCREEN, showKeysScreen},
    {COMMAND_SAVE_AND_QUIT, saveAndQuit},
    {COMMAND_IMPORT_PICTURE, importPicture},
    {COMMAND_DUPLICATE, duplicateOpenLevel},
    {COMMAND_INSERT, insertBlankLevel},
    {COMMAND_REVERT, askToRevertLevel},
    {COMMAND_LEAVE_UNSAVED, leaveWithoutSaving},
};

// Memory ran out in the middle of a press (a fill's cells, a turned paste),
// a held key's step or a command (the overview's pages, the histories kept
// when changing level): what it started is given up, and the editor goes on
// with the level and its edits.
// `reason` is a fixed text: nothing is allocated to say it.
void sayMemoryRanOut(const char* reason) {
    reportFailure("memory", reason);
    forgetScreen();
    showLevelInStatusBar(0);
    showStatusNotice("Not enough memory");
}

void runCommand(void (*run)()) {
    try {
        run();
    } catch (const std::bad_alloc&) {
        sayMemoryRanOut("not enough for the command; the level and its edits stay");
    }
}

} // namespace

void runInputStep() {
    // A stop signal takes the way that closing the window takes.
    bool userPressed = false;
    EditorCommand command = NO_COMMAND;
    bool ranOut = false;
    try {
        command = stopSignalPending() ? COMMAND_SAVE_AND_QUIT : handleNextEvent(&userPressed);
    } catch (const std::bad_alloc&) {
        ranOut = true;
    }
    if (userPressed) {
        showStatusNotice(""); // a notice lasts until the next key or click
    }
    if (ranOut) {
        sayMemoryRanOut("not enough for the edit; the level and its edits stay");
    }
    int x = 0;
    int y = 0;
    const bool overGrid = cellUnderPointer(x, y);
    showPointerCellInStatusBar(overGrid, x, y);
    showPointerCellInPicture(overGrid, x, y);
    for (size_t i = 0; i < sizeof COMMAND_RUNS / sizeof COMMAND_RUNS[0]; ++i) {
        if (COMMAND_RUNS[i].command == command) {
            if (command != COMMAND_SAVE) {
                // Another screen takes the mouse button's release: what a
                // drag shows goes now, not at the next motion back here.
                dropMouseDrags();
            }
            runCommand(COMMAND_RUNS[i].run);
            return;
        }
    }
}

void runFrameLoop() {
    Uint32 tickOrigin = SDL_GetTicks();
    if (drawEditorScreen() || statusBarOutdated()) {
        presentScreen();
    }
    do {
        int eventWaiting = eventPending();
        runInputStep();
        if (g_resourcesReleased) {
            return; // the game command released SDL and the game did not start
        }
        try {
            actOnHeldButtons();
        } catch (const std::bad_alloc&) {
            sayMemoryRanOut("not enough for the held key; the level and its edits stay");
        }
        updateTitle(); // also for a save, which changes the title but no pixel
        if (g_quit) {
            break;
        }
        // What the step changed is drawn and presented at once, the bar's
        // change with it; the picture is composed once a step.
        if (drawEditorScreen() || statusBarOutdated()) {
            presentScreen();
        }
        if (!eventWaiting) {
            Uint32 step = msUntilHeldStep();
            if (canWaitForEvents()) {
                // Nothing changes before an event, the cursor's next flash
                // or a held direction's next step.
                Uint32 flash = msUntilCursorFlash();
                waitForEvents(step < flash ? step : flash);
            } else {
                Uint32 wait = msToNextTick(SDL_GetTicks() - tickOrigin);
                SDL_Delay(step < wait ? step : wait);
            }
        }
    } while (!g_quit);
}

void resetEditorState() {
    resetSharedState();
    resetLevels();
    resetEdits();
    resetFonts();
    resetWindow();
    resetPicture();
    resetStatusBar();
    resetInput();
    resetWaits();
    resetPictureImport();
    resetKeysScreen();
    resetPackSteps();
}

void exitHandOff() {
    handOffTo(MENU_DIRECTORY, MENU_PROGRAM);
}
