// SPDX-License-Identifier: Zlib
// Where both programs find the Vera font: the build's list of places, tried in order.
#include "fontfile.h"

#include <sys/stat.h>

#include "buildconfig.h"

// Takes the font places from the build, returns the first one that exists, and words the failure
// from the same kind of list, with empty places skipped in both.
const char* const FONT_FILE_NAME = "Vera.ttf";

// TUMBRIX_FONT_PLACES must expand to comma-separated strings, at least one, as it fills an array.
std::vector<std::string> fontPlaces() {
    const char* const places[] = {TUMBRIX_FONT_PLACES};
    return std::vector<std::string>(places, places + sizeof places / sizeof places[0]);
}

std::string findFontFile(const std::vector<std::string>& places, const std::string& workPrefix) {
    for (std::size_t i = 0; i < places.size(); ++i) {
        const std::string& place = places[i];
        if (place.empty()) {
            continue;
        }
        // workPrefix is joined on as it stands, so it must bring its own slash.
        std::string path = place[0] == '/' ? place : workPrefix + place;
        struct stat info;
        if (stat(path.c_str(), &info) == 0) {
            return path;
        }
    }
    return "";
}

std::string fontMissingReason(const std::vector<std::string>& places) {
    std::string reason = "cannot open the font; it must be";
    // Becomes " or " after the first place named, so skipped ones leave no stray joint.
    const char* joint = " ";
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (places[i].empty()) {
            continue;
        }
        reason += joint;
        reason += places[i] == FONT_FILE_NAME ? "in the working directory" : "at " + places[i];
        joint = " or ";
    }
    return reason;
}
