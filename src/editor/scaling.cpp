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

// Enlarges one rectangle of `from` into the window, `top` window rows down:
// each source row is widened once into the first of its window rows, which
// is then copied into the other N-1.
template <typename Pixel>
void scaleRect(SDL_Surface* window, const SDL_Surface* from, const SDL_Rect& r, int top) {
    const int n = g_scale;
    const size_t rowBytes = static_cast<size_t>(r.w * n) * sizeof(Pixel);
    const Uint8* source = static_cast<const Uint8*>(from->pixels);
    Uint8* target = static_cast<Uint8*>(window->pixels) + static_cast<size_t>(top) * window->pitch;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const Pixel* in = reinterpret_cast<const Pixel*>(source + y * from->pitch) + r.x;
        Uint8* firstRow = target + static_cast<size_t>(y * n) * window->pitch +
                          static_cast<size_t>(r.x * n) * sizeof(Pixel);
        if (n == 1) { // a window with the status bar at scale 1: a plain copy
            memcpy(firstRow, in, rowBytes);
            continue;
        }
        Pixel* out = reinterpret_cast<Pixel*>(firstRow);
        for (int x = 0; x < r.w; ++x) {
            const Pixel value = in[x];
            for (int k = 0; k < n; ++k) {
                *out++ = value;
            }
        }
        for (int k = 1; k < n; ++k) {
            memcpy(firstRow + k * window->pitch, firstRow, rowBytes);
        }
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
