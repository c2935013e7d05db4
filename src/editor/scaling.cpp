// SPDX-License-Identifier: Zlib
// Copying 320-pixel-wide pictures into a scaled window, each pixel an N by N
// square, in the window's own pixel format: the editor's picture and the
// status bar under it.
#include "scaling.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TUMBRIX_WIDE_VECTORS 1

// Where the processor has AVX2, 32-bit pixels are enlarged eight at a time:
// one load, n permutes into the n vectors of their n*8 window pixels, and
// each vector stored into all n window rows, with no row copied afterwards.
// The permutes' lanes: lane k of vector j takes pixel (8j + k) / n.
struct WidePermutes {
    int lanes[7][6][8]; // [n][j][k]
    WidePermutes() {
        for (int n = 1; n <= 6; ++n) {
            for (int j = 0; j < n; ++j) {
                for (int k = 0; k < 8; ++k) {
                    lanes[n][j][k] = (8 * j + k) / n;
                }
            }
        }
    }
};
const WidePermutes widePermutes;

// N a constant, so that the permutes and stores unroll.
template <int N>
__attribute__((target("avx2"))) int widenRowsWide(Uint8* target, int pitch, const Uint32* in,
                                                  int count) {
    __m256i permutes[N];
    for (int j = 0; j < N; ++j) {
        permutes[j] =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(widePermutes.lanes[N][j]));
    }
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
        Uint8* column = target + static_cast<size_t>(x) * N * sizeof(Uint32);
#pragma GCC unroll 6
        for (int j = 0; j < N; ++j) {
            const __m256i wide = _mm256_permutevar8x32_epi32(pixels, permutes[j]);
            Uint8* out = column + j * sizeof(__m256i);
#pragma GCC unroll 6
            for (int r = 0; r < N; ++r) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + r * pitch), wide);
            }
        }
    }
    return x;
}

int widenRowsWide(Uint8* target, int pitch, const Uint32* in, int count, int n) {
    switch (n) {
    case 2:
        return widenRowsWide<2>(target, pitch, in, count);
    case 3:
        return widenRowsWide<3>(target, pitch, in, count);
    case 4:
        return widenRowsWide<4>(target, pitch, in, count);
    case 5:
        return widenRowsWide<5>(target, pitch, in, count);
    case 6:
        return widenRowsWide<6>(target, pitch, in, count);
    default:
        return 0;
    }
}

bool hasWideVectors() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define TUMBRIX_WIDE_COPY 1

// Copies the leading multiple of 32 bytes with AVX2, sixteen vectors a
// round where there are as many: a kept window picture is megabytes, and
// the C library's copy costs several times the instructions. Returns how
// many bytes it copied.
__attribute__((target("avx2"))) size_t copyWide(Uint8* to, const Uint8* from, size_t bytes) {
    const size_t vector = sizeof(__m256i);
    const size_t round = 16 * vector;
    const Uint8* in = from;
    Uint8* out = to;
    for (const Uint8* end = from + bytes / round * round; in != end; in += round, out += round) {
        __m256i v[16];
#pragma GCC unroll 16
        for (int k = 0; k < 16; ++k) {
            v[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in) + k);
        }
#pragma GCC unroll 16
        for (int k = 0; k < 16; ++k) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out) + k, v[k]);
        }
    }
    for (const Uint8* end = from + bytes / vector * vector; in != end;
         in += vector, out += vector) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)));
    }
    return static_cast<size_t>(in - from);
}

bool hasWideCopy() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

bool wideVectorsAllowed = true;

// Widens one row of 32-bit pixels straight into all n window rows with wide
// vectors, where there are; returns how many pixels it did (from the left).
int widenRowsWithVectors(Uint8* target, int pitch, const Uint32* in, int count, int n) {
#ifdef TUMBRIX_WIDE_VECTORS
    if (wideVectorsAllowed && n >= 2 && hasWideVectors()) {
        return widenRowsWide(target, pitch, in, count, n);
    }
#else
    (void)target;
    (void)pitch;
    (void)in;
    (void)count;
    (void)n;
#endif
    return 0;
}

// Enlarges one rectangle of `from` into the window, `top` window rows down:
// with wide vectors, each source row straight into its N window rows;
// otherwise each source row is widened into the first of its window rows,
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
        const int wide = sizeof(Pixel) == sizeof(Uint32)
                             ? widenRowsWithVectors(firstRow, window->pitch,
                                                    reinterpret_cast<const Uint32*>(in), r.w, n)
                             : 0;
        if (n == 1) { // a window with the status bar at scale 1: a plain copy
            memcpy(firstRow, in, sourceBytes);
        } else if (wide > 0) {
            if (wide < r.w) { // the last few pixels, one by one
                const size_t done = static_cast<size_t>(wide) * n * sizeof(Pixel);
                widenRow<Pixel>(firstRow + done, reinterpret_cast<const Pixel*>(in) + wide,
                                r.w - wide, n);
                for (int k = 1; k < n; ++k) {
                    memcpy(firstRow + k * window->pitch + done, firstRow + done, rowBytes - done);
                }
            }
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

void allowWideVectors(bool allowed) {
    wideVectorsAllowed = allowed;
}

void copyPixelBytes(void* to, const void* from, size_t bytes) {
    Uint8* out = static_cast<Uint8*>(to);
    const Uint8* in = static_cast<const Uint8*>(from);
    size_t done = 0;
#ifdef TUMBRIX_WIDE_COPY
    if (wideVectorsAllowed && hasWideCopy()) {
        done = copyWide(out, in, bytes);
    }
#endif
    if (done < bytes) {
        memcpy(out + done, in + done, bytes - done);
    }
}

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
