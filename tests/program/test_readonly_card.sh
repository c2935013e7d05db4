# SPDX-License-Identifier: Zlib
# A write-protected card: the level directory on a tmpfs remounted read-only
# in a private mount namespace. Leaving with nothing changed writes nothing
# and ends with status 0; so does saving and leaving after a block painted
# and erased again. Files the editor would write otherwise than they are (a
# list with CR LF line ends, a blank line or a line naming a missing file, a
# level with CR LF rows) cannot be rewritten, yet hold all the user made:
# leaving with nothing touched ends at once, status 0, with one line for
# each file not rewritten; with an edit, the failed-save question comes.
# (A save that must write: test_failed_save.) Skipped (status 77) where the
# machine refuses the namespace or the mounts.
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

crlf() { sed 's/$/\r/'; }
# Each row: the list file's text (printf's escapes), whether level a has
# CR LF rows, and the file whose failure line leaving prints.
ROWS=(
    'a\r\nb\r\n|0|level-list'
    'a\n\nb\n|0|level-list'
    'a\ngone\nb\n|0|level-list'
    'a\nb\n|1|a'
)
for row in "${ROWS[@]}"; do
    IFS='|' read -r list crlf_level not_rewritten <<<"$row"
    what="list $(printf %q "$list"), CR LF level $crlf_level"
    mount -o remount,rw "$WORK/data" || fail "cannot make the card writable again"
    printf '%b' "$list" >"$LEVELS/level-list"
    if [ "$crlf_level" -eq 1 ]; then
        level_text "2,2,b" | crlf >"$LEVELS/a"
    else
        level_text "2,2,b" >"$LEVELS/a"
    fi
    mount -o remount,ro "$WORK/data" || fail "cannot write-protect the card again"
    before=$(cat "$LEVELS/level-list" "$LEVELS/a" | od -c)

    # Nothing touched: L leaves at once, one line for the file not rewritten.
    start_editor
    wait_screen "$what: the help screen at start-up" help_shown
    press bracketleft
    wait_exit
    [ "$EXIT_STATUS" -eq 0 ] || fail "$what: leaving untouched should end with status 0, not $EXIT_STATUS"
    last=$(tail -n 1 "$TMP/editor.err")
    [ "$last" = "tumbrix-editor: ./data/levels/$not_rewritten: Read-only file system" ] ||
        fail "$what: the last line should name $not_rewritten: $(cat "$TMP/editor.err")"
    [ "$(grep -c 'Read-only' "$TMP/editor.err")" -eq 1 ] ||
        fail "$what: one line for the file not rewritten: $(cat "$TMP/editor.err")"

    # An edit: the question comes, and SELECT leaves without saving.
    start_editor
    wait_screen "$what: the help screen at start-up" help_shown
    press Return
    wait_screen "$what: level a" screen_shows "$a" 5 5 w
    press d
    wait_screen "$what: a block painted" screen_shows "$(level_text "2,2,b" "5,5,w")" 5 5 w
    press Return
    wait_screen "$what: the help screen" help_shown
    press bracketleft
    wait_screen "$what: the failed-save question" failed_save_prompt_shown
    press q
    wait_exit
    [ "$EXIT_STATUS" -eq 0 ] || fail "$what: leaving without saving should end with status 0, not $EXIT_STATUS"
    [ "$(cat "$LEVELS/level-list" "$LEVELS/a" | od -c)" = "$before" ] || fail "$what: the card changed"
done
echo "PASS $TEST_NAME"
