// Shared fixture and helpers for the in-process tests.
#ifndef TUMBRIX_TEST_SUPPORT_H
#define TUMBRIX_TEST_SUPPORT_H

#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

// The clock the editor reads through SDL_GetTicks (wrapped at link time).
void setTestClock(Uint32 ms);
void advanceTestClock(Uint32 ms);

// While set, the editor's SDL_WaitEvent fails at once (returns 0).
void setWaitFails(bool fails);
// How many times the editor called SDL_WaitEvent with nothing queued. Such a
// wait would block forever in the real program; the double fails the wait
// and the test instead.
int emptyWaits();

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const {
        return r == o.r && g == o.g && b == o.b;
    }
};
std::ostream& operator<<(std::ostream& out, const Rgb& c);

const Rgb BLACK = {0, 0, 0};
const Rgb WHITE = {255, 255, 255};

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

    void pushKey(SDLKey key, bool down);
    void pushButton(int button, bool down);
    void pushPress(int button); // down, then up

    // Files relative to the working directory.
    static void writeFile(const std::string& path, const std::string& content);
    static std::string readFile(const std::string& path);
    static bool exists(const std::string& path);

    // Puts the named levels, each with a blank file, into the list in memory
    // (not the list file) and leaves no level open.
    static void makeLevels(const std::vector<std::string>& names);

    std::string workDir;
    std::string oldDir;
};

#endif
