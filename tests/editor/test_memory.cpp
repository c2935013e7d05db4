// SPDX-License-Identifier: Zlib
// Memory running out in the middle of an edit or a command: each of the
// step's allocations in turn fails, once, and the editor goes on with the
// open level and its edits, no level file lost and the list naming only
// files that exist. The binary's own operator new counts the allocations
// and fails the one asked for; nothing else in the binary replaces it.
#include "test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "edits.h"
#include "levels.h"
#include "packsteps.h"
#include "picture.h"
#include "program.h"
#include "state.h"

namespace {

// Allocations until the one that fails (0: the next); -1 for none.
long allocationsUntilFailure = -1;
bool failureHappened = false;

} // namespace

void* operator new(std::size_t size) {
    if (allocationsUntilFailure == 0) {
        allocationsUntilFailure = -1;
        failureHappened = true;
        throw std::bad_alloc();
    }
    if (allocationsUntilFailure > 0) {
        --allocationsUntilFailure;
    }
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

// GCC sees free() of what its own operator new returned and takes it for a
// mismatch: here the pair is malloc and free on both sides.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

class MemoryTest : public EditorTest {
  public:
    using EditorTest::pushKey;
    using EditorTest::tap;
};

// What the pack and the open level must still be after a failed step.
struct Expected {
    std::string grid;                  // the grid, unsaved edits and all
    std::vector<std::string> names;    // levels whose files keep their bytes
    std::vector<std::string> contents; // ... these bytes
};

std::vector<std::string> listedNames(const std::string& list) {
    std::vector<std::string> names;
    std::string name;
    for (char c : list) {
        if (c == '\n') {
            names.push_back(name);
            name.clear();
        } else {
            name += c;
        }
    }
    return names;
}

// The process's open descriptors: a directory or file left open by a step
// given up stays open for good.
int openDescriptors() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

} // namespace

// Each step is taken again and again from the same start, its first
// allocation failing, then its second, and so on until the step runs
// through without one: whichever allocation fails, the grid is what it was
// before the step or what the step makes of it, edits not saved are
// marked, no level is lost and the list names only files that exist.
TEST_F(MemoryTest, AnAllocationFailingAnywhereInAStepLosesNoLevelNorEdit) {
    struct Step {
        const char* name;
        bool edited; // the open level has an edit not saved before the step
        std::function<void(MemoryTest&)> keys; // queued before the step runs
    };
    const std::vector<Step> steps = {
        // A fill of the empty level: its undo step grows by many cells.
        {"a fill", false,
         [](MemoryTest& t) {
             t.tap(SDLK_f);
             t.tap(SDLK_d);
         }},
        {"the overview opened and left", true,
         [](MemoryTest& t) {
             t.tap(SDLK_TAB);
             t.tap(SDLK_ESCAPE);
         }},
        {"the open level duplicated", true, [](MemoryTest& t) { t.tap(SDLK_d, KMOD_LCTRL); }},
        {"a blank level inserted", true, [](MemoryTest& t) { t.tap(SDLK_n, KMOD_LCTRL); }},
        {"the level's blocks copied, pasted, turned and put down", true,
         [](MemoryTest& t) {
             t.tap(SDLK_c, KMOD_LCTRL);
             t.tap(SDLK_v, KMOD_LCTRL);
             t.tap(SDLK_t);
             t.tap(SDLK_d);
         }},
        {"the next level opened", false, [](MemoryTest& t) { t.tap(SDLK_RIGHTBRACKET); }},
        {"the open level renamed", false,
         [](MemoryTest& t) {
             t.pushKey(SDLK_F2, true);
             pushKeyDown(SDLK_END); // after the name, instead of replacing it
             pushKeyDown(SDLK_x, 'x');
             pushKeyDown(SDLK_RETURN);
         }},
    };
    const std::vector<std::string> names = {"a", "b", "c"};
    const std::vector<std::string> contents = {markedLevel('w'), markedLevel('f'),
                                               markedLevel('d')};
    std::string pristine; // the open level's grid as its file holds it
    // Three levels saved, the first open, with one cell painted and not
    // saved where `edited`.
    const auto start = [&](bool edited) {
        std::filesystem::remove_all("data/levels");
        std::filesystem::create_directories("data/levels");
        resetPackSteps();
        forgetOpenLevelHistory();
        g_history = EditHistory(); // its memory too: the first edit allocates again
        forgetScreen();
        makeLevels(names);
        for (size_t i = 0; i < names.size(); ++i) {
            writeFile("data/levels/" + names[i], contents[i]);
        }
        ASSERT_EQ(saveLevelList(), 0);
        openLevel(1);
        g_changes = 0;
        pristine = gridBytes();
        g_currentColorCode = 'd';
        g_tool = TOOL_PENCIL;
        g_X = 3;
        g_Y = 4;
        if (edited) {
            tap(SDLK_d);
            runFrames();
            ASSERT_EQ(cell(3, 4), 'd');
            g_X = 5;
        }
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        start(step.edited);
        const std::string before = gridBytes();
        step.keys(*this);
        runFrames();
        const std::string after = gridBytes();
        const std::string openAfter = g_levelList[g_currentLevel];
        int failures = 0;
        const testing::TestResult& result =
            *testing::UnitTest::GetInstance()->current_test_info()->result();
        for (long k = 0; k < 20000; ++k) {
            const int partsBefore = result.total_part_count();
            start(step.edited);
            step.keys(*this);
            failureHappened = false;
            const int descriptors = openDescriptors();
            {
                // Frames until the failure: the keys after it would act on
                // whatever screen the step gave up on.
                StderrCapture quiet;
                allocationsUntilFailure = k;
                while (pendingEvents() > 0 && !failureHappened) {
                    advanceTestClock(20);
                    runFrame();
                }
                allocationsUntilFailure = -1;
            }
            discardEvents();
            if (!failureHappened) {
                break; // the step ran through: each of its allocations has failed once
            }
            ++failures;
            SCOPED_TRACE("allocation " + std::to_string(k) + " failed");
            ASSERT_GE(g_currentLevel, 1);
            ASSERT_LE(g_currentLevel, g_noLevels);
            EXPECT_EQ(openDescriptors(), descriptors) << "a descriptor is left open";
            // The level open before the step, or after it, with its grid.
            const std::string open = g_levelList[g_currentLevel];
            const std::string grid = gridBytes();
            if (open == "a") {
                EXPECT_TRUE(grid == before || grid == after) << "the grid is neither";
                EXPECT_EQ(g_changes != 0, grid != pristine) << "edits not saved are marked";
            } else {
                EXPECT_EQ(open, openAfter);
                EXPECT_EQ(grid, after);
            }
            // Every level's bytes under its name, or the first one's under
            // the name the step gave it.
            const bool renamed = open == openAfter && openAfter != "a" && !exists("data/levels/a");
            EXPECT_EQ(readFile("data/levels/" + (renamed ? openAfter : names[0])), contents[0]);
            for (size_t i = 1; i < names.size(); ++i) {
                EXPECT_EQ(readFile("data/levels/" + names[i]), contents[i]) << names[i];
            }
            for (const std::string& name : listedNames(readFile("data/levels/level-list"))) {
                EXPECT_TRUE(exists("data/levels/" + name)) << "the list names " << name;
            }
            for (int n = 1; n <= g_noLevels; ++n) {
                EXPECT_TRUE(exists("data/levels/" + g_levelList[n])) << g_levelList[n];
            }
            if (result.total_part_count() != partsBefore) {
                break; // one failed allocation shown is enough
            }
        }
        std::printf("%s: %d allocations failed in turn\n", step.name, failures);
        EXPECT_FALSE(failureHappened) << "the step still failed after 20000 allocations";
        EXPECT_GT(failures, 0) << "the step allocated nothing: the test shows nothing";
    }
}
