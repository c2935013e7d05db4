// SPDX-License-Identifier: Zlib
// PNG files for tumbrix-levels, through libpng: writing rendered pictures
// without ever leaving half a file (pictures to import are read by the
// shared picturefile).
#ifndef TUMBRIX_PNGFILE_H
#define TUMBRIX_PNGFILE_H

#include <string>

#include "levelpack.h"

// Writes picture as an indexed-colour PNG to out (see writeOutput). Reports
// a failure on stderr and returns -1; 0 on success.
int writeLevelPicture(const std::string& out, const LevelPicture& picture);

// Writes bytes to out: standard output for "-"; else a file put in place
// atomically. An existing out that is not a regular file once symlinks are
// followed is refused and left as it is; through a symlink the file it leads
// to is replaced. Reports a failure on stderr and returns -1; 0 on success.
int writeOutput(const std::string& out, const std::string& bytes);

#endif
