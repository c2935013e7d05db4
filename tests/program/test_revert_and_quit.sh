# SPDX-License-Identifier: Zlib
# Ctrl+R reverts the open level to its file after a question (q reverts, e
# cancels) as one undo step that Ctrl+Z takes back; Ctrl+Q quits without
# saving after a question when the level has unsaved edits, at once when it
# has none: status 0, every file of data/levels exactly as it was (bytes,
# inode and time of change). Closing the window still saves.
. "$(dirname "$0")/lib.sh"

write_level one "0,0,w"
write_level two "1,1,f"
printf 'one\ntwo\n' >"$LEVELS/level-list"
one=$(level_text "0,0,w")
painted=$(level_text "0,0,w" "5,5,w")

# Every file of the level directory with its bytes, inode and time of change.
files_state() {
    (cd "$LEVELS" && for f in $(ls -A); do stat -c '%n %i %Z %Y %s' "$f" && md5sum "$f"; done)
}
before=$(files_state)

# The editor started on level one with a block painted at (5,5).
start_and_paint() {
    start_editor
    wait_screen "the help screen" help_shown
    press Return
    wait_screen "level one" screen_shows "$one" 5 5 w
    press d
    wait_screen "a block painted" screen_shows "$painted" 5 5 w
}

# The editor ended with status 0 and left every file as it was.
ended_writing_nothing() { # WHAT
    wait_exit
    [ "$EXIT_STATUS" -eq 0 ] || fail "$1 should end with status 0, not $EXIT_STATUS"
    [ "$(files_state)" = "$before" ] || fail "the files changed: $(files_state)"
}

start_x

# Revert: a painted block, the question, e cancels, q reverts, Ctrl+Z
# brings the block back, reverted again; then Ctrl+Q with nothing unsaved
# quits at once.
start_and_paint
press ctrl+r
wait_screen "the revert question" delete_prompt_shown
press e
wait_screen "cancelled: still painted" screen_shows "$painted" 5 5 w
press ctrl+r
wait_screen "the revert question" delete_prompt_shown
press q
wait_screen "reverted to the file" screen_shows "$one" 5 5 w
wait_files "no unsaved mark in the title" window_title_is "Tumbrix level editor - level 1 of 2 (one)"
press ctrl+z
wait_screen "Ctrl+Z brings the block back" screen_shows "$painted" 5 5 w
wait_files "the unsaved mark again" window_title_is "Tumbrix level editor - level 1 of 2 (one) *"
press ctrl+r
wait_screen "the revert question" delete_prompt_shown
press q
wait_screen "reverted again" screen_shows "$one" 5 5 w
press ctrl+q
ended_writing_nothing "Ctrl+Q with nothing unsaved"

# Leave without saving: the question says one level has unsaved edits; e
# stays, q leaves; nothing is written.
start_and_paint
press ctrl+q
wait_screen "the quit question" failed_save_prompt_shown
press e
wait_screen "cancelled: still editing" screen_shows "$painted" 5 5 w
press ctrl+q
wait_screen "the quit question" failed_save_prompt_shown
press q
ended_writing_nothing "quitting without saving"

# Closing the window still saves.
start_and_paint
close_window
wait_exit
[ "$EXIT_STATUS" -eq 0 ] || fail "closing the window should end with status 0, not $EXIT_STATUS"
expect_file "$LEVELS/one" "$painted"
echo "PASS $TEST_NAME"
