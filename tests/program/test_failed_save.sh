# SPDX-License-Identifier: Zlib
# A card that became write-protected under the running editor: after an
# edit, L on the help screen cannot save, so the editor asks whether to try
# again or to leave without saving. Y tries again and asks again; SELECT ends
# the editor with status 0 and the card as it was. The working directory is
# a tmpfs, remounted read-only, in a private mount namespace that nothing
# outside sees. Skipped (status 77) where the namespace or the mount is
# refused.
. "$(dirname "$0")/private_mounts.sh"

. "$(dirname "$0")/lib.sh"

if [ -e /usr/gp2x/gp2xmenu ]; then
    echo "SKIP $TEST_NAME: a menu program is installed; leaving would start it"
    exit $SKIP
fi

mount -t tmpfs -o size=1m tmpfs "$WORK" || {
    echo "SKIP: cannot mount a tmpfs in this namespace"
    exit $SKIP
}
trap 'status=$?; stop_pid "$EDITOR_PID"; umount -l "$WORK"; (exit $status); on_exit' EXIT
mkdir -p "$LEVELS"
ln -s "$VERA_TTF" "$WORK/Vera.ttf"
write_level custom1
echo custom1 >"$LEVELS/level-list"

# The failed-save question: two lines at x 20, the second (the choice) wider
# than the first, which the clear question, the only other of that shape,
# has the other way round.
line_end() { # Y: the rightmost column with a lit pixel in the 12 rows from Y
    local y x
    LINE_END=-1
    for ((x = 319; x >= 0; x--)); do
        for ((y = $1; y < $1 + 12; y++)); do
            if [ "${ROW[y]:$((x * 12)):12}" != "$BLACK_PIXEL" ]; then
                LINE_END=$x
                return 0
            fi
        done
    done
}
failed_save_question_shown() {
    failed_save_prompt_shown || return 1
    line_end 50
    local first=$LINE_END
    line_end 65
    [ "$first" -gt 100 ] && [ "$LINE_END" -gt "$first" ]
}

lines_in_err() { # TEXT: how many lines of the editor's stderr are TEXT
    grep -cxF -- "$1" "$TMP/editor.err"
}
err_lines_are() { # TEXT COUNT
    [ "$(lines_in_err "$1")" -eq "$2" ]
}

start_x
start_editor
paint_first_block_and_open_help
[ -s "$TMP/editor.err" ] && fail "nothing should be reported before the card is protected"
blank=$(level_text)
expect_file "$LEVELS/custom1" "$blank"
expect_file "$LEVELS/level-list" "custom1"

mount -o remount,ro "$WORK" || fail "cannot make the working directory read-only"

LEVEL_LINE="tumbrix-editor: ./data/levels/custom1: Read-only file system"
LIST_LINE="tumbrix-editor: ./data/levels/level-list: Read-only file system"
press bracketleft
wait_screen "the failed-save question after L" failed_save_question_shown
wait_files "the failure lines of the first try" err_lines_are "$LEVEL_LINE" 1
window_title_is "Tumbrix level editor - level 1 of 1 (custom1) *" ||
    fail "the title should still show the unsaved edit, not '$TITLE'"

press e
wait_files "the failure lines of the second try" err_lines_are "$LEVEL_LINE" 2
wait_screen "the question again after Y" failed_save_question_shown
editor_running || fail "Y must try again, not leave"

press q
wait_exit
[ "$EXIT_STATUS" -eq 0 ] || fail "leaving without saving should end with status 0, not $EXIT_STATUS"

expect_file "$LEVELS/custom1" "$blank"
expect_file "$LEVELS/level-list" "custom1"
[ "$(level_dir_listing)" = "custom1 level-list" ] ||
    fail "nothing may be left on the card: $(level_dir_listing)"
# The list is unchanged: saving it writes nothing, so only the level fails.
[ "$(lines_in_err "$LEVEL_LINE")" -eq 2 ] && [ "$(lines_in_err "$LIST_LINE")" -eq 0 ] &&
    [ "$(wc -l <"$TMP/editor.err")" -eq 2 ] ||
    fail "standard error should hold the level's failure line once per try: $(cat "$TMP/editor.err")"
echo "PASS $TEST_NAME"
