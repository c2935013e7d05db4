# SPDX-License-Identifier: Zlib
# A write-protected card: the level directory on a tmpfs remounted read-only
# in a private mount namespace. Leaving with nothing changed writes nothing
# and ends with status 0; so does saving and leaving after a block painted
# and erased again. (A save that must write: test_failed_save.) Skipped (status 77)
# where the machine refuses the namespace or the mounts.
. "$(dirname "$0")/private_mounts.sh"

. "$(dirname "$0")/lib.sh"

rm -rf "$WORK/data"
mkdir "$WORK/data"
mount -t tmpfs -o size=1m tmpfs "$WORK/data" || {
    echo "SKIP: cannot mount a tmpfs in this namespace"
    exit $SKIP
}
# The mount goes before the temporary directory is removed.
trap 'status=$?; stop_pid "$EDITOR_PID"; umount -l "$WORK/data"; (exit $status); on_exit' EXIT

mkdir "$LEVELS"
write_level a "2,2,b"
write_level b "3,3,s"
printf 'a\nb\n' >"$LEVELS/level-list"
# Level and list files hold exactly what the editor would write for them.
mount -o remount,ro "$WORK/data" || {
    echo "SKIP: cannot remount the tmpfs read-only in this namespace"
    exit $SKIP
}
touch "$LEVELS/probe" 2>/dev/null && fail "the card is not write-protected"
a=$(level_text "2,2,b")

start_x

# Nothing changed: L on the help screen at start-up leaves, status 0.
start_editor
wait_screen "the help screen at start-up" help_shown
press bracketleft
wait_exit
[ "$EXIT_STATUS" -eq 0 ] || fail "leaving with nothing changed should end with status 0, not $EXIT_STATUS"
[ ! -s "$TMP/editor.err" ] || fail "nothing should go to standard error: $(cat "$TMP/editor.err")"

# A block painted and erased again: the level is marked changed but holds
# the file's bytes, so Y saves (writing nothing, no failure shown) and
# leaving works.
start_editor
wait_screen "the help screen at start-up" help_shown
press Return
wait_screen "level a" screen_shows "$a" 5 5 w
press d
wait_screen "a block painted" screen_shows "$(level_text "2,2,b" "5,5,w")" 5 5 w
press s
wait_screen "the block erased again" screen_shows "$a" 5 5 w
title_changed() { window_title_is "Tumbrix level editor - level 1 of 2 (a) *"; }
wait_files "the title marking the level as changed" title_changed
press e
title_saved() { window_title_is "Tumbrix level editor - level 1 of 2 (a)"; }
wait_files "the save taken as done" title_saved
wait_screen "the editor screen, no failure shown" screen_shows "$a" 5 5 w
save_and_quit
[ ! -s "$TMP/editor.err" ] || fail "nothing should go to standard error: $(cat "$TMP/editor.err")"
expect_file "$LEVELS/a" "$a"
expect_file "$LEVELS/level-list" $'a\nb'
echo "PASS $TEST_NAME"
