// SPDX-License-Identifier: Zlib
// Renaming a level on a desktop (F2): the name field, the checks and the
// renamed file, with the list following.
#ifndef TUMBRIX_RENAME_H
#define TUMBRIX_RENAME_H

// Asks for a new name for level `number` in the name field and renames its
// file; every list entry that reads the file follows and the list is saved.
// A name the list's rules would drop, that a FAT card cannot hold or that
// names an existing file or entry in any spelling is refused in the field,
// which stays. Returns WINDOW_CLOSED when the window system asked to close
// the window meanwhile (nothing renamed; the caller saves and quits),
// otherwise 0.
int askToRenameLevel(int number);

#endif
