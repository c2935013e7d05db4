// Sleeping until input arrives, in poll() on the X connection.
#include "eventwait.h"

#include <climits>

#include <SDL_syswm.h>
#include <poll.h>

#include "state.h"

namespace {

int descriptor = -1; // the X connection; -1 where there is none to wait on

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
    struct pollfd watched;
    watched.fd = descriptor;
    watched.events = POLLIN;
    watched.revents = 0;
    const int timeout = ms == WAIT_FOREVER ? -1 : ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
    // A signal (EINTR) ends the wait like an event; so does a broken
    // connection, which SDL's next read reports.
    poll(&watched, 1, timeout);
    SDL_PumpEvents();
}
