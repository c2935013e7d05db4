// SPDX-License-Identifier: Zlib
// Renaming a level on a desktop (F2): the name field applied to a level.
#include "rename.h"

#include <cstdio>
#include <string>

#include "input.h"
#include "levels.h"
#include "namefield.h"
#include "packsteps.h"
#include "state.h"

int askToRenameLevel(int number, bool onScreenKeyboard) {
    if (number < 1 || number > g_noLevels) {
        return 0;
    }
    const std::string oldName = g_levelList[number];
    char question[64];
    snprintf(question, sizeof question, "New name for level %d:", number);
    NameFieldEnd end = askForName(
        question, oldName,
        [&oldName](const std::string& newName) {
            // Return on the unchanged name leaves the field, as Escape would.
            if (newName == oldName) {
                return std::string();
            }
            const std::string refused = renameListedLevel(oldName, newName);
            if (refused.empty()) {
                recordRenamedLevel(oldName, newName);
            }
            return refused;
        },
        onScreenKeyboard);
    return end == NAME_WINDOW_CLOSED ? WINDOW_CLOSED : 0;
}
