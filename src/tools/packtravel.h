// SPDX-License-Identifier: Zlib
// The commands of tumbrix-levels for packs that live in git and travel
// between packs: diff, merge, git-setup and copy. Each returns the exit
// status: 0 done (diff: equal; merge: no conflict), 1 diff found changes or
// merge left conflicts, 2 could not do it (one failure line on stderr).
#ifndef TUMBRIX_PACKTRAVEL_H
#define TUMBRIX_PACKTRAVEL_H

#include <string>
#include <vector>

// Compares two level files or two packs (a working directory holding
// data/levels/, or a level directory itself). With seven words, git's
// external diff arguments (PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX
// NEW-MODE): one level's changes, status 0 unless it cannot be read, as git
// stops at any other. picture, when not empty, receives the picture.
int runDiff(const std::string& workPrefix, const std::vector<std::string>& words,
            const std::string& picture);

// git's merge driver: BASE OURS THEIRS [PATH], the result into out, or over
// OURS when out is empty.
int runMerge(const std::vector<std::string>& words, const std::string& out);

// Writes or checks the working directory's .gitattributes lines and prints
// (or with scope "--global"/"--local", runs) the git config lines; program
// is how this program was started, for the lines git will run.
int runGitSetup(const std::string& workPrefix, const std::string& program, const std::string& scope,
                bool checkOnly);

// Copies levels (names or list numbers; all when none) from pack source to
// the end of pack dest's list.
int runCopy(const std::string& source, const std::string& dest,
            const std::vector<std::string>& levels);

#endif
