# SPDX-License-Identifier: Zlib
# Ctrl+C and its kin, as a user or the system sends them: SIGINT with an
# unsaved edit on a level created and moved in this session saves the level
# and the list and ends with status 0; SIGTERM while the help screen waits
# ends the same way; SIGTERM and at once SIGHUP, as a session manager sends
# them, are one request: saved, status 0, no temporary left. When the save
# fails the editor stays with the failed-save question, and a second SIGINT
# a second later ends it at once with status 1; so does a second SIGTERM two
# seconds after the first while the save hangs (a preloaded fsync that
# never returns).
. "$(dirname "$0")/lib.sh"

# The preloaded card shim cannot reach into a program run by an emulator.
SHIM=
# A sanitizer build's programs want their runtime first among the loaded
# libraries; the preloaded card shim comes before it, which is harmless.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
if [ -z "${TUMBRIX_EMULATOR:-}" ]; then
    SHIM=${CARD_SHIM:-$(dirname "$EDITOR_BIN")/tests/libcard_shim.so}
    [ -f "$SHIM" ] || fail "no card shim at $SHIM (CARD_SHIM names it)"
fi
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# True once MS milliseconds have passed since SINCE (now_ms).
passed_since() { # SINCE MS
    [ $(($(now_ms) - $1)) -ge "$2" ]
}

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

# SIGTERM and at once SIGHUP with an unsaved paint: one request, saved.
start_editor
wait_screen "the help screen at start-up" help_shown
press Return
wait_screen "alpha, level 1" screen_shows "$alpha" 5 5 w
press d
wait_screen "a block painted on alpha" screen_shows "$(level_text "0,0,w" "5,5,w")" 5 5 w
kill -TERM "$EDITOR_PID"
kill -HUP "$EDITOR_PID"
wait_exit
[ "$EXIT_STATUS" -eq 0 ] || fail "SIGTERM then SIGHUP should save and end with status 0, not $EXIT_STATUS"
alpha=$(level_text "0,0,w" "5,5,w")
expect_file "$LEVELS/alpha" "$alpha"
[ "$(level_dir_listing)" = "alpha beta custom3 level-list" ] ||
    fail "no temporary should be left after SIGTERM and SIGHUP: $(level_dir_listing)"
[ ! -s "$TMP/editor.err" ] || fail "nothing should go to standard error: $(cat "$TMP/editor.err")"

# The save fails (a directory took alpha's place): the editor stays with the
# reason on standard error and the failed-save question, as for closing the
# window; a second SIGINT a second after the first ends it at once, status 1.
start_editor
wait_screen "the help screen at start-up" help_shown
press Return
wait_screen "alpha, level 1" screen_shows "$alpha" 5 5 w
press s
wait_screen "a block erased on alpha" screen_shows "$(level_text "0,0,w")" 5 5 w
rm "$LEVELS/alpha"
mkdir "$LEVELS/alpha"
first=$(now_ms)
kill -INT "$EDITOR_PID"
wait_files "the failed save's line" grep -q "^tumbrix-editor: ./data/levels/alpha: Is a directory$" "$TMP/editor.err"
failed_save_question() { failed_save_prompt_shown; }
wait_screen "the failed-save question" failed_save_question
wait_files "a second since the first SIGINT" passed_since "$first" 1100
kill -INT "$EDITOR_PID"
wait_exit
[ "$EXIT_STATUS" -eq 1 ] || fail "a second SIGINT should end the editor with status 1, not $EXIT_STATUS"
[ -d "$LEVELS/alpha" ] || fail "alpha's directory should stand as it was"
[ "$(cat "$TMP/editor.err")" = "tumbrix-editor: ./data/levels/alpha: Is a directory" ] ||
    fail "one line for the failed save, nothing else: $(cat "$TMP/editor.err")"

if [ -z "$SHIM" ]; then
    echo "the hanging save is not tried: no preloaded shim under an emulator"
    echo "PASS $TEST_NAME"
    exit 0
fi
# The save hangs (the card's fsync never returns): SIGTERM, SIGHUP at once
# (the same request), and SIGTERM two seconds after the first ends the
# editor with status 1, the level's file as it was.
rmdir "$LEVELS/alpha"
alpha=$(level_text "0,0,w")
printf '%s\n' "$alpha" >"$LEVELS/alpha"
EDITOR_BIN_REAL=$EDITOR_BIN
run_editor_in_background() {
    (cd "$WORK" && unset SDL_VIDEODRIVER SDL_AUDIODRIVER &&
        TUMBRIX_SHIM_FSYNC_BLOCKS=1 LD_PRELOAD=$SHIM exec "$EDITOR_BIN_REAL" "${EDITOR_ARGS[@]}") \
        >"$TMP/editor.out" 2>"$TMP/editor.err" &
    EDITOR_PID=$!
}
start_editor
wait_screen "the help screen at start-up" help_shown
press Return
wait_screen "alpha, level 1" screen_shows "$alpha" 5 5 w
press d
wait_screen "a block painted on alpha" screen_shows "$(level_text "0,0,w" "5,5,w")" 5 5 w
first=$(now_ms)
kill -TERM "$EDITOR_PID"
kill -HUP "$EDITOR_PID"
saving() { ls -A "$LEVELS" | grep -q '^\.tumbrix-save-'; }
wait_files "the save under way" saving
editor_running || fail "SIGHUP right after SIGTERM should not end the editor"
wait_files "two seconds since the first SIGTERM" passed_since "$first" 2000
editor_running || fail "the editor should still hang in its save"
kill -TERM "$EDITOR_PID"
wait_exit
[ "$EXIT_STATUS" -eq 1 ] || fail "SIGTERM two seconds later should end with status 1, not $EXIT_STATUS"
expect_file "$LEVELS/alpha" "$alpha"
echo "PASS $TEST_NAME"
