// SPDX-License-Identifier: Zlib
// Text and fonts: the fonts at each size, the one cache of lines as the font
// library renders them, measuring text and cutting it to a width.
#include "fonts.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fontfile.h"
#include "levelcore.h"
#include "state.h"

namespace {

// Lines as the font library rendered them (see-through ones converted to
// the window's pixel format, opaque ones as rendered: a line shown once, the
// overview's chosen name in the bar, would pay for the conversion and a
// copy): the text screens, the overview and the bar show the same lines
// again and again, and rendering one costs more than copying it. One
// shelf, keyed by all that decides the pixels but the video mode, with
// which it goes.
struct TextKey {
    const TTF_Font* font;
    std::string text;
    int style; // 0: solid, on nothing; 1: smoothed on the background; 2: the same, see-through
    Uint32 background;
    bool operator<(const TextKey& o) const {
        if (font != o.font) {
            return font < o.font;
        }
        if (style != o.style) {
            return style < o.style;
        }
        if (background != o.background) {
            return background < o.background;
        }
        return text < o.text;
    }
};
std::map<TextKey, SDL_Surface*> renderedTexts;
// Past this many lines the shelf starts again empty: the texts of one
// session's screens fit many times over, and a name typed letter by letter
// does not grow it without end.
const size_t MOST_RENDERED_TEXTS = 1024;

void forgetRenderedTexts() {
    for (std::map<TextKey, SDL_Surface*>::iterator i = renderedTexts.begin();
         i != renderedTexts.end(); ++i) {
        SDL_FreeSurface(i->second);
    }
    renderedTexts.clear();
}

Uint32 packed(const UiColour& c) {
    return static_cast<Uint32>(c.r) << 16 | static_cast<Uint32>(c.g) << 8 | c.b;
}

// `text` rendered in `style`; one with see-through parts converted to the
// window's format where there is a window, its colour key run-length
// encoded, so that laying it over a picture copies only its letters.
SDL_Surface* renderText(TTF_Font* font, const std::string& text, int style,
                        const UiColour& background) {
    const SDL_Color white = {UI_WHITE.r, UI_WHITE.g, UI_WHITE.b, 0};
    const SDL_Color under = {background.r, background.g, background.b, 0};
    const bool utf8 = isUtf8(text);
    SDL_Surface* rendered = style == 0 ? TTF_RenderText_Solid(font, text.c_str(), white)
                            : utf8     ? TTF_RenderUTF8_Shaded(font, text.c_str(), white, under)
                                       : TTF_RenderText_Shaded(font, text.c_str(), white, under);
    SDL_Surface* window = SDL_GetVideoSurface();
    if (rendered == NULL || window == NULL || style == 1) {
        return rendered; // opaque: blitting converts it as cheaply as converting would
    }
    if (style != 1) { // index 0 is the background, of a solid rendering too
        SDL_SetColorKey(rendered, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0);
    }
    SDL_Surface* converted = SDL_ConvertSurface(rendered, window->format, SDL_SWSURFACE);
    SDL_FreeSurface(rendered);
    return converted;
}

SDL_Surface* keptText(TTF_Font* font, const std::string& text, int style,
                      const UiColour& background) {
    if (font == NULL || text.empty()) {
        return NULL;
    }
    const TextKey key = {font, text, style, style == 0 ? 0u : packed(background)};
    std::map<TextKey, SDL_Surface*>::iterator found = renderedTexts.find(key);
    if (found != renderedTexts.end()) {
        return found->second;
    }
    SDL_Surface* surface = renderText(font, text, style, background);
    if (surface == NULL) {
        return NULL;
    }
    if (renderedTexts.size() >= MOST_RENDERED_TEXTS) {
        forgetRenderedTexts();
    }
    renderedTexts[key] = surface;
    return surface;
}

// A font kept with the file's bytes it reads from.
struct KeptFont {
    int points;
    TTF_Font* font;
};
// Closed with the video mode (closeScreen); the bytes stay for the run.
std::vector<KeptFont> keptFonts;
std::string fontBytes;

bool readFontBytes() {
    if (!fontBytes.empty()) {
        return true;
    }
    const std::string path = findFontFile(fontPlaces());
    FILE* file = path.empty() ? NULL : fopen(path.c_str(), "rbe");
    if (file == NULL) {
        return false;
    }
    char buffer[16384];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) {
        fontBytes.append(buffer, got);
    }
    fclose(file);
    return !fontBytes.empty();
}

} // namespace

SDL_Surface* handheldLine(const char* text) {
    return keptText(font10, text, 0, UI_BLACK);
}

SDL_Surface* renderedText(TTF_Font* font, const std::string& text, const UiColour& background,
                          bool seeThrough) {
    return keptText(font, text, seeThrough ? 2 : 1, background);
}

void appendNumber(std::string& to, int number) {
    char digits[16];
    int count = 0;
    unsigned int rest =
        number < 0 ? 0u - static_cast<unsigned int>(number) : static_cast<unsigned int>(number);
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (number < 0) {
        to += '-';
    }
    while (count > 0) {
        to += digits[--count];
    }
}

int textWidth(const char* text) {
    int w = 0;
    int h = 0;
    return TTF_SizeText(font10, text, &w, &h) == 0 ? w : 0;
}

TTF_Font* windowFont() {
    return g_scale <= 1 ? font10 : fontAtPoints(10 * g_scale);
}

bool windowHasOwnText() {
    return SDL_GetVideoSurface() != NULL && (g_scale > 1 || g_statusBar);
}

int windowTextWidth(const char* text) {
    TTF_Font* font = windowFont();
    if (!windowHasOwnText() || font == NULL) {
        return textWidth(text);
    }
    int w = 0;
    int h = 0;
    const bool measured = isUtf8(text) ? TTF_SizeUTF8(font, text, &w, &h) == 0
                                       : TTF_SizeText(font, text, &w, &h) == 0;
    return measured ? (w + g_scale - 1) / g_scale : 0;
}

bool isUtf8(const std::string& text) {
    for (std::string::size_type i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // How many continuation bytes the lead byte c announces; -1 for none it may be.
        const int more = c < 0x80                ? 0
                         : c >= 0xC2 && c < 0xE0 ? 1
                         : c >= 0xE0 && c < 0xF0 ? 2
                         : c >= 0xF0 && c < 0xF5 ? 3
                                                 : -1;
        if (more < 0 || text.size() - i <= static_cast<std::string::size_type>(more)) {
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += 1 + more;
    }
    return true;
}

namespace {

int widthIn(TTF_Font* font, const std::string& text, bool utf8) {
    int w = 0;
    int h = 0;
    const int measured =
        utf8 ? TTF_SizeUTF8(font, text.c_str(), &w, &h) : TTF_SizeText(font, text.c_str(), &w, &h);
    return measured == 0 ? w : 0;
}

} // namespace

std::string cutToWidth(TTF_Font* font, const std::string& text, int room, bool keepEnd) {
    const bool utf8 = isUtf8(text);
    if (font == NULL || widthIn(font, text, utf8) <= room) {
        return text;
    }
    // Where each character starts: a cut falls only there. The longest
    // start that fits is found by halving, a few measurings whatever the length.
    std::vector<std::string::size_type> starts;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        if (!utf8 || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    // The text kept with n characters: its first n, or its last n.
    const auto kept = [&](size_t n) {
        if (!keepEnd) {
            return text.substr(0, n < starts.size() ? starts[n] : text.size()) + "...";
        }
        return "..." + (n == 0 ? std::string() : text.substr(starts[starts.size() - n]));
    };
    size_t fits = 0; // "..." alone
    size_t tooLong = starts.size();
    while (tooLong - fits > 1) {
        const size_t middle = fits + (tooLong - fits) / 2;
        if (widthIn(font, kept(middle), utf8) <= room) {
            fits = middle;
        } else {
            tooLong = middle;
        }
    }
    return kept(fits);
}

TTF_Font* fontAtPoints(int points) {
    for (size_t i = 0; i < keptFonts.size(); ++i) {
        if (keptFonts[i].points == points) {
            return keptFonts[i].font;
        }
    }
    if (!readFontBytes()) {
        return NULL;
    }
    SDL_RWops* bytes = SDL_RWFromConstMem(fontBytes.data(), static_cast<int>(fontBytes.size()));
    TTF_Font* font = bytes == NULL ? NULL : TTF_OpenFontRW(bytes, 1, points);
    if (font != NULL) {
        KeptFont kept = {points, font};
        keptFonts.push_back(kept);
    }
    return font;
}

void forgetFontsForWindow() {
    forgetRenderedTexts();
    for (size_t i = 0; i < keptFonts.size(); ++i) {
        TTF_CloseFont(keptFonts[i].font);
    }
    keptFonts.clear();
}

void resetFonts() {
    forgetFontsForWindow();
}
