// SPDX-License-Identifier: Zlib
// Waiting on the X connection, in a real X server (Xvfb) with SDL's x11
// driver: the frame loop sleeps until the cursor's next flash and no more
// often, an event wakes it at once, and the help screen's wait has no
// timeout at all. poll() is wrapped: a wait that would time out advances the
// test clock instead of sleeping.
#include "test_support.h"

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <SDL_syswm.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "window.h"
#include "eventwait.h"
#include "input.h"
#include "program.h"
#include "state.h"

namespace {

struct PollCall {
    Uint32 clock; // the test clock when the editor began to wait
    int timeout;  // ms, -1 for none
    bool woken;   // an event ended the wait, not the timeout
};
std::vector<PollCall> polls;
// Called at each wait; returns true when it sent the editor an X event.
std::function<bool()> pollHook;

} // namespace

extern "C" int __real_poll(struct pollfd* fds, nfds_t count, int timeout);
extern "C" int __wrap_poll(struct pollfd* fds, nfds_t count, int timeout) {
    PollCall call = {SDL_GetTicks(), timeout, false};
    const bool sent = pollHook && pollHook();
    // An event sent is waited for in real time (it is on its way through the
    // X server); otherwise only what is already there ends the wait.
    int ready = __real_poll(fds, count, sent ? 5000 : 0);
    call.woken = ready > 0;
    if (ready == 0 && timeout < 0) {
        ADD_FAILURE() << "the editor waits forever with no event coming";
        g_quit = 1;
    } else if (ready == 0) {
        advanceTestClock(static_cast<Uint32>(timeout));
    }
    polls.push_back(call);
    return ready;
}

namespace {

class EventWaitTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        polls.clear();
        pollHook = nullptr;
        if (!startXvfb()) {
            GTEST_SKIP() << "no X server: Xvfb could not be started";
        }
        TTF_CloseFont(font10);
        font10 = NULL;
        closeScreen();
        SDL_Quit();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        font10 = TTF_OpenFont("Vera.ttf", 10);
        ASSERT_EQ(openScreen(1), 0);
        findEventDescriptor();
        ASSERT_TRUE(canWaitForEvents());
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_GT(SDL_GetWMInfo(&info), 0);
        window = info.info.x11.wmwindow;
        sender = XOpenDisplay(display.c_str());
        ASSERT_NE(sender, nullptr);
        // What the window's mapping brings in comes first, so that every
        // wait of the test is the editor's own.
        XSync(info.info.x11.display, False);
        SDL_Event drained;
        while (SDL_PollEvent(&drained)) {
        }
    }

    void TearDown() override {
        pollHook = nullptr;
        if (sender != nullptr) {
            XCloseDisplay(sender);
        }
        EditorTest::TearDown();
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
    }

    // Starts Xvfb on a display it picks; false when it cannot be run.
    bool startXvfb() {
        int fds[2];
        if (pipe(fds) != 0) {
            return false;
        }
        xvfb = fork();
        if (xvfb == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (xvfb > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (xvfb < 0 || number.empty()) {
            return false;
        }
        display = ":" + number;
        setenv("DISPLAY", display.c_str(), 1);
        return true;
    }

    // A key press as the X server delivers it to the editor's window.
    void sendKey(KeySym key) {
        XEvent e;
        memset(&e, 0, sizeof e);
        e.xkey.type = KeyPress;
        e.xkey.display = sender;
        e.xkey.window = window;
        e.xkey.root = DefaultRootWindow(sender);
        e.xkey.keycode = XKeysymToKeycode(sender, key);
        e.xkey.same_screen = True;
        XSendEvent(sender, window, True, KeyPressMask, &e);
        XSync(sender, False);
    }

    pid_t xvfb = -1;
    std::string display;
    Display* sender = nullptr;
    Window window = 0;
};

} // namespace

// An idle editor screen wakes only for the cursor's flashes, each exactly
// when its phase turns (251 ms after a period's start, then 249 ms later),
// and presents one changed picture each time.
TEST_F(EventWaitTest, TheFrameLoopSleepsUntilTheNextFlash) {
    memset(g_grid, 'e', sizeof g_grid);
    setTestClock(1000);
    pollHook = [] {
        if (SDL_GetTicks() >= 3000) {
            g_quit = 1;
        }
        return false;
    };

    runFrameLoop();

    std::vector<Uint32> clocks;
    std::vector<int> timeouts;
    for (const PollCall& p : polls) {
        EXPECT_FALSE(p.woken) << "woken at " << p.clock << " with nothing sent";
        clocks.push_back(p.clock);
        timeouts.push_back(p.timeout);
    }
    EXPECT_EQ(clocks, (std::vector<Uint32>{1000, 1251, 1500, 1751, 2000, 2251, 2500, 2751, 3000}));
    EXPECT_EQ(timeouts, (std::vector<int>{251, 249, 251, 249, 251, 249, 251, 249, 251}));
    EXPECT_EQ(presentations(), 9) << "the first frame and one per flash";
    EXPECT_TRUE(delaysAsked().empty()) << "no sleeping on a timer as well";
}

// A key that arrives while the loop sleeps is handled at once, with no wait
// for a tick or the next flash.
TEST_F(EventWaitTest, AnEventWakesTheLoopAtOnce) {
    memset(g_grid, 'e', sizeof g_grid);
    setTestClock(1000);
    int colourAt1100 = 0;
    pollHook = [&]() {
        const Uint32 now = SDL_GetTicks();
        if (polls.size() == 0) {
            advanceTestClock(100); // a key comes 100 ms into the first wait
            sendKey(XK_x);
            return true;
        }
        if (polls.size() == 1) {
            colourAt1100 = now == 1100 ? g_currentColorCode : -1;
        }
        g_quit = 1;
        return false;
    };

    runFrameLoop();

    ASSERT_GE(polls.size(), 2u);
    EXPECT_TRUE(polls[0].woken) << "the key should end the first wait";
    EXPECT_EQ(colourAt1100, 'f') << "the next colour, taken when the key came";
}

// A held direction wakes the loop for its steps, 101 ms apart as on every
// other system, though no event comes.
TEST_F(EventWaitTest, AHeldDirectionStillStepsOnTime) {
    memset(g_grid, 'e', sizeof g_grid);
    setTestClock(1000);
    pushButton(BUTTON_DOWN, true); // the handheld's joystick, held from here on
    int lastY = g_Y;
    std::vector<Uint32> steps;
    pollHook = [&]() {
        if (g_Y != lastY) {
            steps.push_back(SDL_GetTicks());
            lastY = g_Y;
        }
        if (SDL_GetTicks() >= 1300) {
            g_quit = 1;
        }
        return false;
    };

    runFrameLoop();

    EXPECT_EQ(steps, (std::vector<Uint32>{1000, 1101, 1202}));
}

// On a desktop the editor draws in the display's own format (Xvfb's 24-bit
// depth keeps pixels in 32 bits), so presenting copies without converting
// and white stays 255,255,255; a scaled window's drawing surface has the
// window's format.
TEST_F(EventWaitTest, TheWindowIsInTheDisplaysFormat) {
    for (int scale : {1, 3}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        ASSERT_EQ(openScreen(scale), 0);
        const SDL_PixelFormat* window = SDL_GetVideoSurface()->format;
        EXPECT_EQ(window->BitsPerPixel, 32);
        EXPECT_EQ(screen->format->BitsPerPixel, window->BitsPerPixel);
        EXPECT_EQ(screen->format->Rmask, window->Rmask);
        EXPECT_EQ(screen->format->Gmask, window->Gmask);
        EXPECT_EQ(screen->format->Bmask, window->Bmask);
        Uint8 r, g, b;
        SDL_GetRGB(SDL_MapRGB(screen->format, 255, 255, 255), screen->format, &r, &g, &b);
        EXPECT_EQ(Rgb({r, g, b}), WHITE);
        SDL_GetRGB(SDL_MapRGB(screen->format, 100, 100, 100), screen->format, &r, &g, &b);
        EXPECT_EQ(Rgb({r, g, b}), (Rgb{100, 100, 100}));
    }
}

// The help screen and the questions wait for a key with no timeout: nothing
// wakes them before the key comes.
TEST_F(EventWaitTest, TheHelpScreensWaitHasNoTimeout) {
    pollHook = [this]() {
        sendKey(XK_Return);
        return true;
    };

    EXPECT_EQ(waitForPress(), BUTTON_START);

    ASSERT_EQ(polls.size(), 1u);
    EXPECT_EQ(polls[0].timeout, -1);
    EXPECT_TRUE(polls[0].woken);
    EXPECT_TRUE(delaysAsked().empty()) << "no sleeping on a timer as well";
}

// A stop signal while the help screen or a question sleeps with no timeout:
// the byte its handler writes into the wake-up pipe ends the sleep, the wait
// returns as for closing the window, and the pipe is emptied so that later
// sleeps are not cut short. Also when the byte came just before the sleep.
TEST_F(EventWaitTest, AStopSignalEndsTheWaitWithNoTimeout) {
    struct Case {
        const char* name;
        bool beforeTheSleep;
    } cases[] = {{"during the sleep", false}, {"just before the sleep", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        polls.clear();
        g_stopSignal = 0; // waiting takes no signal: only leaving does
        int wakePipe[2];
        ASSERT_EQ(pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC), 0);
        setWakeDescriptor(wakePipe[0]);
        // What the handler does: the flag, then a byte into the pipe.
        auto signalCame = [&]() {
            g_stopSignal = SIGTERM;
            ASSERT_EQ(write(wakePipe[1], "s", 1), 1);
        };
        if (c.beforeTheSleep) {
            // The byte is there, the flag not yet seen as the sleep begins.
            ASSERT_EQ(write(wakePipe[1], "s", 1), 1);
            pollHook = [&]() {
                g_stopSignal = SIGTERM;
                return false;
            };
        } else {
            pollHook = [&]() {
                signalCame();
                return false;
            };
        }

        EXPECT_EQ(waitForPress(), WINDOW_CLOSED);

        ASSERT_EQ(polls.size(), 1u);
        EXPECT_EQ(polls[0].timeout, -1);
        EXPECT_TRUE(polls[0].woken) << "the pipe should end the sleep";
        char left;
        EXPECT_EQ(read(wakePipe[0], &left, 1), -1) << "the pipe was not emptied";
        setWakeDescriptor(-1);
        close(wakePipe[0]);
        close(wakePipe[1]);
    }
    g_stopSignal = 0;
}
