// SPDX-License-Identifier: Zlib
// The key table, and SDL events translated into buttons through it.
#include "keys.h"

namespace {

// Matches SDL key events against a fixed table of rows, and looks the same table up backwards to
// find the row or key name for a button. translateEvent hands a key to buttonForKey, which walks
// KEY_TABLE from the top and takes the first chord that fits, using modifiersMatch for presses
// only. Joystick events bypass the table. keyNameOf builds on keyRowOf, which searches by button
// instead of by key. Nothing here remembers earlier events, so pairing presses with releases is
// left to the caller, and the order of rows and chords decides which of two fitting chords wins.
bool modifiersMatch(Modifiers wanted, SDLMod held) {
    // KMOD_CTRL, like the Shift and Alt masks below, covers the left and the right key, so either
    // one counts. Caps Lock and Num Lock are not tested and so never stop a chord from matching.
    const bool ctrl = (held & KMOD_CTRL) != 0;
    const bool shift = (held & KMOD_SHIFT) != 0;
    const bool alt = (held & KMOD_ALT) != 0;
    switch (wanted) {
    // Shift is let through here: Ctrl+Shift+S still gives KEY_SAVE. A key that means something
    // else with Shift needs CTRL_NO_SHIFT and CTRL_SHIFT instead, as z and v have; with CTRL on
    // the undo row, Ctrl+Shift+Z would stop there and never reach the redo row below it.
    case CTRL:
        return ctrl && !alt;
    case CTRL_NO_SHIFT:
        return ctrl && !alt && !shift;
    case CTRL_SHIFT:
        return ctrl && !alt && shift;
    case SHIFT: // before the same key's PLAIN chord, which Shift would match too
        return shift && !ctrl && !alt;
    // PLAIN is the one value left for this branch. Shift is not looked at, so Shift+d still gives
    // BUTTON_B, while Ctrl+d fails here and the search goes on to the row of KEY_DUPLICATE.
    default:
        return !ctrl && !alt;
    }
}

// A release ends a handheld button whatever modifiers are held by then: d
// pressed alone and let go after Ctrl went down must not leave B held.
int buttonForKey(SDLKey key, SDLMod modifiers, bool released) {
    for (int r = 0; r < KEY_TABLE_ROWS; ++r) {
        // The list ends at the first SDLK_UNKNOWN, which the default KeyChord constructor puts in
        // every entry a row leaves out. The row of colour keys fills six of the seven entries, so
        // a seventh key there would leave no end mark and the loop would run past the array. A
        // mouse row has no keys and is passed over at once.
        for (const KeyChord* k = KEY_TABLE[r].keys; k->key != SDLK_UNKNOWN; ++k) {
            if (k->key != key) {
                continue;
            }
            // On release only the identifier's range counts: a chord below KEY_FIRST_DESKTOP fits,
            // whatever its modifiers. Pressing Ctrl+D gives KEY_DUPLICATE, but letting d go gives
            // BUTTON_B, so a caller can see a release whose press it never saw. A desktop
            // identifier is never reported as released: letting F1 go gives BUTTON_NONE.
            if (released ? k->button < KEY_FIRST_DESKTOP
                         : modifiersMatch(k->modifiers, modifiers)) {
                return k->button;
            }
        }
    }
    // Reached for keys the table lacks, for wrong modifiers (Ctrl+E, as e has only a PLAIN chord),
    // and for the release of a key with desktop chords alone.
    return BUTTON_NONE;
}

} // namespace

// Compares identifiers only, so modifiers play no part. The result points into the table itself
// and is not the caller's to free. Several buttons can share a row: KEY_COLOUR_1 + 2 and
// KEY_COLOUR_6 both lead to the row of the number keys.
const KeyRow* keyRowOf(int button) {
    for (int r = 0; r < KEY_TABLE_ROWS; ++r) {
        for (const KeyChord* k = KEY_TABLE[r].keys; k->key != SDLK_UNKNOWN; ++k) {
            if (k->button == button) {
                return &KEY_TABLE[r];
            }
        }
    }
    // BUTTON_NONE ends up here as well: the end marks carry it, but the loop stops before
    // comparing them. So does KEY_CLICK, which no chord gives.
    return NULL;
}

// Rows: button's name, the keys in words, the keys, then what it does on the
// editor screen, the overview, the help screen, a question and the name
// field, then the editor screen's action.
const KeyRow KEY_TABLE[] = {
    // The handheld's buttons, with the keys that stand for them.
    {"Joystick",
     "arrow keys",
     {{SDLK_UP, PLAIN, BUTTON_UP},
      {SDLK_LEFT, PLAIN, BUTTON_LEFT},
      {SDLK_DOWN, PLAIN, BUTTON_DOWN},
      {SDLK_RIGHT, PLAIN, BUTTON_RIGHT}},
     {"move the cursor; held, it repeats and wraps at the edges", "choose a level", NULL, NULL,
      "on-screen keyboard: choose a key; Left and Right keys: move the caret"},
     ACT_DIRECTION},
    {"B",
     "d",
     {{SDLK_d, PLAIN, BUTTON_B}},
     {"paint the block (held: every block the cursor reaches), or use the tool",
      "open the chosen level; held, the joystick and L, R carry it to another place, put down "
      "where B is let go",
      NULL, NULL, "on-screen keyboard: type the chosen key"},
     ACT_B},
    {"A",
     "s",
     {{SDLK_s, PLAIN, BUTTON_A}},
     {"erase the block (held: every block the cursor reaches), or use the tool",
      "take back the last change to the pack", "delete this level", NULL,
      "on-screen keyboard: take back a character"},
     ACT_A},
    {"X",
     "x",
     {{SDLK_x, PLAIN, BUTTON_X}},
     {"next colour: white, green, red, blue, pink, yellow",
      "do the change to the pack taken back again", NULL, NULL, NULL},
     ACT_X},
    {"Y",
     "e",
     {{SDLK_e, PLAIN, BUTTON_Y, COMMAND_SAVE}},
     {"save the level", "rename the chosen level (the buttons: on an on-screen keyboard)", NULL,
      "the answer marked (Y)", NULL},
     ACT_NONE},
    {"L",
     "[",
     {{SDLK_LEFTBRACKET, PLAIN, BUTTON_L, COMMAND_PREVIOUS_LEVEL}},
     {"previous level", "previous page", "save the level and the list, and quit", NULL, NULL},
     ACT_NONE},
    {"R",
     "]",
     {{SDLK_RIGHTBRACKET, PLAIN, BUTTON_R, COMMAND_NEXT_LEVEL}},
     {"next level; past the last one, create a level", "next page",
      "save the level and the list, and start the game", NULL, NULL},
     ACT_NONE},
    {"SELECT",
     "q",
     {{SDLK_q, PLAIN, BUTTON_SELECT, COMMAND_OVERVIEW}},
     {"open the overview", "back to the editor", "clear this level to black",
      "the answer marked [SELECT]", "leave, renaming nothing (the key q types q)"},
     ACT_NONE},
    {"START",
     "Return, Enter",
     {{SDLK_RETURN, PLAIN, BUTTON_START, COMMAND_HELP_SCREEN},
      {SDLK_KP_ENTER, PLAIN, BUTTON_START, COMMAND_HELP_SCREEN}},
     {"open the help screen", "back to the editor", "back to the editor", NULL, "take the name"},
     ACT_NONE},
    {"Volume buttons",
     "p, o",
     {{SDLK_p, PLAIN, BUTTON_VOLUME_UP, COMMAND_MOVE_FORWARDS},
      {SDLK_o, PLAIN, BUTTON_VOLUME_DOWN, COMMAND_MOVE_BACKWARDS}},
     {"move this level forwards (p) or backwards (o) in the list",
      "move the chosen level forwards (p) or backwards (o)", NULL, NULL, NULL},
     ACT_NONE},
    // The desktop's own keys.
    {NULL,
     "1 to 6",
     {{SDLK_1, PLAIN, KEY_COLOUR_1},
      {SDLK_2, PLAIN, KEY_COLOUR_1 + 1},
      {SDLK_3, PLAIN, KEY_COLOUR_1 + 2},
      {SDLK_4, PLAIN, KEY_COLOUR_1 + 3},
      {SDLK_5, PLAIN, KEY_COLOUR_1 + 4},
      {SDLK_6, PLAIN, KEY_COLOUR_6}},
     {"choose white, green, red, blue, pink, yellow", NULL, NULL, NULL, NULL},
     ACT_COLOUR},
    {NULL,
     "b, f, r, l, m",
     {{SDLK_b, PLAIN, KEY_TOOL_PENCIL},
      {SDLK_f, PLAIN, KEY_TOOL_FILL},
      {SDLK_r, PLAIN, KEY_TOOL_RECTANGLE},
      {SDLK_l, PLAIN, KEY_TOOL_LINE},
      {SDLK_m, PLAIN, KEY_TOOL_SELECT}},
     {"tool: pencil, fill, rectangle, line, selection", NULL, NULL, NULL, NULL},
     ACT_TOOL},
    {NULL,
     "h, v",
     {{SDLK_h, PLAIN, KEY_MIRROR_LEFT_RIGHT}, {SDLK_v, PLAIN, KEY_MIRROR_TOP_BOTTOM}},
     {"mirror the level (or the selection) left to right, top to bottom", NULL, NULL, NULL, NULL},
     ACT_MIRROR},
    {NULL,
     "t, Shift+T",
     {{SDLK_t, SHIFT, KEY_ROTATE_BACK}, {SDLK_t, PLAIN, KEY_ROTATE_CLOCKWISE}},
     {"turn the selection (or the floating paste) a quarter clockwise, back; the level's edge "
      "cuts it",
      NULL, NULL, NULL, NULL},
     ACT_ROTATE},
    {NULL,
     "c",
     {{SDLK_c, PLAIN, KEY_REPLACE_COLOUR}},
     {"the colour of the block at the cursor becomes the current one everywhere (in the "
      "selection, if any)",
      NULL, NULL, NULL, NULL},
     ACT_REPLACE_COLOUR},
    {NULL,
     "Ctrl+arrow keys",
     {{SDLK_UP, CTRL, KEY_SHIFT_UP},
      {SDLK_LEFT, CTRL, KEY_SHIFT_LEFT},
      {SDLK_DOWN, CTRL, KEY_SHIFT_DOWN},
      {SDLK_RIGHT, CTRL, KEY_SHIFT_RIGHT}},
     {"shift the level (or the selection) one block, wrapping round", NULL, NULL, NULL, NULL},
     ACT_SHIFT},
    {NULL,
     "Ctrl+C",
     {{SDLK_c, CTRL, KEY_COPY}},
     {"copy the selection, or else the level's blocks", NULL, NULL, NULL, NULL},
     ACT_COPY},
    {NULL,
     "Ctrl+X",
     {{SDLK_x, CTRL, KEY_CUT}},
     {"copy the selection and empty it", NULL, NULL, NULL, NULL},
     ACT_CUT},
    {NULL,
     "Delete",
     {{SDLK_DELETE, PLAIN, KEY_DELETE}},
     {"empty the selection", NULL, NULL, NULL,
      "erase the character after the caret, or the selection"},
     ACT_DELETE},
    {NULL,
     "Ctrl+V",
     {{SDLK_v, CTRL_NO_SHIFT, KEY_PASTE}},
     {"paste the copy; a selection's floats until a click or d puts it down", NULL, NULL, NULL,
      NULL},
     ACT_PASTE},
    {NULL,
     "Ctrl+Shift+V",
     {{SDLK_v, CTRL_SHIFT, KEY_PASTE_OVER}},
     {"paste, the copy's empty blocks leaving what is below", NULL, NULL, NULL, NULL},
     ACT_PASTE},
    {NULL,
     "Ctrl+I",
     {{SDLK_i, CTRL, KEY_IMPORT, COMMAND_IMPORT_PICTURE}},
     {"import a picture into this level (its path in a field; Tab completes names)", NULL, NULL,
      NULL, NULL},
     ACT_NONE},
    {NULL,
     "g",
     {{SDLK_g, PLAIN, KEY_GRID_LINES}},
     {"faint lines between blocks (--scale 2 and more); again: every fifth stronger; again: none",
      NULL, NULL, NULL, NULL},
     ACT_GRID_LINES},
    {NULL,
     "Ctrl+Z",
     {{SDLK_z, CTRL_NO_SHIFT, KEY_UNDO}},
     {"undo the last edit",
      "take back the last change to the pack: a delete, a new level, a move, a rename", NULL, NULL,
      NULL},
     ACT_UNDO},
    {NULL,
     "Ctrl+Y, Ctrl+Shift+Z",
     {{SDLK_y, CTRL, KEY_REDO}, {SDLK_z, CTRL_SHIFT, KEY_REDO}},
     {"redo", "do the change to the pack taken back again", NULL, NULL, NULL},
     ACT_REDO},
    {NULL,
     "Ctrl+S",
     {{SDLK_s, CTRL, KEY_SAVE, COMMAND_SAVE}},
     {"save the level", NULL, NULL, NULL, NULL},
     ACT_NONE},
    {NULL,
     "Ctrl+D",
     {{SDLK_d, CTRL, KEY_DUPLICATE, COMMAND_DUPLICATE}},
     {"copy this level to a new one right after it (castle-01-2)",
      "copy the chosen level to a new one right after it", NULL, NULL, NULL},
     ACT_NONE},
    {NULL,
     "Ctrl+N",
     {{SDLK_n, CTRL, KEY_INSERT, COMMAND_INSERT}},
     {"a new blank level right after this one", "a new blank level right after the chosen one",
      NULL, NULL, NULL},
     ACT_NONE},
    {NULL,
     "Ctrl+R",
     {{SDLK_r, CTRL, KEY_REVERT, COMMAND_REVERT}},
     {"revert this level to its file, after a question (Ctrl+Z brings the edits back)", NULL, NULL,
      NULL, NULL},
     ACT_NONE},
    {NULL,
     "Ctrl+Q",
     {{SDLK_q, CTRL, KEY_LEAVE_UNSAVED, COMMAND_LEAVE_UNSAVED}},
     {"quit without saving, after a question when a level has unsaved edits", NULL, NULL, NULL,
      NULL},
     ACT_NONE},
    {NULL,
     "Escape",
     {{SDLK_ESCAPE, PLAIN, KEY_ESCAPE}},
     {"drop the paste or shape being placed, or else the selection",
      "put a carried level back, or else back to the editor", "back to the editor",
      "the answer that loses nothing", "leave, renaming nothing"},
     ACT_ESCAPE},
    {NULL,
     "Tab",
     {{SDLK_TAB, PLAIN, KEY_OVERVIEW, COMMAND_OVERVIEW}},
     {"open the overview", "back to the editor", NULL, NULL,
      "in a picture's path: complete the name"},
     ACT_NONE},
    {NULL,
     "F1",
     {{SDLK_F1, PLAIN, KEY_HELP, COMMAND_KEYS_SCREEN}},
     {"this list of keys (F1, Escape or a click: back)", NULL, NULL, NULL, NULL},
     ACT_NONE},
    {NULL,
     "F2",
     {{SDLK_F2, PLAIN, KEY_RENAME, COMMAND_RENAME}},
     {"rename this level", "rename the chosen level", NULL, NULL, NULL},
     ACT_NONE},
    {NULL,
     "Home, End",
     {{SDLK_HOME, PLAIN, KEY_TEXT_HOME}, {SDLK_END, PLAIN, KEY_TEXT_END}},
     {NULL, NULL, NULL, NULL, "the caret to the start, to the end"},
     ACT_NONE},
    {NULL,
     "Backspace",
     {{SDLK_BACKSPACE, PLAIN, KEY_TEXT_BACKSPACE}},
     {NULL, NULL, NULL, NULL, "erase the character before the caret, or the selection"},
     ACT_NONE},
    {NULL,
     "Ctrl+A",
     {{SDLK_a, CTRL, KEY_TEXT_SELECT_ALL}},
     {NULL, NULL, NULL, NULL, "select the whole name"},
     ACT_NONE},
    // The mouse.
    {NULL,
     "left button",
     {},
     {"paint (drag: every block crossed), use the tool, put a floating paste down, or choose a "
      "swatch's colour in the bar",
      "open the clicked level; drag it onto another place to move it there", NULL,
      "with the status bar: the answer clicked there", NULL},
     ACT_NONE},
    {NULL,
     "right button",
     {},
     {"erase (drag: every block crossed), use the tool, or drop a floating paste", NULL, NULL, NULL,
      NULL},
     ACT_NONE},
    {NULL,
     "middle button",
     {},
     {"take the colour of the block under the pointer", NULL, NULL, NULL, NULL},
     ACT_NONE},
    {NULL,
     "Ctrl+middle button",
     {},
     {"the clicked block's colour becomes the current one everywhere (in the selection, if any)",
      NULL, NULL, NULL, NULL},
     ACT_NONE},
    {NULL,
     "double click, Ctrl+click",
     {},
     {"with the selection tool: select the blocks of the clicked one's colour joined to it", NULL,
      NULL, NULL, NULL},
     ACT_NONE},
    {NULL,
     "wheel",
     {},
     {"next colour (down), previous colour (up)", "next page (down), previous page (up)", NULL,
      NULL, NULL},
     ACT_NONE},
    {NULL,
     "closing the window",
     {},
     {"save the level and the list, and quit", "leave it, then save and quit",
      "save the level and the list, and quit", NULL, "leave it, then save and quit"},
     ACT_NONE},
};

// Counted from the initialiser, so a new row is searched without any number to update. The extern
// declaration in keys.h gives this const external linkage; without it the name would be private to
// this file.
const int KEY_TABLE_ROWS = sizeof KEY_TABLE / sizeof KEY_TABLE[0];

std::string keyNameOf(int button) {
    const KeyRow* row = keyRowOf(button);
    // An identifier without a key, such as KEY_CLICK, must stop here, before the row is read.
    if (row == NULL) {
        return "";
    }
    // A row of one key says it best ("Return"); SDL names each key of a longer one.
    if (row->keys[1].key == SDLK_UNKNOWN) {
        // The row's own words keep the modifiers: KEY_SAVE gives "Ctrl+S".
        return row->keyWords;
    }
    // The button need not be the row's first: BUTTON_VOLUME_DOWN skips p and stops at o. Where two
    // chords give the same button, the earlier one is named, so BUTTON_START takes Return rather
    // than the keypad's Enter.
    for (const KeyChord* k = row->keys; k->key != SDLK_UNKNOWN; ++k) {
        if (k->button == button) {
            return SDL_GetKeyName(k->key);
        }
    }
    // keyRowOf returns only a row holding this button, so the loop above has already found it;
    // this return just completes the function.
    return "";
}

ButtonEvent translateEvent(const SDL_Event& from) {
    // Events that are no button keep both values. NOT_A_BUTTON is -1 and so counts as true in a
    // bare test; compare `pressed` with PRESSED instead.
    ButtonEvent result = {BUTTON_NONE, NOT_A_BUTTON};
    switch (from.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Must be set before the lookup below, which reads it to choose between the press and
        // release rules. It stays PRESSED or RELEASED even when the key turns out to give
        // BUTTON_NONE, so callers need to check the button too.
        result.pressed = from.type == SDL_KEYDOWN ? PRESSED : RELEASED;
        result.button =
            buttonForKey(from.key.keysym.sym, from.key.keysym.mod, result.pressed == RELEASED);
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        // The number passes through unchanged, which works because Button's handheld values are
        // SDL's own: joystick button 13 is BUTTON_B. SDL stores it in eight bits, so it cannot
        // reach the desktop identifiers from 256 up, though it may be one that Button does not
        // name, such as 1.
        result.button = from.jbutton.button;
        result.pressed = from.type == SDL_JOYBUTTONDOWN ? PRESSED : RELEASED;
        break;
    default:
        break; // mouse, axes, window events and the quit request mean nothing here
    }
    return result;
}
