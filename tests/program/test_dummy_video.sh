# SPDX-License-Identifier: Zlib
# The editor with SDL's dummy video driver and no X server, as a build for the
# handheld without a screen can be run: in an empty working directory it
# creates the first level and the list, and SIGTERM while its help screen
# waits ends it with status 0, the files whole. Nothing goes to standard
# error.
. "$(dirname "$0")/lib.sh"

start_dummy_editor() {
    (cd "$WORK" && unset DISPLAY SDL_AUDIODRIVER && SDL_VIDEODRIVER=dummy exec "$EDITOR_BIN") \
        >"$TMP/editor.out" 2>"$TMP/editor.err" &
    EDITOR_PID=$!
}

# Ends the editor with SIGTERM once FILE is there (start-up has made it, so
# the stop signals are taken by then); it must end with status 0.
stop_with_sigterm_after() { # FILE
    wait_files "$1 to appear" test -f "$1"
    editor_running || fail "the editor ended before SIGTERM: $(cat "$TMP/editor.err")"
    kill -TERM "$EDITOR_PID"
    wait_exit
    [ "$EXIT_STATUS" -eq 0 ] || fail "SIGTERM should end the editor with status 0, not $EXIT_STATUS"
    [ ! -s "$TMP/editor.err" ] || fail "the editor printed: $(cat "$TMP/editor.err")"
}

start_dummy_editor
stop_with_sigterm_after "$LEVELS/level-list"
expect_file "$LEVELS/custom1" "$(level_text)"
expect_file "$LEVELS/level-list" "custom1"
[ "$(level_dir_listing)" = "custom1 level-list" ] ||
    fail "data/levels should hold custom1 and level-list only, not: $(level_dir_listing)"

echo "PASS $TEST_NAME"
