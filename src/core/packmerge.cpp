// SPDX-License-Identifier: Zlib
// Merging level lists: which names stay, and in which order.
#include "packmerge.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "levelcore.h"
#include "levelpack.h"

namespace {

// Parses a list file's bytes into names, marks which names kept their order between two lists, and
// merges three lists. The merge works on keys made of a name, a NUL and an occurrence number, and
// turns them back into names for the callback, the conflict texts and the result. It settles which
// keys stay, finds the moves through keptInOrder, then takes ours' order and fits theirs'
// additions and moves into it. decodeListStrictly refuses names holding a NUL, which lets nameOf
// cut a key at its first one.
typedef std::vector<std::string> Names;

// Each entry as a key of its own: the name and how many times it stood
// before in the same list, so that a name listed twice is two entries.
Names keyed(const Names& names) {
    std::map<std::string, int> seen;
    Names keys;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::ostringstream key;
        // The list a, b, a gives the keys a/0, b/0, a/1 (NUL shown as a slash). Dropping either a
        // from it loses the key a/1, since occurrences are counted from the front.
        key << names[i] << '\0' << seen[names[i]]++;
        keys.push_back(key.str());
    }
    return keys;
}

std::string nameOf(const std::string& key) {
    return key.substr(0, key.find('\0'));
}

std::string quotedName(const std::string& key) {
    return "\"" + printableName(nameOf(key)) + "\"";
}

// The key before `key` in list, counting only keys in `only`; "" at the start.
std::string predecessor(const Names& list, const std::string& key,
                        const std::set<std::string>& only) {
    std::string before;
    // Entries that only one side has are skipped, or they would make equal places look different:
    // for k in a, x, k and in a, k the answer is a both times when x is on one side only.
    for (std::size_t i = 0; i < list.size() && list[i] != key; ++i) {
        if (only.count(list[i])) {
            before = list[i];
        }
    }
    return before;
}

std::string placeText(const std::string& before) {
    // An empty string cannot be mistaken for an entry, as every key holds at least its NUL and
    // number.
    return before.empty() ? "at the start" : "after " + quotedName(before);
}

} // namespace

bool decodeListStrictly(const std::string& bytes, std::vector<std::string>& names,
                        std::string& reason) {
    names.clear();
    if (bytes.size() > static_cast<std::size_t>(MAX_LIST_FILE_BYTES)) {
        reason = "not a level list: longer than 1 MiB";
        return false;
    }
    // Zero bytes pass as an empty list. "a" alone is refused, while "a" LF "b" is taken with b as
    // its last line.
    if (!bytes.empty() && bytes.find('\n') == std::string::npos) {
        reason = "not a level list: no line end (the editor reads it as an empty list)";
        return false;
    }
    std::string::size_type start = 0;
    for (int line = 1; start < bytes.size(); ++line) {
        std::string::size_type end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::string name = bytes.substr(start, end - start);
        std::ostringstream why;
        if (!name.empty() && name[name.size() - 1] == '\r') {
            why << "CR LF line ends: a list's lines end in LF alone";
        } else if (name.empty()) {
            why << "not a level list: line " << line << " is empty";
        } else if (name.find('\0') != std::string::npos) {
            why << "not a level list: line " << line << " holds a NUL byte";
        } else if (name.size() > MAX_NAME_BYTES) {
            why << "not a level list: line " << line << " is longer than 255 bytes";
        }
        if (!why.str().empty()) {
            reason = why.str();
            names.clear();
            return false;
        }
        // Tested before the push, so exactly MAX_MERGED_LIST_LINES lines pass and the next one
        // fails.
        if (names.size() >= MAX_MERGED_LIST_LINES) {
            std::ostringstream many;
            many << "not a level list: more than " << MAX_MERGED_LIST_LINES
                 << " lines (the editor shows " MAX_LEVELS_TEXT " levels)";
            reason = many.str();
            names.clear();
            return false;
        }
        names.push_back(name);
        // After a final LF start equals the size, and after a last line without one it is one past
        // it; both end the loop without an empty name.
        start = end + 1;
    }
    return true;
}

std::vector<bool> keptInOrder(const std::vector<std::string>& before,
                              const std::vector<std::string>& after) {
    const Names b = keyed(before), a = keyed(after);
    // Lengths of the longest common subsequences of the tails; lists hold at
    // most a few hundred names.
    const std::size_t n = b.size(), m = a.size();
    // length[i][j] belongs to the tails starting at b[i] and a[j]. The extra row and column stay
    // zero for empty tails, and filling from the end has the neighbours ready.
    std::vector<std::vector<unsigned short>> length(n + 1, std::vector<unsigned short>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            length[i][j] = b[i] == a[j] ? length[i + 1][j + 1] + 1
                                        : std::max(length[i + 1][j], length[i][j + 1]);
        }
    }
    std::vector<bool> kept(m, false);
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (b[i] == a[j]) {
            kept[j] = true;
            ++i;
            ++j;
        } else if (length[i + 1][j] >= length[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return kept;
}

void mergeLevelLists(const std::vector<std::string>& base, const std::vector<std::string>& ours,
                     const std::vector<std::string>& theirs,
                     const std::function<LevelFileChange(const std::string&, MergeSide)>& changedOn,
                     std::vector<std::string>& merged, std::vector<std::string>& conflicts) {
    const Names b = keyed(base), o = keyed(ours), t = keyed(theirs);
    const std::set<std::string> inB(b.begin(), b.end()), inO(o.begin(), o.end()),
        inT(t.begin(), t.end());
    std::set<std::string> inBoth;
    for (std::size_t i = 0; i < o.size(); ++i) {
        if (inT.count(o[i])) {
            inBoth.insert(o[i]);
        }
    }
    std::map<std::string, std::string> conflictOf;

    // Which entries stay.
    std::set<std::string> kept;
    std::set<std::string> all(inB);
    all.insert(o.begin(), o.end());
    all.insert(t.begin(), t.end());
    for (std::set<std::string>::const_iterator k = all.begin(); k != all.end(); ++k) {
        const bool wasThere = inB.count(*k) != 0, onOurs = inO.count(*k) != 0,
                   onTheirs = inT.count(*k) != 0;
        if (onOurs == onTheirs || !wasThere) {
            // On both sides, added on one, or removed on both.
            if (onOurs || onTheirs) {
                kept.insert(*k);
            }
            continue;
        }
        // Removed on one side: it goes unless the other side changed its level.
        const MergeSide keeper = onOurs ? OUR_SIDE : THEIR_SIDE;
        // Reached only for a base entry that exactly one side dropped; the question goes to the
        // side still listing it. FILE_CHANGED keeps the entry without a conflict.
        const LevelFileChange change = changedOn(nameOf(*k), keeper);
        if (change == FILE_UNCHANGED) {
            continue;
        }
        kept.insert(*k);
        if (change == FILE_CHANGE_UNKNOWN) {
            conflictOf[*k] = quotedName(*k) + ": removed by " +
                             (keeper == OUR_SIDE ? "theirs" : "ours") +
                             ", but whether the other side changed its level cannot be told "
                             "here: it stays listed";
        }
    }

    // Moves: an entry of the base that left the longest run kept in order.
    std::set<std::string> movedO, movedT;
    std::vector<bool> stayedO = keptInOrder(base, ours), stayedT = keptInOrder(base, theirs);
    for (std::size_t i = 0; i < o.size(); ++i) {
        // An addition never matches a base key, so it is not in the kept run either; the test
        // against the base stops it from counting as a move.
        if (inB.count(o[i]) && !stayedO[i]) {
            movedO.insert(o[i]);
        }
    }
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (inB.count(t[i]) && !stayedT[i]) {
            movedT.insert(t[i]);
        }
    }

    // Ours' order, then theirs' additions and moves put at their places there.
    Names result;
    for (std::size_t i = 0; i < o.size(); ++i) {
        if (kept.count(o[i])) {
            result.push_back(o[i]);
        }
    }
    for (std::size_t i = 0; i < t.size(); ++i) {
        const std::string& k = t[i];
        if (!kept.count(k)) {
            continue;
        }
        // Theirs decides the place when ours lacks the entry or when only theirs moved it. An
        // entry only ours moved already stands right, as result began in ours' order.
        const bool place = !inO.count(k) || (inB.count(k) && movedT.count(k) && !movedO.count(k));
        if (!place) {
            const bool both = inB.count(k) ? movedT.count(k) && movedO.count(k) : inO.count(k);
            if (both) {
                std::string ourPlace = predecessor(o, k, inBoth);
                std::string theirPlace = predecessor(t, k, inBoth);
                if (ourPlace != theirPlace) {
                    conflictOf[k] =
                        quotedName(k) +
                        (inB.count(k) ? ": moved on both sides" : ": added on both sides") +
                        ", ours " + placeText(ourPlace) + ", theirs " + placeText(theirPlace) +
                        ": ours' place kept";
                }
            }
            continue;
        }
        // A moved entry leaves its old place first; at is taken afterwards because erasing
        // invalidates iterators.
        result.erase(std::remove(result.begin(), result.end(), k), result.end());
        Names::iterator at = result.begin();
        // Looks back through theirs for the nearest entry already in result, or uses the start.
        // With ours a, b and theirs a, x, y, b, x lands after a and then y after x. If ours is a,
        // z, b, an x that theirs added after a goes before z.
        for (std::size_t j = i; j-- > 0;) {
            Names::iterator found = std::find(result.begin(), result.end(), t[j]);
            if (found != result.end()) {
                at = found + 1;
                break;
            }
        }
        result.insert(at, k);
    }

    merged.clear();
    conflicts.clear();
    for (std::size_t i = 0; i < result.size(); ++i) {
        merged.push_back(nameOf(result[i]));
        // Looked up by key, so a name listed twice reports only the entry in conflict. Every key
        // given a conflict was also kept, so none is lost here.
        std::map<std::string, std::string>::const_iterator c = conflictOf.find(result[i]);
        if (c != conflictOf.end()) {
            conflicts.push_back(c->second);
        }
    }
}
