# SPDX-License-Identifier: Zlib
# A copy that an interrupted change of case left may be a level's only
# bytes: neither the editor's start nor tumbrix-levels rename may remove it
# unless a listed level holds the same bytes. (a) The copy cannot be put
# back (a dangling symlink stands on the name): it is kept and said once,
# the list line stays, and the next start still keeps it. (b) The list
# cannot be read (a directory in its place): nothing is settled, the start
# fails, the copy stays; once the list is back the copy is put back. After
# every run, every level's bytes exist under some name; a file that only
# starts like a copy's name is never touched.
. "$(dirname "$0")/lib.sh"

LEVELS_BIN=$(dirname "$EDITOR_BIN")/tumbrix-levels
[ -x "$LEVELS_BIN" ] || fail "no tumbrix-levels beside $EDITOR_BIN"
# The copy of "lvl" (the prefix and the name's 64-bit FNV-1a, case folded).
COPY=.tumbrix-rename-12a56e191df78bb1
W=$(level_text "0,0,w" "1,0,w")
F=$(level_text "0,1,f" "1,1,f")
N=$(level_text "2,2,d")

# A fresh pack: the copy holds W, "other" F, a user's notes file N; the list
# names lvl and other.
make_pack() {
    rm -rf "$LEVELS"
    mkdir -p "$LEVELS"
    printf '%s\n' "$W" >"$LEVELS/$COPY"
    printf '%s\n' "$F" >"$LEVELS/other"
    printf '%s\n' "$N" >"$LEVELS/.tumbrix-rename-notes.txt"
    printf 'lvl\nother\n' >"$LEVELS/level-list"
}

# W, F and N each fill some regular file of the level directory.
every_level_kept() { # WHAT
    local want name found
    for want in "$W" "$F" "$N"; do
        found=
        for name in "$LEVELS"/* "$LEVELS"/.[!.]*; do
            [ -f "$name" ] && file_is "$name" "$want" && found=$name
        done
        [ -n "$found" ] || fail "$1: a level's bytes are gone ($(level_dir_listing))"
    done
    file_is "$LEVELS/.tumbrix-rename-notes.txt" "$N" || fail "$1: the notes file was touched"
}

said_times() { # FILE TEXT: how many lines of FILE hold TEXT
    grep -cF -- "$2" "$1"
}

# check names the copy as the level of the line "lvl".
make_pack
ln -s gone "$LEVELS/lvl"
"$LEVELS_BIN" -C "$WORK" check >"$TMP/check.out" 2>&1
grep -qF "level-list:1: no file, but \"$COPY\"" "$TMP/check.out" ||
    fail "check should name the copy for the line lvl: $(cat "$TMP/check.out")"

start_x

# (a) in the editor: two starts, each leaving at once through the help screen.
for run in 1 2; do
    start_editor
    wait_screen "the help screen at start-up (run $run)" help_shown
    press bracketleft
    wait_exit
    [ -f "$LEVELS/$COPY" ] || fail "(a) editor run $run: the copy was removed ($(cat "$TMP/editor.err"))"
    [ "$(said_times "$TMP/editor.err" "$COPY: kept")" -eq 1 ] ||
        fail "(a) editor run $run: the copy should be said kept once: $(cat "$TMP/editor.err")"
    grep -q "removed" "$TMP/editor.err" && fail "(a) editor run $run: $(cat "$TMP/editor.err")"
    grep -qx lvl "$LEVELS/level-list" || fail "(a) editor run $run: the list dropped lvl"
    every_level_kept "(a) editor run $run"
done

# (a) in tumbrix-levels rename, twice.
make_pack
ln -s gone "$LEVELS/lvl"
for run in 1 2; do
    "$LEVELS_BIN" -C "$WORK" rename other "other$run" 2>"$TMP/levels.err"
    [ -f "$LEVELS/$COPY" ] || fail "(a) rename run $run: the copy was removed ($(cat "$TMP/levels.err"))"
    [ "$(said_times "$TMP/levels.err" "$COPY: kept")" -eq 1 ] ||
        fail "(a) rename run $run: the copy should be said kept once: $(cat "$TMP/levels.err")"
    every_level_kept "(a) rename run $run"
done
grep -qx lvl "$LEVELS/level-list" || fail "(a) rename: the list dropped lvl"

# (b) in the editor: the start fails and settles nothing; with the list
# back, the next start puts the copy back as lvl.
make_pack
rm "$LEVELS/level-list"
mkdir "$LEVELS/level-list"
run_editor_in_background
wait_exit
[ "$EXIT_STATUS" -ne 0 ] || fail "(b) the editor should not start without its list"
[ -f "$LEVELS/$COPY" ] || fail "(b) editor: the copy was removed ($(cat "$TMP/editor.err"))"
every_level_kept "(b) editor"
rmdir "$LEVELS/level-list"
printf 'lvl\nother\n' >"$LEVELS/level-list"
start_editor
wait_screen "the help screen at start-up" help_shown
press bracketleft
wait_exit
file_is "$LEVELS/lvl" "$W" || fail "(b) editor: lvl was not put back ($(cat "$TMP/editor.err"))"
[ ! -e "$LEVELS/$COPY" ] || fail "(b) editor: the copy should be gone once put back"
every_level_kept "(b) editor, the list back"

# (b) in tumbrix-levels rename.
make_pack
rm "$LEVELS/level-list"
mkdir "$LEVELS/level-list"
"$LEVELS_BIN" -C "$WORK" rename other other2 2>"$TMP/levels.err" &&
    fail "(b) rename should fail without its list"
[ -f "$LEVELS/$COPY" ] || fail "(b) rename: the copy was removed ($(cat "$TMP/levels.err"))"
every_level_kept "(b) rename"
echo "PASS $TEST_NAME"
