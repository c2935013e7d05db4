// SPDX-License-Identifier: Zlib
// Reading a painted picture as a level: the PNG file (through libpng) and
// its blocks' colours, the one way both the editor (Ctrl+I) and
// tumbrix-levels import read one. A library of its own beside the level
// core, as it needs libpng, which the core's ARM build does without.
#ifndef TUMBRIX_PICTUREFILE_H
#define TUMBRIX_PICTUREFILE_H

#include <string>
#include <vector>

#include "levelpack.h"

// What readPng and readLevelPicture return for a picture whose size is refused.
const int PNG_SIZE_REFUSED = -2;

// Reads the PNG file at path as 8-bit RGB (transparency laid over black).
// Only pictures that acceptSize allows (called with width and height before
// any pixel is decoded) are read whole. Returns 0; PNG_SIZE_REFUSED with
// the size as reason; or -1 with a plain reason.
int readPng(const std::string& path, bool (*acceptSize)(int width, int height), RgbImage& image,
            std::string& reason);

// Reads the picture at path as a level: 40x30 pixels or a whole multiple of
// it (importBlockSize), each block the colour levelFromImage makes of it;
// far receives the blocks far from every block colour. Returns 0; or, with
// nothing in cells, PNG_SIZE_REFUSED (reason: the size) or -1 (reason: why).
int readLevelPicture(const std::string& path, unsigned char cells[LEVEL_CELLS],
                     std::vector<FarBlock>& far, std::string& reason);

#endif
