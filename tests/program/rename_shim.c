// SPDX-License-Identifier: Zlib
// Preloaded into a program under test (LD_PRELOAD), it makes the level
// directory behave as the worst FAT driver does: link() is refused as on a
// card without hard links, renameat2() does not know its flags, and
// rename() to a name matching the pattern in TUMBRIX_SHIM_RENAME_FAILS
// (fnmatch, default every name) removes its source and then fails.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int renameFails(const char* to) {
    const char* pattern = getenv("TUMBRIX_SHIM_RENAME_FAILS");
    const char* slash = strrchr(to, '/');
    const char* base = slash != NULL ? slash + 1 : to;
    return fnmatch(pattern != NULL ? pattern : "*", base, 0) == 0;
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
    (void)fromDir;
    (void)from;
    (void)toDir;
    (void)to;
    (void)flags;
    errno = EINVAL;
    return -1;
}

int link(const char* from, const char* to) {
    (void)from;
    (void)to;
    errno = EPERM;
    return -1;
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    (void)fromDir;
    (void)from;
    (void)toDir;
    (void)to;
    (void)flags;
    errno = EPERM;
    return -1;
}
