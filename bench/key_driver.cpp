// SPDX-License-Identifier: Zlib
// Preloaded into the editor (LD_PRELOAD) to count what single key presses
// cost, the whole program with its drawing and presenting: it plays
// TUMBRIX_BENCH_SETUP once the help screen first waits, then
// TUMBRIX_BENCH_KEYS TUMBRIX_BENCH_REPEAT times (default 20), then closes
// the window (the editor saves and quits). Keys are SDL's key names
// separated by spaces, each pressed and released; callgrind collects from a
// press marked with a leading '*' until the next press, with the clock held
// still so that the cursor's flashing does not mix in. The start-up, from
// exec until the help screen first waits, is dumped on its own first.
// It uses nothing of the C++ library, so that preloading it adds no
// library (and no relocations) to the start-up it measures.
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <strings.h>

#include <SDL.h>

#ifdef TUMBRIX_CALLGRIND_MARKS
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS_AT(x)
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace {

const Uint8 OURS = 0xEE; // in key.which: an event the driver queued

const size_t MOST_EVENTS = 8192;
SDL_Event script[MOST_EVENTS];
bool countedAt[MOST_EVENTS]; // per event of the script
size_t scriptLength = 0;
size_t next = 0;
bool pendingOurs = false;
bool started = false;
bool collecting = false;
int calls = 0;
bool frozen = false;
Uint32 frozenAt = 0;

SDLKey keyNamed(const char* name) {
    for (int k = SDLK_FIRST; k < SDLK_LAST; ++k) {
        const char* n = SDL_GetKeyName(static_cast<SDLKey>(k));
        if (n != NULL && strcasecmp(n, name) == 0) {
            return static_cast<SDLKey>(k);
        }
    }
    return SDLK_UNKNOWN;
}

void addEvent(const SDL_Event& e, bool counted) {
    if (scriptLength < MOST_EVENTS - 1) { // the last place is the closing's
        script[scriptLength] = e;
        countedAt[scriptLength] = counted;
        ++scriptLength;
    }
}

// Keys separated by spaces; a key name holds no space.
void addPresses(const char* keys, bool countable) {
    char word[64];
    for (const char* at = keys != NULL ? keys : ""; *at != '\0';) {
        const size_t skip = strspn(at, " ");
        const size_t length = strcspn(at + skip, " ");
        if (length == 0) {
            break;
        }
        const size_t kept = length < sizeof word - 1 ? length : sizeof word - 1;
        memcpy(word, at + skip, kept);
        word[kept] = '\0';
        at += skip + length;
        const bool counted = countable && word[0] == '*';
        const char* name = counted ? word + 1 : word;
        // "ctrl+KEY" holds Ctrl; "joyN" is the handheld's button N.
        const bool ctrl = strncasecmp(name, "ctrl+", 5) == 0;
        const bool joystick = strncasecmp(name, "joy", 3) == 0 && name[3] >= '0' && name[3] <= '9';
        const SDLKey key = joystick ? SDLK_UNKNOWN : keyNamed(ctrl ? name + 5 : name);
        for (int down = 1; down >= 0; --down) {
            SDL_Event e;
            memset(&e, 0, sizeof e);
            if (joystick) {
                e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
                e.jbutton.type = e.type;
                e.jbutton.which = OURS;
                e.jbutton.button = static_cast<Uint8>(atoi(name + 3));
                e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
                addEvent(e, counted && down);
                continue;
            }
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.type = e.type;
            e.key.which = OURS;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            e.key.keysym.mod = ctrl ? KMOD_LCTRL : KMOD_NONE;
            addEvent(e, counted && down);
        }
    }
}

void makeScript() {
    addPresses(getenv("TUMBRIX_BENCH_SETUP"), false);
    const char* repeat = getenv("TUMBRIX_BENCH_REPEAT");
    const int times = repeat != NULL && atoi(repeat) > 0 ? atoi(repeat) : 20;
    for (int i = 0; i < times; ++i) {
        addPresses(getenv("TUMBRIX_BENCH_KEYS"), true);
    }
    SDL_Event quit;
    memset(&quit, 0, sizeof quit);
    quit.type = SDL_QUIT;
    script[scriptLength] = quit;
    countedAt[scriptLength] = false;
    ++scriptLength;
}

void pushNext() {
    if (!pendingOurs && next < scriptLength) {
        SDL_PushEvent(&script[next]);
        pendingOurs = true;
    }
}

bool isOurs(const SDL_Event& e) {
    return e.type == SDL_QUIT ||
           ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.which == OURS) ||
           ((e.type == SDL_JOYBUTTONDOWN || e.type == SDL_JOYBUTTONUP) && e.jbutton.which == OURS);
}

// Before the editor takes an event.
void beforeTake() {
    if (++calls == 1) {
        return; // start-up's discarded event
    }
    if (!started) {
        CALLGRIND_DUMP_STATS_AT("start-up");
        CALLGRIND_TOGGLE_COLLECT;
        started = true;
        makeScript();
        frozenAt = SDL_GetTicks();
        frozen = true;
    }
    pushNext();
}

// After it took `e`: a press (or the closing) ends what was being counted,
// a marked press starts it; the next event is queued at once, so that the
// frame loop never sleeps between them.
void afterTake(int taken, const SDL_Event* e) {
    if (!started || taken != 1 || e == NULL || !isOurs(*e)) {
        return;
    }
    pendingOurs = false;
    const size_t index = next++;
    if (e->type != SDL_KEYUP && e->type != SDL_JOYBUTTONUP) {
        if (collecting) {
            CALLGRIND_TOGGLE_COLLECT;
            collecting = false;
        }
        if (countedAt[index]) {
            CALLGRIND_TOGGLE_COLLECT;
            collecting = true;
        }
    }
    pushNext();
}

} // namespace

extern "C" Uint32 SDL_GetTicks(void) {
    typedef Uint32 (*GetTicks)(void);
    // Set on first use, without the C++ library's guard: a second thread
    // there at that moment would store the same value.
    static GetTicks real = NULL;
    if (real == NULL) {
        real = reinterpret_cast<GetTicks>(dlsym(RTLD_NEXT, "SDL_GetTicks"));
    }
    return frozen ? frozenAt : real();
}

extern "C" int SDL_PollEvent(SDL_Event* event) {
    typedef int (*PollEvent)(SDL_Event*);
    static PollEvent real = NULL;
    if (real == NULL) {
        real = reinterpret_cast<PollEvent>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
    }
    beforeTake();
    const int taken = real(event);
    afterTake(taken, event);
    return taken;
}

extern "C" int SDL_WaitEvent(SDL_Event* event) {
    typedef int (*WaitEvent)(SDL_Event*);
    static WaitEvent real = NULL;
    if (real == NULL) {
        real = reinterpret_cast<WaitEvent>(dlsym(RTLD_NEXT, "SDL_WaitEvent"));
    }
    beforeTake();
    const int taken = real(event);
    afterTake(taken, event);
    return taken;
}
