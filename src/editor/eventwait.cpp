// SPDX-License-Identifier: Zlib
// Sleeping until input arrives, in poll() on the X connection.
#include "eventwait.h"

#include <climits>

#include <SDL_syswm.h>
#include <poll.h>
#include <unistd.h>

#include "state.h"

namespace {

int descriptor = -1;     // the X connection; -1 where there is none to wait on
int wakeDescriptor = -1; // readable once a stop signal came; -1 for none

int eventQueued() {
    return SDL_PeepEvents(NULL, 0, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0;
}

} // namespace

void findEventDescriptor() {
    descriptor = -1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (joystick != NULL || SDL_GetWMInfo(&info) <= 0) {
        return;
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display != NULL) {
        descriptor = ConnectionNumber(info.info.x11.display);
    }
#endif
}

void setWakeDescriptor(int fd) {
    wakeDescriptor = fd;
}

int canWaitForEvents() {
    return descriptor >= 0;
}

void waitForEvents(Uint32 ms) {
    // Pumping also sends what the editor asked of the X server and moves
    // whatever Xlib has already read into SDL's queue: the socket shows
    // only events that have not been read yet.
    SDL_PumpEvents();
    if (eventQueued() || descriptor < 0) {
        return;
    }
    struct pollfd watched[2];
    watched[0].fd = descriptor;
    watched[0].events = POLLIN;
    watched[0].revents = 0;
    watched[1].fd = wakeDescriptor;
    watched[1].events = POLLIN;
    watched[1].revents = 0;
    const nfds_t count = wakeDescriptor >= 0 ? 2 : 1;
    const int timeout = ms == WAIT_FOREVER ? -1 : ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
    // A signal (EINTR) ends the wait like an event; so does a broken
    // connection, which SDL's next read reports. A stop signal that came
    // just before poll() has left its byte in the wake-up pipe, so it is not
    // slept through either.
    if (!stopSignalPending()) {
        poll(watched, count, timeout);
    }
    if (count == 2 && (watched[1].revents & POLLIN) != 0) {
        char bytes[16];
        while (read(wakeDescriptor, bytes, sizeof bytes) > 0) {
        }
    }
    SDL_PumpEvents();
}
