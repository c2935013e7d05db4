# SPDX-License-Identifier: Zlib
# Ctrl+C and its kin, as a user or the system sends them: SIGINT with an
# unsaved edit on a level created and moved in this session saves the level
# and the list and ends with status 0; SIGTERM while the help screen waits
# ends the same way; when the save fails the editor stays with the
# failed-save question, and a second SIGINT ends it at once with status 1.
. "$(dirname "$0")/lib.sh"

write_level alpha "0,0,w"
write_level beta "1,1,f"
printf 'alpha\nbeta\n' >"$LEVELS/level-list"
alpha=$(level_text "0,0,w")
beta=$(level_text "1,1,f")

start_x

# Create custom3 (R past the last level, Y), move it before beta, paint on
# it and leave it unsaved; then SIGINT.
start_editor
create_third_level "$alpha" "$beta"
press o
press d
custom3=$(level_text "5,5,w")
wait_screen "a block painted on custom3" screen_shows "$custom3" 5 5 w
title_marked() { window_title_is "Tumbrix level editor - level 2 of 3 (custom3) *"; }
wait_files "the title of the moved, unsaved level" title_marked
kill -INT "$EDITOR_PID"
wait_exit
[ "$EXIT_STATUS" -eq 0 ] || fail "SIGINT should save and end with status 0, not $EXIT_STATUS"
expect_file "$LEVELS/custom3" "$custom3"
expect_file "$LEVELS/level-list" $'alpha\ncustom3\nbeta'
expect_file "$LEVELS/alpha" "$alpha"
expect_file "$LEVELS/beta" "$beta"
[ "$(level_dir_listing)" = "alpha beta custom3 level-list" ] ||
    fail "data/levels should hold alpha, beta, custom3 and level-list only, not: $(level_dir_listing)"
[ ! -s "$TMP/editor.err" ] || fail "nothing should go to standard error: $(cat "$TMP/editor.err")"

# SIGTERM while the help screen waits for a button: it wakes and ends.
start_editor
wait_screen "the help screen at start-up" help_shown
kill -TERM "$EDITOR_PID"
wait_exit
[ "$EXIT_STATUS" -eq 0 ] || fail "SIGTERM on the help screen should end with status 0, not $EXIT_STATUS"
expect_file "$LEVELS/level-list" $'alpha\ncustom3\nbeta'

# The save fails (a directory took alpha's place): the editor stays with the
# reason on standard error and the failed-save question, as for closing the
# window; a second SIGINT ends it at once, status 1.
start_editor
wait_screen "the help screen at start-up" help_shown
press Return
wait_screen "alpha, level 1" screen_shows "$alpha" 5 5 w
press d
wait_screen "a block painted on alpha" screen_shows "$(level_text "0,0,w" "5,5,w")" 5 5 w
rm "$LEVELS/alpha"
mkdir "$LEVELS/alpha"
kill -INT "$EDITOR_PID"
wait_files "the failed save's line" grep -q "^tumbrix-editor: ./data/levels/alpha: Is a directory$" "$TMP/editor.err"
failed_save_question() { prompt_shown 20 2; }
wait_screen "the failed-save question" failed_save_question
kill -INT "$EDITOR_PID"
wait_exit
[ "$EXIT_STATUS" -eq 1 ] || fail "a second SIGINT should end the editor with status 1, not $EXIT_STATUS"
[ -d "$LEVELS/alpha" ] || fail "alpha's directory should stand as it was"
[ "$(cat "$TMP/editor.err")" = "tumbrix-editor: ./data/levels/alpha: Is a directory" ] ||
    fail "one line for the failed save, nothing else: $(cat "$TMP/editor.err")"
echo "PASS $TEST_NAME"
