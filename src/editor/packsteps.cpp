// SPDX-License-Identifier: Zlib
// Pack operations that can be taken back, and the run's list of them.
#include "packsteps.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "failure.h"
#include "keptlevels.h"
#include "levelcore.h"
#include "levelnames.h"
#include "levels.h"
#include "state.h"

namespace {

// One pack step as it was done; undo and redo keep it up to date (a level
// put back under another name, its kept copy's file).
struct PackStep {
    enum Kind { REMOVED, ADDED, MOVED, RENAMED } kind;
    std::string name;        // the level (RENAMED: its old name)
    int place;               // where it stood, or stands once added (MOVED: from)
    int to;                  // MOVED: where it went
    std::string newName;     // RENAMED
    std::string keptFile;    // while out of the list: its copy in the kept folder
                             // ("" when another entry kept reading its file)
    std::string replacement; // REMOVED of the only level: the blank one that came
    std::string replacementKept;
    bool wasOpen;           // REMOVED: it was the open level
    std::string openBefore; // ADDED and opened: the level open before it
    bool hasHistory;        // while out of the list: its undo history, set aside
    KeptHistory history;
};

// The steps done, the last at the end, and those taken back, the last taken
// back at the end. A new step drops those taken back.
std::vector<PackStep> done;
std::vector<PackStep> undone;
const std::size_t MOST_STEPS = 100;

// The histories set aside with levels taken out hold at most as many cell
// changes as the shelf of levels left does: past that, the oldest steps'
// go (their levels come back without undo).
void boundSetAsideHistories() {
    std::size_t held = 0;
    for (std::size_t i = 0; i < undone.size(); ++i) {
        held += undone[i].hasHistory ? keptChanges(undone[i].history.history) : 0;
    }
    for (std::size_t i = done.size(); i-- > 0;) {
        PackStep& step = done[i];
        if (!step.hasHistory) {
            continue;
        }
        held += keptChanges(step.history.history);
        if (held > KEPT_HISTORY_CHANGES) {
            step.hasHistory = false;
            step.history = KeptHistory();
        }
    }
}

void record(const PackStep& step) {
    undone.clear();
    done.push_back(step);
    if (done.size() > MOST_STEPS) {
        done.erase(done.begin());
    }
    boundSetAsideHistories();
}

PackStep newStep(PackStep::Kind kind, const std::string& name, int place) {
    PackStep step;
    step.kind = kind;
    step.name = name;
    step.place = place;
    step.to = 0;
    step.wasOpen = false;
    step.hasHistory = false;
    return step;
}

std::string numbered(const char* format, int number, const std::string& name) {
    char text[64];
    snprintf(text, sizeof text, format, number);
    return text + (" (" + name + ")");
}

std::vector<std::string> listNames() {
    return std::vector<std::string>(&g_levelList[1], &g_levelList[1] + g_noLevels);
}

// Whether another entry of the list reads the file of entry `entry`, by
// the core's one rule: the same name, the name in other case reaching the
// same file (a FAT card), or the same file under another name.
bool anotherEntryReads(int entry) {
    std::vector<EntryReading> reads =
        howEntriesRead(LEVEL_DIRECTORY, listNames(), g_levelList[entry]);
    for (int k = 1; k <= g_noLevels; ++k) {
        if (k != entry && reads[k - 1] != READS_OTHER_FILE) {
            return true;
        }
    }
    return false;
}

// The entry of level `name`, looked for at `place` first; 0 when none.
int entryOf(const std::string& name, int place) {
    if (place >= 1 && place <= g_noLevels && g_levelList[place] == name) {
        return place;
    }
    for (int i = 1; i <= g_noLevels; ++i) {
        if (g_levelList[i] == name) {
            return i;
        }
    }
    return 0;
}

// Takes entry `number` out of the list: its file kept first, the list saved
// without it, then the file removed; its undo history goes aside with it.
// The only level gives way to a blank one (`replacement`). -1 with nothing
// changed when no blank one can be made.
int takeOut(int number, std::string& keptFile, std::string& replacement, PackStep& aside) {
    const std::string name = g_levelList[number];
    const std::string path = levelPath(name);
    const bool stillRead = anotherEntryReads(number);
    keptFile.clear();
    replacement.clear();
    bool kept = false;
    if (!stillRead) {
        kept = keepLevelFile(LEVEL_DIRECTORY, name, number, time(NULL), keptFile) == 0;
        // Not kept (a directory, a failing card): the file is left in place.
        if (!kept && errno != ENOENT) {
            reportFailure(path.c_str(), strerror(errno));
        }
    }
    const bool wasOpen = number == g_currentLevel;
    if (g_noLevels == 1) {
        // The old file still exists, so the new one gets another name.
        if (replaceWithNewLevel(1) != 0) {
            if (kept) {
                forgetKeptLevel(LEVEL_DIRECTORY, keptFile);
            }
            keptFile.clear();
            return -1;
        }
        replacement = g_levelList[1];
    } else {
        removeFromList(number);
    }
    if (wasOpen) {
        openLevel(g_currentLevel); // puts the history of the level taken out on the shelf
    }
    aside.hasHistory = setHistoryAside(name, aside.history);
    // Only once the card's list no longer names it (an unchanged list
    // writes nothing): a crash before leaves it listed and kept.
    if (stillRead) {
        reportFailure(path.c_str(), "kept, another entry of the level list still names it");
    } else if (kept && saveLevelList() == 0 && removeLevelFile(path) != 0) {
        reportFailure(path.c_str(), strerror(errno));
    }
    trimKeptLevels(LEVEL_DIRECTORY, KEPT_LEVELS_CAP);
    return 0;
}

// Puts level `name` back at `place` from its kept copy (or, without one,
// lists the name again), under a free name when its own is taken; the kept
// copy goes once the list names it. `said` gets why not on failure.
bool putBack(const std::string& keptFile, std::string& name, int place, std::string& said,
             PackStep& aside, bool inPlaceOfOnly = false) {
    if (g_noLevels >= MAX_LEVELS_IN_LIST && !inPlaceOfOnly) {
        said = std::string("Could not take back: ") + LIST_FULL_REASON;
        return false;
    }
    std::string placed = name;
    if (!keptFile.empty()) {
        KeptLevel kept;
        if (readKeptLevel(LEVEL_DIRECTORY, keptFile, kept) != 0) {
            said = "Could not take back: its kept copy is gone";
            return false;
        }
        placed = freeSuffixedName(LEVEL_DIRECTORY, listNames(), name, true);
        if (placed.empty()) {
            said = "Could not take back: no free name for " + name;
            return false;
        }
        if (placeKeptLevel(LEVEL_DIRECTORY, kept, placed) != 0) {
            said = std::string("Could not take back: ") + strerror(errno);
            reportFailure(levelPath(name).c_str(), strerror(errno));
            return false;
        }
    }
    if (inPlaceOfOnly) {
        g_levelList[1] = placed;
        listChanged();
    } else {
        insertListEntry(place < 1 ? 1 : place > g_noLevels + 1 ? g_noLevels + 1 : place, placed);
    }
    if (!keptFile.empty() && saveLevelList() == 0) {
        forgetKeptLevel(LEVEL_DIRECTORY, keptFile);
    }
    if (aside.hasHistory) {
        putHistoryBack(aside.history, placed);
        aside.hasHistory = false;
    }
    name = placed;
    return true;
}

bool undoStep(PackStep& step, std::string& said) {
    switch (step.kind) {
    case PackStep::REMOVED: {
        // The only level gave way to a blank one, still alone and holding
        // nothing unsaved: it goes back in the blank one's place, one list
        // write, the blank one kept like any level taken out.
        const bool inPlace = !step.replacement.empty() && g_noLevels == 1 &&
                             g_levelList[1] == step.replacement && g_changes == 0;
        std::string blankKept;
        if (inPlace &&
            keepLevelFile(LEVEL_DIRECTORY, step.replacement, 1, time(NULL), blankKept) != 0) {
            blankKept.clear(); // its file then stays where it is
        }
        if (!putBack(step.keptFile, step.name, step.place, said, step, inPlace)) {
            if (!blankKept.empty()) {
                forgetKeptLevel(LEVEL_DIRECTORY, blankKept);
            }
            return false;
        }
        step.keptFile.clear();
        if (inPlace) {
            step.replacementKept = blankKept;
            if (!blankKept.empty() && saveLevelList() == 0) {
                removeLevelFile(levelPath(step.replacement));
            }
            openLevel(1);
            forgetHistoryOf(step.replacement);
        } else {
            const int replaced = step.replacement.empty() ? 0 : entryOf(step.replacement, 1);
            if (replaced != 0) {
                PackStep blank = newStep(PackStep::REMOVED, step.replacement, replaced);
                takeOut(replaced, step.replacementKept, step.replacement, blank);
            }
            if (step.wasOpen && g_changes == 0) {
                openLevel(entryOf(step.name, step.place));
            }
        }
        said = numbered("Restored level %d", entryOf(step.name, step.place), step.name);
        return true;
    }
    case PackStep::ADDED: {
        const int at = entryOf(step.name, step.place);
        const bool wasOpen = at == g_currentLevel;
        std::string blank;
        if (at == 0 || g_noLevels <= 1 || takeOut(at, step.keptFile, blank, step) != 0) {
            said = "Could not take back adding " + step.name;
            return false;
        }
        const int before = step.openBefore.empty() ? 0 : entryOf(step.openBefore, 0);
        if (wasOpen && before != 0 && g_changes == 0) {
            openLevel(before);
        }
        said = numbered("Took back adding level %d", at, step.name);
        return true;
    }
    case PackStep::MOVED:
        if (step.to > g_noLevels || step.place > g_noLevels) {
            return false;
        }
        moveListEntry(step.to, step.place);
        said = numbered("Moved level %d", step.place, g_levelList[step.place]) + " back";
        return true;
    case PackStep::RENAMED: {
        const std::string why = renameListedLevel(step.newName, step.name);
        if (!why.empty()) {
            said = "Could not take back the rename: " + why;
            return false;
        }
        said = "Renamed " + step.newName + " back to " + step.name;
        return true;
    }
    }
    return false;
}

bool redoStep(PackStep& step, std::string& said) {
    switch (step.kind) {
    case PackStep::REMOVED: {
        const int at = entryOf(step.name, step.place);
        if (at == 0) {
            return false;
        }
        step.wasOpen = at == g_currentLevel;
        if (takeOut(at, step.keptFile, step.replacement, step) != 0) {
            return false;
        }
        said = numbered("Deleted level %d", at, step.name) + " again";
        return true;
    }
    case PackStep::ADDED:
        if (!putBack(step.keptFile, step.name, step.place, said, step)) {
            return false;
        }
        step.keptFile.clear();
        said = numbered("Added level %d", step.place, step.name) + " again";
        return true;
    case PackStep::MOVED:
        if (step.to > g_noLevels || step.place > g_noLevels) {
            return false;
        }
        moveListEntry(step.place, step.to);
        said = numbered("Moved level %d", step.to, g_levelList[step.to]) + " again";
        return true;
    case PackStep::RENAMED: {
        const std::string why = renameListedLevel(step.name, step.newName);
        if (!why.empty()) {
            said = "Could not rename again: " + why;
            return false;
        }
        said = "Renamed " + step.name + " to " + step.newName + " again";
        return true;
    }
    }
    return false;
}

} // namespace

int deleteListedLevel(int number) {
    if (number < 1 || number > g_noLevels) {
        return -1;
    }
    PackStep step = newStep(PackStep::REMOVED, g_levelList[number], number);
    step.wasOpen = number == g_currentLevel;
    if (takeOut(number, step.keptFile, step.replacement, step) != 0) {
        return -1;
    }
    record(step);
    return 0;
}

int addLevelAfter(int number, bool copy, std::string& said) {
    if (number < 0 || number > g_noLevels) {
        return 0;
    }
    if (g_noLevels >= MAX_LEVELS_IN_LIST) {
        said = "The list is full (" MAX_LEVELS_TEXT " levels)";
        reportListFull();
        return 0;
    }
    std::string name;
    std::string bytes;
    if (copy && number >= 1) {
        name = freeSuffixedName(LEVEL_DIRECTORY, listNames(), g_levelList[number], false);
        if (number == g_currentLevel) {
            bytes = formatLevel(g_grid); // what the user sees, unsaved edits and all
        } else if (readSmallFile(levelPath(g_levelList[number]), bytes, MOST_KEPT_BYTES) != 0) {
            LevelReading reading;
            readLevelFile(levelPath(g_levelList[number]), reading);
            bytes = formatLevel(reading.cells);
        }
    } else {
        unsigned char cells[LEVEL_CELLS];
        memset(cells, 'e', sizeof cells);
        bytes = formatLevel(cells);
    }
    // A name that cannot take a suffix (one no card holds) gives a customN.
    if (name.empty() && freeLevelName(LEVEL_DIRECTORY, g_noLevels + 1, name) != 0) {
        said = std::string("Could not add a level: ") + strerror(errno);
        reportFailure(levelPath(name).c_str(), strerror(errno));
        return 0;
    }
    if (placeNewFile(LEVEL_DIRECTORY, levelPath(name), bytes, 0666) != 0) {
        said = std::string("Could not add a level: ") + strerror(errno);
        reportFailure(levelPath(name).c_str(), strerror(errno));
        return 0;
    }
    forgetHistoryOf(name);
    insertListEntry(number + 1, name);
    record(newStep(PackStep::ADDED, name, number + 1));
    said = numbered("Added level %d", number + 1, name);
    return number + 1;
}

void recordAddedLevel(int number, const std::string& openBefore) {
    if (number >= 1 && number <= g_noLevels) {
        PackStep step = newStep(PackStep::ADDED, g_levelList[number], number);
        step.openBefore = openBefore;
        record(step);
    }
}

void recordMovedLevel(int from, int to) {
    if (from != to) {
        PackStep step = newStep(PackStep::MOVED, g_levelList[to], from);
        step.to = to;
        record(step);
    }
}

void recordRenamedLevel(const std::string& oldName, const std::string& newName) {
    PackStep step = newStep(PackStep::RENAMED, oldName, 0);
    step.newName = newName;
    record(step);
}

namespace {

// Takes the last step of `from` back or again with `apply`; once it worked
// the step goes to the end of `to`. `said` gets `nothing` for no step, and
// `failed` where apply could not and said nothing itself.
bool moveLastStep(std::vector<PackStep>& from, std::vector<PackStep>& to,
                  bool (*apply)(PackStep&, std::string&), const char* nothing, const char* failed,
                  std::string& said) {
    if (from.empty()) {
        said = nothing;
        return false;
    }
    PackStep step = from.back();
    if (!apply(step, said)) {
        if (said.empty()) {
            said = failed;
        }
        return false;
    }
    from.pop_back();
    to.push_back(step);
    return true;
}

} // namespace

bool undoPackStep(std::string& said) {
    return moveLastStep(done, undone, undoStep, "Nothing to take back",
                        "Could not take back the last change", said);
}

bool redoPackStep(std::string& said) {
    return moveLastStep(undone, done, redoStep, "Nothing to do again", "Could not do it again",
                        said);
}

void resetPackSteps() {
    done.clear();
    undone.clear();
}
