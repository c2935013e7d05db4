// SPDX-License-Identifier: Zlib
// The modal screens' waits: a press, a click, the overview's events, a key
// of a text field; every event on the way is taken and never reaches the
// editor screen.
#include "waits.h"

#include "eventwait.h"
#include "failure.h"
#include "keys.h"
#include "state.h"

namespace {

// The type of the event a modal screen's wait took last.
Uint8 lastEventType = SDL_NOEVENT;

// Takes the next event into `event`, waiting as long as it takes: 1 with an
// event, 0 when waiting fails, -1 without one once a stop signal is pending.
int takeNextEvent(SDL_Event& event) {
    if (canWaitForEvents()) {
        while (!SDL_PollEvent(&event)) {
            if (stopSignalPending()) {
                return -1;
            }
            waitForEvents(WAIT_FOREVER); // a signal ends the sleep
        }
        lastEventType = event.type;
        return 1;
    }
    // Wakes every 10 ms to look; a stop signal pushes an event to end it.
    const int waited = SDL_WaitEvent(&event);
    if (waited == 1) {
        lastEventType = event.type;
    }
    return waited;
}

// What a modal screen's wait got: an event, the end of the screen (a stop
// signal, whose wake-up or any event ends the sleep, or the window closed),
// or a wait that failed (said on stderr).
enum ModalWait { MODAL_EVENT, MODAL_CLOSED, MODAL_FAILED };

// The signal itself is only read here, never inside its handler.
ModalWait takeModalEvent(SDL_Event& event) {
    for (;;) {
        if (stopSignalPending()) {
            return MODAL_CLOSED;
        }
        const int waited = takeNextEvent(event);
        if (waited < 0) {
            continue;
        }
        if (waited == 0) {
            reportFailure("SDL_WaitEvent", SDL_GetError());
            return MODAL_FAILED;
        }
        return event.type == SDL_QUIT ? MODAL_CLOSED : MODAL_EVENT;
    }
}

// The modal screens' wait. Where clicks are wanted (the overview) a left
// click ends it with its place; elsewhere any button's click ends it as
// KEY_CLICK, which only the keys screen takes as an answer.
int waitForModalPress(bool clicks, int* x, int* y) {
    for (;;) {
        SDL_Event event;
        const ModalWait got = takeModalEvent(event);
        if (got != MODAL_EVENT) {
            return got == MODAL_CLOSED ? WINDOW_CLOSED : BUTTON_NONE;
        }
        if (clicks && (event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN)) {
            showPointerOnUse();
            if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
                *x = event.button.x / g_scale;
                *y = event.button.y / g_scale;
                return LEFT_CLICK;
            }
            continue;
        }
        if (event.type == SDL_MOUSEBUTTONDOWN &&
            (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_MIDDLE ||
             event.button.button == SDL_BUTTON_RIGHT)) {
            return KEY_CLICK;
        }
        const ButtonEvent taken = translateEvent(event);
        if (taken.pressed == PRESSED && taken.button != BUTTON_NONE) {
            return taken.button;
        }
    }
}

// The character a key event typed: SDL's translation when it made one,
// otherwise (a key queued before translation was on) the key itself, for
// the keys that are plain ASCII; 0 for none. Control characters are none.
Uint16 typedCharacter(const SDL_keysym& key) {
    if (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_META)) {
        return 0;
    }
    Uint16 typed = key.unicode;
    if (typed == 0 && key.sym >= SDLK_SPACE && key.sym <= SDLK_z) {
        typed = static_cast<Uint16>(key.sym);
        if ((key.mod & KMOD_SHIFT) && typed >= 'a' && typed <= 'z') {
            typed = static_cast<Uint16>(typed - 'a' + 'A');
        }
    }
    return typed >= 0x20 && typed != 0x7F ? typed : 0;
}

} // namespace

void showPointerOnUse() {
    if (g_windowSystem && SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE) {
        SDL_ShowCursor(SDL_ENABLE);
    }
}

bool lastPressFromButtons() {
    return lastEventType == SDL_JOYBUTTONDOWN;
}

int waitForPress() {
    return waitForModalPress(false, NULL, NULL);
}

int waitForPressOrClick(int& x, int& y) {
    return waitForModalPress(true, &x, &y);
}

ScreenEvent waitForScreenEvent() {
    ScreenEvent result = {SCREEN_WAIT_FAILED, BUTTON_NONE, 0, 0};
    for (;;) {
        SDL_Event event;
        const ModalWait got = takeModalEvent(event);
        if (got != MODAL_EVENT) {
            result.kind = got == MODAL_CLOSED ? SCREEN_CLOSED : SCREEN_WAIT_FAILED;
            return result;
        }
        switch (event.type) {
        case SDL_MOUSEMOTION: {
            showPointerOnUse();
            // Only the last of a run of moves matters.
            SDL_Event later;
            while (SDL_PeepEvents(&later, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) == 1 &&
                   later.type == SDL_MOUSEMOTION &&
                   SDL_PeepEvents(&later, 1, SDL_GETEVENT, SDL_MOUSEMOTIONMASK) == 1) {
                event = later;
            }
            result.kind = SCREEN_MOUSE_MOVE;
            result.x = event.motion.x / g_scale;
            result.y = event.motion.y / g_scale;
            return result;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            showPointerOnUse();
            result.x = event.button.x / g_scale;
            result.y = event.button.y / g_scale;
            if (event.button.button == SDL_BUTTON_LEFT) {
                result.kind =
                    event.type == SDL_MOUSEBUTTONDOWN ? SCREEN_MOUSE_DOWN : SCREEN_MOUSE_UP;
                return result;
            }
            if (event.type == SDL_MOUSEBUTTONDOWN &&
                (event.button.button == SDL_BUTTON_WHEELUP ||
                 event.button.button == SDL_BUTTON_WHEELDOWN)) {
                result.kind = SCREEN_WHEEL;
                result.button = event.button.button == SDL_BUTTON_WHEELUP ? -1 : 1;
                return result;
            }
            continue;
        default: {
            const ButtonEvent taken = translateEvent(event);
            if (taken.button != BUTTON_NONE && taken.pressed != NOT_A_BUTTON) {
                result.kind = taken.pressed == PRESSED ? SCREEN_PRESS : SCREEN_RELEASE;
                result.button = taken.button;
                return result;
            }
            continue;
        }
        }
    }
}

TextKey waitForTextKey() {
    const int translating = SDL_EnableUNICODE(-1);
    SDL_EnableUNICODE(1);
    TextKey result = {TEXT_WAIT_FAILED, 0, BUTTON_NONE};
    for (;;) {
        // A stop signal ends the field as closing the window does.
        SDL_Event event;
        const ModalWait got = takeModalEvent(event);
        if (got != MODAL_EVENT) {
            result.kind = got == MODAL_CLOSED ? TEXT_WINDOW_CLOSED : TEXT_WAIT_FAILED;
            break;
        }
        if (event.type == SDL_KEYDOWN) {
            result.character = typedCharacter(event.key.keysym);
            if (result.character != 0) {
                result.kind = TEXT_CHARACTER;
                break;
            }
        }
        const ButtonEvent taken = translateEvent(event);
        if (taken.pressed == PRESSED && taken.button != BUTTON_NONE) {
            result.kind = TEXT_BUTTON;
            result.button = taken.button;
            break;
        }
    }
    SDL_EnableUNICODE(translating);
    return result;
}

void resetWaits() {
    lastEventType = SDL_NOEVENT;
}
