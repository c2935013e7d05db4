# SPDX-License-Identifier: Zlib
# Renaming never loses a level, whatever the card's driver does: with a
# preloaded shim that refuses hard links and whose rename() removes its
# source and then fails (the worst a FAT driver does), on a Linux file
# system and on a real FAT32 image (fusefat), for tumbrix-levels rename and
# for F2 in the editor, ordinary renames and changes of case. After every
# rename, failed or not, each listed name has a file holding its level, and
# nothing but the levels and the list is left in the level directory. On
# the real card also a name it cannot hold (non-ASCII) and a long name on a
# full card; fsck finds the card sound afterwards. The editor's F2 runs
# with the shim on the Linux file system (its field takes only ASCII). Skips (status 77) where
# /dev/fuse or the mount is refused.
. "$(dirname "$0")/lib.sh"

if [ -n "${TUMBRIX_EMULATOR:-}" ]; then
    echo "SKIP: a preloaded shim cannot reach into a program run by an emulator"
    exit 77
fi
LEVELS_BIN=$(dirname "$EDITOR_BIN")/tumbrix-levels
SHIM=${CARD_SHIM:-$(dirname "$EDITOR_BIN")/tests/libcard_shim.so}
# A sanitizer build's programs want their runtime first among the loaded
# libraries; the preloaded card shim comes before it, which is harmless.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
[ -x "$LEVELS_BIN" ] || fail "no tumbrix-levels beside $EDITOR_BIN"
[ -f "$SHIM" ] || fail "no card shim at $SHIM (CARD_SHIM names it)"

W=$(level_text "0,0,w" "1,0,w")
F=$(level_text "0,1,f" "1,1,f")

# A pack in DIR/data/levels: the list and two levels, one of them NAME,
# listed as LISTED (NAME when not given). Each case has a directory of its
# own, and no file on the card is written twice by the test: fusefat damages
# its FAT when a file the shell rewrote in place is then replaced.
make_pack() { # DIR NAME [LISTED]
    mkdir -p "$1/data/levels"
    printf '%s\n' "$W" >"$1/data/levels/$2"
    printf '%s\n' "$F" >"$1/data/levels/other"
    printf '%s\nother\n' "${3:-$2}" >"$1/data/levels/level-list"
}

# Every listed name has a file holding its level (the renamed one W, other
# F), and only those files and the list are in the directory.
levels_kept() { # DIR WHAT
    local dir=$1/data/levels name want found=()
    while IFS= read -r name; do
        [ -n "$name" ] || continue
        want=$W
        [ "$name" = other ] && want=$F
        file_is "$dir/$name" "$want" || fail "$2: listed \"$name\" does not hold its level ($(level_dir_in "$1"))"
        found+=("$name")
    done <"$dir/level-list"
    [ "${#found[@]}" -eq 2 ] || fail "$2: the list should name two levels: $(cat "$dir/level-list")"
    local entries
    entries=$(cd "$dir" && ls -A | grep -vxF -e level-list -e other | grep -vixF -e "${found[0]}" -e "${found[1]}")
    [ -z "$entries" ] || fail "$2: left in the level directory: $entries"
}
level_dir_in() { (cd "$1/data/levels" && ls -A | tr '\n' ' '); }

list_is() { # DIR TEXT WHAT
    [ "$(cat "$1/data/levels/level-list")" = "$2" ] ||
        fail "$3: the list should be '$2', not '$(cat "$1/data/levels/level-list")'"
}

# tumbrix-levels rename FROM TO in DIR, with the shim failing renames to
# names matching FAILS ("" for no shim); the status is left in STATUS.
tool_rename() { # DIR FAILS FROM TO
    if [ -n "$2" ]; then
        TUMBRIX_SHIM_NO_LINKS=1 TUMBRIX_SHIM_RENAME_FAILS=$2 LD_PRELOAD=$SHIM "$LEVELS_BIN" -C "$1" rename "$3" "$4" \
            >"$TMP/out" 2>"$TMP/err"
    else
        "$LEVELS_BIN" -C "$1" rename "$3" "$4" >"$TMP/out" 2>"$TMP/err"
    fi
    STATUS=$?
}

# One row: DIR, the shim's pattern, the level's name, the new name, the
# status wanted and the list wanted afterwards ("" for unchanged).
CASES=0
tool_case() { # DIR FAILS FROM TO STATUS LIST
    local what="rename $3 $4 (renames to \"$2\" fail)"
    CASES=$((CASES + 1))
    set -- "$1/$CASES" "${@:2}"
    make_pack "$1" "$3"
    tool_rename "$1" "$2" "$3" "$4"
    [ "$STATUS" -eq "$5" ] || fail "$what: status $STATUS, not $5: $(cat "$TMP/err")"
    list_is "$1" "${6:-$(printf '%s\nother' "$3")}" "$what"
    levels_kept "$1" "$what"
    if [ "$STATUS" -eq 2 ]; then
        [ "$(wc -l <"$TMP/err")" -eq 1 ] || fail "$what: one line on stderr, not: $(cat "$TMP/err")"
    fi
}

# --- a Linux file system: hard links refused, renames that lose their source
EXT=$TMP/ext
tool_case "$EXT" "*" a z 2
tool_case "$EXT" z a z 2                  # only the new name fails
tool_case "$EXT" level-list a z 2         # the list cannot be saved: z goes again
tool_case "$EXT" "no-such-name" a z 0 "$(printf 'z\nother')"
tool_case "$EXT" "*" lvl LVL 2            # a change of case, on a card that keeps case
tool_case "$EXT" "no-such-name" lvl LVL 0 "$(printf 'LVL\nother')"

# --- F2 in the editor, the same shim preloaded: the field says why, the
# list and the level stay as they were, and leaving saves and quits.
EDITOR_BIN_REAL=$EDITOR_BIN
SHIM_FAILS=
run_editor_in_background() {
    (cd "$WORK" && unset SDL_VIDEODRIVER SDL_AUDIODRIVER &&
        TUMBRIX_SHIM_NO_LINKS=1 TUMBRIX_SHIM_RENAME_FAILS=$SHIM_FAILS LD_PRELOAD=$SHIM \
            exec "$EDITOR_BIN_REAL" "${EDITOR_ARGS[@]}") >"$TMP/editor.out" 2>"$TMP/editor.err" &
    EDITOR_PID=$!
}
editor_case() { # DIR FAILS FROM TO STDERR-WORDS
    local what="F2 $3 to $4 (renames to \"$2\" fail)" i
    CASES=$((CASES + 1))
    WORK=$1/$CASES
    SHIM_FAILS=$2
    make_pack "$WORK" "$3"
    start_editor
    wait_screen "$what: the help screen" help_shown
    press Return
    wait_screen "$what: the level" screen_shows "$W" 5 5 w
    press F2
    for ((i = 0; i < ${#3}; i++)); do press BackSpace; done
    press $(echo "$4" | sed 's/./& /g')
    press Return
    wait_screen "$what: the field with a reason" name_field_shown 1
    press Escape
    save_and_quit
    list_is "$WORK" "$(printf '%s\nother' "$3")" "$what"
    levels_kept "$WORK" "$what"
    grep -q "$5" "$TMP/editor.err" || fail "$what: stderr should say \"$5\": $(cat "$TMP/editor.err")"
}
start_x
editor_case "$EXT" "*" a z "a: cannot rename: Operation not permitted"
editor_case "$EXT" level-list a z "level-list: Operation not permitted"

# --- a real FAT32 card
CARD=$TMP/card
mount_fat_card "$CARD"
tool_case "$CARD" "" a "été" 2            # the card refuses the name
tool_case "$CARD" "" lvl LVL 0 "$(printf 'LVL\nother')"
ls "$CARD/$CASES/data/levels" | grep -qx LVL ||
    fail "the card should spell the file LVL: $(level_dir_in "$CARD/$CASES")"
tool_case "$CARD" LVL lvl LVL 2           # the change of case drops lvl and fails
tool_case "$CARD" "*" lvl LVL 2           # and so does putting it back, at first
tool_case "$CARD" "" a "b" 0 "$(printf 'b\nother')"

# The list names the spelling the file does not have: renaming to the file's
# own spelling is allowed.
PACK=$CARD/spelled
make_pack "$PACK" LVL lvl
tool_rename "$PACK" "" lvl LVL
[ "$STATUS" -eq 0 ] || fail "rename lvl LVL to the file's own spelling: $(cat "$TMP/err")"
list_is "$PACK" "$(printf 'LVL\nother')" "rename lvl LVL to the file's own spelling"
levels_kept "$PACK" "rename lvl LVL to the file's own spelling"

unmount_fat_cards
fsck=$(PATH=$PATH:/usr/sbin:/sbin command -v fsck.vfat) && { "$fsck" -n "$TMP/card1.img" >"$TMP/fsck.log" 2>&1 ||
    fail "the card's file system is damaged: $(cat "$TMP/fsck.log")"; }

# A long name on a full card, where the directory cannot grow: the rename
# may be refused, but the level stays.
CARD=$TMP/full-card
mount_fat_card "$CARD"
PACK=$CARD/full
make_pack "$PACK" a
dd if=/dev/zero of="$CARD/fill" bs=1M 2>/dev/null
long=$(printf 'a-long-level-name-%.0s' 1 2 3 4 5)
tool_rename "$PACK" "" a "$long"
[ "$STATUS" -eq 0 ] || [ "$STATUS" -eq 2 ] || fail "a long name on a full card: status $STATUS"
if [ "$STATUS" -eq 0 ]; then
    list_is "$PACK" "$(printf '%s\nother' "$long")" "a long name on a full card"
else
    list_is "$PACK" "$(printf 'a\nother')" "a long name on a full card"
fi
levels_kept "$PACK" "a long name on a full card (status $STATUS)"
echo "a long name on a full card: status $STATUS ($(cat "$TMP/err"))"
rm -f "$CARD/fill"
unmount_fat_cards
# mount_fat_card numbers its images among the cards mounted: this one is card1 again.
[ -z "$fsck" ] || "$fsck" -n "$TMP/card1.img" >"$TMP/fsck.log" 2>&1 ||
    fail "the full card's file system is damaged: $(cat "$TMP/fsck.log")"
echo "PASS $TEST_NAME"
