// SPDX-License-Identifier: Zlib
// Copying levels from one pack to the end of another's list, under the
// destination's name rules, in an order that no crash can turn into a lost
// level or a broken list.
#ifndef TUMBRIX_PACKCOPY_H
#define TUMBRIX_PACKCOPY_H

#include <string>
#include <vector>

#include "levelpack.h"

// One level of the source and what copying does with it.
struct CopyLevel {
    std::string sourceName;
    std::string bytes;
    std::string destName;   // the name it gets in the destination ("" when skipped)
    std::string sameAs;     // skipped: the destination's level that holds these bytes
    std::string whyRenamed; // why destName is not sourceName, or ""
};

// What a copy will do, decided before anything is written.
struct CopyPlan {
    std::vector<CopyLevel> levels;
    ListFile destList;      // the destination's list as it is
    int destLevels;         // levels the destination's list shows now
    std::string failedPath; // with a refusal: what it is about
    std::string refusal;    // why nothing is copied, or ""
};

// Decides the copy of the source pack's levels `wanted` (names, or list
// numbers from 1; every listed level when empty) to the end of the
// destination's list. Both are level directories ending in '/'. A name the
// destination cannot take (a FAT card could not hold it, or it stands there
// in some spelling already, or an earlier level of this copy took it) gets
// a free name with a suffix; a level whose bytes a listed destination level
// holds already is skipped; passing the destination's cap of levels refuses
// the whole copy, as does a wanted level that is not there or not a level.
CopyPlan planCopy(const std::string& sourceDirectory, const std::string& destDirectory,
                  const std::vector<std::string>& wanted);

// Carries out a plan: every new level file first (created exclusively,
// through a temporary, read back), then the list naming them, written
// atomically. A failure removes the files this copy made, so the list on
// the card and its levels stay as they were. The caller holds the
// destination's lock. Returns 0, or -1 after a failure line on stderr.
int carryOutCopy(const std::string& destDirectory, const CopyPlan& plan);

#endif
