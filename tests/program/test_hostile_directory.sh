# SPDX-License-Identifier: Zlib
# Start-up in hostile level directories: a FIFO as the list file ends the
# editor at once with one line; a list naming a FIFO and the list itself,
# with CR LF line ends and a CR LF level, starts, shows the level right and
# saves both back with LF only.
. "$(dirname "$0")/lib.sh"

if [ -e /usr/gp2x/gp2xmenu ]; then
    echo "SKIP $TEST_NAME: a menu program is installed; a failed start would start it"
    exit 0
fi

start_x

# A FIFO where the list file should be: nobody will ever write to it.
mkfifo "$LEVELS/level-list"
run_editor_in_background
wait_exit
[ "$EXIT_STATUS" -eq 1 ] || fail "a FIFO as the list should end the editor with status 1, not $EXIT_STATUS"
expected="tumbrix-editor: ./data/levels/level-list: not a regular file"
[ "$(cat "$TMP/editor.err")" = "$expected" ] ||
    fail "standard error should be '$expected', not: $(cat "$TMP/editor.err")"
[ "$(level_dir_listing)" = "level-list" ] || fail "nothing should be created: $(level_dir_listing)"
rm "$LEVELS/level-list"

mkfifo "$LEVELS/pipe"
level_text "0,0,b" "39,29,i" | sed 's/$/\r/' >"$LEVELS/a"
printf 'pipe\r\nlevel-list\r\na\r\n' >"$LEVELS/level-list"
start_editor
wait_screen "the help screen at start-up" help_shown
[ "$(wc -l <"$TMP/editor.err")" -eq 2 ] ||
    fail "the FIFO and the list's own name should give one line each: $(cat "$TMP/editor.err")"
press Return
wait_screen "level a as written, read past its CRs" \
    screen_shows "$(level_text "0,0,b" "39,29,i")" 5 5 w
save_and_quit
expect_file "$LEVELS/a" "$(level_text "0,0,b" "39,29,i")"
expect_file "$LEVELS/level-list" "a"
[ -p "$LEVELS/pipe" ] || fail "the FIFO should be left alone"
echo "PASS $TEST_NAME"
