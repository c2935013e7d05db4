// SPDX-License-Identifier: Zlib
// The in-process tests' fixture: a temporary working directory, SDL on its
// dummy drivers, a clock the tests own, and helpers for events and pixels.
#include "test_support.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "picture.h"
#include "window.h"
#include "input.h"
#include "levels.h"
#include "program.h"
#include "state.h"

namespace {
// Stands in for the time SDL would report. It moves only through setTestClock, advanceTestClock
// and the wrapped SDL_Delay, and SetUp puts it back to 0, so timing in a case does not depend on
// the machine's speed.
Uint32 testClock = 0;
bool waitFails = false;
int emptyWaitCount = 0;
std::vector<Uint32> delays;
std::function<void()> delayHook;
std::function<void()> waitHook;
// Counts present calls, not rectangles: one SDL_UpdateRects with three rectangles adds 1 here and
// three entries to display.lastRects.
int presentCount = 0;
int captionCount = 0;

// What the display shows: the video surface's pixels as of the rectangles
// presented so far, row by row without padding.
struct Display {
    int w = 0, h = 0, bytesPerPixel = 0;
    std::vector<Uint8> pixels;
    std::vector<SDL_Rect> lastRects; // of the last present, the whole surface for a flip
} display;

// Copies one presented rectangle from the surface into the display copy. Pixels drawn but not
// presented stay out of the copy, so a test can notice a missing present. It appends to lastRects,
// so each wrapper clears that list before its first call.
void showOnDisplay(SDL_Surface* surface, int x, int y, int w, int h) {
    if (surface == NULL) {
        return;
    }
    const int bpp = surface->format->BytesPerPixel;
    // A surface of another size or depth starts from zeroed pixels, because the old bytes would no
    // longer line up with its rows.
    if (display.w != surface->w || display.h != surface->h || display.bytesPerPixel != bpp) {
        display.w = surface->w;
        display.h = surface->h;
        display.bytesPerPixel = bpp;
        display.pixels.assign(static_cast<size_t>(surface->w) * surface->h * bpp, 0);
    }
    if (w == 0 && h == 0 && x == 0 && y == 0) { // SDL's "the whole surface"
        w = surface->w;
        h = surface->h;
    }
    // Recorded after the whole-surface case is widened, so a flip of a 320 by 240 surface is
    // stored as 0, 0, 320, 240 and not as four zeros.
    display.lastRects.push_back(SDL_Rect{Sint16(x), Sint16(y), Uint16(w), Uint16(h)});
    SDL_LockSurface(surface);
    // Only the bottom edge is cut here; x and y must not be negative and x + w must stay within
    // the surface's width.
    for (int row = y; row < y + h && row < surface->h; ++row) {
        // The surface's rows are pitch bytes apart and may have padding, while the copy's rows are
        // packed. At 320 pixels and 2 bytes each, pixel (2, 1) starts at byte (1 * 320 + 2) * 2 =
        // 644 of the copy.
        const Uint8* from = static_cast<const Uint8*>(surface->pixels) + row * surface->pitch;
        std::memcpy(&display.pixels[(static_cast<size_t>(row) * surface->w + x) * bpp],
                    from + x * bpp, static_cast<size_t>(w) * bpp);
    }
    SDL_UnlockSurface(surface);
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
} // namespace

// The __wrap_ and __real_ names follow the linker's --wrap option: calls to SDL_GetTicks arrive
// here, and a __real_ name reaches SDL's own function. C linkage keeps the names unmangled so that
// the linker can match them.
extern "C" Uint32 __wrap_SDL_GetTicks(void) {
    return testClock;
}

// Moves the clock instead of sleeping. The hook runs last, so it already sees the time after the
// delay and the delay in the log.
extern "C" void __wrap_SDL_Delay(Uint32 ms) {
    testClock += ms;
    delays.push_back(ms);
    if (delayHook) {
        delayHook();
    }
}

extern "C" int __real_SDL_Flip(SDL_Surface* surface);
extern "C" int __wrap_SDL_Flip(SDL_Surface* surface) {
    ++presentCount;
    display.lastRects.clear();
    // Copied before the real flip, since flipping a double-buffered surface may leave its pixels
    // pointing at the other buffer.
    showOnDisplay(surface, 0, 0, 0, 0);
    return __real_SDL_Flip(surface);
}

extern "C" void __real_SDL_UpdateRect(SDL_Surface* surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h);
extern "C" void __wrap_SDL_UpdateRect(SDL_Surface* surface, Sint32 x, Sint32 y, Uint32 w,
                                      Uint32 h) {
    ++presentCount;
    display.lastRects.clear();
    showOnDisplay(surface, x, y, static_cast<int>(w), static_cast<int>(h));
    __real_SDL_UpdateRect(surface, x, y, w, h);
}

extern "C" void __real_SDL_UpdateRects(SDL_Surface* surface, int count, SDL_Rect* rects);
extern "C" void __wrap_SDL_UpdateRects(SDL_Surface* surface, int count, SDL_Rect* rects) {
    ++presentCount;
    // Cleared once before the loop, so that lastRects ends up with all rectangles of this one
    // call.
    display.lastRects.clear();
    for (int i = 0; i < count; ++i) {
        showOnDisplay(surface, rects[i].x, rects[i].y, rects[i].w, rects[i].h);
    }
    __real_SDL_UpdateRects(surface, count, rects);
}

std::vector<Uint8> displayedPixels() {
    return display.pixels;
}

std::vector<SDL_Rect> lastPresentedRects() {
    return display.lastRects;
}

extern "C" int __real_SDL_WaitEvent(SDL_Event* event);
// Never blocks on an empty queue: the real call would hang the test, so this one reports a test
// failure and returns 0, SDL's value for an error. The hook runs first and can still queue the
// event that the wait then finds.
extern "C" int __wrap_SDL_WaitEvent(SDL_Event* event) {
    if (waitHook) {
        waitHook();
    }
    if (waitFails) {
        SDL_SetError("waiting fails in this test");
        return 0;
    }
    SDL_PumpEvents();
    // With a NULL array the call only tells whether an event is queued and removes nothing, so the
    // real wait below still gets it.
    if (SDL_PeepEvents(NULL, 0, SDL_PEEKEVENT, SDL_ALLEVENTS) <= 0) {
        ++emptyWaitCount;
        ADD_FAILURE() << "the editor waited for an event with none queued";
        SDL_SetError("no event queued in this test");
        return 0;
    }
    return __real_SDL_WaitEvent(event);
}

extern "C" void __real_SDL_WM_SetCaption(const char* title, const char* icon);
extern "C" void __wrap_SDL_WM_SetCaption(const char* title, const char* icon) {
    ++captionCount;
    __real_SDL_WM_SetCaption(title, icon);
}

int captionsSet() {
    return captionCount;
}

// The strings belong to SDL and are not freed here; a caption that was never set comes back as an
// empty string.
std::string windowCaption() {
    char* title = NULL;
    char* icon = NULL;
    SDL_WM_GetCaption(&title, &icon);
    return title != NULL ? title : "";
}

void setTestClock(Uint32 ms) {
    testClock = ms;
}
void advanceTestClock(Uint32 ms) {
    testClock += ms;
}
// Returns the live log, not a copy: delays asked for later show up through the same reference
// until SetUp clears it.
const std::vector<Uint32>& delaysAsked() {
    return delays;
}
void setDelayHook(const std::function<void()>& hook) {
    delayHook = hook;
}
void setWaitHook(const std::function<void()>& hook) {
    waitHook = hook;
}
int presentations() {
    return presentCount;
}
void setWaitFails(bool fails) {
    waitFails = fails;
}
int emptyWaits() {
    return emptyWaitCount;
}

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Pumps first, so events SDL has yet to collect are counted too. The events stay queued, and the
// result never exceeds 128.
int pendingEvents() {
    SDL_PumpEvents();
    SDL_Event events[128];
    return SDL_PeepEvents(events, 128, SDL_PEEKEVENT, SDL_ALLEVENTS);
}

void pushQuit() {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

unsigned char cell(int x, int y) {
    return g_grid[cellIndex(x, y)];
}

std::string gridBytes() {
    return std::string(reinterpret_cast<const char*>(g_grid), LEVEL_CELLS);
}

// The input half of a frame, without drawing: queued input first, then the buttons still held, so
// a button pressed in this step can already act.
void runFrame() {
    runInputStep();
    actOnHeldButtons();
}

void runQueuedFrames(Uint32 msPerFrame) {
    // The limit of 400 frames ends the loop even if handling an event keeps queuing another. The
    // clock moves before each frame, so the first one already runs msPerFrame later.
    for (int i = 0; i < 400 && pendingEvents() > 0; ++i) {
        advanceTestClock(msPerFrame);
        runFrame();
    }
}

void discardEvents() {
    SDL_Event drain;
    while (SDL_PollEvent(&drain)) {
    }
}

int lineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) {
        // Counts newline characters, so text after the last newline is not a line: "a\nb" gives 1.
        lines += c == '\n';
    }
    return lines;
}

// Points descriptor 2 at a file in the current directory, which catches output from C and C++
// streams and from libraries alike. The file lands in the fixture's temporary directory as long as
// the test has not changed directory.
StderrCapture::StderrCapture() {
    // Text already buffered must go to the old target, or it would turn up in the capture.
    fflush(stderr);
    saved = dup(2);
    int fd = open("captured-stderr", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
}

StderrCapture::~StderrCapture() {
    restore();
}

std::string StderrCapture::finish() {
    restore();
    return contentOf("captured-stderr");
}

void StderrCapture::restore() {
    // A saved value of -1 means stderr is already back, so the destructor does nothing after
    // finish(). The flush comes before dup2 so that text still buffered lands in the capture file.
    if (saved >= 0) {
        fflush(stderr);
        dup2(saved, 2);
        close(saved);
        saved = -1;
    }
}

// Runs body in a forked process and collects its stderr, so crashes and released resources do not
// touch the test itself. The body's result becomes the exit status, of which only the low 8 bits
// survive; callers pack yes/no answers as bits, such as 1 | 2 | 4 = 7. When exited is false,
// status holds the signal number, or -1 if there is none.
ChildResult runInChild(const std::function<int()>& body, rlim_t fileSizeLimit) {
    int fds[2];
    if (pipe(fds) != 0) {
        return ChildResult{false, -1, "pipe failed"};
    }
    // Without these flushes the child would inherit a copy of the buffered text and could print it
    // a second time.
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 2);
        close(fds[1]);
        alarm(20); // a loop that never ends shows up as SIGALRM
        if (fileSizeLimit != RLIM_INFINITY) {
            // With the signal ignored, a write past the limit fails with an error the code under
            // test can handle, instead of killing the child.
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit = {fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        int code = body();
        fflush(stderr);
        // Leaves without running exit handlers or static destructors, which belong to the parent's
        // test run. It does not flush streams either, hence the fflush before it.
        _exit(code);
    }
    // The parent has to give up its own write end, or read would never see the end of the pipe
    // once the child is gone.
    close(fds[1]);
    std::string err;
    char buffer[512];
    ssize_t n;
    // The pipe is drained before waitpid: a child that fills it would block in its write while the
    // parent waited for it to exit.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        err.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        return ChildResult{false, -1, err + "fork or waitpid failed"};
    }
    if (WIFEXITED(status)) {
        return ChildResult{true, WEXITSTATUS(status), err};
    }
    return ChildResult{false, WIFSIGNALED(status) ? WTERMSIG(status) : -1, err};
}

// Resets the helpers' state and the editor's first, since several cases may share one process.
// Then come the temporary directory, the drivers, and SDL with the font and the screen, each
// needing what was set up before it.
void EditorTest::SetUp() {
    testClock = 0;
    waitFails = false;
    emptyWaitCount = 0;
    delays.clear();
    delayHook = nullptr;
    waitHook = nullptr;
    presentCount = 0;
    captionCount = 0;
    display = Display();
    resetEditorState();

    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldDir = cwd;
    std::string pattern = (std::filesystem::temp_directory_path() / "tumbrix-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable, zero-terminated buffer rather
    // than the string itself.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    workDir = name.data();
    ASSERT_EQ(chdir(workDir.c_str()), 0);
    std::filesystem::create_directories("data/levels");
    // A link, so that a case can remove or replace Vera.ttf in its directory without touching the
    // real font.
    std::filesystem::create_symlink(VERA_TTF, "Vera.ttf");

    // SDL reads the driver names while it starts, so they have to be set before SDL_Init.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0);
    font10 = TTF_OpenFont("Vera.ttf", 10);
    ASSERT_NE(font10, nullptr);
    // pixel() reads two bytes per pixel and relies on the 16 bits asked for here.
    screen = SDL_SetVideoMode(320, 240, 16, SDL_HWSURFACE | SDL_DOUBLEBUF);
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    // A fresh screen: every case begins as the editor does (resetEditorState
    // started the cursor's flashing anew, also with every case in one process).
    forgetScreen();
}

void EditorTest::TearDown() {
    // Code under test may have released the font and SDL already and set this flag; closing them
    // again would use freed memory.
    if (!g_resourcesReleased) {
        if (font10 != NULL) {
            TTF_CloseFont(font10);
        }
        closeScreen();
        SDL_Quit();
    }
    font10 = NULL;
    screen = NULL;
    delayHook = nullptr;
    waitHook = nullptr;
    // The process leaves the temporary directory before it is deleted. Either path is still empty
    // if SetUp stopped early, and is then skipped.
    if (!oldDir.empty()) {
        EXPECT_EQ(chdir(oldDir.c_str()), 0);
    }
    if (!workDir.empty()) {
        // With an error_code, remove_all reports failure without throwing, so a leftover directory
        // does not fail the case.
        std::error_code ignored;
        std::filesystem::remove_all(workDir, ignored);
    }
}

// Reads the surface as drawn, whether presented or not; displayShows looks at the presented copy.
// Channels come back as the 16-bit format keeps them, so expected colours should go through
// onScreen().
Rgb EditorTest::pixel(int x, int y) const {
    SDL_LockSurface(screen);
    const Uint8* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
    Uint16 value;
    memcpy(&value, row + x * 2, sizeof value);
    SDL_UnlockSurface(screen);
    Uint8 r, g, b;
    SDL_GetRGB(value, screen->format, &r, &g, &b);
    return Rgb{r, g, b};
}

bool EditorTest::anyWhite(int x, int y, int w, int h) const {
    for (int py = y; py < y + h && py < 240; ++py) {
        for (int px = x; px < x + w && px < 320; ++px) {
            if (pixel(px, py) == WHITE) {
                return true;
            }
        }
    }
    return false;
}

// Returns 0 when the whole rectangle has the colour. It does not clip, so the rectangle must lie
// on the screen.
int EditorTest::pixelsInsideNot(int x, int y, int w, int h, const Rgb& colour) const {
    int count = 0;
    for (int py = y; py < y + h; ++py) {
        for (int px = x; px < x + w; ++px) {
            if (!(pixel(px, py) == colour)) {
                ++count;
            }
        }
    }
    return count;
}

// An empty rectangle has no inside, so with w and h of 0 the whole 320 by 240 screen is checked.
int EditorTest::pixelsOutsideNot(int x, int y, int w, int h, const Rgb& colour) const {
    int count = 0;
    for (int py = 0; py < 240; ++py) {
        for (int px = 0; px < 320; ++px) {
            bool inside = px >= x && px < x + w && py >= y && py < y + h;
            if (!inside && !(pixel(px, py) == colour)) {
                ++count;
            }
        }
    }
    return count;
}

::testing::AssertionResult EditorTest::textAt(int x, int y, const std::string& text) const {
    // The expected picture is rendered here with the same font and compared pixel by pixel. Solid
    // rendering gives one palette index per byte with 0 as the background, so any other value is
    // ink.
    SDL_Color white = {255, 255, 255, 0};
    SDL_Surface* glyphs = TTF_RenderText_Solid(font10, text.c_str(), white);
    if (glyphs == NULL) {
        return ::testing::AssertionFailure() << "cannot render \"" << text << "\"";
    }
    int mismatches = 0;
    std::string first;
    SDL_LockSurface(glyphs);
    for (int gy = 0; gy < glyphs->h && y + gy < 240; ++gy) {
        const Uint8* row = static_cast<const Uint8*>(glyphs->pixels) + gy * glyphs->pitch;
        // Runs on to the right edge of the screen and wants black beyond the text, which catches
        // remains of a longer text. A text 40 pixels wide at x = 50 also needs columns 90 to 319
        // to be black.
        for (int gx = 0; x + gx < 320; ++gx) {
            bool ink = gx < glyphs->w && row[gx] != 0;
            Rgb seen = pixel(x + gx, y + gy);
            if (!(seen == (ink ? WHITE : BLACK))) {
                if (mismatches++ == 0) {
                    first = "(" + std::to_string(x + gx) + ", " + std::to_string(y + gy) + ")";
                }
            }
        }
    }
    SDL_UnlockSurface(glyphs);
    SDL_FreeSurface(glyphs);
    if (mismatches > 0) {
        return ::testing::AssertionFailure()
               << "\"" << text << "\" at (" << x << ", " << y << "): " << mismatches
               << " pixels differ, first at " << first;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult EditorTest::textInBox(int x, int y, const std::string& text) const {
    SDL_Color white = {255, 255, 255, 0};
    SDL_Surface* glyphs = TTF_RenderText_Solid(font10, text.c_str(), white);
    if (glyphs == NULL) {
        return ::testing::AssertionFailure() << "cannot render " << text;
    }
    int wrong = 0;
    SDL_LockSurface(glyphs);
    for (int gy = 0; gy < glyphs->h; ++gy) {
        const Uint8* row = static_cast<const Uint8*>(glyphs->pixels) + gy * glyphs->pitch;
        // Stops at the text's own width, unlike textAt, so other things may be drawn to the right
        // of it.
        for (int gx = 0; gx < glyphs->w && x + gx < 320; ++gx) {
            wrong += !(pixel(x + gx, y + gy) == (row[gx] != 0 ? WHITE : BLACK));
        }
    }
    SDL_UnlockSurface(glyphs);
    SDL_FreeSurface(glyphs);
    if (wrong != 0) {
        return ::testing::AssertionFailure()
               << "\"" << text << "\" at (" << x << ", " << y << "): " << wrong << " pixels differ";
    }
    return ::testing::AssertionSuccess();
}

// Maps the colour to the screen's format and back, giving the rounded value pixel() will read for
// it.
Rgb EditorTest::onScreen(int r, int g, int b) {
    Uint32 value = SDL_MapRGB(screen->format, r, g, b);
    Uint8 sr, sg, sb;
    SDL_GetRGB(value, screen->format, &sr, &sg, &sb);
    return Rgb{sr, sg, sb};
}

void pushMouseButton(Uint8 button, bool down, int x, int y) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.type = e.type;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

void pushMotion(int x, int y, Uint8 buttons) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    e.motion.type = e.type;
    // A mask of the buttons held during the motion, such as SDL_BUTTON_LMASK, not a button number.
    e.motion.state = buttons;
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

// Leaves the key's unicode value at 0; pushKeyDown is the helper for a press that carries a
// character.
void EditorTest::pushKey(SDLKey key, bool down, SDLMod mod) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

void EditorTest::pushButton(int button, bool down) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.type = e.type;
    e.jbutton.which = 0;
    e.jbutton.button = static_cast<Uint8>(button);
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

void EditorTest::pushPress(int button) {
    pushButton(button, true);
    pushButton(button, false);
}

void EditorTest::writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    ASSERT_TRUE(out.good()) << path;
}

std::string EditorTest::readFile(const std::string& path) {
    return contentOf(path);
}

bool EditorTest::exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The file form of an empty level: 30 rows of 40 cells, each with a newline, 1230 bytes in all.
// Files go row by row, while g_grid goes column by column.
std::string EditorTest::blankLevel() {
    std::string level;
    for (int y = 0; y < 30; ++y) {
        level += std::string(40, 'e') + "\n";
    }
    return level;
}

std::string EditorTest::markedLevel(char mark) {
    std::string level = blankLevel();
    level[0] = mark;
    return level;
}

// Entries start at 1, so {"a", "b"} fills g_levelList[1] and [2] and sets g_noLevels to 2. The
// level-list file is not written and g_currentLevel stays as it was.
void EditorTest::makeLevels(const std::vector<std::string>& names) {
    std::string blank = blankLevel();
    g_noLevels = 0;
    for (const std::string& name : names) {
        writeFile("data/levels/" + name, blank);
        ++g_noLevels;
        g_levelList[g_noLevels] = name;
    }
}

// Finds out what the editor believes is held by watching what it does. The probing changes the
// grid, the cursor, the colour and the clock, drops queued events and finally releases A and B, so
// a test should check those before calling it.
EditorTest::HeldInput EditorTest::lookAtHeldInput() {
    HeldInput held = {DIR_NONE, false, false, false};
    discardEvents();
    g_currentColorCode = 'w';
    // A mouse stroke paints or erases the cell a drag with its buttons reaches.
    const int middle = (20 * CELL_SIZE + CELL_SIZE / 2) * g_scale;
    // The mark is neither the paint colour 'w' nor the empty 'e', so both painting and erasing
    // show up as a change.
    g_grid[cellIndex(20, 20)] = 'd';
    pushMotion(middle, middle, SDL_BUTTON_LMASK | SDL_BUTTON_RMASK);
    runInputStep();
    held.mouseStroke = cell(20, 20) != 'd';
    pushMotion(middle, middle, 0);
    runInputStep();
    // A held direction moves the cursor once its step is due; the call that
    // opens the repeat's lock does not move yet.
    const Uint32 wait = msUntilHeldStep();
    if (wait != NO_HELD_STEP) {
        // Jumps exactly to the time the held step is due, so no real waiting is needed.
        advanceTestClock(wait);
        const int x = g_X;
        const int y = g_Y;
        for (int i = 0; i < 2 && g_X == x && g_Y == y; ++i) {
            actOnHeldButtons();
        }
        // Adding the size before the remainder keeps the result positive across the edges. With 40
        // columns, a step right from 39 to 0 gives (0 - 39 + 40) % 40 = 1, and a step left from 5
        // to 4 gives 39.
        const int dx = (g_X - x + LEVEL_COLUMNS) % LEVEL_COLUMNS;
        const int dy = (g_Y - y + LEVEL_ROWS) % LEVEL_ROWS;
        held.direction = dx == 1                   ? DIR_RIGHT
                         : dx == LEVEL_COLUMNS - 1 ? DIR_LEFT
                         : dy == 1                 ? DIR_DOWN
                         : dy == LEVEL_ROWS - 1    ? DIR_UP
                                                   : DIR_NONE;
    }
    // A step to the right with B held paints the cell it reaches, and A
    // (acting after B) erases it.
    auto stepRight = [this]() {
        // The target column is worked out before the step, with the same wrap at the right edge.
        // Afterwards the cell reads 'w' if painted, 'e' if erased and 'd' if neither button is
        // held.
        const int x = (g_X + 1) % LEVEL_COLUMNS;
        g_grid[cellIndex(x, g_Y)] = 'd';
        pushButton(BUTTON_RIGHT, true);
        runFrame();
        pushButton(BUTTON_RIGHT, false);
        runInputStep();
        return cell(x, g_Y);
    };
    const unsigned char reached = stepRight();
    held.b = reached == 'w';
    // An erased cell hides whether B painted it first, so A is released and a second step shows B
    // on its own.
    if (reached == 'e') {
        held.a = true;
        pushButton(BUTTON_A, false);
        runInputStep();
        held.b = stepRight() == 'w';
    }
    pushButton(BUTTON_A, false);
    pushButton(BUTTON_B, false);
    // Two releases were queued, so two input steps follow.
    runInputStep();
    runInputStep();
    return held;
}

// Presses the three buttons through the normal input path, so the editor counts them as held, then
// puts back the grid, the change flag and the cursor that the presses may have altered.
void EditorTest::holdUpAAndB() {
    unsigned char grid[LEVEL_CELLS];
    memcpy(grid, g_grid, sizeof grid);
    const int changes = g_changes;
    const int x = g_X;
    const int y = g_Y;
    for (int button : {BUTTON_UP, BUTTON_A, BUTTON_B}) {
        pushButton(button, true);
        runInputStep();
    }
    memcpy(g_grid, grid, sizeof grid);
    g_changes = changes;
    g_X = x;
    g_Y = y;
}

void EditorTest::tap(SDLKey key, SDLMod mod) {
    pushKey(key, true, mod);
    pushKey(key, false, mod);
}

void EditorTest::runFrames() {
    // At 20 ms a frame and at most 400 frames, this moves the clock by no more than 8000 ms.
    runQueuedFrames(20);
}

void pushKeyDown(SDLKey key, Uint16 unicode, SDLMod mod) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.type = e.type;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.keysym.unicode = unicode;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

// An empty levelA keeps the blank level. The files are written before openLevel(1), and g_changes
// is cleared last so that the case starts with no unsaved change.
void EditorTest::openTwoLevels(const std::string& levelA) {
    makeLevels({"a", "b"});
    if (!levelA.empty()) {
        writeFile("data/levels/a", levelA);
    }
    forgetOpenLevelHistory();
    openLevel(1);
    g_changes = 0;
}

SDL_Surface* windowRendering(const std::string& text, const Rgb& background, bool utf8) {
    // One font for each scale, kept for the test's process.
    static TTF_Font* fonts[7] = {NULL};
    SDL_Surface* window = SDL_GetVideoSurface();
    // The scale is the index into the font cache, which has slots for 1 to 6; slot 0 stays unused.
    if (window == NULL || g_scale < 1 || g_scale > 6) {
        return NULL;
    }
    // A reference into the cache, so the font opened below is kept for later calls. At scale 3 it
    // is opened at size 30.
    TTF_Font*& font = fonts[g_scale];
    if (font == NULL) {
        font = TTF_OpenFont("Vera.ttf", 10 * g_scale);
    }
    if (font == NULL) {
        return NULL;
    }
    const SDL_Color white = {255, 255, 255, 0};
    const SDL_Color under = {Uint8(background.r), Uint8(background.g), Uint8(background.b), 0};
    SDL_Surface* shaded = utf8 ? TTF_RenderUTF8_Shaded(font, text.c_str(), white, under)
                               : TTF_RenderText_Shaded(font, text.c_str(), white, under);
    // Converted to the window's format so that displayShows can compare raw bytes. The caller owns
    // the result and frees it; NULL means the text could not be rendered.
    SDL_Surface* converted =
        shaded != NULL ? SDL_ConvertSurface(shaded, window->format, SDL_SWSURFACE) : NULL;
    SDL_FreeSurface(shaded);
    return converted;
}

// Compares a picture in the window's format with what has been presented, not with the surface.
// Without a differ pointer it stops after the first row with a difference; with one it goes
// through the whole picture to give the full count.
bool displayShows(int x, int y, SDL_Surface* picture, int* differ) {
    SDL_Surface* window = SDL_GetVideoSurface();
    const int bpp = window->format->BytesPerPixel;
    // A picture that reaches outside the window, or a display copy still too small because nothing
    // was presented, counts as wholly different.
    if (x < 0 || y < 0 || x + picture->w > window->w || y + picture->h > window->h ||
        display.pixels.size() < static_cast<size_t>(window->w) * window->h * bpp) {
        if (differ != NULL) {
            *differ = picture->w * picture->h;
        }
        return false;
    }
    int wrong = 0;
    SDL_LockSurface(picture);
    for (int ty = 0; ty < picture->h && (differ != NULL || wrong == 0); ++ty) {
        for (int tx = 0; tx < picture->w; ++tx) {
            const Uint8* want =
                static_cast<const Uint8*>(picture->pixels) + ty * picture->pitch + tx * bpp;
            const Uint8* seen =
                &display.pixels[(static_cast<size_t>(y + ty) * window->w + x + tx) * bpp];
            wrong += std::memcmp(want, seen, bpp) != 0;
        }
    }
    SDL_UnlockSurface(picture);
    if (differ != NULL) {
        *differ = wrong;
    }
    return wrong == 0;
}

::testing::AssertionResult windowShowsText(int x, int y, const std::string& text,
                                           const Rgb& background) {
    SDL_Surface* expected = windowRendering(text, background);
    if (expected == NULL) {
        return ::testing::AssertionFailure() << "cannot render \"" << text << "\"";
    }
    int wrong = 0;
    const bool shown = displayShows(x, y, expected, &wrong);
    SDL_FreeSurface(expected);
    if (!shown) {
        return ::testing::AssertionFailure()
               << "\"" << text << "\" at (" << x << ", " << y << "): " << wrong << " pixels differ";
    }
    return ::testing::AssertionSuccess();
}

// Counts rows, not pixels, with at least one presented pixel that is not all zero bytes, so it
// measures the height of text on black. Something must have been presented before, because the
// display copy is read directly.
int inkRows(int x, int y, int w, int h) {
    SDL_Surface* window = SDL_GetVideoSurface();
    const int bpp = window->format->BytesPerPixel;
    int rows = 0;
    for (int ty = y; ty < y + h && ty < window->h; ++ty) {
        bool ink = false;
        for (int tx = x; tx < x + w && tx < window->w && !ink; ++tx) {
            const Uint8* seen = &display.pixels[(static_cast<size_t>(ty) * window->w + tx) * bpp];
            for (int b = 0; b < bpp; ++b) {
                ink = ink || seen[b] != 0;
            }
        }
        rows += ink;
    }
    return rows;
}
