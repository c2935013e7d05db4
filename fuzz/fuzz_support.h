// SPDX-License-Identifier: Zlib
// What both fuzz targets share: a private working directory laid out like
// the editor's, with every kind of entry a card can hold, and the checks
// that hold after any input.
#ifndef TUMBRIX_FUZZ_SUPPORT_H
#define TUMBRIX_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "program.h" // resetEditorState, which the targets call between inputs

// Makes the working directory once (on /dev/shm when it can, so that the
// writer's fsync costs nothing) and changes into it.
void enterFuzzDirectory();

// Empties data/levels/ and fills it afresh: level files a, b and custom1, a
// file named "c\r", a FIFO "pipe", a socket "sock", a directory "sub", a
// symlink "link" to a, a symlink "out" to a file outside data/levels/, a
// dangling symlink "gone" and a leftover temporary. Nothing is listed yet.
void resetLevelDirectory();

// Writes the fuzzer's bytes to a file of data/levels/.
void writeLevelFile(const std::string& name, const uint8_t* data, size_t size);

// Aborts with a message when `holds` is false.
void require(bool holds, const char* what);

// The invariants after a run: the list in memory holds at most 254 names,
// none that a list may not name, each naming a regular file; nothing outside
// data/levels/ was written, and no temporary is left inside it.
void checkListInMemory();
void checkNothingWrittenOutside();

// A saved level file: exactly 1230 bytes, 30 rows of 40 codes and LF.
void checkSavedLevel(const std::string& path);

#endif
