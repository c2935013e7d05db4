// SPDX-License-Identifier: Zlib
// The plan of the sources, read from their #include lines: no room includes
// a room of a higher floor, and no loop of includes joins rooms.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Each room's floor, from the bottom. A source and its header are one room;
// a room of src/core is floor 1 whatever its name.
const std::map<std::string, int> EDITOR_FLOORS = {
    {"state", 2},      {"levels", 2},  {"edits", 2},         {"packsteps", 2},  {"scaling", 3},
    {"fonts", 3},      {"keys", 3},    {"statusbar", 3},     {"window", 3},     {"picture", 3},
    {"screentext", 3}, {"input", 3},   {"waits", 3},         {"eventwait", 3},  {"handoff", 3},
    {"levelops", 4},   {"leaving", 4}, {"help", 4},          {"keysscreen", 4}, {"overview", 4},
    {"namefield", 4},  {"rename", 4},  {"pictureimport", 4}, {"program", 5},    {"main", 6},
};
const int CORE_FLOOR = 1;
const int TOOLS_FLOOR = 2; // the pack program: the core below it, nothing of the editor

struct Room {
    std::string folder; // core, editor or tools
    int floor;
    std::set<std::string> includes; // rooms of the project
};

// The room a line `#include "NAME.h"` names (a project header beside the
// source), or "" for any other line. Read by hand: GCC's <regex> warns
// falsely under the sanitizers' optimisation.
std::string includedHeader(const std::string& line) {
    std::string::size_type at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') {
        return "";
    }
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) {
        return "";
    }
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '"') {
        return "";
    }
    const std::string::size_type end = line.find('"', at + 1);
    if (end == std::string::npos) {
        return "";
    }
    const std::string header = line.substr(at + 1, end - at - 1);
    if (header.size() < 3 || header.find('/') != std::string::npos ||
        header.compare(header.size() - 2, 2, ".h") != 0) {
        return "";
    }
    return header.substr(0, header.size() - 2);
}

// The rooms of src/ and the project headers each includes.
std::map<std::string, Room> readRooms(std::vector<std::string>& unknown) {
    std::map<std::string, Room> rooms;
    for (const char* folder : {"core", "editor", "tools"}) {
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(SOURCE_DIR) / folder)) {
            const fs::path path = entry.path();
            if (path.extension() != ".cpp" && path.extension() != ".h") {
                continue;
            }
            const std::string name = path.stem().string();
            Room& room = rooms[name];
            room.folder = folder;
            if (room.folder == "core") {
                room.floor = CORE_FLOOR;
            } else if (room.folder == "tools") {
                room.floor = TOOLS_FLOOR;
            } else if (EDITOR_FLOORS.count(name) != 0) {
                room.floor = EDITOR_FLOORS.at(name);
            } else {
                room.floor = 0;
                unknown.push_back(name);
            }
            std::ifstream in(path);
            std::string line;
            while (std::getline(in, line)) {
                const std::string included = includedHeader(line);
                if (!included.empty() && included != name) {
                    room.includes.insert(included);
                }
            }
        }
    }
    return rooms;
}

// A loop through `from`, as the rooms along it, or empty.
bool findLoop(const std::map<std::string, Room>& rooms, const std::string& at,
              std::map<std::string, int>& state, std::vector<std::string>& path) {
    state[at] = 1; // on the path
    path.push_back(at);
    for (const std::string& next : rooms.at(at).includes) {
        if (rooms.count(next) == 0) {
            continue; // a generated header (buildconfig)
        }
        if (state[next] == 1) {
            path.push_back(next);
            return true;
        }
        if (state[next] == 0 && findLoop(rooms, next, state, path)) {
            return true;
        }
    }
    path.pop_back();
    state[at] = 2; // done, no loop through it
    return false;
}

} // namespace

TEST(Rooms, EveryEditorRoomHasAFloor) {
    std::vector<std::string> unknown;
    readRooms(unknown);
    EXPECT_TRUE(unknown.empty()) << "rooms without a floor in this test: "
                                 << ::testing::PrintToString(unknown);
}

TEST(Rooms, NoRoomIncludesAHigherFloorOrAnotherFolder) {
    std::vector<std::string> unknown;
    const std::map<std::string, Room> rooms = readRooms(unknown);
    for (const auto& [name, room] : rooms) {
        for (const std::string& included : room.includes) {
            if (rooms.count(included) == 0) {
                continue;
            }
            const Room& other = rooms.at(included);
            EXPECT_LE(other.floor, room.floor) << name << " (floor " << room.floor << ") includes "
                                               << included << " (floor " << other.floor << ")";
            EXPECT_TRUE(other.folder == room.folder || other.folder == "core")
                << name << " in src/" << room.folder << " includes " << included << " of src/"
                << other.folder;
        }
    }
}

TEST(Rooms, NoLoopOfIncludes) {
    std::vector<std::string> unknown;
    const std::map<std::string, Room> rooms = readRooms(unknown);
    std::map<std::string, int> state;
    for (const auto& entry : rooms) {
        std::vector<std::string> path;
        if (state[entry.first] == 0 && findLoop(rooms, entry.first, state, path)) {
            std::string shown;
            for (const std::string& r : path) {
                shown += (shown.empty() ? "" : " -> ") + r;
            }
            ADD_FAILURE() << "a loop of includes: " << shown;
            return;
        }
    }
}

// The check itself finds a loop and an include upwards where there is one.
TEST(Rooms, TheCheckFindsALoop) {
    std::map<std::string, Room> rooms;
    rooms["a"] = Room{"editor", 3, {"b"}};
    rooms["b"] = Room{"editor", 3, {"c"}};
    rooms["c"] = Room{"editor", 3, {"a"}};
    rooms["d"] = Room{"editor", 3, {}};
    std::map<std::string, int> state;
    std::vector<std::string> path;
    EXPECT_TRUE(findLoop(rooms, "a", state, path));
    state.clear();
    path.clear();
    EXPECT_FALSE(findLoop(rooms, "d", state, path));
}

// A room past about 800 lines holds two jobs.
TEST(Rooms, NoEditorFileIsOver800Lines) {
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(SOURCE_DIR) / "editor")) {
        std::ifstream in(entry.path());
        int lines = 0;
        for (std::string line; std::getline(in, line);) {
            ++lines;
        }
        EXPECT_LE(lines, 800) << entry.path().filename().string();
    }
}
