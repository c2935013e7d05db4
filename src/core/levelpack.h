// SPDX-License-Identifier: Zlib
// Level packs: checking a level directory as the editor reads it, drawing
// levels as pictures and turning pictures into levels. Plain functions on
// plain values, no SDL, no PNG: tumbrix-levels puts these to work.
#ifndef TUMBRIX_LEVELPACK_H
#define TUMBRIX_LEVELPACK_H

#include <functional>
#include <string>
#include <vector>

#include "levelcore.h"

// A name as a terminal can show it: control bytes become \xNN.
std::string printableName(const std::string& name);

// --- Pictures ---

// An 8-bit RGB picture, row by row from the top, 3 bytes a pixel.
struct RgbImage {
    int width, height;
    std::vector<unsigned char> pixels;
};

// Makes image width x height, every pixel the colour (r, g, b).
void fillImage(RgbImage& image, int width, int height, unsigned char r, unsigned char g,
               unsigned char b);

// Pictures of levels use a palette of ten colours: black for empty cells,
// the six block colours in cycle order, the contact sheet's background, its
// labels' white and the cyan that outlines the blocks diff found changed (a
// colour no block has).
const int PICTURE_EMPTY = 0; // block colour i is 1 + i
const int PICTURE_BACKGROUND = 1 + BLOCK_COLOUR_COUNT;
const int PICTURE_LABEL = PICTURE_BACKGROUND + 1;
const int PICTURE_OUTLINE = PICTURE_LABEL + 1;
const int PICTURE_COLOURS = PICTURE_OUTLINE + 1;
const unsigned char OUTLINE_COLOUR[3] = {0, 255, 255};

// The colour of a palette index.
void pictureColour(int index, unsigned char rgb[3]);

// A picture of levels: a palette index a pixel, row by row from the top.
struct LevelPicture {
    int width, height;
    std::vector<unsigned char> pixels;
};

// Makes picture width x height, every pixel the palette index.
void fillPicture(LevelPicture& picture, int width, int height, unsigned char index);

// Draws the level with every cell a block x block square, the top-left cell
// at (left, top) of picture, as the editor's screen shows it without cursor
// and marker. Parts outside the picture are left out.
void drawLevel(const unsigned char cells[LEVEL_CELLS], int block, int left, int top,
               LevelPicture& picture);

// --- The contact sheet ---

// Each level shows at half size with a strip for its label below.
const int SHEET_THUMB_WIDTH = 160;
const int SHEET_THUMB_HEIGHT = 120;
const int SHEET_LABEL_HEIGHT = 16;
const int SHEET_GAP = 8;
// The sheet's background: grey, so that a black level still shows its edges.
const unsigned char SHEET_BACKGROUND[3] = {64, 64, 64};

// The size of a sheet of `levels` thumbnails in `columns` columns.
void sheetSize(int levels, int columns, int& width, int& height);

// The top-left pixel of thumbnail `index` (0 for the list's first level);
// its label strip starts SHEET_THUMB_HEIGHT pixels lower.
void sheetThumbnailPlace(int index, int columns, int& left, int& top);

// --- From a picture to a level ---

// Colours are compared as a person sees them: in CIE Lab, by the CIEDE2000
// difference with lightness weighted half (a darker or lighter shade of a
// block colour stays that colour). A colour of little chroma is a grey: it
// becomes black or white by its lightness. A block counts as far from every
// block colour (and import warns about it) when its difference from the
// chosen one is over this; 1 is about the smallest difference a person sees.
const double FAR_COLOUR_DIFFERENCE = 12.0;

// The code whose screen colour a person would call (r, g, b): 'e' for black.
// difference, when given, receives the difference from that colour.
char nearestLevelCode(unsigned char r, unsigned char g, unsigned char b, double* difference);

// The largest block import reads: 128 pixels, what render --scale 16 draws.
const int MAX_IMPORT_BLOCK = 128;

// The pixels a block has in a picture of 40k x 30k pixels (k from 1 to
// MAX_IMPORT_BLOCK): k, or 0 for any other size.
int importBlockSize(int width, int height);

// A block of the picture that was far from every block colour.
struct FarBlock {
    int column, row; // from 0
};

// Turns a picture of 40k x 30k pixels into cells, reading each block at its
// centre pixel (k/2, k/2). Returns false, with nothing changed, for any
// other size; far receives the blocks far from every block colour, row by
// row from the top left.
bool levelFromImage(const RgbImage& image, unsigned char cells[LEVEL_CELLS],
                    std::vector<FarBlock>& far);

// Where the far blocks are, as the editor's bar and tumbrix-levels both say
// it: the first `shown` as column,row from 0,0 at the top left, with a space
// between, and " and N more" for the rest ("3,4 7,1 and 2 more").
std::string farBlockCells(const std::vector<FarBlock>& far, std::size_t shown);

// --- Checking a pack ---

// One thing check found: PATH:LINE: what.
struct PackFinding {
    std::string path;
    int line;
    std::string what;
};

// What checking a pack came to.
struct PackCheck {
    int status;             // 0 nothing found, 1 findings, 2 could not read it
    int levels;             // levels the editor shows (names kept from the list)
    int findings;           // findings reported
    std::string failedPath; // with status 2: what could not be read
    int error;              // with status 2: the errno, or 0 for "not a regular file"
};

// Reads the list and every listed level of a level directory (ending in
// '/') exactly as the editor does, and calls onFinding for each list line
// the editor drops or reads unlike it looks, each level file that is not 30
// rows of 40 codes and LF, leftover temporaries and level files that no
// list line names. Paths are the level directory followed by the name.
PackCheck checkLevelPack(const std::string& levelDirectory,
                         const std::function<void(const PackFinding&)>& onFinding);

// --- Adding a level to a pack ---

// Why import may or may not write a level under a name.
enum ImportVerdict {
    IMPORT_NEW,            // no file of that name yet
    IMPORT_REPLACES,       // a level file stands there: allowed with --replace only
    IMPORT_BAD_NAME,       // the editor would drop the name (nameVerdict says why)
    IMPORT_LIST_FULL,      // the list is not naming it and already shows 254 levels
    IMPORT_LIST_UNREAD,    // the list file cannot be read (error)
    IMPORT_UNFIT_NAME,     // a control character, or a name a FAT card cannot hold (unfitReason)
    IMPORT_OTHER_SPELLING, // an existing level differs only in case (spelling): with
                           // --replace that level is replaced under its spelling
};

// What import found out before writing anything.
struct ImportPlan {
    ImportVerdict verdict;
    NameVerdict nameVerdict;
    bool listed;             // a list line will show the level once its file exists
    int error;               // with IMPORT_LIST_UNREAD: errno, or 0 for "not a regular file"
    std::string listBytes;   // the list file as it is, to append to when not listed
    const char* unfitReason; // with IMPORT_UNFIT_NAME: why
    std::string spelling;    // with IMPORT_OTHER_SPELLING: the list's spelling, else the file's
    std::string fileName;    // the file to write: the name, or the spelling of the file it
                             // reaches on a card that folds case
};

// The list file is read whole for appending only up to this size; a longer
// one (never written by the editor) is refused.
const long MAX_LIST_FILE_BYTES = 1L << 20;

// Decides whether level `name` can be imported into the level directory.
ImportPlan planImport(const std::string& levelDirectory, const std::string& name);

// --- Renaming a level in a pack ---

// The list file read for rewriting some of its lines.
struct ListFile {
    std::string bytes;              // the file as it is ("" when there is none)
    std::vector<std::string> names; // each line's name as the editor reads it
};

// Reads the list file of a level directory; a missing one reads as empty.
// Returns 0, or -1 with errno set (0 for not a regular file, EFBIG for one
// over MAX_LIST_FILE_BYTES).
int readListFile(const std::string& levelDirectory, ListFile& list);

// The list file's bytes with line i holding names[i] wherever it differs
// from list.names[i]; every other line as it was.
std::string listWithLinesChanged(const ListFile& list, const std::vector<std::string>& names);

// The list file's bytes with name appended on a line of its own.
std::string listWithName(const std::string& listBytes, const std::string& name);

#endif
