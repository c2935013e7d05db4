// SPDX-License-Identifier: Zlib
// Preloaded into a program under test (LD_PRELOAD), it makes the card behave
// as the worst FAT driver or a hanging card does, each only when asked:
//   TUMBRIX_SHIM_NO_LINKS=1       link() is refused as on a card without hard
//                                 links, and renameat2() does not know its flags;
//   TUMBRIX_SHIM_RENAME_FAILS=P   rename() to a name matching the fnmatch
//                                 pattern P removes its source, then fails;
//   TUMBRIX_SHIM_FSYNC_BLOCKS=1   fsync() never returns (a save that hangs);
//                                 signals are still handled meanwhile.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int asked(const char* variable) {
    const char* value = getenv(variable);
    return value != NULL && strcmp(value, "1") == 0;
}

static int renameFails(const char* to) {
    const char* pattern = getenv("TUMBRIX_SHIM_RENAME_FAILS");
    const char* slash = strrchr(to, '/');
    const char* base = slash != NULL ? slash + 1 : to;
    return pattern != NULL && fnmatch(pattern, base, 0) == 0;
}

int rename(const char* from, const char* to) {
    if (renameFails(to)) {
        unlink(from);
        errno = EPERM;
        return -1;
    }
    int (*real)(const char*, const char*) =
        (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    return real(from, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    if (asked("TUMBRIX_SHIM_NO_LINKS")) {
        errno = EINVAL;
        return -1;
    }
    int (*real)(int, const char*, int, const char*, unsigned int) =
        (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2");
    return real(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to) {
    if (asked("TUMBRIX_SHIM_NO_LINKS")) {
        errno = EPERM;
        return -1;
    }
    int (*real)(const char*, const char*) =
        (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "link");
    return real(from, to);
}

int fsync(int fd) {
    if (asked("TUMBRIX_SHIM_FSYNC_BLOCKS")) {
        for (;;) {
            pause();
        }
    }
    int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    return real(fd);
}
