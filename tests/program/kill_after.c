// SPDX-License-Identifier: Zlib
// kill_after MICROSECONDS PROGRAM ARGS...: runs the program and sends it
// SIGKILL that long after its start (its exec included), so that a test can
// cut a command at any moment of its run. Prints "killed" when the signal
// came first, else "status N"; the program's own output goes where ours goes.
#define _GNU_SOURCE
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: kill_after MICROSECONDS PROGRAM [ARGS...]\n");
        return 2;
    }
    long micros = strtol(argv[1], NULL, 10);
    // SIGCHLD is waited for, so that a program that ends early ends the wait.
    sigset_t childEnded;
    sigemptyset(&childEnded);
    sigaddset(&childEnded, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childEnded, NULL);
    pid_t child = fork();
    if (child < 0) {
        perror("fork");
        return 2;
    }
    if (child == 0) {
        sigprocmask(SIG_UNBLOCK, &childEnded, NULL);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    struct timespec pause = {micros / 1000000, (micros % 1000000) * 1000};
    if (sigtimedwait(&childEnded, NULL, &pause) < 0) {
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
        printf("killed\n");
    } else {
        printf("status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    return 0;
}
