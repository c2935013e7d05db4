// SPDX-License-Identifier: Zlib
// Shared fixture and helpers for the in-process tests.
#ifndef TUMBRIX_TEST_SUPPORT_H
#define TUMBRIX_TEST_SUPPORT_H

#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <SDL.h>
#include <gtest/gtest.h>

// The clock the editor reads through SDL_GetTicks (wrapped at link time).
void setTestClock(Uint32 ms);
void advanceTestClock(Uint32 ms);

// SDL_Delay (wrapped) does not sleep: it advances the test clock by its
// argument, records it, then calls the hook, if one is set, which may push
// events, move the clock further (a late wake-up) or set g_quit.
const std::vector<Uint32>& delaysAsked();
void setDelayHook(const std::function<void()>& hook);

// Pictures handed to the display (SDL_Flip, SDL_UpdateRect and
// SDL_UpdateRects, wrapped).
int presentations();
// What the display shows: every pixel of the video surface as of the last
// time it was presented there (0 where it never was), row by row.
std::vector<Uint8> displayedPixels();
// The rectangles of the video surface that the last present showed.
std::vector<SDL_Rect> lastPresentedRects();

// Called by the editor's SDL_WaitEvent (wrapped) before it looks at the
// queue, so that a test sees the screen a wait shows and may change files
// and push the answer from there.
void setWaitHook(const std::function<void()>& hook);

// While set, the editor's SDL_WaitEvent fails at once (returns 0).
void setWaitFails(bool fails);
// How many times the editor called SDL_WaitEvent with nothing queued. Such a
// wait would block forever in the real program; the double fails the wait
// and the test instead.
int emptyWaits();

// How many times the editor set the window title (SDL_WM_SetCaption is
// wrapped at link time), and the title SDL holds now.
int captionsSet();
std::string windowCaption();

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const {
        return r == o.r && g == o.g && b == o.b;
    }
};
std::ostream& operator<<(std::ostream& out, const Rgb& c);

const Rgb BLACK = {0, 0, 0};
const Rgb WHITE = {255, 255, 255};

// Events queued and not yet taken, counted one by one.
int pendingEvents();
// A quit request, as closing the window queues it.
void pushQuit();

// The code of the grid's cell at column x, row y.
unsigned char cell(int x, int y);
// Every byte of the grid, column by column.
std::string gridBytes();

// One pass of the frame loop's input half: one event, then the held buttons.
void runFrame();
// Frames until the queue is empty (at most 400), the clock moving
// msPerFrame before each.
void runQueuedFrames(Uint32 msPerFrame = 0);
// Empties the queue, so that the next case of a table starts with none.
void discardEvents();

// Mouse events as SDL queues them: a button at window pixel (x, y), and a
// motion to (x, y) with the buttons held (SDL_BUTTON masks).
void pushMouseButton(Uint8 button, bool down, int x, int y);
void pushMotion(int x, int y, Uint8 buttons);

// A key pressed (not released), typing `unicode` where it types a character.
void pushKeyDown(SDLKey key, Uint16 unicode = 0, SDLMod mod = KMOD_NONE);

// Number of lines (LF characters) of a message.
int lineCount(const std::string& text);

// Sends standard error to the file captured-stderr in the working directory
// until finish() (or the end of the scope), so that a test can read what the
// editor reported.
class StderrCapture {
  public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    std::string finish();

  private:
    void restore();
    int saved;
};

struct ChildResult {
    bool exited;
    int status; // exit status, or the signal that ended the child
    std::string err;
};

// Runs body in a forked child whose standard error goes to a pipe, for code
// that execs, exits or must fail to write; the child leaves with body's
// result. Its files may grow to at most fileSizeLimit bytes (SIGXFSZ
// ignored, so writes fail instead), and an alarm ends a child that hangs.
ChildResult runInChild(const std::function<int()>& body, rlim_t fileSizeLimit = RLIM_INFINITY);

// Every test runs in a fresh temporary working directory holding
// data/levels/ and Vera.ttf, with SDL on its dummy drivers, the font open,
// the 320x240 16-bit video mode set, and every global at its initial value.
class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The colour of one pixel of `screen`, as SDL_GetRGB gives it.
    Rgb pixel(int x, int y) const;
    // True when some pixel of the rectangle is white (text was drawn there).
    bool anyWhite(int x, int y, int w, int h) const;
    // Pixels of the rectangle that differ from `colour`.
    int pixelsInsideNot(int x, int y, int w, int h, const Rgb& colour) const;
    // Pixels of the screen outside the rectangle that differ from `colour`.
    int pixelsOutsideNot(int x, int y, int w, int h, const Rgb& colour) const;
    // The screen shows exactly `text` as the font renders it with its top-left
    // corner at (x, y): glyph pixels white, the rest of its box and of the row
    // band to its right black.
    ::testing::AssertionResult textAt(int x, int y, const std::string& text) const;
    // The same inside the text's own box only: other text (or a caret) may
    // stand beside it.
    ::testing::AssertionResult textInBox(int x, int y, const std::string& text) const;
    // What an RGB triple becomes on this screen: 16 bits keep fewer shades
    // (pink 255,75,255 does not come back as written).
    static Rgb onScreen(int r, int g, int b);

    void pushKey(SDLKey key, bool down, SDLMod mod = KMOD_NONE);
    void pushButton(int button, bool down);
    void pushPress(int button);                   // down, then up
    void tap(SDLKey key, SDLMod mod = KMOD_NONE); // a key down, then up
    // The frame loop's input half, 20 ms a frame, until the queue is empty.
    static void runFrames();

    // What input holds on the editor screen, found out through what it does:
    // a held direction moves the cursor when its step is due, B paints and A
    // erases the cell a step reaches, a mouse stroke paints the cell a drag
    // reaches. Looking moves the cursor, paints and ends every hold, so it
    // comes last in a case.
    struct HeldInput {
        int direction; // DIR_NONE for none
        bool a, b, mouseStroke;
    };
    HeldInput lookAtHeldInput();
    // Holds UP, A and B as presses on the editor screen do, with the grid,
    // the cursor and the changed flag left as they were.
    void holdUpAAndB();

    // Files relative to the working directory.
    static void writeFile(const std::string& path, const std::string& content);
    static std::string readFile(const std::string& path);
    static bool exists(const std::string& path);

    // The file of an empty level: 30 rows of 40 'e', each ending in LF.
    static std::string blankLevel();
    // A blank level whose cell (0, 0) holds `mark`, to tell levels apart.
    static std::string markedLevel(char mark);

    // Puts the named levels, each with a blank file, into the list in memory
    // (not the list file) and leaves no level open.
    static void makeLevels(const std::vector<std::string>& names);
    // Levels a and b in the list in memory, level 1 open and unchanged with no
    // history: a blank file for b, and for a `levelA` (blank when empty). Also
    // a fresh start between the cases of a table.
    static void openTwoLevels(const std::string& levelA = std::string());

    std::string workDir;
    std::string oldDir;
};

// Every test of it starts with openTwoLevels: levels a and b, a open.
class TwoLevelsTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        openTwoLevels();
    }
};

// `text` as Vera at 10 x g_scale points renders it, white and anti-aliased
// on `background`, in the window's pixel format (UTF-8, or one character a
// byte): a new surface the caller frees, NULL on failure.
SDL_Surface* windowRendering(const std::string& text, const Rgb& background, bool utf8 = true);
// The display shows `picture` (in the window's format) with its top-left
// corner at window pixel (x, y), pixel for pixel; `differ`, when given,
// gets how many pixels differ.
bool displayShows(int x, int y, SDL_Surface* picture, int* differ = NULL);
// The display shows `text` with its top-left corner at window pixel (x, y)
// exactly as Vera at 10 x g_scale points renders it, anti-aliased on
// `background`: text drawn for the window's size.
::testing::AssertionResult windowShowsText(int x, int y, const std::string& text,
                                           const Rgb& background);
// Rows of the displayed window rectangle that hold a pixel other than black.
int inkRows(int x, int y, int w, int h);

// The status bar shows `text` at pixel column x, glyph for glyph as the font
// renders it (as UTF-8 where utf8 is set); defined with the design-table tests.
::testing::AssertionResult barShowsText(int x, const std::string& text, bool utf8 = false);

#endif
