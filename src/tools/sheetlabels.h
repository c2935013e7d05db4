// SPDX-License-Identifier: Zlib
// The labels of a contact sheet, written with SDL_ttf and the Vera font.
#ifndef TUMBRIX_SHEETLABELS_H
#define TUMBRIX_SHEETLABELS_H

#include <string>
#include <vector>

#include "levelpack.h"

// Writes labels[i] in the labels' white into the label strip under thumbnail i of the
// sheet, cut off at the thumbnail's width. Reports a failure on stderr (the
// font cannot be opened, text cannot be drawn) and returns -1; 0 on success.
int drawSheetLabels(const std::string& fontPath, const std::vector<std::string>& labels,
                    int columns, LevelPicture& sheet);

#endif
