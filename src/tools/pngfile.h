// PNG files for tumbrix-levels, through libpng: reading a picture to import
// and writing rendered pictures without ever leaving half a file.
#ifndef TUMBRIX_PNGFILE_H
#define TUMBRIX_PNGFILE_H

#include <string>

#include "levelpack.h"

// What readPng returns for a picture whose size acceptSize refused.
const int PNG_SIZE_REFUSED = -2;

// Reads the PNG file at path as 8-bit RGB (transparency laid over black).
// Only pictures that acceptSize allows (called with width and height before
// any pixel is decoded) are read whole. Returns 0; PNG_SIZE_REFUSED with
// the size as reason; or -1 with a plain reason.
int readPng(const std::string& path, bool (*acceptSize)(int width, int height), RgbImage& image,
            std::string& reason);

// Writes picture as an indexed-colour PNG to out (see writeOutput). Reports
// a failure on stderr and returns -1; 0 on success.
int writeLevelPicture(const std::string& out, const LevelPicture& picture);

// Writes bytes to out: standard output for "-"; else a file put in place
// atomically. An existing out that is not a regular file once symlinks are
// followed is refused and left as it is; through a symlink the file it leads
// to is replaced. Reports a failure on stderr and returns -1; 0 on success.
int writeOutput(const std::string& out, const std::string& bytes);

#endif
