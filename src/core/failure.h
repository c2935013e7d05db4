// SPDX-License-Identifier: Zlib
// The failure line: how both programs report what went wrong, one line on
// standard error. The lowest floor of the project: no SDL, no editor state.
#ifndef TUMBRIX_FAILURE_H
#define TUMBRIX_FAILURE_H

// The name that starts every failure line; "tumbrix-editor" unless a program
// sets its own at the start of main().
void setFailureProgram(const char* program);

// Reports a failure as one line on standard error: "PROGRAM: WHAT: REASON".
void reportFailure(const char* what, const char* reason);

#endif
