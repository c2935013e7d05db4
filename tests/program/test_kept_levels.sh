# SPDX-License-Identifier: Zlib
# Deleted levels are kept: a delete on the help screen (s, then q) keeps the
# level in data/levels/.deleted/, Ctrl+Z on the overview puts it back with
# its bytes, name and place, Ctrl+Y deletes it again, and after the editor
# has quit tumbrix-levels restore puts it back too. Then the same pack on a
# real FAT32 image (fusefat): the folder's name and its files are ones the
# card holds.
. "$(dirname "$0")/lib.sh"

LEVELS_BIN=$(dirname "$EDITOR_BIN")/tumbrix-levels
[ -x "$LEVELS_BIN" ] || fail "no tumbrix-levels beside $EDITOR_BIN"

one=$(level_text "0,0,w")
two=$(level_text "1,1,f" "2,1,f")
three=$(level_text "2,2,d" "3,2,s")

# The kept copy of a level: a file of the folder that ends in its bytes.
kept_holds() { # LEVELS-DIR TEXT
    local file
    for file in "$1"/.deleted/*; do
        [ -f "$file" ] && [ "$(tail -c $((${#2} + 1)) "$file")" = "$2" ] && return 0
    done
    return 1
}

delete_restore_round() { # LABEL
    local label=$1
    printf '%s\n' "$one" >"$LEVELS/one"
    printf '%s\n' "$two" >"$LEVELS/two"
    printf '%s\n' "$three" >"$LEVELS/three"
    printf 'one\ntwo\nthree\n' >"$LEVELS/level-list"

    start_editor
    wait_screen "$label: the help screen at start-up" help_shown
    press Return
    press bracketright
    wait_screen "$label: level two" screen_shows "$two" 5 5 w
    press Return
    wait_screen "$label: the help screen" help_shown
    press s
    wait_screen "$label: the delete prompt" delete_prompt_shown
    press q
    wait_screen "$label: three in two's place" screen_shows "$three" 5 5 w
    wait_files "$label: two's file gone, the list without it" \
        eval '[ ! -e "$LEVELS/two" ] && file_is "$LEVELS/level-list" "$(printf "one\nthree")"'
    kept_holds "$LEVELS" "$two" || fail "$label: two is not kept in .deleted: $(ls -A "$LEVELS/.deleted")"

    # Ctrl+Z on the overview: back at its place with its bytes.
    press Tab
    press ctrl+z
    wait_files "$label: two restored by Ctrl+Z" \
        eval 'file_is "$LEVELS/level-list" "$(printf "one\ntwo\nthree")" && file_is "$LEVELS/two" "$two"'
    kept_holds "$LEVELS" "$two" && fail "$label: the kept copy should go once two is listed again"
    # Ctrl+Y deletes it again, into the folder.
    press ctrl+y
    wait_files "$label: two deleted again by Ctrl+Y" \
        eval '[ ! -e "$LEVELS/two" ] && file_is "$LEVELS/level-list" "$(printf "one\nthree")"'
    kept_holds "$LEVELS" "$two" || fail "$label: two is not kept after Ctrl+Y"
    press Escape
    save_and_quit

    "$LEVELS_BIN" -C "$WORK" deleted >"$TMP/deleted.out" 2>&1 || fail "$label: deleted failed"
    grep -q '  2  two$' "$TMP/deleted.out" || fail "$label: deleted should list two at 2: $(cat "$TMP/deleted.out")"
    "$LEVELS_BIN" -C "$WORK" check >"$TMP/check.out" 2>&1 ||
        fail "$label: check should find nothing: $(cat "$TMP/check.out")"
    "$LEVELS_BIN" -C "$WORK" restore two >"$TMP/restore.out" 2>&1 ||
        fail "$label: restore failed: $(cat "$TMP/restore.out")"
    expect_file "$LEVELS/level-list" $'one\ntwo\nthree'
    expect_file "$LEVELS/two" "$two"
    expect_file "$LEVELS/three" "$three"
}

start_x
delete_restore_round "ext4"

mount_fat_card "$TMP/card"
cp "$VERA_TTF" "$TMP/card/Vera.ttf" # a card holds no symlink
WORK=$TMP/card
LEVELS=$WORK/data/levels
mkdir -p "$LEVELS"
delete_restore_round "FAT"
echo "PASS $TEST_NAME"
