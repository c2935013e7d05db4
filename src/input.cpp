#include "input.h"

#include "draw.h"
#include "levels.h"
#include "failure.h"
#include "state.h"

namespace {

// The keys that stand for the handheld's buttons where SDL has a keyboard.
struct KeyButton {
    SDLKey key;
    int button;
};

const KeyButton keyTable[] = {
    {SDLK_UP, BUTTON_UP},         {SDLK_LEFT, BUTTON_LEFT},
    {SDLK_DOWN, BUTTON_DOWN},     {SDLK_RIGHT, BUTTON_RIGHT},
    {SDLK_RETURN, BUTTON_START},  {SDLK_q, BUTTON_SELECT},
    {SDLK_LEFTBRACKET, BUTTON_L}, {SDLK_RIGHTBRACKET, BUTTON_R},
    {SDLK_s, BUTTON_A},           {SDLK_d, BUTTON_B},
    {SDLK_x, BUTTON_X},           {SDLK_e, BUTTON_Y},
    {SDLK_p, BUTTON_VOLUME_16},   {SDLK_o, BUTTON_VOLUME_17},
};

int buttonForKey(SDLKey key) {
    for (size_t i = 0; i < sizeof keyTable / sizeof keyTable[0]; ++i) {
        if (keyTable[i].key == key) {
            return keyTable[i].button;
        }
    }
    return BUTTON_NONE;
}

const Uint32 REPEAT_INTERVAL_MS = 100;

void holdDirection(int direction) {
    g_buttons[0] = direction;
    g_buttons[1] = 0; // a new press moves at once
}

// Acts on a press as the editor screen does. The command buttons (START, L,
// R, volume) open screens or change levels, which is the frame loop's work
// one floor up: they are returned, everything else gives BUTTON_NONE.
int onPress(int button) {
    switch (button) {
    case BUTTON_UP:
        holdDirection(DIR_UP);
        break;
    case BUTTON_LEFT:
        holdDirection(DIR_LEFT);
        break;
    case BUTTON_DOWN:
        holdDirection(DIR_DOWN);
        break;
    case BUTTON_RIGHT:
        holdDirection(DIR_RIGHT);
        break;
    case BUTTON_START:
    case BUTTON_L:
    case BUTTON_R:
    case BUTTON_VOLUME_16:
    case BUTTON_VOLUME_17:
        return button;
    case BUTTON_A:
        switchColour(COLOUR_ERASE);
        g_pressingA = 1;
        g_changes = 1;
        break;
    case BUTTON_B:
        switchColour(COLOUR_PAINT);
        g_pressingB = 1;
        g_changes = 1;
        break;
    case BUTTON_X:
        switchColour(COLOUR_NEXT);
        g_changes = 1;
        break;
    case BUTTON_Y:
        saveLevel();
        break;
    default:
        break;
    }
    return BUTTON_NONE;
}

void onRelease(int button) {
    switch (button) {
    case BUTTON_UP:
    case BUTTON_LEFT:
    case BUTTON_DOWN:
    case BUTTON_RIGHT:
        // Any direction's release stops the cursor, whichever is held.
        g_buttons[0] = DIR_NONE;
        break;
    case BUTTON_A:
        g_pressingA = 0;
        break;
    case BUTTON_B:
        g_pressingB = 0;
        break;
    default:
        break;
    }
}

} // namespace

void getEvent() {
    joystickInfo[0] = BUTTON_NONE;
    joystickInfo[1] = NOT_A_BUTTON;
    switch (event.type) {
    case SDL_KEYDOWN:
        joystickInfo[0] = buttonForKey(event.key.keysym.sym);
        joystickInfo[1] = PRESSED;
        break;
    case SDL_KEYUP:
        joystickInfo[0] = buttonForKey(event.key.keysym.sym);
        joystickInfo[1] = RELEASED;
        break;
    case SDL_JOYBUTTONDOWN:
        joystickInfo[0] = event.jbutton.button;
        joystickInfo[1] = PRESSED;
        break;
    case SDL_JOYBUTTONUP:
        joystickInfo[0] = event.jbutton.button;
        joystickInfo[1] = RELEASED;
        break;
    default:
        break; // mouse, axes, window events and the quit request mean nothing here
    }
}

int takeInput() {
    if (!SDL_PollEvent(&event)) {
        return BUTTON_NONE;
    }
    getEvent();
    if (joystickInfo[1] == PRESSED) {
        return onPress(joystickInfo[0]);
    }
    if (joystickInfo[1] == RELEASED) {
        onRelease(joystickInfo[0]);
    }
    return BUTTON_NONE;
}

void movePointer(int direction) {
    // Adding width-1 or height-1 instead of subtracting 1 keeps the wrap non-negative.
    switch (direction) {
    case DIR_RIGHT:
        g_X = (g_X + 1) % GRID_COLUMNS;
        break;
    case DIR_UP:
        g_Y = (g_Y + GRID_ROWS - 1) % GRID_ROWS;
        break;
    case DIR_DOWN:
        g_Y = (g_Y + 1) % GRID_ROWS;
        break;
    case DIR_LEFT:
        g_X = (g_X + GRID_COLUMNS - 1) % GRID_COLUMNS;
        break;
    default:
        break;
    }
}

void checkInput() {
    static Uint32 repeatTimer = SDL_GetTicks();
    if (g_buttons[0] == DIR_NONE) {
        return;
    }
    if (g_buttons[1] == 0) {
        movePointer(g_buttons[0]);
        g_buttons[1] = 1;
        repeatTimer = SDL_GetTicks();
    } else if (SDL_GetTicks() - repeatTimer > REPEAT_INTERVAL_MS) {
        // The lock opens now; the cursor moves in the next frame.
        g_buttons[1] = 0;
    }
    if (g_pressingB) {
        switchColour(COLOUR_PAINT);
    }
    if (g_pressingA) {
        switchColour(COLOUR_ERASE);
    }
}

int waitForPress() {
    for (;;) {
        if (!SDL_WaitEvent(&event)) {
            reportFailure("SDL_WaitEvent", SDL_GetError());
            return BUTTON_NONE;
        }
        getEvent();
        if (joystickInfo[1] == PRESSED && joystickInfo[0] != BUTTON_NONE) {
            return joystickInfo[0];
        }
    }
}
