// SPDX-License-Identifier: Zlib
// Button events, their dispatch on the editor screen, held buttons and the
// cursor movement.
#include "test_support.h"

#include <cstring>
#include <string>
#include <vector>

#include "window.h"
#include "input.h"
#include "program.h"
#include "levels.h"
#include "state.h"

namespace {

// Feeds made-up SDL events to the editor's input code and checks which button each becomes, what
// it does to the level and how held buttons move the cursor. The first test hands events straight
// to translateEvent; most others queue them, and runInputStep then takes one event per call, while
// runFrame takes one and also acts on what is held. Results are read from the globals shared with
// the editor, such as the grid, the cursor and the change count. The tests count on the cursor
// starting at (5, 5). Time comes from a test clock moved by hand, so the repeat interval can be
// checked to the millisecond.
SDL_Event keyEvent(Uint8 type, SDLKey key, SDLMod mod = KMOD_NONE) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

// `which` is the number of the joystick. It defaults to 0, and two rows below pass 1 and 2 to show
// that the button found does not depend on it.
SDL_Event joyEvent(Uint8 type, int button, Uint8 which = 0) {
    SDL_Event e;
    // SDL_Event is a union, so clearing all of it first makes every field not set below read as
    // zero instead of whatever was on the stack.
    memset(&e, 0, sizeof e);
    e.type = type;
    e.jbutton.which = which;
    e.jbutton.button = static_cast<Uint8>(button);
    return e;
}

// Gives an event with nothing but its type set, which is enough for the kinds that translateEvent
// must report as no button at all.
SDL_Event otherEvent(Uint8 type) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = type;
    return e;
}

} // namespace

// ---- translateEvent ----

TEST_F(EditorTest, TranslateEventGivesTheButtonOfEveryKindOfEvent) {
    struct Case {
        std::string name;
        SDL_Event event;
        // -1 when the event stands for no button.
        int id;
        // 1 for a press, 0 for a release, -1 when the event is neither. An unknown key still has
        // its press or release told, so it gives -1 here for the button only: SDLK_a down is {-1,
        // 1}, mouse motion is {-1, -1}.
        int flag;
    };
    struct KeyButton {
        SDLKey key;
        int id;
    };
    // Keys share their identifiers with the joystick buttons of the loop below: SDLK_s down and
    // joystick button 12 down must both give button 12, so the rest of the input code need not
    // know where a press came from.
    const KeyButton keys[] = {
        {SDLK_UP, 0},     {SDLK_LEFT, 2}, {SDLK_DOWN, 4},         {SDLK_RIGHT, 6},
        {SDLK_RETURN, 8}, {SDLK_q, 9},    {SDLK_LEFTBRACKET, 10}, {SDLK_RIGHTBRACKET, 11},
        {SDLK_s, 12},     {SDLK_d, 13},   {SDLK_x, 14},           {SDLK_e, 15},
        {SDLK_p, 16},     {SDLK_o, 17},
    };
    std::vector<Case> cases;
    for (const KeyButton& k : keys) {
        std::string name = SDL_GetKeyName(k.key);
        cases.push_back({"key " + name + " down", keyEvent(SDL_KEYDOWN, k.key), k.id, 1});
        cases.push_back({"key " + name + " up", keyEvent(SDL_KEYUP, k.key), k.id, 0});
    }
    // A joystick button's number is its identifier, unchanged, for all of 0 to 18. That includes
    // 1, 3, 5 and 7, which none of the keys above gives.
    for (int button = 0; button <= 18; ++button) {
        std::string name = "joystick button " + std::to_string(button);
        cases.push_back({name + " down", joyEvent(SDL_JOYBUTTONDOWN, button), button, 1});
        cases.push_back({name + " up", joyEvent(SDL_JOYBUTTONUP, button), button, 0});
    }
    // Modifiers count for presses but not for the release of a handheld button's key. Ctrl+S down
    // is KEY_SAVE, yet S up with Ctrl held is still the release of button 12: were it dropped, a
    // button pressed before Ctrl went down would stay held. A shortcut such as Ctrl+Y has no
    // release of its own and gives -1.
    const Case fixed[] = {
        {"unknown key a down", keyEvent(SDL_KEYDOWN, SDLK_a), -1, 1},
        {"unknown key space up", keyEvent(SDL_KEYUP, SDLK_SPACE), -1, 0},
        {"unknown key w down", keyEvent(SDL_KEYDOWN, SDLK_w), -1, 1},
        // A handheld button's key is pressed only without Ctrl and Alt, and
        // released whatever is held.
        {"d with shift", keyEvent(SDL_KEYDOWN, SDLK_d, KMOD_LSHIFT), 13, 1},
        {"d with shift and ctrl", keyEvent(SDL_KEYDOWN, SDLK_d, SDLMod(KMOD_LSHIFT | KMOD_LCTRL)),
         -1, 1},
        {"d with ctrl", keyEvent(SDL_KEYDOWN, SDLK_d, KMOD_RCTRL), -1, 1},
        {"e with alt", keyEvent(SDL_KEYDOWN, SDLK_e, KMOD_LALT), -1, 1},
        {"Return with alt", keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT), -1, 1},
        {"up with ctrl: shifts the grid", keyEvent(SDL_KEYDOWN, SDLK_UP, KMOD_LCTRL), KEY_SHIFT_UP,
         1},
        {"e up with alt", keyEvent(SDL_KEYUP, SDLK_e, KMOD_LALT), 15, 0},
        {"d up with ctrl", keyEvent(SDL_KEYUP, SDLK_d, KMOD_LCTRL), 13, 0},
        {"ctrl s down: save", keyEvent(SDL_KEYDOWN, SDLK_s, KMOD_LCTRL), KEY_SAVE, 1},
        {"ctrl shift s down: save", keyEvent(SDL_KEYDOWN, SDLK_s, SDLMod(KMOD_LCTRL | KMOD_LSHIFT)),
         KEY_SAVE, 1},
        {"ctrl alt s down", keyEvent(SDL_KEYDOWN, SDLK_s, SDLMod(KMOD_LCTRL | KMOD_LALT)), -1, 1},
        {"ctrl s up: releases A", keyEvent(SDL_KEYUP, SDLK_s, KMOD_LCTRL), 12, 0},
        {"escape down", keyEvent(SDL_KEYDOWN, SDLK_ESCAPE), KEY_ESCAPE, 1},
        {"ctrl z down: undo", keyEvent(SDL_KEYDOWN, SDLK_z, KMOD_LCTRL), KEY_UNDO, 1},
        {"ctrl shift z down: redo", keyEvent(SDL_KEYDOWN, SDLK_z, SDLMod(KMOD_RCTRL | KMOD_LSHIFT)),
         KEY_REDO, 1},
        {"ctrl y down: redo", keyEvent(SDL_KEYDOWN, SDLK_y, KMOD_RCTRL), KEY_REDO, 1},
        {"ctrl y up: a shortcut has no release", keyEvent(SDL_KEYUP, SDLK_y, KMOD_LCTRL), -1, 0},
        {"z alone", keyEvent(SDL_KEYDOWN, SDLK_z), -1, 1},
        {"shift z", keyEvent(SDL_KEYDOWN, SDLK_z, KMOD_LSHIFT), -1, 1},
        {"y alone", keyEvent(SDL_KEYDOWN, SDLK_y), -1, 1},
        {"joystick 1 button 12 down", joyEvent(SDL_JOYBUTTONDOWN, 12, 1), 12, 1},
        {"joystick 2 button 4 up", joyEvent(SDL_JOYBUTTONUP, 4, 2), 4, 0},
        {"mouse motion", otherEvent(SDL_MOUSEMOTION), -1, -1},
        {"mouse button", otherEvent(SDL_MOUSEBUTTONDOWN), -1, -1},
        {"joystick axis", otherEvent(SDL_JOYAXISMOTION), -1, -1},
        {"joystick hat", otherEvent(SDL_JOYHATMOTION), -1, -1},
        {"quit request", otherEvent(SDL_QUIT), -1, -1},
        {"active event", otherEvent(SDL_ACTIVEEVENT), -1, -1},
    };
    // The array's own bounds serve as iterators, so the fixed rows go through the same checks as
    // the generated ones.
    cases.insert(cases.end(), fixed, fixed + sizeof fixed / sizeof fixed[0]);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ButtonEvent taken = translateEvent(c.event);
        EXPECT_EQ(taken.button, c.id);
        EXPECT_EQ(taken.pressed, c.flag);
    }
}

// ---- runInputStep ----

TEST_F(EditorTest, RunInputStepWithNoPendingEventChangesNothing) {
    // 'e' is the empty cell, so whatever gets painted stands out.
    memset(g_grid, 'e', sizeof g_grid);
    setTestClock(1000);
    pushButton(BUTTON_DOWN, true);
    runFrame(); // DOWN steps to (5, 6) and waits for its next step
    pushButton(BUTTON_B, true);
    runInputStep(); // B paints the cell; `event` keeps that press afterwards
    ASSERT_EQ(cell(5, 6), 'w');
    // The wait must be running, neither due (0) nor absent (NO_HELD_STEP), or the later comparison
    // with it would prove little.
    const Uint32 wait = msUntilHeldStep();
    ASSERT_GT(wait, 0u);
    ASSERT_NE(wait, NO_HELD_STEP);

    // Empties the cell that B has just painted. If the next call acted again on the press left in
    // `event`, the cell would turn back to 'w' and g_changes would no longer be 0.
    g_grid[cellIndex(5, 6)] = 'e';
    g_changes = 0;
    runInputStep();
    EXPECT_EQ(cell(5, 6), 'e');
    EXPECT_EQ(g_changes, 0);
    EXPECT_EQ(msUntilHeldStep(), wait) << "the direction's wait goes on";
    EXPECT_EQ(g_X, 5);
    EXPECT_EQ(g_Y, 6);
    const HeldInput held = lookAtHeldInput();
    EXPECT_EQ(held.direction, DIR_DOWN);
    EXPECT_FALSE(held.a);
    EXPECT_TRUE(held.b);
}

TEST_F(EditorTest, RunInputStepActsOnPressesAndReleases) {
    enum Source { JOY, KEY };
    struct Case {
        const char* name;
        Source source;
        // Holds a button number when the source is JOY and an SDLKey when it is KEY; the loop
        // below picks the push function to match.
        int code;
        bool down;
        int heldA, heldB; // before the event
        // after the event
        int direction, lock, pressingA, pressingB, changes;
        // The cell at (5, 5) and the current colour. A press empties the cell ('e'), B paints it
        // in the current colour ('w'), and X changes only the colour, from 'w' to 'f', leaving the
        // cell at 'd'.
        char cell, colour;
    };
    // Before every case: UP held with the repeat lock set, nothing changed,
    // cell (5, 5) red, current colour white.
    const Case cases[] = {
        {"UP press", JOY, BUTTON_UP, true, 0, 0, 2, 0, 0, 0, 0, 'd', 'w'},
        {"LEFT press", JOY, BUTTON_LEFT, true, 0, 0, 4, 0, 0, 0, 0, 'd', 'w'},
        {"DOWN press", JOY, BUTTON_DOWN, true, 0, 0, 3, 0, 0, 0, 0, 'd', 'w'},
        {"RIGHT press", JOY, BUTTON_RIGHT, true, 0, 0, 1, 0, 0, 0, 0, 'd', 'w'},
        {"Right arrow key press", KEY, SDLK_RIGHT, true, 0, 0, 1, 0, 0, 0, 0, 'd', 'w'},
        {"UP release", JOY, BUTTON_UP, false, 0, 0, 0, 1, 0, 0, 0, 'd', 'w'},
        {"LEFT release while UP held", JOY, BUTTON_LEFT, false, 0, 0, 0, 1, 0, 0, 0, 'd', 'w'},
        {"DOWN release while UP held", JOY, BUTTON_DOWN, false, 0, 0, 0, 1, 0, 0, 0, 'd', 'w'},
        {"RIGHT release while UP held", JOY, BUTTON_RIGHT, false, 0, 0, 0, 1, 0, 0, 0, 'd', 'w'},
        {"A press", JOY, BUTTON_A, true, 0, 0, 2, 1, 1, 0, 1, 'e', 'w'},
        {"s key press", KEY, SDLK_s, true, 0, 0, 2, 1, 1, 0, 1, 'e', 'w'},
        {"A release", JOY, BUTTON_A, false, 1, 1, 2, 1, 0, 1, 0, 'd', 'w'},
        {"B press", JOY, BUTTON_B, true, 0, 0, 2, 1, 0, 1, 1, 'w', 'w'},
        {"B release", JOY, BUTTON_B, false, 1, 1, 2, 1, 1, 0, 0, 'd', 'w'},
        {"X press", JOY, BUTTON_X, true, 0, 0, 2, 1, 0, 0, 1, 'd', 'f'},
        {"X release", JOY, BUTTON_X, false, 1, 1, 2, 1, 1, 1, 0, 'd', 'w'},
        // A SELECT press opens the overview (test_overview).
        {"SELECT release", JOY, BUTTON_SELECT, false, 1, 1, 2, 1, 1, 1, 0, 'd', 'w'},
        {"button 1 press", JOY, 1, true, 1, 1, 2, 1, 1, 1, 0, 'd', 'w'},
        {"button 3 press", JOY, 3, true, 1, 1, 2, 1, 1, 1, 0, 'd', 'w'},
        {"button 5 press", JOY, 5, true, 1, 1, 2, 1, 1, 1, 0, 'd', 'w'},
        {"button 7 press", JOY, 7, true, 1, 1, 2, 1, 1, 1, 0, 'd', 'w'},
        {"button 18 press", JOY, 18, true, 1, 1, 2, 1, 1, 1, 0, 'd', 'w'},
        {"button 18 release", JOY, 18, false, 1, 1, 2, 1, 1, 1, 0, 'd', 'w'},
        {"unknown key press", KEY, SDLK_a, true, 1, 1, 2, 1, 1, 1, 0, 'd', 'w'},
        {"START release", JOY, BUTTON_START, false, 1, 1, 2, 1, 1, 1, 0, 'd', 'w'},
        {"L release", JOY, BUTTON_L, false, 1, 1, 2, 1, 1, 1, 0, 'd', 'w'},
        {"R release", JOY, BUTTON_R, false, 1, 1, 2, 1, 1, 1, 0, 'd', 'w'},
        {"Y release", JOY, BUTTON_Y, false, 1, 1, 2, 1, 1, 1, 0, 'd', 'w'},
        {"volume up release", JOY, BUTTON_VOLUME_UP, false, 1, 1, 2, 1, 1, 1, 0, 'd', 'w'},
        {"volume down release", JOY, BUTTON_VOLUME_DOWN, false, 1, 1, 2, 1, 1, 1, 0, 'd', 'w'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops whatever the case before left held, so that the cases do not depend on their
        // order.
        resetInput();
        pushButton(BUTTON_UP, true);
        runFrame(); // UP steps and waits for its next step
        if (c.heldA) {
            pushButton(BUTTON_A, true);
            runInputStep();
        }
        if (c.heldB) {
            pushButton(BUTTON_B, true);
            runInputStep();
        }
        // Set only now, because the setup above has itself moved the cursor with UP and may have
        // changed cells through A and B. From here on, each difference comes from the one event
        // under test.
        g_X = 5;
        g_Y = 5;
        memset(g_grid, 'e', sizeof g_grid);
        g_grid[cellIndex(5, 5)] = 'd';
        g_currentColorCode = 'w';
        g_changes = 0;

        if (c.source == JOY) {
            pushButton(c.code, c.down);
        } else {
            pushKey(static_cast<SDLKey>(c.code), c.down);
        }
        runInputStep();

        EXPECT_EQ(pendingEvents(), 0);
        // Read before lookAtHeldInput, which finds out what is held by what it does, so this is
        // the wait just as the event left it.
        const Uint32 wait = msUntilHeldStep();
        EXPECT_EQ(g_changes, c.changes);
        EXPECT_EQ(cell(5, 5), c.cell);
        EXPECT_EQ(g_currentColorCode, c.colour);
        EXPECT_EQ(g_X, 5);
        EXPECT_EQ(g_Y, 5);
        EXPECT_EQ(g_quit, 0);
        // Only cell (5, 5) may ever change.
        g_grid[cellIndex(5, 5)] = 'e';
        // With the one permitted cell put back to 'e', the whole grid must be empty. The length is
        // given because the grid is plain bytes without a terminating zero.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(g_grid), sizeof g_grid),
                  std::string(sizeof g_grid, 'e'));
        // What stays held, seen through what it does (the lock only matters
        // while a direction is held).
        if (c.direction != DIR_NONE) {
            // A wait of 0 means that a step is due. A direction press opens the lock, so its rows
            // expect 0 here, while A, B or X pressed under a held UP leave the lock set and the
            // wait above 0.
            EXPECT_EQ(wait != 0, c.lock == 1) << "waiting for the next step";
        }
        const HeldInput held = lookAtHeldInput();
        EXPECT_EQ(held.direction, c.direction);
        EXPECT_EQ(held.a, c.pressingA == 1);
        EXPECT_EQ(held.b, c.pressingB == 1);
    }
    EXPECT_EQ(emptyWaits(), 0);
}

TEST_F(EditorTest, RunInputStepHandlesOneEventPerCall) {
    memset(g_grid, 'e', sizeof g_grid);
    pushButton(BUTTON_RIGHT, true);
    pushButton(BUTTON_B, true);

    runInputStep();
    // runInputStep only notes the direction. The step itself is left to actOnHeldButtons, which is
    // why the cursor is still at (5, 5) when B paints below.
    EXPECT_EQ(msUntilHeldStep(), 0u) << "RIGHT held, its first step due";
    EXPECT_EQ(cell(5, 5), 'e');
    EXPECT_EQ(pendingEvents(), 1);

    runInputStep();
    EXPECT_EQ(cell(5, 5), 'w');
    EXPECT_EQ(pendingEvents(), 0);
    const HeldInput held = lookAtHeldInput();
    EXPECT_EQ(held.direction, DIR_RIGHT);
    EXPECT_TRUE(held.b);
}

TEST_F(EditorTest, YSavesTheLevelWithoutAsking) {
    makeLevels({"one"});
    openLevel(1);
    ASSERT_EQ(g_currentLevel, 1);
    // The marks sit at the start and end of the first row and at the very last cell, so swapped
    // axes or a row cut short would show in the file.
    g_grid[cellIndex(0, 0)] = 'd';
    g_grid[cellIndex(39, 0)] = 'f';
    g_grid[cellIndex(39, 29)] = 'i';
    // Starts with a change pending, so that the 0 expected at the end can only come from the save.
    g_changes = 1;

    pushPress(BUTTON_Y);
    // pushPress queues a press and a release, and each call takes one event.
    runInputStep();
    runInputStep();

    // The file is 30 lines of 40 cells, each ended by a newline: the first row is 'd', 38 times
    // 'e' and 'f', then come 28 empty rows, and the last is 39 times 'e' and 'i'.
    std::string expected;
    expected += "d" + std::string(38, 'e') + "f\n";
    for (int y = 1; y < 29; ++y) {
        expected += std::string(40, 'e') + "\n";
    }
    expected += std::string(39, 'e') + "i\n";
    EXPECT_EQ(readFile("data/levels/one"), expected);
    EXPECT_EQ(g_changes, 0);
    EXPECT_EQ(emptyWaits(), 0);
}

TEST_F(EditorTest, LRAndVolumeButtonsMoveBetweenAndReorderLevels) {
    struct Case {
        const char* name;
        int button;
        // The names expected at g_levelList[1] to g_levelList[3]; levels are counted from 1.
        const char* list[3];
        int current;
        char firstCell; // tells which level's file is in the grid
    };
    // All start on level 2, "b", which has a neighbour on both sides. The volume buttons change
    // the order and stay with the level: volume up gives a, c, b with level 3 current and 'b'
    // still in the grid. L and R keep the order and load another file: L gives level 1 with the
    // 'f' of "a".
    const Case cases[] = {
        {"volume up moves the level forwards", BUTTON_VOLUME_UP, {"a", "c", "b"}, 3, 'b'},
        {"volume down moves the level backwards", BUTTON_VOLUME_DOWN, {"b", "a", "c"}, 1, 'b'},
        {"L opens the previous level", BUTTON_L, {"a", "b", "c"}, 1, 'f'},
        {"R opens the next level", BUTTON_R, {"a", "b", "c"}, 3, 'i'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeLevels({"a", "b", "c"});
        // Each file carries its own mark in cell (0, 0), so the grid shows which file was loaded
        // even when the list and the current number look right.
        writeFile("data/levels/a", markedLevel('f'));
        writeFile("data/levels/b", markedLevel('b'));
        writeFile("data/levels/c", markedLevel('i'));
        openLevel(2);
        g_changes = 0;

        pushButton(c.button, true);
        runInputStep();

        EXPECT_EQ(g_noLevels, 3);
        EXPECT_EQ(g_levelList[1], c.list[0]);
        EXPECT_EQ(g_levelList[2], c.list[1]);
        EXPECT_EQ(g_levelList[3], c.list[2]);
        EXPECT_EQ(g_currentLevel, c.current);
        EXPECT_EQ(cell(0, 0), c.firstCell);
        EXPECT_EQ(g_changes, 0);
    }
    EXPECT_EQ(emptyWaits(), 0);
}

// START shows the help screen, which takes every event until its own START:
// a direction released meanwhile still counts as held and keeps moving.
TEST_F(EditorTest, StartOpensHelpScreenThatSwallowsADirectionRelease) {
    memset(g_grid, 'e', sizeof g_grid);
    setTestClock(1000);
    pushButton(BUTTON_RIGHT, true);
    runFrame();
    ASSERT_EQ(g_X, 6);

    // Starts from a cleared screen, so that the white pixels looked for below must have been drawn
    // by the help screen.
    clearScreen();
    pushButton(BUTTON_START, true);
    pushButton(BUTTON_RIGHT, false); // RIGHT let go while the help screen is up
    pushButton(BUTTON_START, true);
    // This one call uses up all three events: it takes the first START itself, and the help screen
    // it opens takes the release of RIGHT and the second START before returning.
    runInputStep();
    EXPECT_TRUE(anyWhite(50, 0, 270, 20)) << "help screen title not drawn";
    EXPECT_EQ(pendingEvents(), 0);
    EXPECT_EQ(emptyWaits(), 0);
    EXPECT_EQ(g_quit, 0);
    EXPECT_NE(msUntilHeldStep(), NO_HELD_STEP) << "RIGHT still held";

    // 101 ms is the shortest wait that opens the lock. The first call opens it and the second
    // moves, so each pair of calls is one step: 6 to 7, then 7 to 8.
    advanceTestClock(101);
    actOnHeldButtons();
    actOnHeldButtons();
    EXPECT_EQ(g_X, 7);
    advanceTestClock(101);
    actOnHeldButtons();
    actOnHeldButtons();
    EXPECT_EQ(g_X, 8);

    // A release that reaches the editor screen ends it.
    pushButton(BUTTON_LEFT, false);
    // Time and frames enough for one more step, so a cursor still at column 8 shows that the
    // release of LEFT ended the held RIGHT.
    advanceTestClock(101);
    runFrame();
    runFrame();
    EXPECT_EQ(g_X, 8);
    EXPECT_EQ(msUntilHeldStep(), NO_HELD_STEP);
}

// ---- actOnHeldButtons and moveCursor ----

TEST_F(EditorTest, ReleasingTheOtherDirectionStopsTheCursor) {
    setTestClock(500);
    pushButton(BUTTON_RIGHT, true); // hold RIGHT
    runFrame();
    EXPECT_EQ(g_X, 6);
    EXPECT_EQ(g_Y, 5);

    pushButton(BUTTON_UP, true); // UP while RIGHT still held: turns at once
    runFrame();
    EXPECT_EQ(g_X, 6);
    EXPECT_EQ(g_Y, 4);

    // Only one direction is remembered, by now UP, and the release of any direction clears it, not
    // just the release of the one remembered.
    pushButton(BUTTON_RIGHT, false); // RIGHT let go, UP still down
    runFrame();
    // Four frames 150 ms apart would be two steps if UP were still held: one frame to open the
    // lock, the next to move, and the same again. Row 4 must therefore stay as it is.
    for (int i = 0; i < 4; ++i) {
        advanceTestClock(150);
        runFrame();
    }
    EXPECT_EQ(g_X, 6);
    EXPECT_EQ(g_Y, 4);
    EXPECT_EQ(msUntilHeldStep(), NO_HELD_STEP);
}

// The lock opens only when more than 100 ms have passed; the call that opens
// it does not move, the next one does. Near the top of the tick counter the
// difference must wrap.
TEST_F(EditorTest, HeldDirectionRepeatsAfterMoreThan100ms) {
    // The second start is 64 ticks below the wrap: adding 100 gives 36 and adding 101 gives 37.
    // Unsigned subtraction still yields 100 and 101, so the same limits must hold, whereas
    // comparing the times directly would fail.
    const Uint32 starts[] = {1000u, 0xFFFFFFC0u};
    for (Uint32 start : starts) {
        SCOPED_TRACE(start);
        g_X = 5;
        g_Y = 5;
        setTestClock(start);
        pushButton(BUTTON_RIGHT, true);
        runFrame();
        EXPECT_EQ(g_X, 6) << "first step in the frame of the press";
        actOnHeldButtons();
        EXPECT_EQ(g_X, 6) << "never two steps in one frame";

        // Two calls, since one that opened the lock would not move yet; after the second, a lock
        // opened too early would show as column 7.
        setTestClock(start + 100);
        actOnHeldButtons();
        actOnHeldButtons();
        EXPECT_EQ(g_X, 6) << "exactly 100 ms keeps the lock";
        EXPECT_EQ(msUntilHeldStep(), 1u);

        setTestClock(start + 101);
        actOnHeldButtons();
        EXPECT_EQ(g_X, 6) << "the call that opens the lock does not move";
        EXPECT_EQ(msUntilHeldStep(), 0u);
        actOnHeldButtons();
        EXPECT_EQ(g_X, 7);
        actOnHeldButtons();
        EXPECT_EQ(g_X, 7);

        // The next interval counts from the second step, not the first.
        setTestClock(start + 201);
        // The second step was taken at start + 101, so at start + 201 exactly 100 ms have passed
        // and the lock holds. At start + 202 it is 101 ms, and the pair of calls below moves to
        // column 8.
        actOnHeldButtons();
        actOnHeldButtons();
        EXPECT_EQ(g_X, 7);
        setTestClock(start + 202);
        actOnHeldButtons();
        actOnHeldButtons();
        EXPECT_EQ(g_X, 8);

        // Lets go of RIGHT so that the next start time begins with nothing held.
        pushButton(BUTTON_RIGHT, false);
        runInputStep();
    }
}

TEST_F(EditorTest, TappingMovesOneCellPerPress) {
    // The clock stands still for the whole test. Three steps in the same millisecond are possible
    // only because every new press opens the lock, whatever is left of the wait from the press
    // before.
    setTestClock(2000);
    for (int i = 0; i < 3; ++i) {
        pushPress(BUTTON_DOWN); // DOWN, released at once
        // The first frame takes the press and steps, the second takes the release: row 5 becomes
        // 6, 7 and then 8.
        runFrame();
        runFrame();
    }
    EXPECT_EQ(g_Y, 8);
    EXPECT_EQ(g_X, 5);
}

TEST_F(EditorTest, MoveCursorWrapsAtEveryEdge) {
    struct Case {
        const char* name;
        int x, y, direction;
        int expectedX, expectedY;
    };
    // Columns run from 0 to 39 and rows from 0 to 29. The direction codes are 1 right, 2 up, 3
    // down and 4 left; 0 and 5 must leave the cursor alone. Wrapping changes one coordinate only:
    // right from (39, 29) gives (0, 29), not the start of another row.
    const Case cases[] = {
        {"right from 39", 39, 29, 1, 0, 29}, {"left from 0", 0, 29, 4, 39, 29},
        {"down from 29", 39, 29, 3, 39, 0},  {"up from 0", 39, 0, 2, 39, 29},
        {"right inside", 38, 0, 1, 39, 0},   {"left inside", 1, 0, 4, 0, 0},
        {"down inside", 0, 28, 3, 0, 29},    {"up inside", 0, 1, 2, 0, 0},
        {"no direction", 17, 9, 0, 17, 9},   {"unknown code", 17, 9, 5, 17, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_X = c.x;
        g_Y = c.y;
        moveCursor(c.direction);
        EXPECT_EQ(g_X, c.expectedX);
        EXPECT_EQ(g_Y, c.expectedY);
    }
}

TEST_F(EditorTest, AAndBOnOneCellActInTheOrderPressed) {
    struct Case {
        const char* name;
        int first, second;
        char expected;
    };
    const Case cases[] = {
        {"B then A", BUTTON_B, BUTTON_A, 'e'},
        {"A then B", BUTTON_A, BUTTON_B, 'w'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memset(g_grid, 'e', sizeof g_grid);
        // A colour that neither button leaves behind, so an untouched cell would be noticed.
        g_grid[cellIndex(5, 5)] = 'd';
        resetInput();
        pushButton(c.first, true);
        pushButton(c.second, true);
        // One frame for each press and one with no event. "B then A" goes 'd', 'w', 'e' and "A
        // then B" goes 'd', 'e', 'w'; the last frame must not let either button act again, as no
        // direction is held.
        runFrame();
        runFrame();
        runFrame();
        EXPECT_EQ(cell(5, 5), c.expected);
        EXPECT_EQ(g_X, 5);
        EXPECT_EQ(g_Y, 5);
    }
}

TEST_F(EditorTest, AAndBHeldWhileMovingLeaveEveryCellEmpty) {
    memset(g_grid, 'f', sizeof g_grid);
    setTestClock(100);
    // B paints (5, 5) and A then empties it. From the first step on both act on every cell
    // reached, and the result must be empty there too, although B was pressed first.
    pushButton(BUTTON_B, true);
    pushButton(BUTTON_A, true);
    pushButton(BUTTON_RIGHT, true);
    runFrame();
    runFrame();
    runFrame(); // RIGHT: first step to column 6
    // Each round is one step, one frame to open the lock and one to move: column 6 to 7, then to
    // 8. Columns 4 and 9, just outside the path, must keep their 'f'.
    for (int step = 0; step < 2; ++step) {
        advanceTestClock(101);
        runFrame();
        runFrame();
    }
    ASSERT_EQ(g_X, 8);
    for (int x = 5; x <= 8; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(cell(x, 5), 'e');
    }
    EXPECT_EQ(cell(9, 5), 'f');
    EXPECT_EQ(cell(4, 5), 'f');
}

TEST_F(EditorTest, BHeldWithoutDirectionPaintsOnlyOnce) {
    memset(g_grid, 'e', sizeof g_grid);
    pushButton(BUTTON_B, true); // B held, paints white
    runFrame();
    ASSERT_EQ(cell(5, 5), 'w');
    pushPress(BUTTON_X); // X: the next colour is green
    runFrame();
    runFrame();
    // The presses of B and X have both counted as changes, so the count starts afresh for the
    // frames that must do nothing.
    g_changes = 0;
    // With the colour now 'f', a held B that acted again would turn the white cell green, which an
    // unchanged colour would have hidden.
    for (int i = 0; i < 5; ++i) {
        advanceTestClock(200);
        runFrame();
    }
    EXPECT_EQ(cell(5, 5), 'w');
    EXPECT_EQ(g_changes, 0);
    EXPECT_TRUE(lookAtHeldInput().b);
}

TEST_F(EditorTest, BHeldWhileMovingPaintsEveryCellUntilTheDirectionIsReleased) {
    memset(g_grid, 'e', sizeof g_grid);
    setTestClock(3000);
    pushButton(BUTTON_B, true); // B held
    runFrame();
    pushButton(BUTTON_DOWN, true); // DOWN held
    runFrame();
    EXPECT_EQ(g_Y, 6);
    // The first frame opens the lock and the second steps to row 7, where the held B paints 'w'.
    advanceTestClock(101);
    runFrame();
    runFrame();
    EXPECT_EQ(g_Y, 7);

    // Still locked, no step this frame: B keeps acting on the cell it is on,
    // so a colour changed meanwhile shows there at once.
    pushButton(BUTTON_X, true);
    runFrame();
    EXPECT_EQ(g_Y, 7);
    EXPECT_EQ(cell(5, 7), 'f');

    // B stays down. Only the direction goes, and with it the repeated painting.
    pushButton(BUTTON_DOWN, false);
    runFrame();
    // Clears the count of the cells painted on the way. The colour is still 'f', the same as the
    // cell, so the count is what would tell of a repaint here.
    g_changes = 0;
    for (int i = 0; i < 4; ++i) {
        advanceTestClock(150);
        runFrame();
    }
    EXPECT_EQ(g_Y, 7);
    EXPECT_EQ(g_changes, 0) << "nothing painted once the direction is released";
    EXPECT_EQ(cell(5, 4), 'e');
    EXPECT_EQ(cell(5, 5), 'w');
    EXPECT_EQ(cell(5, 6), 'w');
    EXPECT_EQ(cell(5, 7), 'f');
    EXPECT_EQ(cell(5, 8), 'e');
    EXPECT_TRUE(lookAtHeldInput().b);
}
