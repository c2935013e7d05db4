// SPDX-License-Identifier: Zlib
// Benchmarks on SDL's dummy video driver: drawing the editor's frame for an
// empty, a mixed and a full level on the 320x240 16-bit screen, the reading
// that start-up does with 254 levels, opening the overview with 254, and
// keys in the text field with a short and a long text.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "picture.h"
#include "window.h"
#include "fontfile.h"
#include "input.h"
#include "levelcore.h"
#include "levels.h"
#include "namefield.h"
#include "overview.h"
#include "state.h"

namespace fs = std::filesystem;

namespace {

enum Level { EMPTY, MIXED, FULL };

void fillGrid(Level level) {
    const char blocks[] = "wfdbsi";
    for (int i = 0; i < LEVEL_CELLS; ++i) {
        if (level == EMPTY || (level == MIXED && i % 3 != 0)) {
            g_grid[i] = 'e';
        } else {
            g_grid[i] = static_cast<unsigned char>(blocks[i % 6]);
        }
    }
}

// A frame that draws: the cursor moves between two cells, as a held
// direction would make it.
void BM_DrawFrame(benchmark::State& state) {
    fillGrid(static_cast<Level>(state.range(0)));
    for (auto _ : state) {
        g_X = g_X == 5 ? 6 : 5;
        benchmark::DoNotOptimize(drawEditorScreen());
    }
}
BENCHMARK(BM_DrawFrame)->ArgName("level")->Arg(EMPTY)->Arg(MIXED)->Arg(FULL);

// An idle frame: the picture is already on the screen, so only the comparison runs.
void BM_UnchangedFrame(benchmark::State& state) {
    fillGrid(FULL);
    drawEditorScreen();
    for (auto _ : state) {
        benchmark::DoNotOptimize(drawEditorScreen());
    }
}
BENCHMARK(BM_UnchangedFrame);

// A working directory with 254 levels in the list, each with its file.
class StartUpDirectory {
  public:
    StartUpDirectory() {
        std::string pattern = (fs::temp_directory_path() / "tumbrix-bench-XXXXXX").string();
        if (mkdtemp(&pattern[0]) == NULL) {
            return;
        }
        path = pattern;
        fs::create_directories(path / "data/levels");
        std::string level;
        for (int y = 0; y < LEVEL_ROWS; ++y) {
            level += std::string(LEVEL_COLUMNS, 'w') + "\n";
        }
        std::ofstream list(path / "data/levels/level-list");
        for (int k = 1; k <= MAX_LEVELS_IN_LIST; ++k) {
            std::string name = "level" + std::to_string(k);
            std::ofstream(path / "data/levels" / name) << level;
            list << name << "\n";
        }
    }
    ~StartUpDirectory() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// What start-up reads: the list, a check of every listed file, level 1.
void BM_StartUpReading(benchmark::State& state) {
    StartUpDirectory directory;
    fs::path before = fs::current_path();
    fs::current_path(directory.path);
    for (auto _ : state) {
        g_noLevels = 0;
        g_currentLevel = 0;
        if (loadLevelList() != 0 || g_noLevels != MAX_LEVELS_IN_LIST) {
            state.SkipWithError("the level list was not read");
            break;
        }
        openLevel(1);
    }
    fs::current_path(before);
}
BENCHMARK(BM_StartUpReading)->Unit(benchmark::kMicrosecond);

void pushKeyPress(SDLKey key) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.type = e.type;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// Opening the overview with 254 levels, level 1 open: it reads the levels of
// the first page, draws and presents it, and takes the q (SELECT) queued to
// leave. With pages > 0, R turns that many pages first, each read and drawn.
void BM_Overview(benchmark::State& state) {
    StartUpDirectory directory;
    fs::path before = fs::current_path();
    fs::current_path(directory.path);
    g_noLevels = 0;
    if (loadLevelList() != 0 || g_noLevels != MAX_LEVELS_IN_LIST) {
        state.SkipWithError("the level list was not read");
    }
    openLevel(1);
    for (auto _ : state) {
        for (int page = 0; page < state.range(0); ++page) {
            pushKeyPress(SDLK_RIGHTBRACKET);
        }
        pushKeyPress(SDLK_q);
        benchmark::DoNotOptimize(showOverview());
    }
    fs::current_path(before);
}
BENCHMARK(BM_Overview)->ArgName("pages")->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

// Keys typed in the text field (Ctrl+I's path, F2's name) holding a text of
// `length` characters, the caret at its end or (home 1) at its start: each
// iteration types KEYS keys (a letter and Backspace in turn), every one
// drawn and presented, then leaves with Escape. The time per key is the
// iteration's over KEYS + 1; a long text should cost about what a short one does.
const int FIELD_KEYS = 20;
void BM_TextFieldKeys(benchmark::State& state) {
    const std::string initial(static_cast<std::size_t>(state.range(0)), 'a');
    TextFieldOptions options;
    options.hint = "Return - import, Tab - complete, Escape - cancel";
    options.limit = 4095;
    for (auto _ : state) {
        if (state.range(1) != 0) {
            pushKeyPress(SDLK_HOME);
        }
        for (int k = 0; k < FIELD_KEYS; ++k) {
            pushKeyPress(k % 2 == 0 ? SDLK_x : SDLK_BACKSPACE);
        }
        pushKeyPress(SDLK_ESCAPE);
        benchmark::DoNotOptimize(
            askForText("Picture to import into this level (PNG):", initial, options,
                       [](const std::string&) { return std::string("not taken"); }));
    }
    state.SetItemsProcessed(state.iterations() * (FIELD_KEYS + 1));
}
BENCHMARK(BM_TextFieldKeys)
    ->ArgNames({"length", "home"})
    ->Args({40, 0})
    ->Args({4000, 0})
    ->Args({40, 1})
    ->Args({4000, 1})
    ->Unit(benchmark::kMicrosecond);

// Reading every level file of a 254-level list through the level core.
void BM_ReadingEveryLevel(benchmark::State& state) {
    StartUpDirectory directory;
    LevelReading reading;
    for (auto _ : state) {
        for (int k = 1; k <= MAX_LEVELS_IN_LIST; ++k) {
            readLevelFile((directory.path / "data/levels" / ("level" + std::to_string(k))).string(),
                          reading);
            benchmark::DoNotOptimize(reading.cells[0]);
        }
    }
}
BENCHMARK(BM_ReadingEveryLevel)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        fprintf(stderr, "tumbrix-bench: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, 16, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (screen == NULL) {
        fprintf(stderr, "tumbrix-bench: SDL_SetVideoMode: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // The overview writes numbers and names.
    const std::string fontPath = findFontFile(fontPlaces());
    if (TTF_Init() < 0 || (font10 = TTF_OpenFont(fontPath.c_str(), 10)) == NULL) {
        fprintf(stderr, "tumbrix-bench: %s: %s\n", FONT_FILE_NAME, TTF_GetError());
        SDL_Quit();
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TTF_CloseFont(font10);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
