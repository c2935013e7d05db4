// SPDX-License-Identifier: Zlib
// Copying levels from pack to pack.
#include "packcopy.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "failure.h"
#include "leveldiff.h"
#include "levelnames.h"

namespace {

// ASCII case is ignored because a card that folds case would put "Cave" and "cave" in the same
// file.
bool takenInSomeSpelling(const std::vector<std::string>& taken, const std::string& name) {
    for (std::size_t i = 0; i < taken.size(); ++i) {
        if (equalIgnoringAsciiCase(taken[i], name)) {
            return true;
        }
    }
    return false;
}

// The name with what a card cannot hold turned into '_', never empty.
std::string fitBase(const std::string& name) {
    std::string base;
    for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // Works byte by byte, so bytes from 0x80 up pass unchanged: "a:b?" becomes "a_b_". The
        // test for c < 0x20 also keeps a zero byte away from strchr, which would find the
        // terminator.
        base += (c < 0x20 || c == 0x7F || strchr("\"*:<>?\\|/", c) != NULL) ? '_'
                                                                            : static_cast<char>(c);
    }
    // Trailing dots and spaces go before the test for an empty name, so "..." shrinks to "" and
    // ends as "level".
    while (!base.empty() && (base[base.size() - 1] == '.' || base[base.size() - 1] == ' ')) {
        base.erase(base.size() - 1);
    }
    if (base.empty() || judgeNameRules(base) != NAME_KEPT) {
        base = "level" + base;
    }
    return base;
}

// A free name for a level: its own when the destination can take it, else
// the name made fit (each letter a card cannot hold an '_'), else that with
// the first suffix -2, -3, ... that is free.
std::string freeNameFor(const std::string& name, const std::vector<std::string>& taken,
                        std::string& why) {
    // why is written only when the name has to change, so a level that keeps its own name leaves
    // whyRenamed empty.
    const char* unfit = whyLevelNameUnfit(name);
    if (unfit == NULL && !takenInSomeSpelling(taken, name)) {
        return name;
    }
    why = unfit != NULL ? unfit : "the destination has that name already (in some spelling)";
    const std::string base = fitBase(name);
    if (base != name && !takenInSomeSpelling(taken, base) && whyLevelNameUnfit(base) == NULL) {
        return base;
    }
    for (int suffix = 2;; ++suffix) {
        std::ostringstream tail;
        tail << "-" << suffix;
        // The base is cut to leave room for the suffix, so the candidate never exceeds
        // MAX_NAME_BYTES. The room is taken from the actual tail: two bytes for "-2", three from
        // "-10" on.
        std::string candidate = base.substr(0, MAX_NAME_BYTES - tail.str().size()) + tail.str();
        if (!takenInSomeSpelling(taken, candidate) && whyLevelNameUnfit(candidate) == NULL) {
            return candidate;
        }
    }
}

// The source level a word names: a listed name, else a list number.
int wantedIndex(const std::vector<std::string>& names, const std::string& word) {
    // Names are tried before numbers, so a level that is itself called "2" wins over the second
    // level of the list.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == word) {
            return static_cast<int>(i);
        }
    }
    // At most three digits are accepted, which keeps atoi far from overflow. "007" gives index 6,
    // while "0" and numbers past the end of the list fall through to -1.
    if (!word.empty() && word.size() < 4 &&
        word.find_first_not_of("0123456789") == std::string::npos) {
        int number = atoi(word.c_str());
        if (number >= 1 && number <= static_cast<int>(names.size())) {
            return number - 1;
        }
    }
    return -1;
}

// Takes the plan by value and empties its levels, so a refused plan handed to carryOutCopy would
// create no file and leave the list alone.
CopyPlan refused(CopyPlan plan, const std::string& path, const std::string& why) {
    plan.failedPath = path;
    plan.refusal = why;
    plan.levels.clear();
    return plan;
}

} // namespace

// Works in three stages: choose source indices, gather what the destination holds, then decide for
// each chosen level whether it is skipped or which name it gets. Nothing is written here, and a
// refusal at any stage returns at once.
CopyPlan planCopy(const std::string& sourceDirectory, const std::string& destDirectory,
                  const std::vector<std::string>& wanted) {
    CopyPlan plan;
    plan.destLevels = 0;
    std::vector<std::string> sourceNames;
    ListSummary source = readLevelList(sourceDirectory, [&](const ListLine& line) {
        if (line.verdict == NAME_KEPT) {
            sourceNames.push_back(line.name);
        }
    });
    // A missing source list is refused like any other read error, unlike a missing destination
    // list, which readListFile takes as empty.
    if (source.error != 0 || source.notRegular) {
        return refused(plan, sourceDirectory + LIST_FILE_NAME,
                       source.notRegular ? "not a regular file" : strerror(source.error));
    }
    std::vector<int> chosen;
    std::set<int> seen;
    for (std::size_t i = 0; i < (wanted.empty() ? sourceNames.size() : wanted.size()); ++i) {
        int index = wanted.empty() ? static_cast<int>(i) : wantedIndex(sourceNames, wanted[i]);
        if (index < 0) {
            // Reached only with a non-empty wanted, since the indices made for an empty one are
            // never negative; wanted[i] therefore exists.
            return refused(plan, sourceDirectory + wanted[i],
                           "no level of that name or number in the source's list");
        }
        // A level asked for twice, say by name and by number, is copied once, at the place of its
        // first mention.
        if (seen.insert(index).second) {
            chosen.push_back(index);
        }
    }

    if (readListFile(destDirectory, plan.destList) != 0) {
        return refused(plan, destDirectory + LIST_FILE_NAME,
                       errno == 0 ? "not a regular file" : strerror(errno));
    }
    std::vector<std::string> taken;
    // Starting from the directory's own names keeps a new level off files that no list line
    // mentions.
    if (!directoryNames(destDirectory, taken)) {
        return refused(plan, destDirectory, strerror(errno));
    }
    // What the destination shows, and its levels' bytes for the skip.
    std::vector<std::string> destNames, destBytes;
    readLevelList(destDirectory, [&](const ListLine& line) {
        taken.push_back(line.name); // a listed name without its file is taken too
        if (line.verdict == NAME_KEPT) {
            destNames.push_back(line.name);
        }
    });
    // Counted before the loop below adds the copied levels to destNames; counting later would
    // include them twice in the cap test.
    plan.destLevels = static_cast<int>(destNames.size());
    for (std::size_t i = 0; i < destNames.size(); ++i) {
        std::string bytes;
        readSmallFile(destDirectory + destNames[i], bytes, LEVEL_COMPARE_LIMIT);
        destBytes.push_back(bytes);
    }

    int copied = 0;
    for (std::size_t c = 0; c < chosen.size(); ++c) {
        CopyLevel level;
        level.sourceName = sourceNames[chosen[c]];
        const std::string path = sourceDirectory + level.sourceName;
        if (readSmallFile(path, level.bytes, LEVEL_COMPARE_LIMIT) != 0) {
            return refused(plan, path,
                           errno == EFBIG ? "not a level: far too long" : strerror(errno));
        }
        unsigned char cells[LEVEL_CELLS];
        std::string why;
        if (!decodeLevelStrictly(level.bytes, cells, why)) {
            return refused(plan, path, why);
        }
        // Stops at the first listed level with equal bytes. destNames and destBytes are parallel
        // and must grow together.
        for (std::size_t d = 0; d < destNames.size() && level.sameAs.empty(); ++d) {
            if (destBytes[d] == level.bytes) {
                level.sameAs = destNames[d];
            }
        }
        if (level.sameAs.empty()) {
            level.destName = freeNameFor(level.sourceName, taken, level.whyRenamed);
            // Recording the chosen name at once makes the next level avoid it: if two source names
            // both turn into "a_b", the second gets "a_b-2" when that is free.
            taken.push_back(level.destName);
            destNames.push_back(level.destName); // a later identical level is skipped
            destBytes.push_back(level.bytes);
            ++copied;
        }
        plan.levels.push_back(level);
    }
    // Skipped levels do not count here, and a total exactly at the cap still passes.
    if (plan.destLevels + copied > MAX_LEVELS_IN_LIST) {
        std::ostringstream why;
        why << "the list shows " << plan.destLevels << " levels and " << copied
            << " more would pass its " MAX_LEVELS_TEXT ": nothing copied";
        return refused(plan, destDirectory + LIST_FILE_NAME, why.str());
    }
    return plan;
}

int carryOutCopy(const std::string& destDirectory, const CopyPlan& plan) {
    // umask can only be read by setting it, so it is put back at once. It is applied by hand to
    // the mode below: a mask of 022 gives 0644.
    mode_t mask = umask(0);
    umask(mask);
    std::vector<std::string> made;
    // The new list grows from the bytes planCopy read, not from a fresh read. The destination's
    // lock therefore has to cover planning as well, or list lines added in between would be lost.
    std::string listBytes = plan.destList.bytes;
    // Every file first: a crash before the list is written leaves the list
    // as it was and only unlisted new files beside it.
    for (std::size_t i = 0; i < plan.levels.size(); ++i) {
        const CopyLevel& level = plan.levels[i];
        if (level.destName.empty()) {
            continue;
        }
        const std::string path = destDirectory + level.destName;
        if (placeNewFile(destDirectory, path, level.bytes, 0666 & ~mask) != 0) {
            // Saved first because reporting and removing files may overwrite errno, which the
            // caller is to find as the failed step left it.
            const int error = errno;
            reportFailure(printableName(path).c_str(), strerror(error));
            for (std::size_t m = 0; m < made.size(); ++m) {
                removeLevelFile(made[m]);
            }
            errno = error;
            return -1;
        }
        // Only files this call has placed are entered, so undoing a failure does not touch levels
        // that stood there before.
        made.push_back(path);
        listBytes = listWithName(listBytes, level.destName);
    }
    // When every level was skipped, the list file is not rewritten.
    if (made.empty()) {
        return 0;
    }
    if (writeFileAtomically(destDirectory, destDirectory + LIST_FILE_NAME, listBytes) != 0) {
        const int error = errno;
        for (std::size_t m = 0; m < made.size(); ++m) {
            removeLevelFile(made[m]);
        }
        errno = error;
        return -1;
    }
    return 0;
}
