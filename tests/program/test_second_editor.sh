# SPDX-License-Identifier: Zlib
# A second editor started on a level directory that an editor has open:
# one line on standard error naming the directory, status 1, nothing in the
# directory changed; the first editor goes on and saves as usual.
. "$(dirname "$0")/lib.sh"

if [ -e /usr/gp2x/gp2xmenu ]; then
    echo "SKIP $TEST_NAME: a menu program is installed; the second editor would start it"
    exit 0
fi

write_level a "3,4,d"
printf 'a\n' >"$LEVELS/level-list"

start_x
start_editor
wait_screen "the help screen at start-up" help_shown

# A save left behind by a crash of some earlier run: the second editor must
# not take it away from under the first.
printf 'half' >"$LEVELS/.tumbrix-save-Qw12Er"
before=$(level_dir_listing)

(cd "$WORK" && unset SDL_VIDEODRIVER && SDL_AUDIODRIVER=dummy timeout "$WAIT_SECONDS" "$EDITOR_BIN") \
    >"$TMP/second.out" 2>"$TMP/second.err"
status=$?
[ "$status" -eq 1 ] || fail "the second editor should end with status 1, not $status"
expected="tumbrix-editor: ./data/levels/: the level directory is open in tumbrix-editor or tumbrix-levels; nothing changed"
[ "$(cat "$TMP/second.err")" = "$expected" ] ||
    fail "the second editor's standard error should be '$expected', not: $(cat "$TMP/second.err")"
[ "$(level_dir_listing)" = "$before" ] ||
    fail "data/levels should stay '$before', not '$(level_dir_listing)'"
expect_file "$LEVELS/level-list" "a"

# The first editor still runs and saves.
press Return
wait_screen "the editor screen" screen_shows "$(level_text "3,4,d")" 5 5 w
press d
wait_screen "white painted at (5,5)" screen_shows "$(level_text "3,4,d" "5,5,w")" 5 5 w
save_and_quit
expect_file "$LEVELS/a" "$(level_text "3,4,d" "5,5,w")"
expect_file "$LEVELS/level-list" "a"
echo "PASS $TEST_NAME"
