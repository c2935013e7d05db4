// SPDX-License-Identifier: Zlib
// Reading a painted picture as a level: the PNG file (through libpng) and
// its blocks' colours, the one way both the editor (Ctrl+I) and
// tumbrix-levels import read one. A library of its own beside the level
// core, as it needs libpng, which the core's ARM build does without.
#ifndef TUMBRIX_PICTUREFILE_H
#define TUMBRIX_PICTUREFILE_H

#include <functional>
#include <string>
#include <vector>

#include "levelpack.h"

// What readLevelPicture returns for a picture whose size is no whole
// multiple of 40x30 (reason: "the picture is WxH pixels"; callers say what
// is taken), and for one larger than import takes (reason: the whole
// sentence, the same in both programs).
const int PNG_SIZE_REFUSED = -2;
const int PNG_TOO_LARGE = -3;

// At most this much of a PNG file that is not pixel data is read (other
// chunks, or compressed pixel data beyond what the picture's size needs).
const unsigned long MAX_PNG_OTHER_BYTES = 16ul << 20;

// Reads the picture at path as a level: 40x30 pixels or a whole multiple of
// it up to MAX_IMPORT_BLOCK times (importBlockSize), each block the colour
// levelFromImage makes of its centre pixel (transparency laid over black);
// far receives the blocks far from every block colour. The size is judged
// from the header before anything is allocated, and the rows are read one at
// a time, so a picture of any size costs a few rows of memory. stopRequested,
// when given, is asked between reads, so that a stop signal ends a long read
// at once (reason "stopped"). Returns 0; or, with nothing in cells,
// PNG_SIZE_REFUSED or PNG_TOO_LARGE (reason: the size), or -1 (reason: why).
// May throw std::bad_alloc.
int readLevelPicture(const std::string& path, unsigned char cells[LEVEL_CELLS],
                     std::vector<FarBlock>& far, std::string& reason,
                     const std::function<bool()>& stopRequested = std::function<bool()>());

#endif
