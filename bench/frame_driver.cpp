// SPDX-License-Identifier: Zlib
// Preloaded into the editor (LD_PRELOAD) to measure its frames: leaves the
// help screen with START, then queues one X press for each of
// TUMBRIX_BENCH_FRAMES frames (default 200), so every frame has a new cursor
// colour to draw and none waits; then START and L save and quit. Callgrind
// counts exactly the frames between the first and the last X.
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

#include <SDL.h>

#include "callgrind_marks.h"

namespace {

int framesWanted() {
    const char* count = getenv("TUMBRIX_BENCH_FRAMES");
    return count != NULL && atoi(count) > 0 ? atoi(count) : 200;
}

void queueKey(SDLKey key) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

int waits = 0; // help screens seen
int polls = 0; // frames since the first help screen was left

} // namespace

// The help screen: START the first time, L (save and quit) after the frames.
extern "C" int SDL_WaitEvent(SDL_Event* event) {
    typedef int (*WaitEvent)(SDL_Event*);
    static WaitEvent real = reinterpret_cast<WaitEvent>(dlsym(RTLD_NEXT, "SDL_WaitEvent"));
    if (++waits == 1) {
        queueKey(SDLK_RETURN);
        queueKey(SDLK_x); // waiting for the first frame
    } else {
        queueKey(SDLK_LEFTBRACKET);
    }
    return real(event);
}

// The frame loop's poll: takes the queued event and queues the next frame's.
extern "C" int SDL_PollEvent(SDL_Event* event) {
    typedef int (*PollEvent)(SDL_Event*);
    static PollEvent real = reinterpret_cast<PollEvent>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
    if (waits == 0) {
        return real(event); // start-up's discarded event
    }
    ++polls;
    if (polls == 1) {
        FRAMES_BEGIN();
    } else if (polls == framesWanted() + 1) {
        FRAMES_END();
    }
    int taken = real(event);
    if (polls < framesWanted()) {
        queueKey(SDLK_x);
    } else if (polls == framesWanted()) {
        queueKey(SDLK_RETURN);
    }
    return taken;
}
