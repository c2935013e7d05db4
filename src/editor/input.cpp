// Input: the key table, presses and releases on the editor screen, held
// buttons and the cursor's movement, the mouse, and the modal screens' wait.
#include "input.h"

#include "edits.h"
#include "failure.h"
#include "state.h"

namespace {

// Which modifiers a key needs. The handheld's keys take none and ignore any.
enum Modifiers { ANY_MODIFIERS, CTRL, CTRL_NO_SHIFT, CTRL_SHIFT };

// The keys that stand for the handheld's buttons where SDL has a keyboard,
// and the desktop's own undo and redo keys.
struct KeyButton {
    SDLKey key;
    Modifiers modifiers;
    int button;
};

const KeyButton keyTable[] = {
    {SDLK_UP, ANY_MODIFIERS, BUTTON_UP},
    {SDLK_LEFT, ANY_MODIFIERS, BUTTON_LEFT},
    {SDLK_DOWN, ANY_MODIFIERS, BUTTON_DOWN},
    {SDLK_RIGHT, ANY_MODIFIERS, BUTTON_RIGHT},
    {SDLK_RETURN, ANY_MODIFIERS, BUTTON_START},
    {SDLK_q, ANY_MODIFIERS, BUTTON_SELECT},
    {SDLK_LEFTBRACKET, ANY_MODIFIERS, BUTTON_L},
    {SDLK_RIGHTBRACKET, ANY_MODIFIERS, BUTTON_R},
    {SDLK_s, ANY_MODIFIERS, BUTTON_A},
    {SDLK_d, ANY_MODIFIERS, BUTTON_B},
    {SDLK_x, ANY_MODIFIERS, BUTTON_X},
    {SDLK_e, ANY_MODIFIERS, BUTTON_Y},
    {SDLK_p, ANY_MODIFIERS, BUTTON_VOLUME_UP},
    {SDLK_o, ANY_MODIFIERS, BUTTON_VOLUME_DOWN},
    {SDLK_z, CTRL_NO_SHIFT, KEY_UNDO},
    {SDLK_z, CTRL_SHIFT, KEY_REDO},
    {SDLK_y, CTRL, KEY_REDO},
};

bool modifiersMatch(Modifiers wanted, SDLMod held) {
    const bool ctrl = (held & KMOD_CTRL) != 0;
    const bool shift = (held & KMOD_SHIFT) != 0;
    switch (wanted) {
    case CTRL:
        return ctrl;
    case CTRL_NO_SHIFT:
        return ctrl && !shift;
    case CTRL_SHIFT:
        return ctrl && shift;
    default:
        return true;
    }
}

int buttonForKey(SDLKey key, SDLMod modifiers) {
    for (size_t i = 0; i < sizeof keyTable / sizeof keyTable[0]; ++i) {
        if (keyTable[i].key == key && modifiersMatch(keyTable[i].modifiers, modifiers)) {
            return keyTable[i].button;
        }
    }
    return BUTTON_NONE;
}

const Uint32 REPEAT_INTERVAL_MS = 100;
// A desktop tap lasts 100 to 150 ms: an arrow key waits longer before its
// first repeat, so that a tap moves one cell. The handheld's joystick keeps
// the plain interval.
const Uint32 KEY_FIRST_REPEAT_MS = 250;

// The event the editor screen or a modal screen took last.
SDL_Event event;

void holdDirection(int direction, bool fromKeyboard) {
    g_heldDirection = direction;
    g_repeatLocked = 0; // a new press moves at once
    g_repeatDelay = fromKeyboard ? KEY_FIRST_REPEAT_MS : REPEAT_INTERVAL_MS;
}

// The grid cell under a window position; the window may be scaled.
int cellAt(int pixel, int cells) {
    int cell = pixel / (CELL_SIZE * g_scale);
    return cell < 0 ? 0 : cell >= cells ? cells - 1 : cell;
}

// Paints and/or erases the cursor cell for the mouse buttons of the stroke.
void strokeCell() {
    if (g_mouseStroke & MOUSE_PAINTING) {
        paintCursorCell();
    }
    if (g_mouseStroke & MOUSE_ERASING) {
        eraseCursorCell();
    }
}

// Walks the cursor from the stroke's last cell to (x, y) one cell at a time,
// each step sideways or up/down only, acting on every cell it enters: a fast
// drag leaves no gaps, not even at corners, where a wall must stay closed.
void strokeTo(int x, int y) {
    int dx = x > g_mouseX ? x - g_mouseX : g_mouseX - x;
    int dy = y > g_mouseY ? y - g_mouseY : g_mouseY - y;
    int stepX = x > g_mouseX ? 1 : -1;
    int stepY = y > g_mouseY ? 1 : -1;
    g_X = g_mouseX;
    g_Y = g_mouseY;
    for (int ix = 0, iy = 0; ix < dx || iy < dy;) {
        // Along x while the line crosses the next column edge before the next row edge.
        if ((1 + 2 * ix) * dy < (1 + 2 * iy) * dx) {
            g_X += stepX;
            ++ix;
        } else {
            g_Y += stepY;
            ++iy;
        }
        strokeCell();
    }
    g_mouseX = x;
    g_mouseY = y;
}

void onMouseButton(const SDL_MouseButtonEvent& button) {
    int bit = button.button == SDL_BUTTON_LEFT    ? MOUSE_PAINTING
              : button.button == SDL_BUTTON_RIGHT ? MOUSE_ERASING
                                                  : 0;
    if (button.type == SDL_MOUSEBUTTONUP) {
        g_mouseStroke &= ~bit;
        endStrokeIfReleased();
        return;
    }
    if (button.button == SDL_BUTTON_WHEELUP || button.button == SDL_BUTTON_WHEELDOWN) {
        selectNextColour();
        return;
    }
    if (bit == 0) {
        return;
    }
    beginStroke();
    g_mouseStroke |= bit;
    g_X = g_mouseX = cellAt(button.x, GRID_COLUMNS);
    g_Y = g_mouseY = cellAt(button.y, GRID_ROWS);
    if (bit == MOUSE_PAINTING) {
        paintCursorCell();
    } else {
        eraseCursorCell();
    }
}

void onMouseMotion(const SDL_MouseMotionEvent& motion) {
    // A release taken by the help screen or a question never reached the
    // editor: the button state of the motion itself says what is still held.
    if (!(motion.state & SDL_BUTTON(SDL_BUTTON_LEFT))) {
        g_mouseStroke &= ~MOUSE_PAINTING;
    }
    if (!(motion.state & SDL_BUTTON(SDL_BUTTON_RIGHT))) {
        g_mouseStroke &= ~MOUSE_ERASING;
    }
    endStrokeIfReleased();
    if (g_mouseStroke != 0) {
        strokeTo(cellAt(motion.x, GRID_COLUMNS), cellAt(motion.y, GRID_ROWS));
    }
}

// Mouse and touch on the editor screen. A run of motion events at the head
// of the queue is taken at once, so that a moving mouse can never fill the
// queue (SDL drops events once it is full) or hold back the keys behind it.
void onMouse() {
    if (g_windowSystem && SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE) {
        SDL_ShowCursor(SDL_ENABLE); // hidden until the mouse is first used
    }
    if (event.type != SDL_MOUSEMOTION) {
        onMouseButton(event.button);
        return;
    }
    onMouseMotion(event.motion);
    SDL_Event next;
    while (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) == 1 &&
           next.type == SDL_MOUSEMOTION &&
           SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEMOTIONMASK) == 1) {
        onMouseMotion(event.motion);
    }
}

// Acts on a press as the editor screen does. The command buttons (START, L,
// R, Y, volume) open screens, save or change levels, which is the frame
// loop's work one floor up (a failed save is told on the screen): they are
// returned, everything else gives BUTTON_NONE.
int onPress(int button, bool fromKeyboard) {
    switch (button) {
    case BUTTON_UP:
        holdDirection(DIR_UP, fromKeyboard);
        break;
    case BUTTON_LEFT:
        holdDirection(DIR_LEFT, fromKeyboard);
        break;
    case BUTTON_DOWN:
        holdDirection(DIR_DOWN, fromKeyboard);
        break;
    case BUTTON_RIGHT:
        holdDirection(DIR_RIGHT, fromKeyboard);
        break;
    case BUTTON_START:
    case BUTTON_L:
    case BUTTON_R:
    case BUTTON_Y:
    case BUTTON_VOLUME_UP:
    case BUTTON_VOLUME_DOWN:
        return button;
    case BUTTON_A:
        beginStroke();
        eraseCursorCell();
        g_pressingA = 1;
        break;
    case BUTTON_B:
        beginStroke();
        paintCursorCell();
        g_pressingB = 1;
        break;
    case BUTTON_X:
        selectNextColour();
        break;
    case KEY_UNDO:
        undoEdit();
        break;
    case KEY_REDO:
        redoEdit();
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
        g_heldDirection = DIR_NONE;
        break;
    case BUTTON_A:
        g_pressingA = 0;
        endStrokeIfReleased();
        break;
    case BUTTON_B:
        g_pressingB = 0;
        endStrokeIfReleased();
        break;
    default:
        break;
    }
}

} // namespace

ButtonEvent translateEvent(const SDL_Event& from) {
    ButtonEvent result = {BUTTON_NONE, NOT_A_BUTTON};
    switch (from.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        result.button = buttonForKey(from.key.keysym.sym, from.key.keysym.mod);
        result.pressed = from.type == SDL_KEYDOWN ? PRESSED : RELEASED;
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        result.button = from.jbutton.button;
        result.pressed = from.type == SDL_JOYBUTTONDOWN ? PRESSED : RELEASED;
        break;
    default:
        break; // mouse, axes, window events and the quit request mean nothing here
    }
    return result;
}

int handleNextEvent() {
    if (!SDL_PollEvent(&event)) {
        return BUTTON_NONE;
    }
    switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        onMouse();
        return BUTTON_NONE;
    case SDL_QUIT:
        return WINDOW_CLOSED; // the frame loop saves and quits, as L on the help screen
    default:
        break;
    }
    const ButtonEvent taken = translateEvent(event);
    if (taken.pressed == PRESSED) {
        return onPress(taken.button, event.type == SDL_KEYDOWN);
    }
    if (taken.pressed == RELEASED) {
        onRelease(taken.button);
    }
    return BUTTON_NONE;
}

void moveCursor(int direction) {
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

// When the held direction last moved the cursor.
static Uint32 repeatTimer = 0;

void actOnHeldButtons() {
    if (g_heldDirection == DIR_NONE) {
        return;
    }
    if (!g_repeatLocked) {
        moveCursor(g_heldDirection);
        g_repeatLocked = 1;
        repeatTimer = SDL_GetTicks();
    } else if (SDL_GetTicks() - repeatTimer > g_repeatDelay) {
        // The lock opens now; the cursor moves in the next frame.
        g_repeatLocked = 0;
        g_repeatDelay = REPEAT_INTERVAL_MS;
    }
    if (g_pressingB) {
        paintCursorCell();
    }
    if (g_pressingA) {
        eraseCursorCell();
    }
}

Uint32 msUntilHeldStep() {
    if (g_heldDirection == DIR_NONE) {
        return NO_HELD_STEP;
    }
    if (!g_repeatLocked) {
        return 0; // the lock is open: the cursor moves in the next frame
    }
    Uint32 waited = SDL_GetTicks() - repeatTimer;
    return waited > g_repeatDelay ? 0 : g_repeatDelay + 1 - waited;
}

int waitForPress() {
    for (;;) {
        if (!SDL_WaitEvent(&event)) {
            reportFailure("SDL_WaitEvent", SDL_GetError());
            return BUTTON_NONE;
        }
        if (event.type == SDL_QUIT) {
            return WINDOW_CLOSED;
        }
        const ButtonEvent taken = translateEvent(event);
        if (taken.pressed == PRESSED && taken.button != BUTTON_NONE) {
            return taken.button;
        }
    }
}
