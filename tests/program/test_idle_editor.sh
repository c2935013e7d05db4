# An idle editor: one thread, nothing on standard error on a machine without
# sound (no SDL audio driver chosen), and the editor screen stays as it is.
. "$(dirname "$0")/lib.sh"

write_level custom1 "3,3,d"
echo custom1 >"$LEVELS/level-list"

start_x
start_editor
wait_screen "the help screen" help_shown
press Return
wait_screen "the editor screen" screen_shows "$(level_text "3,3,d")" 5 5 w

threads=$(awk '$1 == "Threads:" { print $2 }' "/proc/$EDITOR_PID/status")
[ "$threads" = 1 ] || fail "an idle editor should run one thread, not ${threads:-none}"

press Return
wait_screen "the help screen" help_shown
press bracketleft
wait_exit
[ "$EXIT_STATUS" -eq 0 ] || fail "save and quit should end with status 0, not $EXIT_STATUS"
[ ! -s "$TMP/editor.err" ] ||
    fail "nothing should go to standard error, not: $(cat "$TMP/editor.err")"
echo "PASS $TEST_NAME"
