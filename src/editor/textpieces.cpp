// SPDX-License-Identifier: Zlib
// Text from pieces rendered once. The font renders a line glyph by glyph
// into one picture, each glyph's ink placed from its pen position; where no
// glyph's ink crosses from one side of a pen position to the other and the
// font kerns nothing there, the picture on each side is what those glyphs
// render alone. The line is cut at such places, and each piece is rendered
// once and kept.
#include "textpieces.h"

#include <climits>
#include <map>

namespace {

// What the font says of a character, asked once.
struct GlyphInfo {
    bool known;
    int index; // the font's glyph number, 0 when it has no glyph for it
    int minx, maxx, advance;
};
GlyphInfo asciiInfo[128];
std::map<Uint16, GlyphInfo>& otherInfo = *new std::map<Uint16, GlyphInfo>;
// How far the font moves a glyph after another, for pairs of ASCII
// characters, asked once: the font's table costs more to search than the
// rest of a step's layout.
const short UNKNOWN_KERNING = SHRT_MIN;
short asciiKerning[128][128];

struct KeptPiece {
    SDL_Surface* tile; // NULL when it could not be rendered
    unsigned long id;
};
// The pieces kept, for one font, background and format at a time.
std::map<std::u16string, KeptPiece>& kept = *new std::map<std::u16string, KeptPiece>;
const size_t MOST_PIECES = 512;
TTF_Font* keptFont = NULL;
const SDL_PixelFormat* keptFormat = NULL;
Uint32 keptBackground = 0;
unsigned long lastId = 0;

void forgetFont() {
    for (int i = 0; i < 128; ++i) {
        asciiInfo[i].known = false;
        for (int k = 0; k < 128; ++k) {
            asciiKerning[i][k] = UNKNOWN_KERNING;
        }
    }
    otherInfo.clear();
}

void forgetPieces() {
    for (std::map<std::u16string, KeptPiece>::iterator i = kept.begin(); i != kept.end(); ++i) {
        if (i->second.tile != NULL) {
            SDL_FreeSurface(i->second.tile);
        }
    }
    kept.clear();
}

const GlyphInfo& infoOf(TTF_Font* font, Uint16 ch) {
    GlyphInfo& info = ch < 128 ? asciiInfo[ch] : otherInfo[ch];
    if (!info.known) {
        int miny = 0, maxy = 0;
        info.index = TTF_GlyphIsProvided(font, ch);
        if (info.index != 0 &&
            TTF_GlyphMetrics(font, ch, &info.minx, &info.maxx, &miny, &maxy, &info.advance) != 0) {
            info.index = 0;
        }
        info.known = true;
    }
    return info;
}

int kerningOf(TTF_Font* font, Uint16 before, Uint16 after) {
    const int k =
        TTF_GetFontKerningSize(font, infoOf(font, before).index, infoOf(font, after).index);
    if (before < 128 && after < 128) {
        asciiKerning[before][after] = static_cast<short>(k);
    }
    return k;
}

// The characters of `text` as the font is handed them: UTF-8 decoded where
// it is well-formed, else one a byte. False for what only a whole rendering
// reads the same (characters beyond 16 bits, the byte-order marks the
// font's 16-bit text gives a meaning, and NUL).
bool charactersOf(const std::string& text, std::u16string& characters) {
    characters.clear();
    const bool utf8 = isUtf8(text);
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        unsigned long c = b;
        size_t length = 1;
        if (utf8 && b >= 0xF0) {
            return false;
        }
        if (utf8 && b >= 0xE0) {
            c = (b & 0x0Fu) << 12 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6 |
                (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            length = 3;
        } else if (utf8 && b >= 0xC0) {
            c = (b & 0x1Fu) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            length = 2;
        }
        if (c == 0 || c == 0xFEFF || c == 0xFFFE) {
            return false;
        }
        characters += static_cast<char16_t>(c);
        i += length;
    }
    return true;
}

// The piece of these characters, rendered the first time it is asked for.
const KeptPiece& pieceOf(TTF_Font* font, const std::u16string& characters,
                         const UiColour& background) {
    std::map<std::u16string, KeptPiece>::iterator found = kept.find(characters);
    if (found != kept.end()) {
        return found->second;
    }
    std::vector<Uint16> text(characters.begin(), characters.end());
    text.push_back(0);
    const SDL_Color white = {UI_WHITE.r, UI_WHITE.g, UI_WHITE.b, 0};
    const SDL_Color under = {background.r, background.g, background.b, 0};
    SDL_Surface* shaded = TTF_RenderUNICODE_Shaded(font, &text[0], white, under);
    SDL_Surface* tile =
        shaded == NULL
            ? NULL
            : SDL_ConvertSurface(shaded, const_cast<SDL_PixelFormat*>(keptFormat), SDL_SWSURFACE);
    if (shaded != NULL) {
        SDL_FreeSurface(shaded);
    }
    const KeptPiece piece = {tile, ++lastId};
    return kept[characters] = piece;
}

Uint32 packed(const UiColour& c) {
    return static_cast<Uint32>(c.r) << 16 | static_cast<Uint32>(c.g) << 8 | c.b;
}

} // namespace

bool textPieces(TTF_Font* font, const std::string& text, const UiColour& background,
                const SDL_PixelFormat* format, std::vector<TextPiece>& pieces, int& width) {
    pieces.clear();
    width = 0;
    if (font == NULL || format == NULL) {
        return false;
    }
    if (font != keptFont) {
        forgetFont();
        forgetPieces();
        keptFont = font;
    }
    if (format != keptFormat || packed(background) != keptBackground) {
        forgetPieces();
        keptFormat = format;
        keptBackground = packed(background);
    }
    std::u16string characters;
    if (!charactersOf(text, characters) || characters.empty()) {
        return false;
    }
    if (kept.size() + characters.size() > MOST_PIECES) {
        forgetPieces(); // before the line, whose pieces must stay until it is drawn
    }
    // Each glyph's pen position, and how far its ink reaches either way
    // (kept between calls: a step's line is short, its allocations not).
    const size_t n = characters.size();
    static std::vector<int> pen, inkLeft, inkRight, leftFromHere;
    static std::vector<bool> kerned; // with the glyph before it
    pen.assign(n + 1, 0);
    inkLeft.resize(n);
    inkRight.resize(n);
    kerned.assign(n, false);
    const bool kerning = TTF_GetFontKerning(font) != 0;
    for (size_t i = 0; i < n; ++i) {
        const GlyphInfo& g = infoOf(font, characters[i]);
        if (g.index == 0) {
            return false;
        }
        int x = pen[i];
        if (kerning && i > 0) {
            const Uint16 before = characters[i - 1];
            const Uint16 after = characters[i];
            const short known =
                before < 128 && after < 128 ? asciiKerning[before][after] : UNKNOWN_KERNING;
            const int k = known != UNKNOWN_KERNING ? known : kerningOf(font, before, after);
            kerned[i] = k != 0;
            x += k;
        }
        pen[i] = x;
        inkLeft[i] = x + g.minx;
        inkRight[i] = x + g.maxx;
        pen[i + 1] = x + g.advance;
    }
    // A cut before glyph i where nothing left of it inks right of its pen
    // position and nothing right of it inks left of it.
    leftFromHere.assign(n + 1, pen[n]);
    for (size_t i = n; i-- > 0;) {
        leftFromHere[i] = inkLeft[i] < leftFromHere[i + 1] ? inkLeft[i] : leftFromHere[i + 1];
    }
    if (leftFromHere[0] < 0) {
        return false; // ink left of the line's start: the font moves the whole line right
    }
    size_t start = 0;
    int reach = inkRight[0];
    for (size_t i = 1; i <= n; ++i) {
        if (i < n && (kerned[i] || reach > pen[i] || leftFromHere[i] < pen[i])) {
            reach = inkRight[i] > reach ? inkRight[i] : reach;
            continue;
        }
        const KeptPiece& piece = pieceOf(font, characters.substr(start, i - start), background);
        if (piece.tile == NULL) {
            pieces.clear();
            return false;
        }
        const TextPiece placed = {piece.tile, piece.id, pen[start]};
        pieces.push_back(placed);
        width = pen[start] + piece.tile->w;
        start = i;
        if (i < n) {
            reach = inkRight[i];
        }
    }
    return true;
}

void forgetTextPieces() {
    forgetPieces();
    forgetFont();
    keptFont = NULL;
    keptFormat = NULL;
    keptBackground = 0;
}
