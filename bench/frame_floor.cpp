// SPDX-License-Identifier: Zlib
// The floor of a frame's cost: SDL alone clearing the 320x240 16-bit screen
// and presenting it, TUMBRIX_BENCH_FRAMES times (default 200).
#include <cstdio>
#include <cstdlib>

#include <SDL.h>

#include "callgrind_marks.h"

int main() {
    const char* count = getenv("TUMBRIX_BENCH_FRAMES");
    int frames = count != NULL ? atoi(count) : 200;
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        fprintf(stderr, "tumbrix-frame-floor: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* screen = SDL_SetVideoMode(320, 240, 16, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (screen == NULL) {
        fprintf(stderr, "tumbrix-frame-floor: SDL_SetVideoMode: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    FRAMES_BEGIN();
    for (int i = 0; i < frames; ++i) {
        SDL_FillRect(screen, NULL, SDL_MapRGB(screen->format, 0, 0, 0));
        SDL_Flip(screen);
    }
    FRAMES_END();
    SDL_Quit();
    return 0;
}
