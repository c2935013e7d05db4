// SPDX-License-Identifier: Zlib
// Sleeping until input arrives: on a window system that gives its connection's
// descriptor (X11), in poll() on it instead of waking on a timer.
#ifndef TUMBRIX_EVENTWAIT_H
#define TUMBRIX_EVENTWAIT_H

#include <SDL.h>

// Looks for the descriptor of the window system's connection. There is none
// on the handheld's screen and SDL's dummy driver, nor while a joystick is
// open, since SDL reads a joystick only when asked. Call once the video mode
// is set and the joystick opened.
void findEventDescriptor();

// A descriptor that becomes readable when a stop signal comes (the read end
// of a non-blocking self-pipe): waitForEvents wakes on it too and empties it.
void setWakeDescriptor(int fd);

// 1 when waitForEvents can sleep on a descriptor, 0 where callers must pace
// themselves with SDL_Delay or SDL_WaitEvent.
int canWaitForEvents();

// waitForEvents' longest wait: until an event comes.
const Uint32 WAIT_FOREVER = 0xFFFFFFFFu;

// Returns once SDL has an event queued, `ms` milliseconds have passed or a
// signal arrived (whose handler's flag the caller then sees); at once when an
// event is queued already or a stop signal is pending (stopSignalPending).
void waitForEvents(Uint32 ms);

#endif
