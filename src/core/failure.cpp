// SPDX-License-Identifier: Zlib
// The failure line shared by the editor and the level-pack program.
#include "failure.h"

#include <cstdio>

namespace {
const char* failureProgram = "tumbrix-editor";
} // namespace

void setFailureProgram(const char* program) {
    failureProgram = program;
}

void reportFailure(const char* what, const char* reason) {
    fprintf(stderr, "%s: %s: %s\n", failureProgram, what, reason);
}
