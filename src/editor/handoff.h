// SPDX-License-Identifier: Zlib
// Leaving the editor for another program: the handheld's menu or the game.
#ifndef TUMBRIX_HANDOFF_H
#define TUMBRIX_HANDOFF_H

// Releases the font, the screen and SDL (once: a second hand-off releases
// nothing again), flushes the file system, changes to
// `directory` unless it is NULL (a failure there is no matter: the program
// below cannot start either) and replaces the process with `program`.
// Returns only when that fails, with errno telling why.
void handOffTo(const char* directory, const char* program);

#endif
