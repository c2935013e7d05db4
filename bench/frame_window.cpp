// SPDX-License-Identifier: Zlib
// The cost of the editor's frames in a real window: run in an X server, it
// draws and presents a full level at the scale given, then
// TUMBRIX_BENCH_FRAMES more frames (default 100), counted by callgrind: each
// either changes one cell ("cell") or must show the whole window ("window").
//
// Usage: tumbrix-frame-window cell|window SCALE
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "callgrind_marks.h"
#include "picture.h"
#include "window.h"
#include "state.h"

int main(int argc, char** argv) {
    const bool oneCell = argc == 3 && strcmp(argv[1], "cell") == 0;
    const int scale = argc == 3 ? atoi(argv[2]) : 0;
    if (argc != 3 || (!oneCell && strcmp(argv[1], "window") != 0) || scale < 1 || scale > 6) {
        fprintf(stderr, "usage: tumbrix-frame-window cell|window SCALE\n");
        return 2;
    }
    const char* count = getenv("TUMBRIX_BENCH_FRAMES");
    const int frames = count != NULL && atoi(count) > 0 ? atoi(count) : 100;
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        fprintf(stderr, "tumbrix-frame-window: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    if (openScreen(scale) != 0) {
        SDL_Quit();
        return 1;
    }
    const char codes[] = "wfdbsi";
    for (int i = 0; i < LEVEL_CELLS; ++i) {
        g_grid[i] = static_cast<unsigned char>(codes[i % 6]);
    }
    drawEditorScreen();
    presentScreen();
    FRAMES_BEGIN();
    for (int i = 0; i < frames; ++i) {
        if (oneCell) {
            g_grid[cellIndex(20, 10)] = i % 2 == 0 ? 'e' : 'w';
        } else {
            forgetScreen(); // as after a question or the help screen
        }
        drawEditorScreen();
        presentScreen();
    }
    FRAMES_END();
    printf("depth %d\n", screen->format->BitsPerPixel);
    closeScreen();
    SDL_Quit();
    return 0;
}
