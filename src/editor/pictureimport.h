// SPDX-License-Identifier: Zlib
// Bringing a painted picture into the open level on a desktop (Ctrl+I): its
// path asked in the text field, read as tumbrix-levels import reads one.
#ifndef TUMBRIX_PICTUREIMPORT_H
#define TUMBRIX_PICTUREIMPORT_H

#include <string>

// Asks for a picture's path, starting in the directory of the last picture
// imported in this run (else the working directory; Tab completes a file or
// directory name), and makes the open level's grid the picture's blocks as
// one undo step, writing no file. A picture that cannot be read is refused
// in the field, which says why and stays. The bar then names the blocks far
// from every block colour. Returns WINDOW_CLOSED when the window system
// asked to close the window meanwhile (nothing imported), otherwise 0.
int askToImportPicture();

// What Tab makes of a typed path: the longest name that every file or
// directory of its directory starting with the typed name shares (hidden
// ones only for a name typed with a dot), a directory's with a '/' when it
// is the only one; the path as it is when none matches.
std::string completePath(const std::string& typed);

// No picture imported yet in this run (resetEditorState).
void resetPictureImport();

#endif
