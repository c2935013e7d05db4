// SPDX-License-Identifier: Zlib
// Where both programs find the Vera font: the working directory first, then
// the places it is installed at, as the build lists them.
#ifndef TUMBRIX_FONTFILE_H
#define TUMBRIX_FONTFILE_H

#include <string>
#include <vector>

// The font's file name, and its place in the working directory.
extern const char* const FONT_FILE_NAME;

// The build's places of the font, in the order they are tried: a relative
// one is in the working directory, an absolute one is where it is installed.
std::vector<std::string> fontPlaces();

// The first of the places that exists (after symbolic links: a dangling link
// is no font there), a relative place taken below workPrefix ("" for the
// working directory, or "DIR/"). "" when none exists. A file that exists but
// is no font is still the one found: opening it tells what is wrong with it.
std::string findFontFile(const std::vector<std::string>& places,
                         const std::string& workPrefix = "");

// Why no font was found, naming every place looked at: "cannot open the
// font; it must be in the working directory or at /usr/share/…/Vera.ttf".
std::string fontMissingReason(const std::vector<std::string>& places);

#endif
