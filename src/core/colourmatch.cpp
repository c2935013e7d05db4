// SPDX-License-Identifier: Zlib
// Levels from pictures: the colour a person would call a pixel (CIE Lab and
// the CIEDE2000 difference), the block size of a picture, and a picture's
// blocks as a level's cells (declared in levelpack.h).
#include "levelpack.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// Turns the pixels of a picture into level cell codes. levelFromImage gets the block size from
// importBlockSize, samples one pixel per block and passes it to nearestLevelCode. That converts
// the pixel with labOf, then chooses by lightness alone for greys and by the smallest
// colourDifference for the rest. The difference that comes back with the code decides which cells
// are listed as far, and farBlockCells puts such a list into words.
struct Lab {
    double l, a, b;
};

// Undoes the sRGB curve, whose darkest part is a straight line: channel 10 (0.0392) is divided by
// 12.92, channel 11 (0.0431) already takes the power.
double linearLight(unsigned char channel) {
    double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The cube root gives way to a straight line near zero. Both branches give 6/29 at t = 216/24389,
// so there is no jump, and t = 0 gives 16/116, which makes the lightness of black 0.
double labCurve(double t) {
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
}

// sRGB to CIE Lab under daylight (D65).
Lab labOf(unsigned char r, unsigned char g, unsigned char b) {
    double lr = linearLight(r), lg = linearLight(g), lb = linearLight(b);
    // The divisors are the sums of their rows' weights, so white gives x, y and z of about 1, and
    // greys get a and b of about 0.
    double x = (0.4124564 * lr + 0.3575761 * lg + 0.1804375 * lb) / 0.95047;
    double y = 0.2126729 * lr + 0.7151522 * lg + 0.0721750 * lb;
    double z = (0.0193339 * lr + 0.1191920 * lg + 0.9503041 * lb) / 1.08883;
    double fx = labCurve(x), fy = labCurve(y), fz = labCurve(z);
    Lab lab = {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
    return lab;
}

const double PI = 3.14159265358979323846;

double degrees(double radians) {
    return radians * 180.0 / PI;
}

double radians(double degrees) {
    return degrees * PI / 180.0;
}

// The CIEDE2000 colour difference, with lightness weighted by 1 / kL.
double colourDifference(const Lab& one, const Lab& two, double kL) {
    const double pow25to7 = 6103515625.0;
    double c1 = std::hypot(one.a, one.b), c2 = std::hypot(two.a, two.b);
    double cMean = (c1 + c2) / 2.0;
    // Stretches the a axis for weak colours: g is 0.5 at zero chroma and falls towards 0 as the
    // mean chroma grows past 25.
    double g = 0.5 * (1.0 - std::sqrt(std::pow(cMean, 7) / (std::pow(cMean, 7) + pow25to7)));
    double a1 = (1.0 + g) * one.a, a2 = (1.0 + g) * two.a;
    double c1p = std::hypot(a1, one.b), c2p = std::hypot(a2, two.b);
    // atan2 gives -180 to 180 degrees; this brings it into 0 to 360, so -90 becomes 270. A colour
    // without chroma has no hue and gets 0.
    double h1 = c1p == 0.0 ? 0.0 : std::fmod(degrees(std::atan2(one.b, a1)) + 360.0, 360.0);
    double h2 = c2p == 0.0 ? 0.0 : std::fmod(degrees(std::atan2(two.b, a2)) + 360.0, 360.0);
    double dL = two.l - one.l;
    double dC = c2p - c1p;
    double dh = 0.0;
    // When one colour has no chroma its hue is 0, so the plain sum is the other colour's hue.
    double hMean = h1 + h2;
    if (c1p * c2p != 0.0) {
        dh = h2 - h1;
        // Takes the shorter way round the hue circle: from 350 to 10 the raw -340 becomes 20, and
        // the mean below becomes (360 - 360) / 2 = 0, not 180.
        if (dh > 180.0) {
            dh -= 360.0;
        } else if (dh < -180.0) {
            dh += 360.0;
        }
        if (std::fabs(h1 - h2) <= 180.0) {
            hMean = (h1 + h2) / 2.0;
        } else {
            hMean = h1 + h2 < 360.0 ? (h1 + h2 + 360.0) / 2.0 : (h1 + h2 - 360.0) / 2.0;
        }
    }
    double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(radians(dh / 2.0));
    double lMean = (one.l + two.l) / 2.0;
    double cpMean = (c1p + c2p) / 2.0;
    double t = 1.0 - 0.17 * std::cos(radians(hMean - 30.0)) +
               0.24 * std::cos(radians(2.0 * hMean)) + 0.32 * std::cos(radians(3.0 * hMean + 6.0)) -
               0.20 * std::cos(radians(4.0 * hMean - 63.0));
    // Largest (30) at hue 275, among the blues, and fading quickly on both sides, so the term rT
    // that ties chroma to hue matters only near there.
    double dTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2));
    double rC = 2.0 * std::sqrt(std::pow(cpMean, 7) / (std::pow(cpMean, 7) + pow25to7));
    double sL = 1.0 + 0.015 * (lMean - 50.0) * (lMean - 50.0) /
                          std::sqrt(20.0 + (lMean - 50.0) * (lMean - 50.0));
    double sC = 1.0 + 0.045 * cpMean;
    double sH = 1.0 + 0.015 * cpMean * t;
    double rT = -std::sin(radians(2.0 * dTheta)) * rC;
    double termL = dL / (kL * sL), termC = dC / sC, termH = dH / sH;
    return std::sqrt(termL * termL + termC * termC + termH * termH + rT * termC * termH);
}

// Below this chroma a colour is a grey, whatever its faint tint.
const double GREY_CHROMA = 15.0;
// Shades of a colour differ mostly in lightness: it counts half.
const double LIGHTNESS_WEIGHT = 2.0;

// The Lab values of the empty colour and the block colours, worked out once:
// a picture's every block is compared with all of them.
struct PaletteLab {
    Lab empty;
    Lab block[BLOCK_COLOUR_COUNT];
    PaletteLab() : empty(labOf(EMPTY_COLOUR.r, EMPTY_COLOUR.g, EMPTY_COLOUR.b)) {
        for (int i = 0; i < BLOCK_COLOUR_COUNT; ++i) {
            // Keeps the index of BLOCK_COLOURS, which nearestLevelCode relies on to go from a
            // block colour to its Lab value.
            block[i] = labOf(BLOCK_COLOURS[i].r, BLOCK_COLOURS[i].g, BLOCK_COLOURS[i].b);
        }
    }
};

const PaletteLab& paletteLab() {
    static const PaletteLab palette;
    return palette;
}

} // namespace

// A grey pixel becomes empty or 'w', split at lightness 50: RGB 100,100,100 (about 42) is empty,
// 128,128,128 (about 54) is 'w'. `difference` may be NULL.
char nearestLevelCode(unsigned char r, unsigned char g, unsigned char b, double* difference) {
    const PaletteLab& palette = paletteLab();
    Lab colour = labOf(r, g, b);
    const BlockColour* best = &EMPTY_COLOUR;
    const Lab* bestLab = &palette.empty;
    if (std::hypot(colour.a, colour.b) < GREY_CHROMA) {
        if (colour.l >= 50.0) {
            best = blockColourOf('w');
            // The subtraction gives an index only because the pointer must lie inside
            // BLOCK_COLOURS.
            bestLab = &palette.block[best - BLOCK_COLOURS];
        }
    } else {
        double bestDifference = 0.0;
        best = NULL;
        for (int i = 0; i < BLOCK_COLOUR_COUNT; ++i) {
            const Lab& blockLab = palette.block[i];
            // Grey blocks are no candidates for a tinted pixel, nor is the empty colour. At least
            // one block colour must therefore reach GREY_CHROMA, or best would stay NULL.
            if (std::hypot(blockLab.a, blockLab.b) < GREY_CHROMA) {
                continue;
            }
            double d = colourDifference(colour, blockLab, LIGHTNESS_WEIGHT);
            // The strict comparison lets the earlier block colour win a tie.
            if (best == NULL || d < bestDifference) {
                best = &BLOCK_COLOURS[i];
                bestLab = &blockLab;
                bestDifference = d;
            }
        }
    }
    if (difference != NULL) {
        *difference = colourDifference(colour, *bestLab, LIGHTNESS_WEIGHT);
    }
    return best->code;
}

// Gives 0 for a size that does not fit exactly. A width of 3 * LEVEL_COLUMNS gives 3 only when the
// height is 3 * LEVEL_ROWS and MAX_IMPORT_BLOCK allows it.
int importBlockSize(int width, int height) {
    if (width <= 0 || width % LEVEL_COLUMNS != 0) {
        return 0;
    }
    int block = width / LEVEL_COLUMNS;
    return block <= MAX_IMPORT_BLOCK && height == block * LEVEL_ROWS ? block : 0;
}

// Lists at most `shown` cells, counted from 0: for (0,1), (2,3), (4,5) with shown 2 the text is
// "0,1 2,3 and 1 more".
std::string farBlockCells(const std::vector<FarBlock>& far, std::size_t shown) {
    std::ostringstream cells;
    for (std::size_t i = 0; i < far.size() && i < shown; ++i) {
        cells << (i > 0 ? " " : "") << far[i].column << "," << far[i].row;
    }
    if (far.size() > shown) {
        cells << " and " << far.size() - shown << " more";
    }
    return cells.str();
}

bool levelFromImage(const RgbImage& image, unsigned char cells[LEVEL_CELLS],
                    std::vector<FarBlock>& far) {
    int block = importBlockSize(image.width, image.height);
    // A picture of the wrong size leaves both cells and far as they were.
    if (block == 0) {
        return false;
    }
    // The middle of an odd block (5 gives 2), the pixel just past the middle of an even one (4
    // gives 2).
    int offset = block / 2;
    far.clear();
    // A painted level has runs of blocks of one colour: each run is matched once.
    int lastColour = -1;
    char lastCode = 0;
    double difference = 0.0;
    for (int y = 0; y < LEVEL_ROWS; ++y) {
        for (int x = 0; x < LEVEL_COLUMNS; ++x) {
            // Pixels are three bytes each, row after row without padding. The cast comes before
            // the multiplication by the width, so that product is worked out in size_t.
            std::size_t at =
                (static_cast<std::size_t>(y * block + offset) * image.width + x * block + offset) *
                3;
            const int colour =
                image.pixels[at] << 16 | image.pixels[at + 1] << 8 | image.pixels[at + 2];
            // A packed colour is never negative, so the initial -1 makes the first block go
            // through the match.
            if (colour != lastColour) {
                lastCode = nearestLevelCode(image.pixels[at], image.pixels[at + 1],
                                            image.pixels[at + 2], &difference);
                lastColour = colour;
            }
            cells[levelCellIndex(x, y)] = static_cast<unsigned char>(lastCode);
            // Tested for each block, not each run: the difference is carried along with lastCode,
            // so every block of a far run is listed.
            if (difference > FAR_COLOUR_DIFFERENCE) {
                FarBlock where = {x, y};
                far.push_back(where);
            }
        }
    }
    return true;
}
