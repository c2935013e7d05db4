// SPDX-License-Identifier: Zlib
// Copying 320-pixel-wide pictures into a scaled window, each pixel an N by N
// square, in the window's own pixel format: the editor's picture and the
// status bar under it.
#include "scaling.h"

#include <cstring>

#include "state.h"

namespace {

// A 24-bit pixel, copied as its three bytes.
struct Pixel24 {
    Uint8 bytes[3];
};

// Widens one row of `count` pixels, each into n copies side by side.
template <typename Pixel> void widenRow(Uint8* target, const Pixel* in, int count, int n) {
    Pixel* out = reinterpret_cast<Pixel*>(target);
    for (int x = 0; x < count; ++x) {
        const Pixel value = in[x];
        for (int k = 0; k < n; ++k) {
            *out++ = value;
        }
    }
}

// 32-bit pixels, the desktop's usual depth, go out two at a time as 64-bit
// stores (memcpy, since the target need not be 8-byte aligned).
void storePair(Uint8*& out, Uint32 a, Uint32 b) {
    Uint32 pair[2] = {a, b};
    memcpy(out, pair, sizeof pair);
    out += sizeof pair;
}

template <> void widenRow<Uint32>(Uint8* target, const Uint32* in, int count, int n) {
    Uint8* out = target;
    if (n == 3) {
        int x = 0;
        for (; x + 1 < count; x += 2) { // a a a b b b
            storePair(out, in[x], in[x]);
            storePair(out, in[x], in[x + 1]);
            storePair(out, in[x + 1], in[x + 1]);
        }
        for (int k = 0; x < count && k < 3; ++k) {
            memcpy(out + k * sizeof(Uint32), in + x, sizeof(Uint32));
        }
        return;
    }
    for (int x = 0; x < count; ++x) {
        const Uint32 value = in[x];
        int k = 0;
        for (; k + 1 < n; k += 2) {
            storePair(out, value, value);
        }
        if (k < n) {
            memcpy(out, &value, sizeof value);
            out += sizeof value;
        }
    }
}

// Enlarges one rectangle of `from` into the window, `top` window rows down:
// each source row is widened into the first of its window rows,
// which is then copied into the other N-1, and a row equal to the one above
// it (most rows of a picture made of cells or of a text screen) is copied
// whole from the window rows already made for that one.
template <typename Pixel>
void scaleRect(SDL_Surface* window, const SDL_Surface* from, const SDL_Rect& r, int top) {
    const int n = g_scale;
    const size_t sourceBytes = static_cast<size_t>(r.w) * sizeof(Pixel);
    const size_t rowBytes = sourceBytes * n;
    const Uint8* source = static_cast<const Uint8*>(from->pixels);
    Uint8* target = static_cast<Uint8*>(window->pixels) + static_cast<size_t>(top) * window->pitch;
    const Uint8* previousIn = NULL;
    const Uint8* previousRow = NULL;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const Uint8* in = source + y * from->pitch + static_cast<size_t>(r.x) * sizeof(Pixel);
        Uint8* firstRow = target + static_cast<size_t>(y * n) * window->pitch +
                          static_cast<size_t>(r.x * n) * sizeof(Pixel);
        if (n == 1) { // a window with the status bar at scale 1: a plain copy
            memcpy(firstRow, in, sourceBytes);
        } else if (previousIn != NULL && memcmp(in, previousIn, sourceBytes) == 0) {
            for (int k = 0; k < n; ++k) {
                memcpy(firstRow + k * window->pitch, previousRow, rowBytes);
            }
        } else {
            widenRow<Pixel>(firstRow, reinterpret_cast<const Pixel*>(in), r.w, n);
            for (int k = 1; k < n; ++k) {
                memcpy(firstRow + k * window->pitch, firstRow, rowBytes);
            }
        }
        previousIn = in;
        previousRow = firstRow;
    }
}

} // namespace

void scaleRects(SDL_Surface* window, const SDL_Surface* from, const SDL_Rect* rects, int count,
                int top) {
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) < 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        switch (from->format->BytesPerPixel) {
        case 1:
            scaleRect<Uint8>(window, from, rects[i], top);
            break;
        case 2:
            scaleRect<Uint16>(window, from, rects[i], top);
            break;
        case 3:
            scaleRect<Pixel24>(window, from, rects[i], top);
            break;
        default:
            scaleRect<Uint32>(window, from, rects[i], top);
            break;
        }
    }
    if (SDL_MUSTLOCK(window)) {
        SDL_UnlockSurface(window);
    }
}

void enlargeIntoWindow(SDL_Surface* window, const SDL_Surface* from, int top) {
    const SDL_Rect all = {0, 0, static_cast<Uint16>(from->w), static_cast<Uint16>(from->h)};
    scaleRects(window, from, &all, 1, top);
}
