# SPDX-License-Identifier: Zlib
# A card pulled while the editor runs: data/levels replaced by a file, then
# renamed away. Creating a level (R past the last one, Y) and deleting the
# only level end with lines on standard error instead of a search for a free
# name that never ends; the editor keeps answering keys, and once the card
# is back, leaving saves what changed.
. "$(dirname "$0")/lib.sh"

write_level a "2,2,b"
printf 'a\n' >"$LEVELS/level-list"
a=$(level_text "2,2,b")
blank=$(level_text)

err_has() { # LINE: standard error holds exactly this line
    grep -qxF "$1" "$TMP/editor.err"
}

# The cursor moves and comes back: the editor still takes keys.
answers_keys() { # LEVEL-TEXT
    move_cursor_to 6 5
    move_cursor_to 5 5
    wait_screen "the editor screen after the failure" screen_shows "$1" 5 5 w
}

start_x
start_editor
wait_screen "the help screen at start-up" help_shown
press Return
wait_screen "level a" screen_shows "$a" 5 5 w

# A file where the level directory was.
mv "$LEVELS" "$WORK/data/away"
echo "not a directory" >"$LEVELS"
press bracketright
wait_screen "the create prompt" create_prompt_shown
press e
wait_files "the create given up" err_has \
    "tumbrix-editor: ./data/levels/custom2: Not a directory, no level added"
answers_keys "$a"
press Return
wait_screen "the help screen" help_shown
press s
wait_screen "the delete prompt" delete_prompt_shown
press q
wait_files "the delete given up" err_has \
    "tumbrix-editor: ./data/levels/custom1: Not a directory, no level added"
answers_keys "$a"
# The delete first tries to keep the level, and says why it cannot.
err_has "tumbrix-editor: ./data/levels/a: Not a directory" ||
    fail "the delete should say the level could not be kept: $(cat "$TMP/editor.err")"
[ "$(wc -l <"$TMP/editor.err")" -eq 3 ] || fail "one line each, not: $(cat "$TMP/editor.err")"

# The directory renamed away: a free name is found, but nothing can be
# written; the new level stays in the editor, its list unsaved.
rm "$LEVELS"
press bracketright
wait_screen "the create prompt" create_prompt_shown
press e
wait_screen "the new level, blank" screen_shows "$blank" 5 5 w
wait_files "the list's failed save" err_has \
    "tumbrix-editor: ./data/levels/level-list: No such file or directory"
err_has "tumbrix-editor: ./data/levels/custom2: No such file or directory" ||
    fail "the new level's failed save should be on standard error: $(cat "$TMP/editor.err")"
answers_keys "$blank"

# The card is back: leaving saves the new level and the list.
mv "$WORK/data/away" "$LEVELS"
save_and_quit
expect_file "$LEVELS/level-list" $'a\ncustom2'
expect_file "$LEVELS/custom2" "$blank"
expect_file "$LEVELS/a" "$a"
echo "PASS $TEST_NAME"
