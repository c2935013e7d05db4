// The desktop's keys screen.
#include "keysscreen.h"

#include "draw.h"
#include "input.h"
#include "leaving.h"
#include "state.h"

namespace {

// The lines' left edge: further left than the help screen's, since the
// desktop has more keys to name on a line.
const int LINES_X = 20;

void drawKeysScreen() {
    struct Line {
        int y;
        const char* text;
    };
    const Line lines[] = {
        {3, "Desktop keys and mouse"},
        {20, "d or left button - paint    s or right button - erase"},
        {34, "1 to 6 - choose a colour    x or wheel down - next colour"},
        {48, "Wheel up - back a colour    Middle button - pick a colour"},
        {62, "Tools: b pencil, f fill, r rectangle, l line"},
        {76, "Rectangle and line: drag, or press d or s at both ends"},
        {90, "Escape - drop the rectangle or line being placed"},
        {104, "h, v - mirror the level left-right, top-bottom"},
        {118, "Ctrl+arrows - shift the level, wrapping round"},
        {132, "Ctrl+C, Ctrl+V - copy the level, paste it into this one"},
        {146, "Ctrl+Z - undo    Ctrl+Y or Ctrl+Shift+Z - redo"},
        {160, "e or Ctrl+S - save    [ and ] - previous and next level"},
        {174, "o, p - move the level    Return - help and commands"},
        {188, "Arrows - move the cursor    q - SELECT on the help screen"},
        {225, "F1, Escape or a click - back to the editor"},
    };
    clearScreen();
    for (size_t i = 0; i < sizeof lines / sizeof lines[0]; ++i) {
        drawText(LINES_X, lines[i].y, lines[i].text);
    }
    presentScreen();
}

} // namespace

void showKeysScreen() {
    drawKeysScreen();
    for (;;) {
        switch (waitForPress()) {
        case BUTTON_NONE: // waiting failed: back to the editor
        case KEY_HELP:
        case KEY_ESCAPE:
        case KEY_CLICK:
            return;
        case WINDOW_CLOSED:
            saveAndQuit();
            return;
        default:
            break;
        }
    }
}
