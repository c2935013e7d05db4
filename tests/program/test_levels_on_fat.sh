# SPDX-License-Identifier: Zlib
# tumbrix-levels on the handheld's real card: a FAT32 image mounted with
# fusefat (case folded, no chmod, no hard links). check knows the case
# aliases, import and sheet -o write there, import refuses another spelling
# of a level and rename changes a name's case and follows the list.
# Needs no X server. Skips with status 77 where /dev/fuse or mounting is
# refused.
. "$(dirname "$0")/lib.sh"

LEVELS_BIN=$(dirname "$EDITOR_BIN")/tumbrix-levels
[ -x "$LEVELS_BIN" ] || fail "no tumbrix-levels beside $EDITOR_BIN"

CARD=$TMP/card
mount_fat_card "$CARD"

LEVELS=$CARD/data/levels
mkdir -p "$LEVELS" || fail "cannot make data/levels on the card"
level() { # CODE: a level file of one code everywhere
    local row
    row=$(printf "%040d" 0 | tr 0 "$1")
    for _ in $(seq 30); do echo "$row"; done
}
level w >"$LEVELS/lvl"
level f >"$LEVELS/mid"
level d >"$LEVELS/Mixed"
printf 'lvl\nmid\nLVL\nmixed\n' >"$LEVELS/level-list"

tl() { "$LEVELS_BIN" -C "$CARD" "$@" >"$TMP/out" 2>"$TMP/err"; }
expect_status() { # WANT WHAT
    [ "$STATUS" -eq "$1" ] || fail "$2: status $STATUS, not $1; stderr: $(cat "$TMP/err")"
}
list_is() { # TEXT WHAT
    [ "$(cat "$LEVELS/level-list")" = "$1" ] ||
        fail "$2: the list should be '$1', not '$(cat "$LEVELS/level-list")'"
}

# check: the case pair is one finding; "mixed" reaches "Mixed", which is not unlisted.
tl check; STATUS=$?
expect_status 1 "check"
grep -q 'level-list:3: "LVL" and "lvl" (line 1) differ only in case' "$TMP/out" ||
    fail "check should report the case pair: $(cat "$TMP/out")"
! grep -q 'Mixed:1: no list line names' "$TMP/out" ||
    fail "check calls Mixed unlisted although \"mixed\" reads it: $(cat "$TMP/out")"
grep -q '^4 levels in the list, 1 finding$' "$TMP/out" || fail "check's findings: $(cat "$TMP/out")"

# render to the card, import from it as a new level: written without chmod.
tl render mid -o "$CARD/mid.png" --scale 2; STATUS=$?
expect_status 0 "render -o onto the card"
tl import "$CARD/mid.png" copy; STATUS=$?
expect_status 0 "import onto the card"
cmp -s "$LEVELS/copy" "$LEVELS/mid" || fail "the imported level differs from the rendered one"
list_is "$(printf 'lvl\nmid\nLVL\nmixed\ncopy')" "after import"

# Another spelling of a level is refused, and with --replace keeps the list's.
tl import "$CARD/mid.png" MID; STATUS=$?
expect_status 2 "import MID"
grep -q 'is this level in another spelling' "$TMP/err" || fail "import MID: $(cat "$TMP/err")"
tl import "$CARD/mid.png" LVL --replace; STATUS=$?
expect_status 0 "import LVL --replace"
cmp -s "$LEVELS/lvl" "$LEVELS/mid" || fail "import LVL --replace should replace lvl"
list_is "$(printf 'lvl\nmid\nLVL\nmixed\ncopy')" "after import --replace"
ls "$LEVELS" | grep -qx lvl || fail "the file should keep the spelling lvl: $(ls "$LEVELS")"

# sheet onto the card.
tl sheet -o "$CARD/sheet.png"; STATUS=$?
expect_status 0 "sheet -o onto the card"
[ "$(head -c 8 "$CARD/sheet.png" | od -An -c | tr -d ' ')" = '211PNG\r\n032\n' ] ||
    fail "the sheet on the card is no PNG"

# rename: a change of case only, with both list spellings following; then a
# name that is another file in another case is refused.
tl rename lvl Lvl; STATUS=$?
expect_status 0 "rename lvl Lvl"
list_is "$(printf 'Lvl\nmid\nLvl\nmixed\ncopy')" "after rename lvl Lvl"
ls "$LEVELS" | grep -qx Lvl || fail "the file should now be Lvl: $(ls "$LEVELS")"
tl rename mid MIXED; STATUS=$?
expect_status 2 "rename mid MIXED"
grep -q '"Mixed" exists' "$TMP/err" || fail "rename mid MIXED: $(cat "$TMP/err")"
tl rename copy second; STATUS=$?
expect_status 0 "rename copy second"
list_is "$(printf 'Lvl\nmid\nLvl\nmixed\nsecond')" "after rename copy second"
# Named in another spelling than the file's: the card finds it, the list follows.
tl rename MID middle; STATUS=$?
expect_status 0 "rename MID middle"
list_is "$(printf 'Lvl\nmiddle\nLvl\nmixed\nsecond')" "after rename MID middle"
ls "$LEVELS" | grep -qx second && ls "$LEVELS" | grep -qx middle && ! ls "$LEVELS" | grep -qx copy ||
    fail "the files should be second and middle: $(ls "$LEVELS")"
[ -z "$(ls -A "$LEVELS" | grep '^\.tumbrix')" ] || fail "temporaries left: $(ls -A "$LEVELS")"

unmount_fat_cards
fsck=$(PATH=$PATH:/usr/sbin:/sbin command -v fsck.vfat) && { "$fsck" -n "$TMP/card1.img" >"$TMP/fsck.log" 2>&1 || fail "the card's file system is damaged: $(cat "$TMP/fsck.log")"; }
echo "PASS test_levels_on_fat"
