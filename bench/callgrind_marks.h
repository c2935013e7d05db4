// SPDX-License-Identifier: Zlib
// The marks around the measured frames: callgrind's client requests when its
// header was found, nothing otherwise.
#ifndef TUMBRIX_CALLGRIND_MARKS_H
#define TUMBRIX_CALLGRIND_MARKS_H

#ifdef TUMBRIX_CALLGRIND_MARKS
#include <valgrind/callgrind.h>
#define FRAMES_BEGIN() CALLGRIND_ZERO_STATS
#define FRAMES_END() CALLGRIND_DUMP_STATS_AT("frames")
#else
#define FRAMES_BEGIN()
#define FRAMES_END()
#endif

#endif
