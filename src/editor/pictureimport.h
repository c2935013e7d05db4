// SPDX-License-Identifier: Zlib
// Bringing a painted picture into the open level on a desktop (Ctrl+I): its
// path asked in the text field, read as tumbrix-levels import reads one.
#ifndef TUMBRIX_PICTUREIMPORT_H
#define TUMBRIX_PICTUREIMPORT_H

#include <string>
#include <vector>

// Asks for a picture's path (any UTF-8), starting in the directory of the
// last picture imported in this run (else the working directory, which the
// field names; Tab completes a file or directory name, or lists the names it
// could not choose between), and makes the open level's grid the picture's
// blocks as one undo step, writing no file; with cells selected, the
// picture's part in the selection floats there instead. A picture that
// cannot be read is refused in the field, which says why and stays. The bar
// then counts the blocks far from every block colour and names their cells. Returns WINDOW_CLOSED
// when the window system asked to close the window meanwhile (nothing imported), otherwise 0.
int askToImportPicture();

// What Tab makes of a typed path: the longest name that every file or
// directory of its directory starting with the typed name shares (hidden
// ones only for a name typed with a dot), a directory's with a '/' when it
// is the only one; the path as it is when none matches. With more than one
// match, `candidates` (when given) receives their names in order, a
// directory's with a '/'.
std::string completePath(const std::string& typed, std::vector<std::string>* candidates = NULL);

// No picture imported yet in this run (resetEditorState).
void resetPictureImport();

#endif
